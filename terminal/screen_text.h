// The screen as UTF-8 text: what the plain device prints and what the
// terminal device leaves behind after a fatal report. Fixed buffers only.
#pragma once

#include <cstdint>

#include "console/text_screen.h"

namespace zamborix {

// Bytes of the longest row text: 80 glyphs of at most 3 UTF-8 bytes each.
inline constexpr int ROW_TEXT_CAPACITY = 3 * SCREEN_COLUMNS;
// Bytes of the longest screen text: 25 such rows, each with its newline.
inline constexpr int SCREEN_TEXT_CAPACITY = SCREEN_ROWS * (ROW_TEXT_CAPACITY + 1);

// Row `row` (0-24) of `screen` as UTF-8 text without a newline, trailing
// blanks (cells that show as U+0020) removed. Returns its length in bytes.
// With `ascii` every cell is its printable ASCII stand-in instead, for a
// terminal whose locale is not UTF-8.
int screen_row_utf8(const TextScreen& screen, int16_t row, char out[ROW_TEXT_CAPACITY],
                    bool ascii = false);

// The whole screen as 25 lines of UTF-8 text, each ended by a newline.
// Returns its length in bytes.
int screen_text_utf8(const TextScreen& screen, char out[SCREEN_TEXT_CAPACITY]);

}  // namespace zamborix
