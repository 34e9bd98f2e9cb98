/*
 * Drives the console's cursor, output and scrolling calls directly and reads the result from the
 * one screen behind text_screen(). That screen outlives a test, so the fixture starts afresh
 * before each. The cases keep the ways of writing apart: PUT_CHAR_ATTR sets character and
 * attribute and leaves the cursor, while console_output_byte keeps the attribute and moves right.
 * console_output_byte also obeys control bytes such as LF and backspace, which
 * console_output_glyph draws as characters.
 */
#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fresh_start.h"
#include "tests/support/scripted_device.h"

namespace zamborix {
namespace {

std::string row_text(int16_t row) { return screen_row_text(row); }

void put_bytes(const std::string& bytes) {
  for (char c : bytes) console_output_byte(static_cast<uint8_t>(c));
}

class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { test::start_fresh(); }
};

TEST_F(TextScreenTest, ResetAndClear) {
  SET_CURSOR(10, 5);
  // Makes one cell differ from a blank with attribute 7, so that the loop below can tell whether
  // CLEAR_SCREEN resets both parts of a cell.
  PUT_CHAR_ATTR(30, 'x');
  CLEAR_SCREEN();
  EXPECT_EQ(text_screen().cursor_column, 10);  // clearing leaves the cursor
  EXPECT_EQ(text_screen().cursor_row, 5);
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    for (int c = 0; c < SCREEN_COLUMNS; ++c) {
      ASSERT_EQ(text_screen().cell[r][c].character, ' ');
      ASSERT_EQ(text_screen().cell[r][c].attribute, 7);
    }
  }
  reset_screen();
  EXPECT_EQ(text_screen().cursor_column, 0);
  EXPECT_EQ(text_screen().cursor_row, 0);
}

TEST_F(TextScreenTest, SetCursorClampsIntoTheScreen) {
  struct Case { int16_t column, row, want_column, want_row; };
  // Column and row are clamped separately, each to its nearer edge, and the int16_t extremes must
  // not wrap: {32767, -32768} ends at column 79, row 0.
  const Case cases[] = {{5, 3, 5, 3}, {79, 24, 79, 24}, {-1, -7, 0, 0}, {80, 25, 79, 24}, {32767, -32768, 79, 0}};
  for (const Case& c : cases) {
    SET_CURSOR(c.column, c.row);
    EXPECT_EQ(text_screen().cursor_column, c.want_column) << c.column;
    EXPECT_EQ(text_screen().cursor_row, c.want_row) << c.row;
  }
}

TEST_F(TextScreenTest, PutCharAttrTakesTheLowByteAndKeepsTheCursor) {
  // The cursor call takes the column first, but `cell` is indexed by row first, so (4, 2) is
  // cell[2][4].
  SET_CURSOR(4, 2);
  // 0x174 does not fit the attribute's byte: the 0x100 is dropped and 0x74 is stored.
  PUT_CHAR_ATTR(0x174, 'K');
  EXPECT_EQ(text_screen().cell[2][4].character, 'K');
  EXPECT_EQ(text_screen().cell[2][4].attribute, 0x74);
  EXPECT_EQ(text_screen().cursor_column, 4);
}

TEST_F(TextScreenTest, OutputByteKeepsTheAttributeAndMovesRight) {
  SET_CURSOR(0, 1);
  PUT_CHAR_ATTR(116, ' ');
  put_bytes("ab");
  EXPECT_EQ(row_text(1).substr(0, 3), "ab ");
  EXPECT_EQ(text_screen().cell[1][0].attribute, 116);
  EXPECT_EQ(text_screen().cell[1][1].attribute, 7);
  EXPECT_EQ(text_screen().cursor_column, 2);
}

TEST_F(TextScreenTest, ControlBytes) {
  SET_CURSOR(6, 3);
  put_bytes("\a");  // BEL: nothing
  EXPECT_EQ(row_text(3), std::string(80, ' '));
  EXPECT_EQ(text_screen().cursor_column, 6);
  put_bytes("\b\b");
  EXPECT_EQ(text_screen().cursor_column, 4);
  put_bytes("\r");
  EXPECT_EQ(text_screen().cursor_column, 0);
  put_bytes("\b");  // no further left than column 0
  EXPECT_EQ(text_screen().cursor_column, 0);
  // Starts away from column 0, since only there can a line feed that keeps the column be told from
  // one that also returns to the left edge.
  SET_CURSOR(9, 3);
  put_bytes("\n");  // LF keeps the column
  EXPECT_EQ(text_screen().cursor_column, 9);
  EXPECT_EQ(text_screen().cursor_row, 4);
  put_bytes("\f");  // any other control byte is a glyph
  EXPECT_EQ(text_screen().cell[4][9].character, 12);
  EXPECT_EQ(text_screen().cursor_column, 10);
}

TEST_F(TextScreenTest, ColumnSeventyNineNeverWraps) {
  SET_CURSOR(77, 10);
  put_bytes("abcd");
  EXPECT_EQ(row_text(10).substr(77), "abd");  // c landed on 79 and was overwritten by d
  EXPECT_EQ(text_screen().cursor_column, 79);
  EXPECT_EQ(text_screen().cursor_row, 10);
  EXPECT_EQ(row_text(11), std::string(80, ' '));
  console_output_glyph(13);  // the glyph output follows the same rule
  EXPECT_EQ(text_screen().cell[10][79].character, 13);
  EXPECT_EQ(text_screen().cursor_column, 79);
}

TEST_F(TextScreenTest, GlyphOutputHasNoControlMeaning) {
  SET_CURSOR(3, 3);
  console_output_glyph(10);
  console_output_glyph(8);
  EXPECT_EQ(text_screen().cell[3][3].character, 10);
  EXPECT_EQ(text_screen().cell[3][4].character, 8);
  EXPECT_EQ(text_screen().cursor_column, 5);
  EXPECT_EQ(text_screen().cursor_row, 3);
}

TEST_F(TextScreenTest, LineFeedOnTheLastRowScrolls) {
  // Marks the 25 rows with A to Y in column 0. After one scroll A is gone, B is on row 0 and Y has
  // moved from row 24 to 23.
  for (int16_t r = 0; r < SCREEN_ROWS; ++r) {
    SET_CURSOR(0, r);
    console_output_byte(static_cast<uint8_t>('A' + r));
  }
  SET_CURSOR(3, 24);
  PUT_CHAR_ATTR(30, 'z');
  SET_CURSOR(3, 24);
  console_output_byte(10);
  EXPECT_EQ(text_screen().cursor_row, 24);
  EXPECT_EQ(text_screen().cursor_column, 3);
  EXPECT_EQ(row_text(0)[0], 'B');
  EXPECT_EQ(row_text(23)[0], 'Y');
  EXPECT_EQ(row_text(23)[3], 'z');
  EXPECT_EQ(text_screen().cell[23][3].attribute, 30);
  EXPECT_EQ(row_text(24), std::string(80, ' '));
  // The new bottom row takes the 30 put at the cursor in all its columns, not the 7 that a cleared
  // screen has, although column 0 of the old row still had 7.
  for (int c = 0; c < SCREEN_COLUMNS; ++c) EXPECT_EQ(text_screen().cell[24][c].attribute, 30);
}

}  // namespace
}  // namespace zamborix
