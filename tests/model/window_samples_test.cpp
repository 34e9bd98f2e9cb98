// The caller-kept caches of the evaluator: the cell polynomials of ITPLBV
// and the distance windows of TVFMFS give every result bit for bit as a
// call without them, whatever the caches held before.
#include "model/window_samples.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/curve_tables.h"
#include "model/itplbv.h"
#include "model/tvfmfs.h"

namespace zamborix {
namespace {

uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }

// One cache over the six grids in turn and back, at points inside the
// grid, beyond each side and corner, and out of order, so that cached
// cells are met again from other cells, other heights and other grids.
TEST(CellCache, GivesTheValuesOfACallWithoutIt) {
  const WorkingGrids& g = WORKING_GRID_IMAGE;
  struct Grid {
    int16_t LX;
    const float* X;
    const float* Z;
  };
  const Grid grids[] = {{DIST25_COUNT, DIST25, g.LOWVHF_FM_F5050}, {DIST30_COUNT, DIST30, g.UHF_F5010},
                        {DIST25_COUNT, DIST25, g.HIGHVHF_F5050},   {DIST30_COUNT, DIST30, g.LOWVHF_FM_F5010},
                        {DIST25_COUNT, DIST25, g.LOWVHF_FM_F5050}};
  std::vector<float> U;
  std::vector<float> V;
  for (const float v : {10.0f, 30.48f, 100.0f, 99.5f, 1000.0f, 1524.0f, 1600.0f, 3000.0f}) {
    for (const float u : {0.5f, 1.5f, 16.0f, 2.0f, 28.3f, 300.0f, 101.5f, 482.8032f, 600.0f}) {
      U.push_back(u);
      V.push_back(v);
    }
    for (int k = 0; k < 201; k += 7) {
      U.push_back(1.5f + static_cast<float>(k) * 0.5f);
      V.push_back(v);
    }
  }
  const int16_t n = static_cast<int16_t>(U.size());
  CellCache cache;
  int wrong = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Grid& grid : grids) {
      std::vector<float> plain(U.size());
      std::vector<float> cached(U.size());
      ITPLBV(1, grid.LX, HAAT13_COUNT, grid.X, HAAT13, grid.Z, n, U.data(), V.data(), plain.data());
      ITPLBV(1, grid.LX, HAAT13_COUNT, grid.X, HAAT13, grid.Z, n, U.data(), V.data(), cached.data(),
             cache);
      for (size_t k = 0; k < U.size(); ++k) wrong += bits(plain[k]) != bits(cached[k]);
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The argument checks still come first with a cache, and a bad grid never
// becomes the cache's.
TEST(CellCache, ArgumentChecksAreThoseOfACallWithoutIt) {
  const float X[3] = {1.0f, 2.0f, 2.0f};
  const float Y[2] = {1.0f, 2.0f};
  const float Z[6] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
  const float U[1] = {1.5f};
  const float V[1] = {1.5f};
  float W[1] = {-7.0f};
  CellCache cache;
  for (int again = 0; again < 2; ++again) {
    const InterpolationReport r = ITPLBV(1, 3, 2, X, Y, Z, 1, U, V, W, cache);
    EXPECT_EQ(r.fault, InterpolationFault::IDENTICAL_X);
    EXPECT_EQ(r.index, 3);
    EXPECT_EQ(W[0], -7.0f);
    EXPECT_EQ(ITPLBV(1, 3, 2, X, Y, Z, 0, U, V, W, cache).fault, InterpolationFault::N_TOO_SMALL);
  }
}

void expect_same(const FieldResult& a, const FieldResult& b) {
  EXPECT_EQ(a.status, b.status);
  EXPECT_EQ(bits(a.distance_km), bits(b.distance_km));
  EXPECT_EQ(bits(a.field_dbu), bits(b.field_dbu));
  EXPECT_EQ(a.estimate, b.estimate);
  EXPECT_EQ(a.report.fault, b.report.fault);
  EXPECT_EQ(a.report.math_code, b.report.math_code);
}

// Distance-to-field calls on every channel group and curve, HAATs inside,
// at and beyond the grid, ERPs whose contours end in every window, beyond
// the curves, in free space and with math errors: with kept windows, with
// windows formed as read and kept cells, each is the plain call.
TEST(DistanceSamples, EveryEvaluationIsThatOfAPlainCall) {
  CurveCells cells;
  DistanceSamples whole;
  DistanceSamples as_read(false, &cells);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  int calls = 0;
  for (const int16_t channel : {265, 7, 40}) {
    for (const Curve curve : {Curve::F50_50, Curve::F50_10}) {
      for (const float haat : {20.0f, 100.0f, 1369.0f, 1600.0f, 2000.0f, nan}) {
        for (const float field : {60.0f, 0.0f, -20.0f, 100.0f, 140.0f, 1000.0f, nan}) {
          for (const float erp : {0.0001f, 0.3938513f, 6.0f, 100.0f, 5000.0f, 0.0f}) {
            SCOPED_TRACE("channel " + std::to_string(channel) + " curve " +
                         std::to_string(static_cast<int>(curve)) + " HAAT " +
                         std::to_string(haat) + " field " + std::to_string(field) + " ERP " +
                         std::to_string(erp));
            const FieldQuery q{.erp_kw = erp,
                               .haat_m = haat,
                               .channel = channel,
                               .mode = EvaluatorSwitch::DISTANCE_TO_FIELD,
                               .curve = curve,
                               .field_dbu = field,
                               .distance_km = -3.0f};
            const FieldResult plain = evaluate_field(q);
            expect_same(evaluate_field(q, whole), plain);
            expect_same(evaluate_field(q, as_read), plain);
            ++calls;
          }
        }
      }
    }
  }
  EXPECT_EQ(calls, 3 * 2 * 6 * 7 * 6);
}

// A field equal to the last sample of a window with none below it finds
// no crossing, with kept windows as in the plain call.
TEST(DistanceSamples, AFieldOnTheLastSampleFindsNoCrossing) {
  float U[1] = {101.5f};
  float V[1] = {100.0f};
  float W[1];
  ITPLBV(1, DIST25_COUNT, HAAT13_COUNT, DIST25, HAAT13, WORKING_GRID_IMAGE.LOWVHF_FM_F5050, 1, U, V,
         W);
  const FieldQuery q{.erp_kw = 1.0f, .haat_m = 100.0f, .field_dbu = W[0], .distance_km = 12.5f};
  const FieldResult plain = evaluate_field(q);
  ASSERT_EQ(plain.report.fault, ModelFault::NO_CROSSING);
  DistanceSamples whole;
  for (int again = 0; again < 2; ++again) expect_same(evaluate_field(q, whole), plain);
}

}  // namespace
}  // namespace zamborix
