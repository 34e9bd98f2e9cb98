#include "front/painter.h"

#include "console/text_screen.h"

namespace zamborix {

void paint_row(int16_t row, int16_t attribute) {
  for (int16_t column = 0; column < SCREEN_COLUMNS; ++column) {
    SET_CURSOR(column, row);
    PUT_CHAR_ATTR(attribute, ' ');
  }
}

namespace {

// The body runs at least once and tests after it, so counts of 1 or less
// paint the single starting cell. The arithmetic is done in int so that a
// column near the int16_t limit cannot wrap onto the screen.
void paint_run(int16_t column, int16_t row, int16_t count, int16_t attribute) {
  if (row < 0 || row >= SCREEN_ROWS) return;
  int i = 0;
  do {
    const int cell_column = column + i;
    if (cell_column >= 0 && cell_column < SCREEN_COLUMNS) {
      SET_CURSOR(static_cast<int16_t>(cell_column), row);
      PUT_CHAR_ATTR(attribute, ' ');
    }
    ++i;
  } while (i < count);
}

}  // namespace

void PAINT_SCREEN() {
  CLEAR_SCREEN();
  for (int16_t row = 0; row < SCREEN_ROWS; ++row) paint_row(row, ATTR_SCREEN);
  paint_row(0, ATTR_BAR);
  paint_row(1, ATTR_BAR);
  paint_row(23, ATTR_BAR);
  paint_row(24, ATTR_BAR);
  SET_CURSOR(0, 0);
}

void PAINT_BAR(int16_t column, int16_t row, int16_t count) {
  paint_run(column, row, count, ATTR_BAR);
}

void PAINT_HILITE(int16_t column, int16_t row, int16_t count) {
  paint_run(column, row, count, ATTR_HILITE);
}

void PAINT_COMMAND_ROWS() {
  paint_row(23, ATTR_BAR);
  paint_row(24, ATTR_BAR);
}

}  // namespace zamborix
