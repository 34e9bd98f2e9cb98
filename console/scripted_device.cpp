// The scripted keyboard. Test code: it may allocate.
#include "console/scripted_device.h"

#include <cstdio>
#include <cstdlib>

#include "console/record_input.h"
#include "console/record_output.h"

namespace zamborix {

namespace {

// Stands in once a scripted run is over, so a stale device is never used.
class FinishedDevice : public Device {
 public:
  void present() override { FAIL(); }
  int read_key() override { FAIL(); }
  [[noreturn]] void end(int) override { FAIL(); }

 private:
  [[noreturn]] static void FAIL() {
    std::fputs("zamborix: the device was used after its scripted run had ended\n", stderr);
    std::abort();
  }
};

FinishedDevice FINISHED_DEVICE;

std::vector<std::string> SCREEN_TEXT() {
  std::vector<std::string> rows;
  rows.reserve(SCREEN_ROWS);
  for (int16_t row = 0; row < SCREEN_ROWS; ++row) rows.push_back(SCREEN_ROW_TEXT(row));
  return rows;
}

}  // namespace

ScriptedDevice::ScriptedDevice(std::string_view keys) : keys_(keys) {}

void ScriptedDevice::present() { screens_.push_back(SCREEN_TEXT()); }

int ScriptedDevice::read_key() {
  // next_ stays put once the keys run out, so every further read gives the end-of-input value
  // again.
  if (next_ >= keys_.size()) return KEY_END_OF_INPUT;
  // The cast keeps bytes 128-255 positive where char is signed.
  return static_cast<unsigned char>(keys_[next_++]);
}

// Records the final screen first, because the throw then unwinds the whole program back to
// RUN_SCRIPTED, which takes the status from it.
void ScriptedDevice::end(int status) {
  screens_.push_back(SCREEN_TEXT());
  throw ProgramEnded{status};
}

// Gives the raw cell bytes with trailing blanks kept: 80 characters for a valid row, an empty
// string for any other.
std::string SCREEN_ROW_TEXT(int16_t row) {
  std::string text;
  if (row < 0 || row >= SCREEN_ROWS) return text;
  text.reserve(SCREEN_COLUMNS);
  for (int16_t column = 0; column < SCREEN_COLUMNS; ++column) {
    text.push_back(static_cast<char>(SCREEN().cell[row][column].character));
  }
  return text;
}

int RUN_SCRIPTED(ScriptedDevice& device, void (*program)()) {
  // Screen, writer and reader are shared state, so each run resets them before the program starts.
  RESET_SCREEN();
  RESET_RECORD_WRITER();
  RESET_RECORD_READER();
  SET_DEVICE(device);
  // Stays -1 when the program is null or returns without ending through the device.
  int status = -1;
  try {
    if (program != nullptr) program();
  } catch (const ProgramEnded& ended) {
    status = ended.status;
  }
  SET_DEVICE(FINISHED_DEVICE);
  return status;
}

}  // namespace zamborix
