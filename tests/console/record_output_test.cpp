#include "console/record_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "console/text_screen.h"
#include "tests/support/fresh_start.h"
#include "tests/support/padded.h"
#include "tests/support/scripted_device.h"

namespace zamborix {
namespace {

using test::padded;

std::string row_text(int16_t row) { return screen_row_text(row); }

std::string render_field(char descriptor, float x, int16_t width, int16_t decimals) {
  char out[64];
  if (descriptor == 'F') render_f(x, width, decimals, out);
  if (descriptor == 'E') render_e(x, width, decimals, out);
  return std::string(out, static_cast<size_t>(width));
}

const float INF = std::numeric_limits<float>::infinity();
const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
const float SMALLEST = std::numeric_limits<float>::denorm_min();
const float LARGEST = std::numeric_limits<float>::max();

struct RealCase {
  char descriptor;
  int16_t width;
  int16_t decimals;
  float value;
  const char* field;
};

TEST(RenderReal, FieldTable) {
  const RealCase cases[] = {
      // The reference fields of the record output.
      {'F', 6, 2, 0.5f, "   .50"},
      {'F', 8, 3, 0.0f, "    .000"},
      {'F', 6, 1, 0.25f, "    .3"},
      {'F', 6, 1, -0.0f, "    .0"},
      {'F', 4, 0, 100.0f, "100."},
      {'F', 4, 0, 2.5f, "  3."},
      {'F', 4, 0, 0.3f, "  0."},
      {'F', 4, 0, -0.3f, "  0."},
      {'F', 6, 1, -999.9f, "-999.9"},
      {'F', 6, 1, -1000.0f, "******"},
      {'F', 6, 1, 99999.0f, "******"},
      {'F', 4, 0, 999.6f, "****"},
      {'E', 12, 3, 1.5f, "   .150E   1"},
      {'E', 12, 3, -0.0123f, "  -.123E  -1"},
      {'E', 12, 3, 0.0f, "   .000E   0"},
      // Rounding that carries into a new leading digit.
      {'F', 6, 1, 0.04f, "    .0"},
      {'F', 6, 1, 0.06f, "    .1"},
      {'F', 6, 2, 9.999f, " 10.00"},
      {'F', 4, 0, 0.5f, "  1."},
      {'F', 4, 0, 9.5f, " 10."},
      {'E', 12, 3, 9.9996f, "   .100E   2"},
      // Values the screens show.
      {'F', 8, 3, 6.0f, "   6.000"},
      {'F', 6, 1, 60.0f, "  60.0"},
      {'F', 7, 2, 28.3f, "  28.30"},
      {'F', 6, 1, 1600.0f, "1600.0"},
      {'F', 5, 1, 0.1f, "   .1"},
      {'F', 8, 3, 0.0005f, "    .001"},
      {'F', 8, 3, 0.0004f, "    .000"},
      {'F', 8, 3, -0.05f, "   -.050"},
      {'F', 6, 1, -0.04f, "   -.0"},  // a negative value keeps its sign unless d is 0
      // Narrow fields.
      {'F', 1, 0, 0.3f, "*"},
      {'F', 2, 0, 0.3f, "0."},
      {'F', 2, 0, 7.0f, "7."},
      {'F', 2, 0, -7.0f, "**"},
      {'F', 3, 2, 0.5f, ".50"},
      {'E', 7, 3, 1.5f, "*******"},
      {'E', 9, 3, 1.5f, ".150E   1"},
      // Not finite.
      {'F', 6, 1, INF, "++++++"},
      {'F', 6, 1, -INF, "------"},
      {'F', 6, 1, NOT_A_NUMBER, "??????"},
      {'E', 12, 3, -INF, "------------"},
      {'E', 12, 3, NOT_A_NUMBER, "????????????"},
      // The ends of the float range.
      {'E', 12, 3, LARGEST, "   .340E  39"},
      {'E', 12, 3, -LARGEST, "  -.340E  39"},
      {'E', 12, 3, SMALLEST, "   .140E -44"},
      {'E', 12, 3, 1e25f, "   .100E  26"},
      {'E', 12, 3, 1e-25f, "   .100E -24"},
      {'F', 8, 3, SMALLEST, "    .000"},
      {'F', 6, 1, 1e30f, "******"},
      {'F', 15, 14, 2.58e-30f, ".00000000000000"},  // rounding term far above the mantissa
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(render_field(c.descriptor, c.value, c.width, c.decimals), c.field)
        << c.descriptor << c.width << "." << c.decimals << " of " << c.value;
  }
}

TEST(RenderInteger, FieldTable) {
  struct Case { int16_t value; int16_t width; const char* field; };
  const Case cases[] = {
      {25, 6, "    25"}, {-32768, 6, "-32768"}, {0, 7, "      0"}, {32767, 5, "32767"},
      {-5, 6, "    -5"}, {100, 2, "**"},        {-1, 1, "*"},       {0, 1, "0"},
      {-32768, 5, "*****"},
  };
  for (const Case& c : cases) {
    char out[16];
    render_i(c.value, c.width, out);
    EXPECT_EQ(std::string(out, static_cast<size_t>(c.width)), c.field) << c.value << " in I" << c.width;
  }
}

// Every 16-bit value in every width either reads back as itself or is all
// asterisks because it does not fit.
TEST(RenderInteger, EveryValueReadsBack) {
  for (int v = -32768; v <= 32767; ++v) {
    for (int16_t w = 1; w <= 7; ++w) {
      char out[8] = {};
      render_i(static_cast<int16_t>(v), w, out);
      const std::string field(out, static_cast<size_t>(w));
      const size_t digits = std::to_string(v).size();
      if (digits > static_cast<size_t>(w)) {
        ASSERT_EQ(field, std::string(static_cast<size_t>(w), '*')) << v;
      } else {
        ASSERT_EQ(std::stoi(field), v) << field;
        ASSERT_EQ(field.find_first_not_of(' '), static_cast<size_t>(w) - digits) << field;
      }
    }
  }
}

// Any float, any width and decimal count: exactly the width is written, with
// field characters only, and not one byte beside it.
TEST(RenderReal, FieldIsAlwaysExactlyItsWidth) {
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 0.25f, SMALLEST, -SMALLEST,
                          std::numeric_limits<float>::min(), LARGEST, -LARGEST, INF, -INF,
                          NOT_A_NUMBER, 123.456f, 9.9999995f, 0.099999994f, 1e25f, 1e-25f,
                          -32768.0f, 0.01f, 1e17f};
  const char allowed[] = " 0123456789.-E*+?";
  for (float x : values) {
    for (int16_t w = 1; w <= 64; ++w) {
      for (int16_t d = 0; d <= 64; ++d) {
        for (char descriptor : {'F', 'E'}) {
          char buffer[64 + 16];
          std::memset(buffer, 1, sizeof buffer);
          char* out = buffer + 8;
          if (descriptor == 'F') {
            render_f(x, w, d, out);
          } else {
            render_e(x, w, d, out);
          }
          for (int i = 0; i < 8; ++i) ASSERT_EQ(buffer[i], 1) << "wrote before the field";
          for (int i = 8 + w; i < static_cast<int>(sizeof buffer); ++i) {
            ASSERT_EQ(buffer[i], 1) << descriptor << w << "." << d << " of " << x << " wrote past the field";
          }
          for (int i = 0; i < w; ++i) {
            ASSERT_NE(std::strchr(allowed, out[i]), nullptr)
                << descriptor << w << "." << d << " of " << x << " byte " << i;
          }
        }
      }
    }
  }
}

// Rendered F fields read back close to their value wherever they fit.
TEST(RenderReal, FixedFieldsReadBack) {
  const float values[] = {0.001f, 0.123f, 1.0f, 6.543f, 28.295f, 39.081f, 99.99f, 1234.5f, 72.305f};
  for (float x : values) {
    for (int16_t d = 0; d <= 4; ++d) {
      const std::string field = render_field('F', x, 12, d);
      const double tolerance = 0.5 * std::pow(10.0, -d) + 1e-4;
      EXPECT_NEAR(std::stod(field), static_cast<double>(x), tolerance) << field;
    }
  }
}

class WriteRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { test::start_fresh(); }
  static void expect_cursor(int16_t column, int16_t row) {
    EXPECT_EQ(text_screen().cursor_column, column);
    EXPECT_EQ(text_screen().cursor_row, row);
  }
};

TEST_F(WriteRecordTest, BlankRecordOfSeventyNineX) {
  for (int16_t c = 0; c < SCREEN_COLUMNS; ++c) {
    SET_CURSOR(c, 23);
    console_output_byte('#');
  }
  SET_CURSOR(0, 23);
  WRITE_RECORD("(79X)");
  EXPECT_EQ(row_text(23), std::string(78, ' ') + "##");
  expect_cursor(0, 24);
}

TEST_F(WriteRecordTest, DollarKeepsTheCursorBehindTheText) {
  SET_CURSOR(35, 20);
  WRITE_RECORD("(1X,'PRESS <ENTER>'$");
  EXPECT_EQ(row_text(20).substr(34, 15), " PRESS <ENTER> ");
  expect_cursor(48, 20);
  WRITE_RECORD("(1X,'x'$");  // the next statement starts with carriage control again
  EXPECT_EQ(row_text(20).substr(48, 2), "x ");
  expect_cursor(49, 20);
}

TEST_F(WriteRecordTest, LiteralBlankShowsAndTheValueIsRightJustified) {
  SET_CURSOR(37, 3);
  WRITE_RECORD("(1X,' Field<dBu> = ',1F6.1 $", {60.0f});
  EXPECT_EQ(row_text(3).substr(36, 22), "  Field<dBu> =   60.0 ");
  expect_cursor(57, 3);
}

TEST_F(WriteRecordTest, SlashesGiveOneLineEndPerRecord) {
  SET_CURSOR(0, 5);
  WRITE_RECORD("( 1X / 22H       LX = 1 OR LESS. / )");
  EXPECT_EQ(row_text(5), std::string(80, ' '));
  EXPECT_EQ(row_text(6), "      LX = 1 OR LESS." + std::string(59, ' '));
  EXPECT_EQ(row_text(7), std::string(80, ' '));
  expect_cursor(0, 8);  // three CR LF in all
}

// The first byte of a record is carriage control: blank and "+" write
// nothing, "0" one line end and "-" two before the text, "1" a form feed,
// any other byte is dropped. Each record ends with CR LF.
TEST_F(WriteRecordTest, CarriageControlTable) {
  struct Case {
    const char* format;
    const char* row_text;  // text on the row where it lands
    int16_t text_row;      // row of the text, from a start on row 2
    int16_t end_row;       // cursor row afterwards (column 0)
  };
  const Case cases[] = {
      {"( '0 LOGIC ERROR FROM TVFMFS,' )", " LOGIC ERROR FROM TVFMFS,", 3, 4},
      {"('-AB')", "AB", 4, 5},
      {"('+AB')", "AB", 2, 3},
      {"(' AB')", "AB", 2, 3},
      {"('ZAB')", "AB", 2, 3},  // any other first byte is dropped
      {"('1AB')", "\fAB", 2, 3},
      {"(1X,'A'/1X,'B')", "B", 3, 4},
      {"(1X,'A'//1X,'B')", "B", 4, 5},
      {"(1X,'IT''S ',3H)$')", "IT'S )$'", 2, 3},
  };
  for (const Case& c : cases) {
    test::start_fresh();
    SET_CURSOR(0, 2);
    WRITE_RECORD(c.format);
    EXPECT_EQ(row_text(c.text_row), padded(c.row_text)) << c.format;
    EXPECT_EQ(text_screen().cursor_column, 0) << c.format;
    EXPECT_EQ(text_screen().cursor_row, c.end_row) << c.format;
  }
}

// Values take their descriptors in order, upper or lower case, behind the
// carriage control of the record's first byte.
TEST_F(WriteRecordTest, ValuesInTheirDescriptors) {
  SET_CURSOR(0, 2);
  WRITE_RECORD("(1X,'H <',I6,'> m')", {25});
  SET_CURSOR(0, 4);
  WRITE_RECORD("(1X,F4.0,F6.2,I7,E12.3)", {100.0f, -0.5f, -7, 1.5f});
  SET_CURSOR(0, 6);
  WRITE_RECORD("(1x,f4.0,10x,'|')", {2.5f});
  EXPECT_EQ(row_text(2), padded("H <    25> m"));
  EXPECT_EQ(row_text(4), padded("100.  -.50     -7   .150E   1"));
  EXPECT_EQ(row_text(6), padded("  3.          |"));
  expect_cursor(0, 7);
}

// Hollerith texts carry their own blanks and parentheses; "/" opens a record
// whose first byte is carriage control again.
TEST_F(WriteRecordTest, HollerithRecordsWithValues) {
  SET_CURSOR(0, 10);
  WRITE_RECORD("( 7H   IX =, I6, 10X, 7HX(IX) =, E12.3 )", {3, 1.5f});
  WRITE_RECORD("( 7H   LX =, I6, 10X, 4HLY =, I6, 10X, 3HN =, I7 /        15H ERROR DETECTED, 20HIN ROUTINE    ITPLBV )",
               {1, 5, 201});
  EXPECT_EQ(row_text(10), padded("  IX =     3          X(IX) =   .150E   1"));
  EXPECT_EQ(row_text(11), padded("  LX =     1          LY =     5          N =    201"));
  EXPECT_EQ(row_text(12), padded("ERROR DETECTEDIN ROUTINE    ITPLBV"));
  expect_cursor(0, 13);
}

TEST_F(WriteRecordTest, NothingBehindTheDollarIsRead) {
  SET_CURSOR(0, 9);
  WRITE_RECORD(
      "(1X,'** FREE SPACE EQUATION USED TO FIND REQUESTED ARGUMENT. **'$                                     *");
  const std::string text = "** FREE SPACE EQUATION USED TO FIND REQUESTED ARGUMENT. **";
  EXPECT_EQ(row_text(9), padded(text));
  expect_cursor(static_cast<int16_t>(text.size()), 9);
}

TEST_F(WriteRecordTest, AttributesStayAsPainted) {
  SET_CURSOR(0, 1);
  PUT_CHAR_ATTR(112, ' ');
  SET_CURSOR(1, 1);
  PUT_CHAR_ATTR(116, ' ');
  SET_CURSOR(0, 1);
  WRITE_RECORD("(1X,'ab'$");
  EXPECT_EQ(row_text(1).substr(0, 2), "ab");
  EXPECT_EQ(text_screen().cell[1][0].attribute, 112);
  EXPECT_EQ(text_screen().cell[1][1].attribute, 116);
}

// Formats the program never writes still end cleanly: a statement that runs
// out of values or of format text closes its record, and nothing is read
// beyond the terminator.
TEST_F(WriteRecordTest, StatementsThatEndEarly) {
  struct Case { const char* format; const char* row_text; int16_t end_row; };
  const Case cases[] = {
      {"(1X,'A',I6,'B')", "A", 3},    // no value for I6: the statement ends there
      {"(1X,'abc", "abc", 3},         // the literal never closes
      {"(1X,5Habc", "abc", 3},        // fewer characters than the H count
      {"(1X,'A'/", "A", 4},           // the record after "/" is closed as well
      {"(1X,'A',Q7,'B')", "AB", 3},   // an unknown item is passed over
      {"(1X,'A',(1X,'B'),'C')", "A BC", 3},
      {"", "", 2},
      {"(", "", 2},
      {"(1X,F", "", 3},
  };
  for (const Case& c : cases) {
    reset_screen();
    SET_CURSOR(0, 2);
    WRITE_RECORD(c.format);
    const std::string want = padded(c.row_text);
    EXPECT_EQ(row_text(2), want) << c.format;
    EXPECT_EQ(text_screen().cursor_row, c.end_row) << c.format;
  }
  reset_screen();
  WRITE_RECORD(nullptr);
  expect_cursor(0, 0);
}

TEST_F(WriteRecordTest, MismatchedValuesStayVisible) {
  SET_CURSOR(0, 4);
  WRITE_RECORD("(1X,F6.1,I6)", {7, 2.5f});
  EXPECT_EQ(row_text(4).substr(0, 13), "   7.0****** ");
}

// The renderers round with power_of_ten and the F input scales with it, so
// it must be 10^n to within the float rounding: exact where the float holds
// 10^n exactly (n = 0..10), within a few units in the last place elsewhere
// in the float range, and infinity or 0 beyond it. The reference is the
// power computed in double.
TEST(PowerOfTen, TenToTheNWithinTheFloatRange) {
  const float EXACT[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  for (int16_t n = 0; n <= 10; ++n) EXPECT_EQ(power_of_ten(n), EXACT[n]) << n;
  for (int16_t n = -37; n <= 38; ++n) {
    const double want = std::pow(10.0, n);
    EXPECT_NEAR(static_cast<double>(power_of_ten(n)) / want, 1.0, 5e-7) << n;
  }
  for (const int16_t n : {int16_t{39}, int16_t{100}, int16_t{32767}}) EXPECT_EQ(power_of_ten(n), INF) << n;
  for (const int16_t n : {int16_t{-39}, int16_t{-100}, int16_t{-32768}}) {
    EXPECT_EQ(power_of_ten(n), 0.0f) << n;
  }
}

}  // namespace
}  // namespace zamborix
