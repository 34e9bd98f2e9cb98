// The text screen lives in one static grid; nothing here allocates.
#include "console/text_screen.h"

namespace zamborix {

namespace {

constexpr uint8_t BLANK = 32;
constexpr uint8_t ATTRIBUTE_CLEARED = 7;  // light gray on black
constexpr int16_t LAST_COLUMN = SCREEN_COLUMNS - 1;
constexpr int16_t LAST_ROW = SCREEN_ROWS - 1;

TextScreen screen_state = {};

int16_t clamp_to(int16_t value, int16_t low, int16_t high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// Every byte that leaves a visible glyph goes through here: the character
// changes, the attribute stays, and the cursor moves right except on the
// last column, where it stays so that nothing ever wraps.
void store_glyph(uint8_t byte) {
  ScreenCell& cell = screen_state.cell[screen_state.cursor_row][screen_state.cursor_column];
  cell.character = byte;
  if (screen_state.cursor_column < LAST_COLUMN) ++screen_state.cursor_column;
}

// Rows 1-24 move up one; the new row 24 takes the attribute of the cell under
// the cursor (the cursor is on row 24 when this runs), as the BIOS scroll does.
void scroll_up() {
  const uint8_t fill = screen_state.cell[screen_state.cursor_row][screen_state.cursor_column].attribute;
  for (int16_t row = 0; row < LAST_ROW; ++row) {
    for (int16_t column = 0; column < SCREEN_COLUMNS; ++column) {
      screen_state.cell[row][column] = screen_state.cell[row + 1][column];
    }
  }
  for (int16_t column = 0; column < SCREEN_COLUMNS; ++column) {
    screen_state.cell[LAST_ROW][column] = ScreenCell{.character = BLANK, .attribute = fill};
  }
}

}  // namespace

const TextScreen& text_screen() { return screen_state; }

void reset_screen() {
  CLEAR_SCREEN();
  screen_state.cursor_column = 0;
  screen_state.cursor_row = 0;
}

void SET_CURSOR(int16_t column, int16_t row) {
  screen_state.cursor_column = clamp_to(column, 0, LAST_COLUMN);
  screen_state.cursor_row = clamp_to(row, 0, LAST_ROW);
}

void CLEAR_SCREEN() {
  for (int16_t row = 0; row < SCREEN_ROWS; ++row) {
    for (int16_t column = 0; column < SCREEN_COLUMNS; ++column) {
      screen_state.cell[row][column] = ScreenCell{.character = BLANK, .attribute = ATTRIBUTE_CLEARED};
    }
  }
}

void PUT_CHAR_ATTR(int16_t attribute, uint8_t character) {
  ScreenCell& cell = screen_state.cell[screen_state.cursor_row][screen_state.cursor_column];
  cell.character = character;
  cell.attribute = static_cast<uint8_t>(attribute & 0xFF);
}

void console_output_byte(uint8_t byte) {
  switch (byte) {
    case 13:
      screen_state.cursor_column = 0;
      return;
    case 10:
      if (screen_state.cursor_row < LAST_ROW) {
        ++screen_state.cursor_row;
      } else {
        scroll_up();
      }
      return;
    case 8:
      if (screen_state.cursor_column > 0) --screen_state.cursor_column;
      return;
    case 7:
      return;
    default:
      store_glyph(byte);
      return;
  }
}

void console_output_glyph(uint8_t byte) { store_glyph(byte); }

}  // namespace zamborix
