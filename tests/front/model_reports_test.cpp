// What the screen shows of the model's reports: the argument-check records
// of ITPLBV, the logic-error records of TVFMFS, and the fatal math report.
#include "front/model_reports.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "console/record_output.h"
#include "tests/support/scripted_device.h"
#include "console/text_screen.h"
#include "model/itplbv.h"
#include "model/tvfmfs.h"

namespace zamborix {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

std::string right_trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The field holds exactly 12 characters with no room for a terminating null, so the length is
// passed to the string constructor explicitly.
std::string e12_3(float x) {
  char field[12];
  render_e(x, 12, 3, field);
  return std::string(field, 12);
}

std::string summary_line(int lx, int ly, int n) {
  char line[80];
  std::snprintf(line, sizeof line, "  LX =%6d          LY =%6d          N =%7d", lx, ly, n);
  return line;
}

const std::string DETECTED = "ERROR DETECTEDIN ROUTINE    ITPLBV";

// LX and LY are the sizes the call is told, not those of the vectors: one case passes -7 with
// three X values. In the cases that get as far as reading X and Y, neither may exceed its vector.
struct CheckCase {
  const char* name;
  int16_t LX;
  int16_t LY;
  int16_t N;
  std::vector<float> X;
  std::vector<float> Y;
  std::vector<std::string> rows;  // expected screen rows from row 0, right-trimmed
};

// run_check_case takes no arguments, so its case comes through this pointer. It must be set before
// the run, as it is dereferenced without a null check.
const CheckCase* running_case = nullptr;

// The arrays are sized for the largest case: U and W hold four points for N = 4, and the 16 values
// of Z cover the 3 by 3 grid. W is not looked at, since only the written records are tested.
void run_check_case() {
  const CheckCase& c = *running_case;
  const float Z[16] = {};
  const float U[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float W[4];
  const int16_t iu = 1;
  write_interpolation_report(ITPLBV(iu, c.LX, c.LY, c.X.data(), c.Y.data(), Z, c.N, U, U, W));
}

TEST(InterpolationReport, EachFailureWritesTheRecordsOfTheOriginalRoutine) {
  const std::vector<float> good_x = {1.0f, 2.0f, 3.0f};
  const std::vector<float> good_y = {0.0f, 5.0f};
  // A case with two faults pins the order of the checks: LY = 1 with N = 0 expects the LY record
  // alone. IX and IY count from 1 and name the value that breaks the order, so X = {1, 3, 2} gives
  // IX = 3 with 2.0, while a NaN in second place is reported there, at IX = 2.
  const CheckCase cases[] = {
      {"LX = 1", 1, 2, 4, good_x, good_y, {"", "      LX = 1 OR LESS.", "", summary_line(1, 2, 4), DETECTED}},
      {"LY = 1 with N = 0", 3, 1, 0, good_x, good_y,
       {"", "      LY = 1 OR LESS.", "", summary_line(3, 1, 0), DETECTED}},
      {"N = 0", 3, 2, 0, good_x, good_y, {"", "      N = 0 OR LESS.", "", summary_line(3, 2, 0), DETECTED}},
      {"LX negative", -7, 2, 1, good_x, good_y,
       {"", "      LX = 1 OR LESS.", "", summary_line(-7, 2, 1), DETECTED}},
      {"identical X", 3, 2, 1, {1.0f, 2.0f, 2.0f}, good_y,
       {"", "      IDENTICAL X VALUES.", "", "  IX =     3          X(IX) =" + e12_3(2.0f),
        summary_line(3, 2, 1), DETECTED}},
      {"X out of sequence", 3, 2, 1, {1.0f, 3.0f, 2.0f}, good_y,
       {"", "      X VALUES OUT OF SEQUENCE.", "", "  IX =     3          X(IX) =" + e12_3(2.0f),
        summary_line(3, 2, 1), DETECTED}},
      {"NaN in X", 3, 2, 1, {1.0f, NaN, 3.0f}, good_y,
       {"", "      X VALUES OUT OF SEQUENCE.", "",
        right_trimmed("  IX =     2          X(IX) =" + e12_3(NaN)), summary_line(3, 2, 1), DETECTED}},
      {"identical Y", 3, 2, 1, good_x, {5.0f, 5.0f},
       {"", "      IDENTICAL Y VALUES.", "", "  IY =     2          Y(IY) =" + e12_3(5.0f),
        summary_line(3, 2, 1), DETECTED}},
      {"Y out of sequence", 3, 3, 1, good_x, {0.0f, 5.0f, -250.0f},
       {"", "      Y VALUES OUT OF SEQUENCE.", "", "  IY =     3          Y(IY) =" + e12_3(-250.0f),
        summary_line(3, 3, 1), DETECTED}},
      {"no fault writes nothing", 3, 2, 1, good_x, good_y, {}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    running_case = &c;
    ScriptedDevice device("");
    run_scripted(device, run_check_case);
    // Rows past the expected ones must be blank, so a surplus record fails the case, and the case
    // without a fault demands 25 blank rows.
    for (int16_t row = 0; row < 25; ++row) {
      const std::string expected = row < static_cast<int16_t>(c.rows.size()) ? c.rows[row] : "";
      EXPECT_EQ(right_trimmed(screen_row_text(row)), right_trimmed(expected)) << "row " << row;
    }
  }
}

// Carries the report into show_the_report, which takes no arguments; each test fills it before the
// scripted run.
ModelReport shown_report;

void show_the_report() { show_model_report(shown_report); }

TEST(ModelReport, NoCrossingWritesTheLogicErrorAndGoesOn) {
  float field = NaN;
  float distance = 12.5f;
  int16_t status = -1;
  shown_report = TVFMFS(1.0f, 100.0f, 265, field, distance, 2, 0, status);
  // Stops here on any other fault, so the screen checks below are not made against the wrong
  // report.
  ASSERT_EQ(shown_report.fault, ModelFault::NO_CROSSING);
  ScriptedDevice device("");
  EXPECT_EQ(run_scripted(device, show_the_report), -1);  // returned, did not end
  EXPECT_EQ(right_trimmed(screen_row_text(0)), "");
  EXPECT_EQ(right_trimmed(screen_row_text(1)), " LOGIC ERROR FROM TVFMFS,");
  EXPECT_EQ(right_trimmed(screen_row_text(2)),
            "PLEASE REPORT THIS ERROR TO THE MAINTAINERS OF ZAMBORIX");
  EXPECT_EQ(right_trimmed(screen_row_text(3)),
            "THROUGH THE ISSUE TRACKER OF THE ZAMBORIX PROJECT.");
}

TEST(ModelReport, AMathErrorEndsTheProgramWithTheFatalReport) {
  float field = 800.0f;
  float distance = 12.5f;
  int16_t status = -1;
  shown_report = TVFMFS(1.0f, 100.0f, 265, field, distance, 2, 0, status);
  ASSERT_EQ(shown_report.fault, ModelFault::MATH_ERROR);
  ScriptedDevice device("");
  // Status 1 shows that the report ended the program; a routine that merely returns gives -1, as
  // in the test above.
  EXPECT_EQ(run_scripted(device, show_the_report), 1);
  std::string screen;
  // The rows are joined without separators, so the searches below depend neither on the row a text
  // lands on nor on a break at column 80.
  for (int16_t row = 0; row < 25; ++row) screen += screen_row_text(row);
  EXPECT_NE(screen.find("#102 MATH FUNC ERROR"), std::string::npos) << screen;
  EXPECT_NE(screen.find(">>>in TVFMFS, free-space field"), std::string::npos) << screen;
}

}  // namespace
}  // namespace zamborix
