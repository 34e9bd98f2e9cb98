// The scripted keyboard. Test code: it may allocate.
#include "tests/support/scripted_device.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/fresh_start.h"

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

// Static storage lets it outlive every run, so it can stay the device in force between runs.
FinishedDevice finished_device;

std::vector<std::string> screen_text() {
  std::vector<std::string> rows;
  rows.reserve(SCREEN_ROWS);
  for (int16_t row = 0; row < SCREEN_ROWS; ++row) rows.push_back(screen_row_text(row));
  return rows;
}

}  // namespace

ScriptedDevice::ScriptedDevice(std::string_view keys) : keys_(keys) {}

void ScriptedDevice::present() { screens_.push_back(screen_text()); }

int ScriptedDevice::read_key() {
  // next_ stays put here, so every further read reports the end of input again.
  if (next_ >= keys_.size()) return KEY_END_OF_INPUT;
  // Going through unsigned char keeps bytes from 0x80 up positive: the byte 0xE9 returns 233, not
  // -23.
  return static_cast<unsigned char>(keys_[next_++]);
}

void ScriptedDevice::end(int status) {
  // The last screen must be stored before the throw, which leaves the function at once.
  screens_.push_back(screen_text());
  throw ProgramEnded{status};
}

std::string screen_row_text(int16_t row) {
  std::string text;
  // A row off the screen gives an empty string rather than a read outside the cells.
  if (row < 0 || row >= SCREEN_ROWS) return text;
  text.reserve(SCREEN_COLUMNS);
  for (int16_t column = 0; column < SCREEN_COLUMNS; ++column) {
    text.push_back(static_cast<char>(text_screen().cell[row][column].character));
  }
  return text;
}

int run_scripted(ScriptedDevice& device, void (*program)()) {
  test::start_fresh();
  set_device(device);
  // Stays -1 when the program returns by itself or is null; only a ProgramEnded replaces it.
  int status = -1;
  try {
    if (program != nullptr) program();
  } catch (const ProgramEnded& ended) {
    status = ended.status;
  }
  set_device(finished_device);
  return status;
}

}  // namespace zamborix
