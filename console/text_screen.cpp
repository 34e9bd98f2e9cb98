// The text screen lives in one static grid; nothing here allocates.
#include "console/text_screen.h"

namespace zamborix {

namespace {

constexpr uint8_t BLANK = 32;
constexpr uint8_t ATTRIBUTE_CLEARED = 7;  // light gray on black
constexpr int16_t LAST_COLUMN = SCREEN_COLUMNS - 1;
constexpr int16_t LAST_ROW = SCREEN_ROWS - 1;

TextScreen SCREEN_STATE = {};

int16_t CLAMP(int16_t value, int16_t low, int16_t high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// Every byte that leaves a visible glyph goes through here: the character
// changes, the attribute stays, and the cursor moves right except on the
// last column, where it stays so that nothing ever wraps.
void STORE_GLYPH(uint8_t byte) {
  ScreenCell& cell = SCREEN_STATE.cell[SCREEN_STATE.cursor_row][SCREEN_STATE.cursor_column];
  cell.character = byte;
  if (SCREEN_STATE.cursor_column < LAST_COLUMN) ++SCREEN_STATE.cursor_column;
}

// Rows 1-24 move up one; the new row 24 takes the attribute of the cell under
// the cursor (the cursor is on row 24 when this runs), as the BIOS scroll does.
void SCROLL_UP() {
  const uint8_t fill = SCREEN_STATE.cell[SCREEN_STATE.cursor_row][SCREEN_STATE.cursor_column].attribute;
  for (int16_t row = 0; row < LAST_ROW; ++row) {
    for (int16_t column = 0; column < SCREEN_COLUMNS; ++column) {
      SCREEN_STATE.cell[row][column] = SCREEN_STATE.cell[row + 1][column];
    }
  }
  for (int16_t column = 0; column < SCREEN_COLUMNS; ++column) {
    SCREEN_STATE.cell[LAST_ROW][column] = ScreenCell{BLANK, fill};
  }
}

}  // namespace

const TextScreen& SCREEN() { return SCREEN_STATE; }

void RESET_SCREEN() {
  CLEAR_SCREEN();
  SCREEN_STATE.cursor_column = 0;
  SCREEN_STATE.cursor_row = 0;
}

void SET_CURSOR(int16_t column, int16_t row) {
  SCREEN_STATE.cursor_column = CLAMP(column, 0, LAST_COLUMN);
  SCREEN_STATE.cursor_row = CLAMP(row, 0, LAST_ROW);
}

void CLEAR_SCREEN() {
  for (int16_t row = 0; row < SCREEN_ROWS; ++row) {
    for (int16_t column = 0; column < SCREEN_COLUMNS; ++column) {
      SCREEN_STATE.cell[row][column] = ScreenCell{BLANK, ATTRIBUTE_CLEARED};
    }
  }
}

void PUT_CHAR_ATTR(int16_t attribute, uint8_t character) {
  ScreenCell& cell = SCREEN_STATE.cell[SCREEN_STATE.cursor_row][SCREEN_STATE.cursor_column];
  cell.character = character;
  cell.attribute = static_cast<uint8_t>(attribute & 0xFF);
}

void CONSOLE_OUTPUT_BYTE(uint8_t byte) {
  switch (byte) {
    case 13:
      SCREEN_STATE.cursor_column = 0;
      return;
    case 10:
      if (SCREEN_STATE.cursor_row < LAST_ROW) {
        ++SCREEN_STATE.cursor_row;
      } else {
        SCROLL_UP();
      }
      return;
    case 8:
      if (SCREEN_STATE.cursor_column > 0) --SCREEN_STATE.cursor_column;
      return;
    case 7:
      return;
    default:
      STORE_GLYPH(byte);
      return;
  }
}

void CONSOLE_OUTPUT_GLYPH(uint8_t byte) { STORE_GLYPH(byte); }

}  // namespace zamborix
