/*
 * Turns the cell grid into text bytes in a caller's buffer, one row at a time or the whole screen
 * with a line feed behind each row. Nothing here adds a NUL, so the returned length alone marks
 * the end.
 */
#include "console/screen_text.h"

#include "console/code_page_437.h"

namespace zamborix {

int SCREEN_ROW_UTF8(const TextScreen& screen, int16_t row, char out[ROW_TEXT_CAPACITY],
                    bool ascii) {
  if (row < 0 || row >= SCREEN_ROWS) return 0;
  const ScreenCell* cells = screen.cell[row];
  // Trailing blanks are dropped, so an all-blank row gives length 0 and becomes a bare line feed
  // in the full text.
  int end = SCREEN_COLUMNS;
  while (end > 0 && CP437_UNICODE(cells[end - 1].character) == 0x20) --end;
  int length = 0;
  for (int column = 0; column < end; ++column) {
    const uint8_t byte = cells[column].character;
    if (ascii) {
      out[length++] = CP437_ASCII(byte);
    } else {
      length += UTF8_ENCODE(CP437_UNICODE(byte), out + length);
    }
  }
  return length;
}

int SCREEN_TEXT_UTF8(const TextScreen& screen, char out[SCREEN_TEXT_CAPACITY]) {
  int length = 0;
  for (int16_t row = 0; row < SCREEN_ROWS; ++row) {
    length += SCREEN_ROW_UTF8(screen, row, out + length);
    out[length++] = '\n';
  }
  return length;
}

}  // namespace zamborix
