// Runs the program (or one front-end routine) on the scripted keyboard and
// keeps, for every line the program waits for, a copy of the whole screen:
// characters, attributes and cursor, taken before the first key of the line.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_screen.h"
#include "tests/support/scripted_device.h"

namespace zamborix::test {

class SnapshotDevice : public ScriptedDevice {
 public:
  explicit SnapshotDevice(std::string_view keys) : ScriptedDevice(keys) {}
  int read_key() override {
    if (at_line_start_) snapshots.push_back(text_screen());
    const int key = ScriptedDevice::read_key();
    at_line_start_ = key == '\r';
    return key;
  }
  std::vector<TextScreen> snapshots;

 private:
  bool at_line_start_ = true;
};

// Typed lines, each ended by Enter.
inline std::string typed_lines(std::initializer_list<std::string_view> lines) {
  std::string keys;
  for (std::string_view line : lines) {
    keys += line;
    keys += '\r';
  }
  return keys;
}

struct ProgramRun {
  int status = -1;
  std::vector<TextScreen> waits;  // the screen at each line the program waited for
  TextScreen final_screen{};
  std::vector<std::string> notices;  // what the program told the device beside the screens
};

ProgramRun run_program(std::string_view keys);
ProgramRun run_routine(std::string_view keys, void (*routine)());

// `count` characters of `row` from `column`, as they stand in the cells.
inline std::string text_at(const TextScreen& screen, int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(screen.cell[row][column + i].character);
  return text;
}

inline std::string row_text(const TextScreen& screen, int row) { return text_at(screen, 0, row, 80); }

inline int attribute_at(const TextScreen& screen, int column, int row) {
  return screen.cell[row][column].attribute;
}

// The text of the whole screen, rows joined by newlines (to search a report).
inline std::string all_text(const TextScreen& screen) {
  std::string text;
  for (int row = 0; row < SCREEN_ROWS; ++row) text += row_text(screen, row) + "\n";
  return text;
}

}  // namespace zamborix::test
