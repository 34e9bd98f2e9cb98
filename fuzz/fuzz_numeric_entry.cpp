// The numeric entry: any typed line at the HAAT prompt and at the distance
// prompt, with the bounds of every class. It gives one of its three
// statuses, or ends the program through the fatal report of its conversion
// (or of a Ctrl-Z in the line, or the end of input); the value changes only
// on an accepted entry, and then lies within the bounds.
//
// Input: the first byte picks the prompt and the bounds, the rest are the
// keys typed behind the prompt (an Enter is added at the end).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/runtime_errors.h"
#include "console/text_screen.h"
#include "front/numeric_entry.h"
#include "tests/support/scripted_device.h"

namespace {

struct Entry {
  float lower;
  float upper;
  float before;   // the value in force when the entry opens
  int16_t column; // where the prompt leaves the cursor on row 23
};

// The HAAT entry of every class (reference HAAT to 1600 m, cursor on column
// 31) and the distance entry of every class (lower bound to class distance
// in km, cursor on column 33).
constexpr Entry ENTRIES[] = {
    {100.0f, 1600.0f, 100.0f, 31}, {150.0f, 1600.0f, 150.0f, 31}, {299.0f, 1600.0f, 299.0f, 31},
    {600.0f, 1600.0f, 600.0f, 31}, {240.0f, 1600.0f, 240.0f, 31}, {472.0f, 1600.0f, 472.0f, 31},
    {14.0f, 28.3f, 28.3f, 33},     {28.3f, 39.1f, 39.1f, 33},     {39.1f, 52.2f, 52.2f, 33},
    {52.2f, 72.3f, 72.3f, 33},     {72.3f, 91.8f, 91.8f, 33},     {28.3f, 41.8f, 41.8f, 33},
    {41.8f, 46.0f, 46.0f, 33},     {46.0f, 77.85f, 77.85f, 33},   {14.0f, 24.2f, 24.2f, 33},
};
constexpr int ENTRY_COUNT = sizeof ENTRIES / sizeof ENTRIES[0];

// The reports the entry may end with.
constexpr const char* FATAL_MESSAGES[] = {
    ">>>INVALID CHAR IN NUMBER", ">>>PRECISION LOST ON INPUT",
    ">>>ILLEGAL WIDTH FIELD IN FORMAT", ">>>ENDFILE ON UNIT"};

Entry g_entry;
float g_value;
int16_t g_status;
bool g_returned;

void enter_one_number() {
  zamborix::reset_entry_buf();
  g_value = g_entry.before;
  g_status = 99;
  g_returned = false;
  zamborix::SET_CURSOR(g_entry.column, 23);
  g_status = zamborix::ENTER_NUMBER(g_value, g_entry.lower, g_entry.upper).status;
  g_returned = true;
  zamborix::end_program(zamborix::EXIT_NORMAL);
}

bool screen_shows_fatal_report(const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    for (const char* message : FATAL_MESSAGES) {
      if (row.compare(0, std::strlen(message), message) == 0) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zamborix;
  if (size < 1 || size > 300) return 0;
  g_entry = ENTRIES[data[0] % ENTRY_COUNT];
  std::string keys(reinterpret_cast<const char*>(data + 1), size - 1);
  keys += '\r';

  ScriptedDevice device(keys);
  const int status = run_scripted(device, enter_one_number);
  const TextScreen& screen = text_screen();
  if (screen.cursor_column < 0 || screen.cursor_column >= SCREEN_COLUMNS ||
      screen.cursor_row < 0 || screen.cursor_row >= SCREEN_ROWS) {
    std::abort();
  }
  if (!g_returned) {
    // Only a fatal report may stop the entry early, and it stays readable.
    if (status != EXIT_FATAL_ERROR) std::abort();
    if (!screen_shows_fatal_report(device.screens().back())) std::abort();
    return 0;
  }
  if (status != EXIT_NORMAL) std::abort();
  switch (g_status) {
    case -1:
    case 1:
      if (std::memcmp(&g_value, &g_entry.before, sizeof g_value) != 0) std::abort();
      break;
    case 0:
      if (!(g_value >= g_entry.lower && g_value <= g_entry.upper)) std::abort();
      break;
    default:
      std::abort();
  }
  return 0;
}
