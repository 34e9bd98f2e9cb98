/*
 * Turns screen cells into text through the code page 437 tables; the returned length marks the
 * end, as no zero byte is added.
 */
#include "terminal/screen_text.h"

#include "terminal/code_page_437.h"

namespace zamborix {

int screen_row_utf8(const TextScreen& screen, int16_t row, char out[ROW_TEXT_CAPACITY],
                    bool ascii) {
  if (row < 0 || row >= SCREEN_ROWS) return 0;
  const ScreenCell* cells = screen.cell[row];
  // Blanks are judged by glyph, so a trailing byte 0 goes just like a 32, while 255 stays.
  int end = SCREEN_COLUMNS;
  while (end > 0 && cp437_unicode(cells[end - 1].character) == 0x20) --end;
  int length = 0;
  for (int column = 0; column < end; ++column) {
    const uint8_t byte = cells[column].character;
    if (ascii) {
      out[length++] = cp437_ascii(byte);
    } else {
      length += utf8_encode(cp437_unicode(byte), out + length);
    }
  }
  return length;
}

int screen_text_utf8(const TextScreen& screen, char out[SCREEN_TEXT_CAPACITY]) {
  int length = 0;
  for (int16_t row = 0; row < SCREEN_ROWS; ++row) {
    length += screen_row_utf8(screen, row, out + length);
    // A blank row still gets its newline, so the number of lines is fixed.
    out[length++] = '\n';
  }
  return length;
}

}  // namespace zamborix
