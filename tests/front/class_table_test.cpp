/*
 * Checks that a class key loads the right limits and label, and that the printed class table
 * agrees with them. Each test puts a key into KEY, calls SELECT_CLASS and reads the program's
 * global values and row 3 of the screen. These globals and the screen are shared, so a test calls
 * start_fresh before it relies on them. The table tests place the cursor on row 7 first, because
 * write_class_table prints from the cursor and the expected rows count from there.
 */
#include "front/class_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "console/char_var.h"
#include "console/record_output.h"
#include "console/text_screen.h"
#include "front/painter.h"
#include "front/program_state.h"
#include "tests/support/case_name.h"
#include "tests/support/fresh_start.h"
#include "tests/support/padded.h"
#include "tests/support/program_run.h"

namespace zamborix {
namespace {

// `distance` is expected in both DIST_TARGET and DIST_MAX, and `haat` in both HAAT and HAAT_MIN: a
// selection sets the current value and its limit together. The floats are compared exactly, so
// write them as the same decimal literals that the class values use.
struct ClassCase {
  const char* key;
  const char* label;  // row 3, columns 0-19
  float erp_max, distance, haat, distance_min;
};

// Painting comes after the fresh start, so the label is checked on a row 3 that belongs to a
// painted screen, not a blank one.
class SelectClass : public ::testing::TestWithParam<ClassCase> {
 protected:
  void SetUp() override {
    test::start_fresh();
    PAINT_SCREEN();
  }
};

TEST_P(SelectClass, LoadsTheClassAndWritesItsLabel) {
  const ClassCase c = GetParam();
  // A HAAT and a distance entered before are undone by the selection.
  HAAT = 1234.0f;
  DIST_TARGET = 1.0f;
  set_text(KEY, c.key);
  SELECT_CLASS();
  EXPECT_EQ(ERP_MAX, c.erp_max);
  EXPECT_EQ(DIST_TARGET, c.distance);
  EXPECT_EQ(DIST_MAX, c.distance);
  EXPECT_EQ(HAAT, c.haat);
  EXPECT_EQ(HAAT_MIN, c.haat);
  EXPECT_EQ(DIST_MIN, c.distance_min);
  EXPECT_EQ(FIELD_REF, 60.0f);
  // Compares 21 columns, more than the longest label's 19, so leftovers behind a short label fail
  // too.
  EXPECT_EQ(test::text_at(text_screen(), 0, 3, 21), test::padded(c.label, 21));
  EXPECT_EQ(text_screen().cursor_column, 0);
  EXPECT_EQ(text_screen().cursor_row, 4);
}

// Where distance_min is not 14.0 it equals the distance of another class: key 7 has 91.8 and 72.3,
// and 72.3 is the distance of key 6. Change such a pair together.
INSTANTIATE_TEST_SUITE_P(
    EveryKey, SelectClass,
    ::testing::Values(ClassCase{"1", "FM Class = A", 6.0f, 28.3f, 100.0f, 14.0f},
                      ClassCase{"2", "FM Class = B1", 25.0f, 39.1f, 100.0f, 28.3f},
                      ClassCase{"3", "FM Class = B", 50.0f, 52.2f, 150.0f, 39.1f},
                      ClassCase{"4", "FM Class = C3", 25.0f, 39.1f, 100.0f, 28.3f},
                      ClassCase{"5", "FM Class = C2", 50.0f, 52.2f, 150.0f, 39.1f},
                      ClassCase{"6", "FM Class = C1", 100.0f, 72.3f, 299.0f, 52.2f},
                      ClassCase{"7", "FM Class = C", 100.0f, 91.8f, 600.0f, 72.3f},
                      ClassCase{"8", "FM Class = A  PR/VI", 6.0f, 41.8f, 240.0f, 28.3f},
                      ClassCase{"9", "FM Class = B1 PR/VI", 25.0f, 46.0f, 150.0f, 41.8f},
                      ClassCase{"0", "FM Class = B  PR/VI", 50.0f, 77.85f, 472.0f, 46.0f},
                      ClassCase{"A", "FM Class = A  (3KW)", 3.0f, 24.2f, 100.0f, 14.0f},
                      ClassCase{"a", "FM Class = A  (3KW)", 3.0f, 24.2f, 100.0f, 14.0f}),
    test::KeyCaseName());

// Without trailing blanks in the label, key 1 after key 9 would leave "FM Class = A1 PR/VI", the
// end of the B1 label showing behind the A.
TEST(SelectClassLabel, AShortLabelCoversALongerOne) {
  test::start_fresh();
  set_text(KEY, "9");
  SELECT_CLASS();
  set_text(KEY, "1");
  SELECT_CLASS();
  EXPECT_EQ(test::text_at(text_screen(), 0, 3, 21), "FM Class = A         ");
}

TEST(SelectClassNoMatch, LeavesEveryValueAndRow3AsTheyWere) {
  for (const char* key : {"", " ", "B", "S", "Z", "h", "\x01", "\xe9"}) {
    test::start_fresh();
    set_text(KEY, "3");
    SELECT_CLASS();
    // Differs from the 150 that key 3 loads, so a class loaded again by mistake would show up
    // here.
    HAAT = 777.0f;
    const std::string row3 = test::row_text(text_screen(), 3);
    SET_CURSOR(5, 10);
    set_text(KEY, key);
    SELECT_CLASS();
    EXPECT_EQ(ERP_MAX, 50.0f) << "key '" << key << "'";
    EXPECT_EQ(HAAT, 777.0f) << "key '" << key << "'";
    EXPECT_EQ(DIST_TARGET, 52.2f) << "key '" << key << "'";
    EXPECT_EQ(test::row_text(text_screen(), 3), row3);
    EXPECT_EQ(text_screen().cursor_column, 5) << "nothing was written";
    EXPECT_EQ(text_screen().cursor_row, 10);
  }
}

// The printed table and the loaded values must tell the same story: the
// "max" column is ERP_MAX, the reference HAAT column is HAAT_MIN, and the
// distance column is the class distance rounded to whole kilometres.
TEST(PrintedClassTable, AgreesWithTheLoadedValues) {
  test::start_fresh();
  SET_CURSOR(0, 7);
  write_class_table();
  const TextScreen& screen = text_screen();
  // Rows 10 to 20 hold the eleven class keys, below the title on row 7, a blank row and the
  // headings on row 9. SELECT_CLASS writes only to row 3, so the table can be read from the live
  // screen between selections.
  for (int row = 10; row <= 20; ++row) {
    const std::string text = test::row_text(screen, row);
    std::string key = text.substr(1, 1);
    set_text(KEY, key.c_str());
    SELECT_CLASS();
    // The numbers are cut out by fixed columns, so moving a table column breaks this test. strtof
    // and atoi skip the blanks in front of a number.
    EXPECT_EQ(std::strtof(text.substr(23, 6).c_str(), nullptr), ERP_MAX) << text;
    EXPECT_EQ(std::strtof(text.substr(46, 5).c_str(), nullptr), HAAT_MIN) << text;
    EXPECT_EQ(std::atoi(text.substr(68, 4).c_str()),
              static_cast<int>(std::lround(DIST_MAX)))
        << text;
  }
}

TEST(PrintedClassTable, FifteenRowsFromTheCursor) {
  test::start_fresh();
  SET_CURSOR(0, 7);
  write_class_table();
  const TextScreen& screen = text_screen();
  EXPECT_EQ(test::text_at(screen, 0, 7, 54), "73.211(a)(b) FM Power and Antenna height requirements.");
  EXPECT_EQ(test::row_text(screen, 8), std::string(80, ' '));
  EXPECT_EQ(test::text_at(screen, 0, 9, 77),
            "FM Class  ERP(kw) min   max    dBk    Reference HAAT(m)    Dist(km) to 1 mv/m");
  EXPECT_EQ(test::text_at(screen, 0, 16, 77),
            "<7>  C          100.0  100.0  20.0              600                   92     ");
  // The <X> row follows the class rows and is left out of the loop above, as it has no limits of
  // its own to compare.
  EXPECT_EQ(test::text_at(screen, 0, 21, 77),
            "<X>  73.211(c) Case of less than max power at less than class contour dist.  ");
  EXPECT_EQ(screen.cursor_column, 0);
  EXPECT_EQ(screen.cursor_row, 22);
}

}  // namespace
}  // namespace zamborix
