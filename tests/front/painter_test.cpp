/*
 * Checks the screen painting procedures by reading the text screen back cell by cell. Most tests
 * first cover it with 'x' at attribute 7 through fill_with_x, call one procedure, then compare the
 * full 80 by 25 grid, so a cell painted in excess fails as surely as one left out. A table of
 * column, row and count drives PAINT_BAR and PAINT_HILITE through the same expectations. The final
 * cursor position is checked too where the test names one.
 */
#include "front/painter.h"

#include <gtest/gtest.h>

#include <string>

#include "console/text_screen.h"
#include "tests/support/case_name.h"
#include "tests/support/fresh_start.h"
#include "tests/support/program_run.h"

namespace zamborix {
namespace {

using test::attribute_at;

// Fills the screen with a visible pattern, so a painted cell shows by its
// blank and its attribute, and an untouched one keeps 'x' and attribute 7.
void fill_with_x() {
  test::start_fresh();
  for (int16_t row = 0; row < SCREEN_ROWS; ++row) {
    for (int16_t column = 0; column < SCREEN_COLUMNS; ++column) {
      // Setting the cursor for each cell keeps the fill independent of where PUT_CHAR_ATTR leaves
      // it.
      SET_CURSOR(column, row);
      PUT_CHAR_ATTR(7, 'x');
    }
  }
}

TEST(PaintScreen, LeavesNoCellOfTheClearedScreen) {
  fill_with_x();
  // Parks the cursor in mid-screen, so the 0,0 expected below can only come from PAINT_SCREEN.
  SET_CURSOR(40, 12);
  PAINT_SCREEN();
  const TextScreen& screen = text_screen();
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    // Rows 0, 1, 23 and 24 take 112; rows 2 to 22 take 30.
    const int expected = (row <= 1 || row >= 23) ? 112 : 30;
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
      ASSERT_EQ(screen.cell[row][column].character, ' ') << column << "," << row;
      ASSERT_EQ(attribute_at(screen, column, row), expected) << column << "," << row;
    }
  }
  EXPECT_EQ(screen.cursor_column, 0);
  EXPECT_EQ(screen.cursor_row, 0);
}

struct RunCase {
  const char* name;
  int16_t column, row, count;
  int first, last;  // columns painted, inclusive
};

class PaintRun : public ::testing::TestWithParam<RunCase> {};

// PAINT_BAR and PAINT_HILITE share the count rule; each case runs both.
TEST_P(PaintRun, PaintsExactlyTheCellsOfTheCount) {
  const RunCase c = GetParam();
  // The attribute both selects the procedure and is the value its cells must show. The screen is
  // refilled for each, so the second run cannot pass on cells the first one painted.
  for (int attribute : {112, 116}) {
    fill_with_x();
    if (attribute == 112) {
      PAINT_BAR(c.column, c.row, c.count);
    } else {
      PAINT_HILITE(c.column, c.row, c.count);
    }
    const TextScreen& screen = text_screen();
    for (int row = 0; row < SCREEN_ROWS; ++row) {
      for (int column = 0; column < SCREEN_COLUMNS; ++column) {
        const bool painted = row == c.row && column >= c.first && column <= c.last;
        ASSERT_EQ(screen.cell[row][column].character, painted ? ' ' : 'x') << column << "," << row;
        ASSERT_EQ(attribute_at(screen, column, row), painted ? attribute : 7) << column << "," << row;
      }
    }
    // The cursor rests on the last painted cell, not on the one after it.
    EXPECT_EQ(screen.cursor_column, c.last);
    EXPECT_EQ(screen.cursor_row, c.row);
  }
}

// The last column is column + max(count, 1) - 1, cut at 79. So 37 with count 10 ends at 46, 20
// with count -5 stays at 20, and 75 with count 10 would reach 84 but stops at 79.
INSTANTIATE_TEST_SUITE_P(
    CountRule, PaintRun,
    ::testing::Values(RunCase{"BannerBox", 10, 5, 60, 10, 69},
                      RunCase{"HaatBar", 10, 5, 9, 10, 18},
                      RunCase{"ErpBar", 37, 5, 10, 37, 46},
                      RunCase{"InputField", 31, 23, 6, 31, 36},
                      RunCase{"OneCell", 20, 7, 1, 20, 20},
                      RunCase{"CountZeroStillPaintsOneCell", 20, 7, 0, 20, 20},
                      RunCase{"NegativeCountStillPaintsOneCell", 20, 7, -5, 20, 20},
                      RunCase{"CellsBeyondColumn79AreSkipped", 75, 24, 10, 75, 79},
                      RunCase{"WholeTopRow", 0, 0, 80, 0, 79}),
    test::CaseName());

TEST(PaintBar, OutsideTheScreenPaintsNothing) {
  // One row above the screen and one below it.
  for (int16_t row : {int16_t{-1}, int16_t{25}}) {
    fill_with_x();
    PAINT_BAR(10, row, 5);
    const TextScreen& screen = text_screen();
    for (int r = 0; r < SCREEN_ROWS; ++r)
      for (int column = 0; column < SCREEN_COLUMNS; ++column)
        ASSERT_EQ(screen.cell[r][column].character, 'x');
  }
}

TEST(PaintBar, ErasesTheTextItPaintsOver) {
  PAINT_SCREEN();
  SET_CURSOR(37, 5);
  // The eight characters land on columns 37 to 44, within the ten cells the bar then covers.
  for (char c : std::string(" working")) console_output_byte(static_cast<uint8_t>(c));
  PAINT_BAR(37, 5, 10);
  EXPECT_EQ(test::text_at(text_screen(), 37, 5, 10), std::string(10, ' '));
  for (int column = 37; column <= 46; ++column) EXPECT_EQ(attribute_at(text_screen(), column, 5), 112);
  EXPECT_EQ(attribute_at(text_screen(), 47, 5), 30);
}

TEST(PaintCommandRows, RepaintsRows23And24AndLeavesTheCursorAt79_24) {
  fill_with_x();
  PAINT_COMMAND_ROWS();
  const TextScreen& screen = text_screen();
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    const bool painted = row >= 23;
    for (int column = 0; column < SCREEN_COLUMNS; ++column) {
      ASSERT_EQ(screen.cell[row][column].character, painted ? ' ' : 'x');
      ASSERT_EQ(attribute_at(screen, column, row), painted ? 112 : 7);
    }
  }
  EXPECT_EQ(screen.cursor_column, 79);
  EXPECT_EQ(screen.cursor_row, 24);
}

}  // namespace
}  // namespace zamborix
