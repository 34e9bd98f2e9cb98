// The screen painter: the colour layout, drawn as blank cells.
//
// Every routine writes blanks with one attribute through SET_CURSOR and
// PUT_CHAR_ATTR, one cell at a time, so painting over text erases it; text
// written later as records keeps the painted colours. Arguments are read,
// never written.
#pragma once

#include <cstdint>

namespace zamborix {

inline constexpr int16_t ATTR_SCREEN = 30;   // yellow on blue
inline constexpr int16_t ATTR_BAR = 112;     // black on light gray
inline constexpr int16_t ATTR_HILITE = 116;  // red on light gray
inline constexpr int16_t ATTR_ALERT = 64;    // black on red

// CLEAR_SCREEN, then every cell yellow on blue, rows 0-1 and 23-24 black on
// light gray; cursor at (0,0).
void PAINT_SCREEN();

// Cells (column + i, row) for i = 0 .. count-1 become black-on-light-gray
// blanks. A count of 1 or less paints the one cell (column, row). Cells
// that would lie outside the 80x25 screen are skipped. The cursor is left
// on the last cell painted.
void PAINT_BAR(int16_t column, int16_t row, int16_t count);

// As PAINT_BAR, red on light gray.
void PAINT_HILITE(int16_t column, int16_t row, int16_t count);

// Every cell of `row` a blank with `attribute`, columns left to right; the
// cursor is left at (79, row).
void paint_row(int16_t row, int16_t attribute);

// Rows 23 and 24 black on light gray, rows in order, columns left to right;
// the cursor is left at (79,24).
void PAINT_COMMAND_ROWS();

}  // namespace zamborix
