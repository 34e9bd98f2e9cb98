#include "front/erp_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/char_var.h"
#include "console/record_output.h"
#include "console/text_screen.h"
#include "front/class_table.h"
#include "front/painter.h"
#include "front/program_state.h"
#include "model/station_classes.h"
#include "model/tvfmfs.h"
#include "tests/support/case_name.h"
#include "tests/support/fresh_start.h"
#include "tests/support/padded.h"
#include "tests/support/program_run.h"
#include "tests/support/search_setup.h"

namespace zamborix {
namespace {

using test::attribute_at;
using test::padded;
using test::typed_lines;
using test::row_text;
using test::ProgramRun;
using test::run_program;
using test::text_at;

// ---------------------------------------------------------------- status row

struct StatusCase {
  int16_t status;
  const char* text;  // the message, without its blank padding to 58
  int attribute;
};

class StatusRow : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusRow, MessageAndColour) {
  const StatusCase c = GetParam();
  test::start_fresh();
  PAINT_SCREEN();
  // Whatever an earlier search left on the row is covered.
  SET_CURSOR(0, 22);
  for (int i = 0; i < 80; ++i) console_output_byte('#');
  STATUS = c.status;
  show_status_row();
  const TextScreen& screen = text_screen();
  EXPECT_EQ(row_text(screen, 22), padded(c.text, 80));
  for (int column = 0; column < 80; ++column) EXPECT_EQ(attribute_at(screen, column, 22), c.attribute);
  EXPECT_EQ(attribute_at(screen, 0, 21), 30) << "only row 22 is painted";
  EXPECT_EQ(screen.cursor_row, 22);
  EXPECT_EQ(screen.cursor_column, c.status >= 0 && c.status <= 9 ? 58 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCode, StatusRow,
    ::testing::Values(StatusCase{0, "", 30},
                      StatusCase{1, "** FREE SPACE EQUATION USED TO FIND REQUESTED ARGUMENT. **", 64},
                      StatusCase{2, "** DISTANCE EXCEEDS GREATEST VALUE ON CURVES. **", 64},
                      StatusCase{3, "** INVALID CHANNEL NUMBER. **", 64},
                      StatusCase{4, "** INVALID CURVE SELECTED. **", 64},
                      StatusCase{5, "** INVALID SWITCH VALUE. **", 64},
                      StatusCase{6, "** ERP LESS THAN OR EQUAL TO 0 KILOWATTS. **", 64},
                      StatusCase{7, "** HAAT LESS THAN 30 METERS, SET TO 30 METERS. **", 64},
                      StatusCase{8, "** HAAT EXCEEDS 1600 METERS, SET TO 1600 METERS. **", 64},
                      StatusCase{9, "** INVALID \"DISTANCE\" VALUE FOR SWITCH = 1. **", 64},
                      StatusCase{10, "", 64}, StatusCase{-1, "", 64}),
    [](const ::testing::TestParamInfo<StatusCase>& info) {
      const int16_t code = info.param.status;
      return code < 0 ? std::string("CodeMinus") + std::to_string(-code)
                      : "Code" + std::to_string(code);
    });

// ------------------------------------------------- every class, the whole run

struct ClassResult {
  const char* key;
  const char* label;   // row 3, columns 0-19
  const char* target;  // row 3, the distance sought, columns 71-76 (F6.2)
  const char* haat;    // row 5, columns 10-16 (F7.2)
  const char* erp;     // row 5, columns 37-44 (F8.3)
};

class ClassSearch : public ::testing::TestWithParam<ClassResult> {};

// At its reference HAAT every class needs about its maximum ERP to put the
// 60 dBu contour at its class distance, and the evaluator reports no
// condition: the status row is blank on blue.
TEST_P(ClassSearch, PanelAtTheReferenceHaat) {
  const ClassResult c = GetParam();
  const ProgramRun run = run_program(typed_lines({"", c.key, "q"}));
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.waits.size(), 3u);
  const TextScreen& screen = run.waits[2];
  EXPECT_EQ(text_at(screen, 0, 3, 20), padded(c.label, 20));
  EXPECT_EQ(text_at(screen, 37, 3, 40), std::string(" Field<dBu> =   60.0   Dist<km> = ") + c.target);
  EXPECT_EQ(text_at(screen, 0, 5, 17), std::string("HAAT<m> = ") + c.haat);
  EXPECT_EQ(text_at(screen, 22, 5, 23), std::string("   Power<kw> = ") + c.erp);
  EXPECT_EQ(row_text(screen, 22), std::string(80, ' '));
  for (int column = 0; column < 80; ++column) EXPECT_EQ(attribute_at(screen, column, 22), 30);
  EXPECT_EQ(STATUS, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryClassKey, ClassSearch,
    ::testing::Values(ClassResult{"1", "FM Class = A", " 28.30", " 100.00", "   6.005"},
                      ClassResult{"2", "FM Class = B1", " 39.10", " 100.00", "  25.060"},
                      ClassResult{"3", "FM Class = B", " 52.20", " 150.00", "  50.025"},
                      ClassResult{"4", "FM Class = C3", " 39.10", " 100.00", "  25.060"},
                      ClassResult{"5", "FM Class = C2", " 52.20", " 150.00", "  50.025"},
                      ClassResult{"6", "FM Class = C1", " 72.30", " 299.00", "  99.946"},
                      ClassResult{"7", "FM Class = C", " 91.80", " 600.00", "  99.824"},
                      ClassResult{"8", "FM Class = A  PR/VI", " 41.80", " 240.00", "   6.086"},
                      ClassResult{"9", "FM Class = B1 PR/VI", " 46.00", " 150.00", "  25.013"},
                      ClassResult{"0", "FM Class = B  PR/VI", " 77.85", " 472.00", "  50.028"},
                      ClassResult{"A", "FM Class = A  (3KW)", " 24.20", " 100.00", "   2.987"},
                      ClassResult{"a", "FM Class = A  (3KW)", " 24.20", " 100.00", "   2.987"}),
    test::KeyCaseName());

// --------------------------------------------------------- direct searches

// Loads a class, then the HAAT and distance an entry would have set, and
// runs one search on a fresh screen.
void run_search(const char* key, float haat, float distance) {
  test::prepare_search(key, haat, distance);
  FIND_ERP();
}

float contour_at(float erp) {
  float field = FIELD_REF;
  float distance = 0.0f;
  int16_t status = 0;
  TVFMFS(erp, HAAT, CHANNEL, field, distance, SWITCH, CURVE, status);
  return distance;
}

// Whatever the class, HAAT and distance, the search ends with a positive
// ERP from a real evaluation whose contour reaches the target, and one
// last step of 0.0001 kW less would fall short of it.
TEST(FindErp, EndsWithTheSmallestErpThatReachesTheTarget) {
  for (const StationClass& station_class : STATION_CLASSES) {
    if (station_class.key == '\0') continue;  // no screen key
    const char key[2] = {station_class.key, 0};
    const float lo = station_class.distance_min_km;
    const float hi = station_class.class_distance_km;
    for (float haat : {station_class.reference_haat_m, 300.0f, 600.0f, 1000.0f, 1600.0f}) {
      if (haat < station_class.reference_haat_m) continue;
      for (float distance : {lo, (lo + hi) * 0.5f, hi}) {
        run_search(key, haat, distance);
        SCOPED_TRACE(std::string("class ") + key + " HAAT " + std::to_string(haat) + " distance " +
                     std::to_string(distance) + " ERP " + std::to_string(ERP));
        EXPECT_GT(ERP, 0.0f);
        EXPECT_NE(STATUS, 6);
        EXPECT_GE(DISTANCE, DIST_TARGET);
        if (ERP - 0.0001f > 0.0f) {
          EXPECT_LT(contour_at(ERP - 0.0001f), DIST_TARGET);
        }
        EXPECT_EQ(attribute_at(text_screen(), 0, 22), STATUS == 0 ? 30 : 64);
      }
    }
  }
}

// Classes B1 and C3 at 1600 m need less than 0.1 kW; 25.0 stepped down by
// the float 0.1 lands at about -0.00006 kW, which the search must never
// evaluate: stage 1 ends at 0.0999 kW and stage 3 finds the result. The
// lowest distance with the highest HAAT needs the least power of all.
TEST(FindErp, SearchLimitNearZeroErpThroughTheEntries) {
  struct Case {
    std::vector<std::string> lines;
    const char* erp;  // row 5, F8.3
  };
  for (const Case& c : {Case{{"2", "h", "1600"}, "    .076"}, Case{{"4", "h", "1600"}, "    .076"},
                        Case{{"1", "h", "1600", "x", "14"}, "    .005"},
                        Case{{"A", "h", "1600", "x", "14"}, "    .005"},
                        Case{{"8", "h", "1600", "x", "28.3"}, "    .023"},
                        Case{{"6", "h", "1600", "x", "52.2"}, "    .321"},
                        Case{{"7", "h", "1600", "x", "72.3"}, "   2.126"}}) {
    std::string keys = typed_lines({""});
    for (const std::string& line : c.lines) keys += typed_lines({line});
    keys += typed_lines({"q"});
    const ProgramRun run = run_program(keys);
    SCOPED_TRACE(testing::PrintToString(keys));
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(text_at(run.waits.back(), 37, 5, 8), c.erp);
    EXPECT_EQ(text_at(run.waits.back(), 0, 5, 17), "HAAT<m> = 1600.00");
    EXPECT_GT(ERP, 0.0f);
    EXPECT_EQ(STATUS, 0);
    EXPECT_EQ(row_text(run.waits.back(), 22), std::string(80, ' '));
  }
}

// Class A at its reference HAAT has its contour at 28.295 km with 6 kW,
// just inside 28.3: stage 1 ends at once and the result is above 6 kW.
TEST(FindErp, ResultAboveTheClassMaximumWhenTheMaximumFallsShort) {
  run_search("1", 0.0f, 0.0f);
  EXPECT_LT(contour_at(6.0f), 28.3f);
  EXPECT_GT(ERP, ERP_MAX);
  EXPECT_LT(ERP, 6.1f);
}

// The panel shows the values sought (row 3: FIELD_REF and DIST_TARGET,
// not the last contour found) and replaces " working" by the ERP bar.
TEST(FindErp, PanelShowsTheValuesSought) {
  run_search("7", 1000.0f, 80.0f);
  const TextScreen& screen = text_screen();
  EXPECT_EQ(text_at(screen, 37, 3, 40), " Field<dBu> =   60.0   Dist<km> =  80.00");
  EXPECT_EQ(text_at(screen, 0, 5, 17), "HAAT<m> = 1000.00");
  EXPECT_EQ(row_text(screen, 5).find("working"), std::string::npos);
  EXPECT_EQ(text_at(screen, 48, 5, 29), "+ Round according to 73.212 +");
  EXPECT_EQ(text_at(screen, 48, 6, 29), "+ ###., ##.#, #.##, or .### +");
}

// The ERP at which the contour reaches DIST_TARGET, found apart from the
// search: a bisection over the evaluator's contour distance, which grows
// with the ERP. Returns the smallest ERP (to within a float step) whose
// contour lies at or beyond the target.
float threshold_erp() {
  float below = 0.0f;     // contour inside the target (or no ERP at all)
  float reaches = 1000.0f;  // contour at or beyond the target
  for (int i = 0; i < 60; ++i) {
    const float middle = 0.5f * (below + reaches);
    if (middle <= below || middle >= reaches) break;
    if (contour_at(middle) >= DIST_TARGET) {
      reaches = middle;
    } else {
      below = middle;
    }
  }
  return reaches;
}

// What the panel shows, read off the screen: the ERP on row 5 is that of
// the threshold, to the three decimals shown (the last stage steps by
// 0.0001 kW upward and F8.3 rounds to 0.001), rows 3 and 5 show the values
// sought, and the status row carries the evaluator's status at the ERP
// found, blank on blue only when that status is 0. Every class with a
// screen key, at its reference HAAT and class distance, at 1600 m, and at
// entered distances between its bounds.
TEST(FindErp, PanelShowsTheErpWhoseContourReachesTheTarget) {
  for (const StationClass& station_class : STATION_CLASSES) {
    if (station_class.key == '\0') continue;
    const char key[2] = {station_class.key, 0};
    const float lo = station_class.distance_min_km;
    const float hi = station_class.class_distance_km;
    struct Point {
      float haat;
      float distance;
    };
    const Point points[] = {{station_class.reference_haat_m, hi}, {1600.0f, hi},
                            {station_class.reference_haat_m, lo},
                            {station_class.reference_haat_m, (lo + hi) * 0.5f},
                            {1000.0f, lo + 1.0f}};
    for (const Point& p : points) {
      SCOPED_TRACE(std::string("class ") + station_class.name + " HAAT " + std::to_string(p.haat) +
                   " distance " + std::to_string(p.distance));
      run_search(key, p.haat, p.distance);
      const TextScreen& screen = text_screen();
      const std::string shown = text_at(screen, 37, 5, 8);
      const float shown_erp = std::strtof(shown.c_str(), nullptr);
      const float threshold = threshold_erp();
      EXPECT_GE(shown_erp, threshold - 0.00051f) << shown << " threshold " << threshold;
      EXPECT_LE(shown_erp, threshold + 0.00061f) << shown << " threshold " << threshold;

      char sought[64];
      std::snprintf(sought, sizeof sought, " Field<dBu> =   60.0   Dist<km> = %6.2f",
                    static_cast<double>(p.distance));
      EXPECT_EQ(text_at(screen, 37, 3, 40), sought);
      char haat[32];
      std::snprintf(haat, sizeof haat, "HAAT<m> = %7.2f", static_cast<double>(p.haat));
      EXPECT_EQ(text_at(screen, 0, 5, 17), haat);

      float field = FIELD_REF;
      float distance = 0.0f;
      int16_t status = -1;
      TVFMFS(ERP, HAAT, CHANNEL, field, distance, SWITCH, CURVE, status);
      EXPECT_EQ(STATUS, status);
      EXPECT_EQ(attribute_at(screen, 0, 22), status == 0 ? 30 : 64);
      EXPECT_EQ(row_text(screen, 22) == std::string(80, ' '), status == 0);
    }
  }
}

}  // namespace
}  // namespace zamborix
