// The whole program through the scripted keyboard: any sequence of typed
// lines from the start. It ends only by Q (status 0, a cleared screen with
// the cursor at the top left), by end of input or a fatal report (status 1,
// the report readable on the last screen); every search ends (run with
// -timeout, which catches one that does not); and every screen the program
// waits on holds 80x25 cells of the program's attributes, with the cursor
// inside it.
//
// An input is cut behind its 32nd line end: every line can start a search
// of up to about a thousand evaluations, which under the sanitizers takes a
// good part of a second, and a long input must not pass for a search that
// does not end. No search may make more than MOST_EVALUATIONS.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/runtime_errors.h"
#include "console/text_screen.h"
#include "front/driver.h"
#include "front/erp_search.h"
#include "tests/support/scripted_device.h"

namespace {

using zamborix::SCREEN_COLUMNS;
using zamborix::SCREEN_ROWS;

constexpr int MOST_LINES = 32;
// Stage 1 of a 100 kW class makes up to a thousand evaluations; the other
// stages a dozen each.
constexpr int32_t MOST_EVALUATIONS = 2000;

bool cursor_inside(const zamborix::TextScreen& screen) {
  return screen.cursor_column >= 0 && screen.cursor_column < SCREEN_COLUMNS &&
         screen.cursor_row >= 0 && screen.cursor_row < SCREEN_ROWS;
}

// The attributes the program paints: cleared, ground, alert, bar, hilite.
bool known_attribute(uint8_t attribute) {
  return attribute == 7 || attribute == 30 || attribute == 64 || attribute == 112 ||
         attribute == 116;
}

void check_screen() {
  const zamborix::TextScreen& screen = zamborix::text_screen();
  if (!cursor_inside(screen)) std::abort();
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
      if (!known_attribute(screen.cell[row][column].attribute)) std::abort();
    }
  }
}

// The scripted keyboard, checking the screen each time the program waits.
class CheckingDevice final : public zamborix::ScriptedDevice {
 public:
  using ScriptedDevice::ScriptedDevice;
  void present() override {
    check_screen();
    if (zamborix::last_search_evaluations() > MOST_EVALUATIONS) std::abort();
    ScriptedDevice::present();
  }
  [[noreturn]] void end(int status) override {
    check_screen();
    ScriptedDevice::end(status);
  }
};

void run_program() { zamborix::run_zamborix(); }

bool row_starts_with(const std::string& row, const char* text) {
  return row.compare(0, std::char_traits<char>::length(text), text) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zamborix;
  if (size > 4096) return 0;
  size_t used = 0;
  for (int lines = 0; used < size && lines < MOST_LINES; ++used) {
    if (data[used] == '\r' || data[used] == '\n') ++lines;
  }
  CheckingDevice device(std::string(reinterpret_cast<const char*>(data), used));
  const int status = run_scripted(device, run_program);
  if (status != EXIT_NORMAL && status != EXIT_FATAL_ERROR) std::abort();

  const auto& screens = device.screens();
  if (screens.empty()) std::abort();
  for (const auto& rows : screens) {
    if (rows.size() != static_cast<size_t>(SCREEN_ROWS)) std::abort();
    for (const auto& row : rows) {
      if (row.size() != static_cast<size_t>(SCREEN_COLUMNS)) std::abort();
    }
  }
  const TextScreen& screen = text_screen();
  if (status == EXIT_NORMAL) {
    // Only Q ends normally: the screen is cleared, the cursor at (0,0).
    for (int row = 0; row < SCREEN_ROWS; ++row) {
      for (int column = 0; column < SCREEN_COLUMNS; ++column) {
        const ScreenCell cell = screen.cell[row][column];
        if (cell.character != ' ' || cell.attribute != 7) std::abort();
      }
    }
    if (screen.cursor_column != 0 || screen.cursor_row != 0) std::abort();
  } else {
    bool footer = false;
    for (const std::string& row : screens.back()) {
      footer = footer || row_starts_with(row, "**** END RUNTIME ERROR INFORMATION.");
    }
    if (!footer) std::abort();
  }
  return 0;
}
