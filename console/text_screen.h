// The 80x25 PC colour text screen: the one model of what the user sees.
//
// Every routine of the program writes only into this grid of (character,
// attribute) cells and its cursor; the terminal device (console/device.h)
// reads it when the program waits for input or ends. Positions are
// (column, row), zero-based, column first. Attributes are PC text attribute
// bytes: bits 0-3 foreground, bits 4-6 background (7 light gray on black,
// 30 yellow on blue, 64 black on red, 112 black on light gray, 116 red on
// light gray).
#pragma once

#include <cstdint>

namespace zamborix {

inline constexpr int16_t SCREEN_COLUMNS = 80;
inline constexpr int16_t SCREEN_ROWS = 25;

struct ScreenCell {
  uint8_t character;
  uint8_t attribute;
};

struct TextScreen {
  ScreenCell cell[SCREEN_ROWS][SCREEN_COLUMNS];  // [row][column]
  int16_t cursor_column;
  int16_t cursor_row;
};

// Read-only view of the screen, for the device and for tests.
const TextScreen& text_screen();

// Program-start state: every cell a blank with attribute 7, cursor at (0,0).
void reset_screen();

// Moves the cursor. Callers pass columns 0-79 and rows 0-24; anything else
// is clamped into the screen.
void SET_CURSOR(int16_t column, int16_t row);

// Every cell becomes a blank with attribute 7; the cursor does not move.
void CLEAR_SCREEN();

// Writes one character with one attribute (low 8 bits) into the cell at the
// cursor; the cursor does not move.
void PUT_CHAR_ATTR(int16_t attribute, uint8_t character);

// Console display output of one byte, the service every record and the
// keyboard echo go through. It replaces the character of the cell at the
// cursor and keeps the cell's attribute.
//   CR (13): cursor to column 0 of its row.
//   LF (10): cursor one row down; on row 24 the screen scrolls up one row
//            and the new bottom row is blank with the attribute that the
//            cell under the cursor had.
//   BS (8):  cursor one column left, unless on column 0.
//   BEL (7): nothing on the screen.
//   any other byte: stored as a glyph at the cursor, cursor one column right.
// Column 79 rule: a byte written on column 79 is stored there and the cursor
// stays on column 79, so a later byte overwrites it. The screen never wraps
// or scrolls because a line is too long; only LF scrolls.
void console_output_byte(uint8_t byte);

// Stores a byte's glyph at the cursor like console_output_byte stores an
// ordinary byte, with no control meaning (the echo of a typed control byte).
void console_output_glyph(uint8_t byte);

}  // namespace zamborix
