// TVFMFS: validation and status precedence, the grid of each channel group
// and curve, the free-space zone, the boundaries of the curves, the
// distance search with its windows, the logic error, bad input, and the
// channel-265 values the whole chain is accepted by.
#include "model/tvfmfs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "console/record_output.h"
#include "model/curve_tables.h"
#include "model/itplbv.h"

namespace zamborix {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float UNTOUCHED = -777.0f;

struct Call {
  float erp = 1.0f;
  float haat = 100.0f;
  int16_t channel = 265;
  float field = UNTOUCHED;
  float distance = UNTOUCHED;
  int16_t switch_value = 2;
  int16_t curve = 0;
  int16_t status = -1;
};

Call evaluate_call(Call c) {
  TVFMFS(c.erp, c.haat, c.channel, c.field, c.distance, c.switch_value, c.curve, c.status);
  return c;
}

// What the call reports besides its status.
ModelReport report_of(Call c) {
  return TVFMFS(c.erp, c.haat, c.channel, c.field, c.distance, c.switch_value, c.curve, c.status);
}

Call field_at(float erp, float haat, float distance, int16_t curve = 0, int16_t channel = 265) {
  return evaluate_call({.erp = erp, .haat = haat, .channel = channel, .distance = distance,
              .switch_value = 1, .curve = curve});
}

Call distance_to(float erp, float haat, float field, int16_t curve = 0, int16_t channel = 265) {
  return evaluate_call({.erp = erp, .haat = haat, .channel = channel, .field = field, .curve = curve});
}

// A value as the program prints it, with three decimals.
std::string printed(float x) {
  char field[12];
  render_f(x, 12, 3, field);
  std::string s(field, 12);
  return s.substr(s.find_first_not_of(' '));
}

TEST(Tvfmfs, FailedChecksReportTheFirstFailureAndComputeNothing) {
  struct Case {
    float erp;
    int16_t channel;
    int16_t curve;
    int16_t switch_value;
    float distance;
    int16_t status;
  };
  const Case cases[] = {
      {0.0f, 1, 2, 0, -1.0f, 6},        // ERP first, whatever else is wrong
      {-1.0f, 265, 0, 1, 10.0f, 6},
      {NaN, 265, 0, 2, 10.0f, 6},
      {1.0f, 84, 2, 0, -1.0f, 3},       // then the channel
      {1.0f, 265, 2, 0, -1.0f, 4},      // then the curve
      {1.0f, 265, -1, 3, -1.0f, 4},
      {1.0f, 265, 0, 0, -1.0f, 5},      // then the switch
      {1.0f, 265, 1, 3, -1.0f, 5},
      {1.0f, 265, 0, 1, 0.0f, 9},       // then the distance, under SWITCH 1 only
      {1.0f, 265, 1, 1, -5.0f, 9},
      {1.0f, 265, 0, 1, NaN, 9},
      {1.0f, 265, 0, 1, -INF, 9},
  };
  for (const Case& c : cases) {
    const Call r = evaluate_call({.erp = c.erp, .haat = 20.0f, .channel = c.channel,
                        .distance = c.distance, .switch_value = c.switch_value,
                        .curve = c.curve});
    EXPECT_EQ(r.status, c.status) << c.erp << " " << c.channel << " " << c.curve << " "
                                  << c.switch_value << " " << c.distance;
    EXPECT_EQ(r.field, UNTOUCHED);
    if (!std::isnan(c.distance)) {
      EXPECT_EQ(r.distance, c.distance);
    }
  }
  // Under SWITCH 2 the distance passed in is of no account.
  for (float d : {0.0f, -3.0f, NaN}) {
    const Call r = evaluate_call({.erp = 6.0f, .field = 60.0f, .distance = d});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(printed(r.distance), "28.295");
  }
}

TEST(Tvfmfs, EachChannelGroupAndCurveReadsItsOwnGrid) {
  // At the grid node (160.9344 km, 30.48 m), 1 kW: the value of the node.
  struct Case {
    int16_t channel;
    int16_t curve;
    float field;
  };
  const Case cases[] = {
      {2, 0, 4.0f},    {6, 0, 4.0f},   {200, 0, 4.0f},  {265, 0, 4.0f}, {300, 0, 4.0f},
      {7, 0, 4.3f},    {13, 0, 4.3f},  {14, 0, -1.0f},  {83, 0, -1.0f}, {2, 1, 14.5f},
      {300, 1, 14.5f}, {7, 1, 14.3f},  {13, 1, 14.3f},  {14, 1, 12.0f}, {83, 1, 12.0f},
  };
  for (const Case& c : cases) {
    const Call r = field_at(1.0f, 30.48f, 160.9344f, c.curve, c.channel);
    EXPECT_EQ(r.status, 0) << c.channel;
    EXPECT_EQ(r.field, c.field) << "channel " << c.channel << " curve " << c.curve;
  }
  for (int16_t channel : {-5, 0, 1, 84, 150, 199, 301, 32767}) {
    EXPECT_EQ(field_at(1.0f, 100.0f, 10.0f, 0, channel).status, 3) << channel;
  }
}

TEST(Tvfmfs, FreeSpaceWithinOneAndAHalfKilometres) {
  struct Case {
    float erp;
    float haat;
    float distance;
    float field;
  };
  const Case cases[] = {
      {1.0f, 100.0f, 1.0f, 106.92f},   // the constant itself: exact
      {6.0f, 100.0f, 1.0f, 114.7015f},
      {1.0f, 100.0f, 0.5f, 112.9406f},
      {1.0f, 20.0f, 1.0f, 106.92f},    // 1 replaces the HAAT status
      {1.0f, 5000.0f, 1.0f, 106.92f},
  };
  for (const Case& c : cases) {
    const Call r = field_at(c.erp, c.haat, c.distance);
    EXPECT_EQ(r.status, 1);
    EXPECT_NEAR(r.field, c.field, 5e-5) << c.erp << " kW at " << c.distance << " km";
  }
  EXPECT_EQ(field_at(1.0f, 100.0f, 1.0f).field, 106.92f);
  EXPECT_EQ(field_at(1.0f, 100.0f, 1.5f).status, 0);  // 1.5 km is read off the curves
}

TEST(Tvfmfs, FieldsAtTheEndsOfTheCurves) {
  const Call near_end = field_at(1.0f, 30.0f, 1.5f);  // left of the first distance line
  EXPECT_EQ(near_end.status, 0);
  EXPECT_EQ(printed(near_end.field), "92.896");

  EXPECT_EQ(field_at(1.0f, 100.0f, 300.0f).status, 0);
  const Call far_end = field_at(1.0f, 100.0f, 300.5f);
  EXPECT_EQ(far_end.status, 2);
  EXPECT_EQ(printed(far_end.field), "-14.359");

  EXPECT_EQ(field_at(1.0f, 100.0f, 500.0f, 1).status, 0);
  const Call beyond = field_at(1.0f, 100.0f, 501.0f, 1);
  EXPECT_EQ(beyond.status, 2);
  EXPECT_TRUE(std::isfinite(beyond.field));
  // Past the last F(50,50) line but within 300 km the grid is extrapolated
  // without a status.
  EXPECT_EQ(field_at(1.0f, 100.0f, 250.0f, 1).status, 0);
}

TEST(Tvfmfs, FiftyTenCurvesStartAtFifteenKilometres) {
  // Below 15 km CURVE 1 reads the group's F(50,50) grid...
  const Call below = field_at(1.0f, 100.0f, 14.9f, 1);
  EXPECT_EQ(below.status, 0);
  EXPECT_EQ(below.field, field_at(1.0f, 100.0f, 14.9f, 0).field);
  // ...from 15 km its F(50,10) grid, extrapolated back from 16.09344 km.
  float U[1] = {15.0f};
  float V[1] = {100.0f};
  float W[1] = {0.0f};
  const int16_t iu = 1;
  const int16_t lx = 30;
  const int16_t ly = 13;
  const int16_t n = 1;
  ITPLBV(iu, lx, ly, DIST30, HAAT13, WORKING_GRID_IMAGE.LOWVHF_FM_F5010, n, U, V, W);
  const Call from = field_at(1.0f, 100.0f, 15.0f, 1);
  EXPECT_EQ(from.status, 0);
  EXPECT_EQ(from.field, W[0] + 0.0f);
  EXPECT_NE(from.field, field_at(1.0f, 100.0f, 15.0f, 0).field);
}

TEST(Tvfmfs, HaatIsHeldBetweenThirtyAndSixteenHundredMetres) {
  struct Case {
    float haat;
    float evaluated_at;
    int16_t status;
  };
  const Case cases[] = {
      {29.9f, 30.0f, 7},      {30.0f, 30.0f, 0},     {1600.0f, 1600.0f, 0},
      {1600.1f, 1600.0f, 8},  {-1.0e30f, 30.0f, 7},  {1.0e30f, 1600.0f, 8},
      {-INF, 30.0f, 7},       {INF, 1600.0f, 8},
  };
  for (const Case& c : cases) {
    const Call field = field_at(1.0f, c.haat, 40.0f);
    EXPECT_EQ(field.status, c.status) << c.haat;
    EXPECT_EQ(field.field, field_at(1.0f, c.evaluated_at, 40.0f).field) << c.haat;
    const Call distance = distance_to(50.0f, c.haat, 60.0f);
    EXPECT_EQ(distance.status, c.status) << c.haat;
    EXPECT_EQ(distance.distance, distance_to(50.0f, c.evaluated_at, 60.0f).distance) << c.haat;
  }
}

TEST(Tvfmfs, DistanceSearchFallsBackToFreeSpaceBeforeTheFirstSample) {
  struct Case {
    float haat;
    float field;
    float distance;
  };
  const Case cases[] = {
      {30.0f, 100.0f, 2.2181f},      // a free-space distance may exceed 1.5 km
      {30.0f, 106.92f, 0.99996f},    // the two forms invert each other only so far
      {20.0f, 100.0f, 2.2181f},      // 1 replaces the HAAT status
  };
  for (const Case& c : cases) {
    const Call r = distance_to(1.0f, c.haat, c.field);
    EXPECT_EQ(r.status, 1);
    EXPECT_NEAR(r.distance, c.distance, 5e-5) << c.field;
  }
  // The power in the free-space law is exact where the result is: 100 dBu
  // is 10^5 uV/m, so 0.1 kW lies at 0.07014271 * sqrt(100) / 0.1 km.
  EXPECT_EQ(distance_to(0.1f, 100.0f, 100.0f).distance, 0.7014271f);
  // A field equal to the first sample counts as reached before the window.
  const float at_origin = field_at(1.0f, 100.0f, 1.5f).field;
  EXPECT_EQ(distance_to(1.0f, 100.0f, at_origin).status, 1);
  // F(50,10) reached before 15 km: the search starts again on F(50,50).
  const Call dropped = distance_to(1.0f, 100.0f, 70.0f, 1);
  const Call fifty_fifty = distance_to(1.0f, 100.0f, 70.0f, 0);
  EXPECT_EQ(dropped.status, fifty_fifty.status);
  EXPECT_EQ(dropped.distance, fifty_fifty.distance);
  EXPECT_GT(dropped.distance, 1.5f);
}

TEST(Tvfmfs, DistanceSearchFindsTheCrossingInItsWindows) {
  // A field equal to a sample gives that sample's distance exactly (29.5 km
  // is sample 57 of the first window); SWITCH 1 gives the sample's value.
  const float sample = field_at(6.0f, 100.0f, 29.5f).field;
  const Call on_sample = distance_to(6.0f, 100.0f, sample);
  EXPECT_EQ(on_sample.status, 0);
  EXPECT_EQ(on_sample.distance, 29.5f);

  // Crossings in the second and third windows of F(50,50), and on F(50,10).
  const Call second = distance_to(100.0f, 1600.0f, 60.0f);
  EXPECT_EQ(second.status, 0);  // 1600 m itself is no HAAT fault
  EXPECT_GT(second.distance, 101.5f);
  EXPECT_LT(second.distance, 201.5f);
  const Call ten = distance_to(1.0f, 100.0f, 20.0f, 1);
  EXPECT_EQ(ten.status, 0);
  EXPECT_NE(ten.distance, distance_to(1.0f, 100.0f, 20.0f, 0).distance);

  // A crossing between 300 and 301.5 km is found, and flagged.
  const float at_300_5 = field_at(1000.0f, 100.0f, 300.5f).field;
  const float at_301 = field_at(1000.0f, 100.0f, 301.0f).field;
  const Call past = distance_to(1000.0f, 100.0f, (at_300_5 + at_301) / 2.0f);
  EXPECT_EQ(past.status, 2);
  EXPECT_GT(past.distance, 300.5f);
  EXPECT_LT(past.distance, 301.0f);

  // Still exceeded at the end of the last window (301.5 km for F(50,50),
  // 515 km for F(50,10)): status 2 and distance 0, even where the
  // extrapolated curve would cross a little further out.
  struct End {
    int16_t curve;
    float last_sample;
    float further;
  };
  for (const End e : {End{0, 301.5f, 320.0f}, End{1, 515.0f, 540.0f}}) {
    const float field = (field_at(1000.0f, 100.0f, e.last_sample, e.curve).field +
                         field_at(1000.0f, 100.0f, e.further, e.curve).field) / 2.0f;
    const Call none = distance_to(1000.0f, 100.0f, field, e.curve);
    EXPECT_EQ(none.status, 2) << e.curve;
    EXPECT_EQ(none.distance, 0.0f) << e.curve;
  }
}

TEST(Tvfmfs, ChannelTwoSixtyFiveContoursAsPrinted) {
  struct Case {
    float erp;
    float haat;
    const char* distance;
  };
  const Case cases[] = {
      {6.0f, 100.0f, "28.295"},  {25.0f, 100.0f, "39.081"},  {50.0f, 150.0f, "52.196"},
      {100.0f, 299.0f, "72.305"}, {100.0f, 600.0f, "91.818"},
  };
  for (const Case& c : cases) {
    const Call r = distance_to(c.erp, c.haat, 60.0f);
    EXPECT_EQ(r.status, 0) << c.erp << " kW at " << c.haat << " m";
    EXPECT_EQ(printed(r.distance), c.distance) << c.erp << " kW at " << c.haat << " m";
    EXPECT_EQ(r.field, 60.0f);  // read, never written under SWITCH 2
  }
}

// --- the logic error and the math error: reported, never written --------

TEST(Tvfmfs, NoCrossingIsReportedAndLeavesTheResult) {
  struct Case {
    float haat;
    float field;
    int16_t status;
  };
  // A field equal to the last sample (101.5 km) with none below it; a NaN
  // field or HAAT finds no crossing either.
  const Case cases[] = {
      {20.0f, field_at(1.0f, 20.0f, 101.5f).field, 7},
      {100.0f, field_at(1.0f, 100.0f, 101.5f).field, 0},
      {100.0f, NaN, 0},
      {NaN, 60.0f, 0},
  };
  for (const Case& c : cases) {
    const Call call = {.erp = 1.0f, .haat = c.haat, .field = c.field, .distance = 12.5f};
    const Call r = evaluate_call(call);
    EXPECT_EQ(report_of(call).fault, ModelFault::NO_CROSSING);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.distance, 12.5f);
  }
}

TEST(Tvfmfs, AFieldBeyondTheFloatRangeOfFreeSpaceIsAMathError) {
  const Call call = {.erp = 1.0f, .field = 800.0f, .distance = 12.5f};
  const Call r = evaluate_call(call);
  const ModelReport report = report_of(call);
  EXPECT_EQ(report.fault, ModelFault::MATH_ERROR);
  EXPECT_EQ(report.math_code, 102);
  EXPECT_STREQ(report.place, "TVFMFS, free-space field");
  EXPECT_EQ(r.distance, 12.5f);  // nothing written
  EXPECT_EQ(r.field, 800.0f);
}

TEST(Tvfmfs, OddInputGetsAStatusAndNeverAStrayResult) {
  // SWITCH 1 with an infinite distance: beyond the curves.
  const Call far = field_at(1.0f, 100.0f, INF);
  EXPECT_EQ(far.status, 2);
  EXPECT_FALSE(std::isfinite(far.field));
  // A NaN HAAT passes the HAAT tests and gives a NaN field.
  EXPECT_TRUE(std::isnan(field_at(1.0f, NaN, 40.0f).field));
  // An infinite ERP: the field is exceeded everywhere.
  const Call strong = distance_to(INF, 100.0f, 60.0f);
  EXPECT_EQ(strong.status, 2);
  EXPECT_EQ(strong.distance, 0.0f);
  // A field of minus infinity is never reached.
  const Call never = distance_to(1.0f, 100.0f, -INF);
  EXPECT_EQ(never.status, 2);
  EXPECT_EQ(never.distance, 0.0f);
  // The smallest positive ERP is a valid ERP.
  const Call weak = distance_to(std::numeric_limits<float>::denorm_min(), 100.0f, 60.0f);
  EXPECT_EQ(weak.status, 1);
}

// The message of every status code, as the screen and every output show
// it, and none for status 0 or a code outside 0-9.
TEST(StatusText, EveryCodeHasItsMessage) {
  const char* const expected[] = {
      "",
      "FREE SPACE EQUATION USED TO FIND REQUESTED ARGUMENT.",
      "DISTANCE EXCEEDS GREATEST VALUE ON CURVES.",
      "INVALID CHANNEL NUMBER.",
      "INVALID CURVE SELECTED.",
      "INVALID SWITCH VALUE.",
      "ERP LESS THAN OR EQUAL TO 0 KILOWATTS.",
      "HAAT LESS THAN 30 METERS, SET TO 30 METERS.",
      "HAAT EXCEEDS 1600 METERS, SET TO 1600 METERS.",
      "INVALID \"DISTANCE\" VALUE FOR SWITCH = 1.",
  };
  for (int16_t code = 0; code < 10; ++code) {
    EXPECT_STREQ(status_text(static_cast<EvaluatorStatus>(code)), expected[code]) << code;
  }
  EXPECT_STREQ(status_text(static_cast<EvaluatorStatus>(10)), "");
  EXPECT_STREQ(status_text(static_cast<EvaluatorStatus>(-1)), "");
}

}  // namespace
}  // namespace zamborix
