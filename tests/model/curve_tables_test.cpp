// The curve tables: axes, order properties, ranges, the values the curves
// are known by, and the working-order image the evaluator copies.
#include "model/curve_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zamborix {
namespace {

// Compares the compiled-in curve tables, float for float, with values recomputed from miles and
// feet or written out here. The grid-wide tests loop over GRIDS and read the stored layout through
// stored_at, while the probe test indexes the stored arrays directly. The working image is checked
// only against the stored tables, so its values are as good as the tests of those. The tests only
// read constant data and can run in any order.
struct GridCase {
  const char* name;
  const float* stored;
  const float* working;
  // The number of distances: the row count of the stored table and the stride from one HAAT to the
  // next in the working one. The loops trust it as their bound, so a value too large reads past
  // the array.
  int LX;
  const float* X;
  float lowest;   // dBu, the range the grid must span exactly
  float highest;
};

const GridCase GRIDS[] = {
    {"LOWVHF_FM_F5050", LOWVHF_FM_F5050, WORKING_GRID_IMAGE.LOWVHF_FM_F5050, 25, DIST25,
     -19.2f, 102.5f},
    {"LOWVHF_FM_F5010", LOWVHF_FM_F5010, WORKING_GRID_IMAGE.LOWVHF_FM_F5010, 30, DIST30,
     -30.0f, 82.2f},
    {"HIGHVHF_F5050", HIGHVHF_F5050, WORKING_GRID_IMAGE.HIGHVHF_F5050, 25, DIST25, -19.1f,
     102.5f},
    {"HIGHVHF_F5010", HIGHVHF_F5010, WORKING_GRID_IMAGE.HIGHVHF_F5010, 30, DIST30, -30.1f,
     82.5f},
    {"UHF_F5050", UHF_F5050, WORKING_GRID_IMAGE.UHF_F5050, 25, DIST25, -21.4f, 102.5f},
    {"UHF_F5010", UHF_F5010, WORKING_GRID_IMAGE.UHF_F5010, 30, DIST30, -31.0f, 81.3f},
};

// Takes one-based indices, i for the distance and j for the HAAT, with the 13 HAATs of a distance
// side by side: i = 2, j = 3 is element 15.
float stored_at(const GridCase& g, int i, int j) { return g.stored[(i - 1) * 13 + (j - 1)]; }

TEST(CurveTables, AxesAreTheNearestFloatsOfTheirDecimals) {
  const int miles25[25] = {1,  2,  3,  4,  5,  10,  20,  30,  40,  50,  60,  70, 80,
                           90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200};
  for (int i = 0; i < 25; ++i) {
    // The product is formed in double and rounded to float once; a product in float could land on
    // a neighbouring value and fail the exact comparison.
    EXPECT_EQ(DIST25[i], static_cast<float>(miles25[i] * 1.609344)) << i;
  }
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(DIST30[i], static_cast<float>((i + 1) * 10 * 1.609344)) << i;
  }
  const int feet[13] = {100, 200, 400, 600, 800, 1000, 1250, 1500, 1750, 2000, 3000, 4000, 5000};
  for (int j = 0; j < 13; ++j) EXPECT_EQ(HAAT13[j], static_cast<float>(feet[j] * 0.3048)) << j;
  // The shared stretch of the two distance axes is bit for bit the same.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(DIST30[i], DIST25[i + 5]) << i;
}

TEST(CurveTables, AxesStrictlyIncrease) {
  for (int i = 1; i < 25; ++i) EXPECT_LT(DIST25[i - 1], DIST25[i]);
  for (int i = 1; i < 30; ++i) EXPECT_LT(DIST30[i - 1], DIST30[i]);
  for (int j = 1; j < 13; ++j) EXPECT_LT(HAAT13[j - 1], HAAT13[j]);
}

TEST(CurveTables, EveryGridFallsWithDistanceRisesWithHeightAndSpansItsRange) {
  for (const GridCase& g : GRIDS) {
    SCOPED_TRACE(g.name);
    // Starting from a real cell keeps a made-up starting value out of the range.
    float lowest = stored_at(g, 1, 1);
    float highest = lowest;
    for (int i = 1; i <= g.LX; ++i) {
      for (int j = 1; j <= 13; ++j) {
        const float z = stored_at(g, i, j);
        // One decimal, held as the nearest float.
        EXPECT_EQ(z, static_cast<float>(std::round(z * 10.0) / 10.0)) << i << "," << j;
        if (i > 1) {
          EXPECT_LT(z, stored_at(g, i - 1, j)) << "column " << j << " row " << i;
        }
        // Equal neighbours pass here, unlike along the distance, where each value must be strictly
        // lower.
        if (j > 1) {
          EXPECT_GE(z, stored_at(g, i, j - 1)) << "row " << i << " column " << j;
        }
        lowest = std::fmin(lowest, z);
        highest = std::fmax(highest, z);
      }
    }
    EXPECT_EQ(lowest, g.lowest);
    EXPECT_EQ(highest, g.highest);
  }
}

TEST(CurveTables, GivenRowsHoldTheFccValues) {
  // Ends of the first, middle and last given rows of each grid.
  struct Probe {
    const float* stored;
    int i;
    float at_30_m;
    float at_1524_m;
  };
  const Probe probes[] = {
      {LOWVHF_FM_F5050, 1, 92.0f, 102.5f},  {LOWVHF_FM_F5050, 13, 9.8f, 35.0f},
      {LOWVHF_FM_F5050, 25, -19.2f, -2.0f}, {LOWVHF_FM_F5010, 1, 52.2f, 82.2f},
      {LOWVHF_FM_F5010, 10, 14.5f, 35.7f},  {LOWVHF_FM_F5010, 30, -30.0f, -15.0f},
      {HIGHVHF_F5050, 1, 94.6f, 102.5f},    {HIGHVHF_F5050, 15, 4.3f, 25.5f},
      {HIGHVHF_F5050, 25, -19.1f, -1.9f},   {HIGHVHF_F5010, 1, 55.4f, 82.5f},
      {HIGHVHF_F5010, 10, 14.3f, 35.5f},    {HIGHVHF_F5010, 30, -30.1f, -15.0f},
      {UHF_F5050, 1, 92.0f, 102.5f},        {UHF_F5050, 15, -1.0f, 21.8f},
      {UHF_F5050, 25, -21.4f, -6.3f},       {UHF_F5010, 1, 52.2f, 81.3f},
      {UHF_F5010, 10, 12.0f, 33.8f},        {UHF_F5010, 30, -31.0f, -16.8f},
  };
  for (const Probe& p : probes) {
    // Row 13 starts at element 156 and ends at 168, the 100 ft and 5000 ft HAATs.
    EXPECT_EQ(p.stored[(p.i - 1) * 13], p.at_30_m) << "row " << p.i;
    EXPECT_EQ(p.stored[(p.i - 1) * 13 + 12], p.at_1524_m) << "row " << p.i;
  }
  // The first F(50,10) distance is row 6 of the F(50,50) grid of the group.
  EXPECT_EQ(LOWVHF_FM_F5010[0], 52.2f);
  EXPECT_EQ(LOWVHF_FM_F5050[5 * 13], 52.0f);
}

TEST(CurveTables, WorkingImageIsTheStoredTablesWithDistanceIndexFastest) {
  for (const GridCase& g : GRIDS) {
    SCOPED_TRACE(g.name);
    for (int i = 1; i <= g.LX; ++i) {
      for (int j = 1; j <= 13; ++j) {
        // With 25 distances, i = 2, j = 3 is working element 51 and stored element 15. The first
        // mismatch ends the whole test.
        ASSERT_EQ(g.working[(i - 1) + (j - 1) * g.LX], stored_at(g, i, j)) << i << "," << j;
      }
    }
  }
}

}  // namespace
}  // namespace zamborix
