// haat bisects the grid of tenths of a metre, which is right only while
// the contour distance never falls as the HAAT rises. A sweep of the whole
// grid at a spread of ERPs checks that, and that the bisection's answer is
// the greatest grid HAAT whose contour lies within the class distance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "study/answers.h"
#include "model/station_classes.h"
#include "tests/support/case_name.h"

namespace zamborix {
namespace {

struct SweepCase {
  const char* name;
  float erp_kw;
};

const SweepCase SWEEP_CASES[] = {
    {"erp_0_001", 0.001f}, {"erp_0_05", 0.05f}, {"erp_0_3", 0.3f},   {"erp_1", 1.0f},
    {"erp_3", 3.0f},       {"erp_6", 6.0f},     {"erp_25", 25.0f},   {"erp_50", 50.0f},
    {"erp_100", 100.0f},   {"erp_500", 500.0f}, {"erp_5000", 5000.0f}, {"erp_10000", 10000.0f},
};

class CliHaatSearch : public testing::TestWithParam<SweepCase> {};

TEST_P(CliHaatSearch, BisectionFindsTheGreatestFittingGridHaat) {
  const float erp = GetParam().erp_kw;
  std::vector<FieldResult> contours;
  for (int32_t t = HAAT_GRID_FIRST; t <= HAAT_GRID_LAST; ++t) {
    contours.push_back(class_contour(erp, grid_haat(t)));
  }
  for (size_t i = 1; i < contours.size(); ++i) {
    ASSERT_GE(contours[i].distance_km, contours[i - 1].distance_km)
        << "the contour falls between " << grid_haat(HAAT_GRID_FIRST + static_cast<int32_t>(i) - 1)
        << " and " << grid_haat(HAAT_GRID_FIRST + static_cast<int32_t>(i)) << " m";
  }
  for (const StationClass& c : STATION_CLASSES) {
    int32_t greatest = 0;
    for (size_t i = 0; i < contours.size(); ++i) {
      if (within_class_distance(contours[i], c)) greatest = HAAT_GRID_FIRST + static_cast<int32_t>(i);
    }
    const HaatAnswer answer = answer_haat({&c, erp});
    EXPECT_EQ(answer.haat_tenths, greatest) << c.name;
    if (answer.found()) {
      EXPECT_LE(answer.contour.distance_km, c.class_distance_km) << c.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Erps, CliHaatSearch, testing::ValuesIn(SWEEP_CASES),
                         test::CaseName());

TEST(CliHaatGrid, HaatsAreTheFloatsNearestTheTenths) {
  EXPECT_EQ(grid_haat(300), 30.0f);
  EXPECT_EQ(grid_haat(10123), 1012.3f);
  EXPECT_EQ(grid_haat(16000), 1600.0f);
}

}  // namespace
}  // namespace zamborix
