// ITPLBV and its extension beyond the grid: values at the nodes, the cell a
// point falls in, shapes the surface must reproduce, symmetries of the
// extension, independence of the points of a call, and the argument checks.
#include "model/itplbv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "model/cell_location.h"
#include "model/curve_tables.h"

namespace zamborix {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

struct Grid {
  std::vector<float> X;
  std::vector<float> Y;
  std::vector<float> Z;  // x index fastest
};

Grid make_grid(std::vector<float> X, std::vector<float> Y,
               const std::function<float(float, float)>& z) {
  Grid g{std::move(X), std::move(Y), {}};
  for (float y : g.Y) {
    for (float x : g.X) g.Z.push_back(z(x, y));
  }
  return g;
}

std::vector<float> evaluate(const Grid& g, const std::vector<float>& U,
                            const std::vector<float>& V) {
  std::vector<float> W(U.size(), -12345.0f);
  const int16_t iu = 1;
  const auto lx = static_cast<int16_t>(g.X.size());
  const auto ly = static_cast<int16_t>(g.Y.size());
  const auto n = static_cast<int16_t>(U.size());
  ITPLBV(iu, lx, ly, g.X.data(), g.Y.data(), g.Z.data(), n, U.data(), V.data(), W.data());
  return W;
}

float evaluate_one(const Grid& g, float u, float v) { return evaluate(g, {u}, {v})[0]; }

// The spacing of floats at the magnitude of `scale`: tolerances below are
// stated in these units in the last place.
double ulp(double scale) {
  const float s = static_cast<float>(std::fabs(scale));
  return static_cast<double>(std::nextafter(s, INF) - s);
}

Grid curve_grid() {
  Grid g{{DIST25, DIST25 + 25}, {HAAT13, HAAT13 + 13}, {}};
  g.Z.assign(WORKING_GRID_IMAGE.LOWVHF_FM_F5050, WORKING_GRID_IMAGE.LOWVHF_FM_F5050 + 325);
  return g;
}

// An irregular grid with curved, non-separable data, for the symmetry tests.
Grid curved_grid() {
  return make_grid({0.0f, 1.0f, 2.5f, 3.0f, 5.0f, 8.0f, 9.0f}, {-2.0f, 0.0f, 0.5f, 2.0f, 3.5f, 6.0f},
                   [](float x, float y) {
                     return static_cast<float>(std::sin(0.7 * x) * std::cos(0.4 * y) +
                                               0.05 * x * y + 0.1 * x * x);
                   });
}

TEST(CellLocation, PointsFallInTheCellOnTheRightOfAGridLine) {
  const float X[5] = {1.0f, 2.0f, 4.0f, 7.0f, 11.0f};
  struct Case {
    float u;
    int cell;
  };
  const Case cases[] = {
      {-INF, 1},      {0.5f, 1},   {std::nextafter(1.0f, 0.0f), 1}, {1.0f, 2}, {1.5f, 2},
      {2.0f, 3},      {6.99f, 4},  {7.0f, 5}, {std::nextafter(11.0f, 0.0f), 5},
      {11.0f, 6},     {1.0e30f, 6}, {INF, 6}, {NaN, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(locate_cell(c.u, X, 5), c.cell) << c.u;
  for (float u : {-INF, -1.0f, 1.0f, 1.5f, 2.0f, 9.0f, INF, NaN}) {
    EXPECT_EQ(locate_cell(u, X, 2), 2) << u;
  }
}

TEST(CellLocation, WalkingFromAnyStartFindsTheBisectionsCell) {
  const float X[7] = {-3.0f, 0.0f, 0.25f, 1.0f, 4.0f, 4.5f, 100.0f};
  std::vector<float> points = {NaN, -INF, INF, -1.0e38f, 1.0e38f, 50.0f, -0.0f};
  for (float x : X) {
    points.push_back(x);
    points.push_back(std::nextafter(x, -INF));
    points.push_back(std::nextafter(x, INF));
  }
  for (int lx = 2; lx <= 7; ++lx) {
    for (float u : points) {
      for (int start = -1; start <= lx + 3; ++start) {
        ASSERT_EQ(locate_cell_near(u, X, lx, start), locate_cell(u, X, lx))
            << "LX " << lx << " u " << u << " start " << start;
      }
    }
  }
}

TEST(Itplbv, GridNodesGiveTheGridValues) {
  const Grid g = curve_grid();
  for (int l = 1; l <= 13; ++l) {
    for (int k = 1; k <= 25; ++k) {
      const float z = g.Z[(k - 1) + (l - 1) * 25];
      const float w = evaluate_one(g, g.X[k - 1], g.Y[l - 1]);
      if (k < 25 && l < 13) {
        EXPECT_EQ(w, z) << k << "," << l;  // du = dv = 0: the value is C00
      } else {
        // The last lines are reached through the virtual cell beyond them.
        EXPECT_NEAR(w, z, 4 * ulp(128.0)) << k << "," << l;
      }
    }
  }
}

TEST(Itplbv, ContinuousAcrossTheLastGridLines) {
  const Grid g = curve_grid();
  const float last_x = g.X[24];
  const float last_y = g.Y[12];
  for (float v : {30.48f, 100.0f, 700.0f, 1524.0f, 1600.0f}) {
    EXPECT_NEAR(evaluate_one(g, last_x, v), evaluate_one(g, std::nextafter(last_x, 0.0f), v),
                4 * ulp(128.0))
        << v;
  }
  for (float u : {1.0f, 1.609344f, 20.0f, 321.8688f, 330.0f}) {
    EXPECT_NEAR(evaluate_one(g, u, last_y), evaluate_one(g, u, std::nextafter(last_y, 0.0f)),
                4 * ulp(128.0))
        << u;
  }
}

TEST(Itplbv, APlaneIsReproducedInsideAndBeyondTheGrid) {
  const auto plane = [](double x, double y) { return 3.0 + 0.25 * x - 0.5 * y; };
  const Grid g = make_grid({-4.0f, -1.0f, 0.5f, 2.0f, 6.0f, 7.0f}, {0.0f, 1.5f, 2.0f, 5.0f, 9.0f},
                           [&](float x, float y) { return static_cast<float>(plane(x, y)); });
  std::vector<float> U;
  std::vector<float> V;
  // Inside, on every side, beyond every corner, and far out.
  for (float u : {-30.0f, -6.0f, -4.0f, -2.5f, 0.5f, 1.0f, 4.0f, 7.0f, 8.5f, 40.0f}) {
    for (float v : {-25.0f, -1.0f, 0.0f, 1.0f, 2.0f, 4.0f, 9.0f, 10.0f, 30.0f}) {
      U.push_back(u);
      V.push_back(v);
    }
  }
  const std::vector<float> W = evaluate(g, U, V);
  for (size_t k = 0; k < U.size(); ++k) {
    // Rounding grows with the distance from the grid: the tolerance is a
    // fixed count of units in the last place of the plane's largest term,
    // scaled by how many cell widths out the point lies.
    const double out = 1.0 + std::fmax(std::fabs(U[k]) / 7.0, std::fabs(V[k]) / 9.0);
    const double scale = 3.0 + std::fabs(0.25 * U[k]) + std::fabs(0.5 * V[k]);
    EXPECT_NEAR(W[k], plane(U[k], V[k]), 16.0 * out * out * ulp(scale))
        << "u " << U[k] << " v " << V[k];
  }
}

TEST(Itplbv, ExtensionIsTheMirrorImageOfItselfOnEachSide) {
  const Grid g = curved_grid();
  const int lx = static_cast<int>(g.X.size());
  const int ly = static_cast<int>(g.Y.size());
  struct Mirror {
    const char* name;
    bool x;
    bool y;
  };
  for (const Mirror m : {Mirror{"x", true, false}, Mirror{"y", false, true},
                         Mirror{"x and y", true, true}}) {
    SCOPED_TRACE(m.name);
    Grid h = g;
    for (int i = 0; i < lx; ++i) h.X[i] = m.x ? -g.X[lx - 1 - i] : g.X[i];
    for (int j = 0; j < ly; ++j) h.Y[j] = m.y ? -g.Y[ly - 1 - j] : g.Y[j];
    for (int j = 0; j < ly; ++j) {
      for (int i = 0; i < lx; ++i) {
        const int si = m.x ? lx - 1 - i : i;
        const int sj = m.y ? ly - 1 - j : j;
        h.Z[i + j * lx] = g.Z[si + sj * lx];
      }
    }
    std::vector<float> U;
    std::vector<float> V;
    std::vector<float> mu;
    std::vector<float> mv;
    // Grid lines themselves are left out: a point on a line belongs to the
    // cell on its right, which the mirror turns into the cell on its left.
    for (float u : {-3.0f, -0.5f, 0.7f, 2.2f, 4.1f, 8.6f, 9.4f, 12.0f}) {
      for (float v : {-5.0f, -2.5f, -1.0f, 1.1f, 4.0f, 6.5f, 9.0f}) {
        U.push_back(u);
        V.push_back(v);
        mu.push_back(m.x ? -u : u);
        mv.push_back(m.y ? -v : v);
      }
    }
    const std::vector<float> W = evaluate(g, U, V);
    const std::vector<float> mw = evaluate(h, mu, mv);
    for (size_t k = 0; k < U.size(); ++k) {
      const double out = 1.0 + std::fmax(std::fabs(U[k]) / 9.0, std::fabs(V[k]) / 8.0);
      EXPECT_NEAR(mw[k], W[k], 64.0 * out * out * ulp(std::fmax(std::fabs(W[k]), 8.0)))
          << "u " << U[k] << " v " << V[k];
    }
  }
}

// Data that do not depend on y give a surface that does not depend on v,
// and along x the one-dimensional Akima curve: the Hermite cubic of each
// cell with end slopes weighted by the slope differences on the far side.
TEST(Itplbv, DataIndependentOfYGiveTheOneDimensionalAkimaCurve) {
  struct Case {
    const char* name;
    std::vector<float> z;  // at x = 0, 1, ..., 6
  };
  const Case cases[] = {
      // Slopes 1, 1, 3, 3, 3, 3: at x = 2 both differences vanish, so the
      // derivative is the plain mean 2 of the slopes that meet there.
      {"equal slope differences", {0.0f, 1.0f, 2.0f, 5.0f, 8.0f, 11.0f, 14.0f}},
      // Slopes 1, 2, 4, 8, 16, 32: ratio weights everywhere.
      {"ratio weights", {0.0f, 1.0f, 3.0f, 7.0f, 15.0f, 31.0f, 63.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> X = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    Grid g{X, {0.0f, 10.0f, 25.0f}, {}};
    for (int j = 0; j < 3; ++j) g.Z.insert(g.Z.end(), c.z.begin(), c.z.end());
    // Slopes m(q) of the intervals, continued linearly by two on each side.
    std::vector<double> m(10);
    for (int q = 2; q < 8; ++q) m[q] = c.z[q - 1] - c.z[q - 2];
    m[1] = 2 * m[2] - m[3];
    m[0] = 2 * m[1] - m[2];
    m[8] = 2 * m[7] - m[6];
    m[9] = 2 * m[8] - m[7];
    auto derivative = [&](int node) {  // at x = node, between m[node+1] and m[node+2]
      const double ea = std::fabs(m[node + 3] - m[node + 2]);
      const double eb = std::fabs(m[node + 1] - m[node]);
      const double wa = ea + eb < 1e-7 ? 0.5 : ea / (ea + eb);
      return wa * m[node + 1] + (1.0 - wa) * m[node + 2];
    };
    for (int cell = 0; cell < 6; ++cell) {
      const double z0 = c.z[cell];
      const double z1 = c.z[cell + 1];
      const double mid = (z0 + z1) / 2 + (derivative(cell) - derivative(cell + 1)) / 8;
      const float u = static_cast<float>(cell) + 0.5f;
      const float w = evaluate_one(g, u, 0.0f);
      EXPECT_NEAR(w, mid, 8 * ulp(64.0)) << "cell at " << cell;
      for (float v : {-100.0f, 3.0f, 10.0f, 24.9f, 25.0f, 80.0f}) {
        EXPECT_EQ(evaluate_one(g, u, v), w) << "v " << v;
      }
    }
  }
}

TEST(Itplbv, EachPointGetsTheSameValueInAnyCallAndAnyOrder) {
  const Grid g = curve_grid();
  std::vector<float> U;
  std::vector<float> V;
  uint32_t seed = 2024;
  auto next = [&seed](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int k = 0; k < 100; ++k) {  // scattered, inside and outside
    U.push_back(next(-20.0f, 400.0f));
    V.push_back(next(0.0f, 1800.0f));
  }
  for (int k = 0; k < 101; ++k) {  // a sorted sweep at one height, as the evaluator makes
    U.push_back(1.5f + static_cast<float>(k) * 0.5f);
    V.push_back(150.0f);
  }
  ASSERT_EQ(U.size(), 201u);
  const std::vector<float> W = evaluate(g, U, V);
  const std::vector<float> ru(U.rbegin(), U.rend());
  const std::vector<float> rv(V.rbegin(), V.rend());
  const std::vector<float> rw = evaluate(g, ru, rv);
  for (size_t k = 0; k < U.size(); ++k) {
    const float alone = evaluate_one(g, U[k], V[k]);
    EXPECT_EQ(W[k], alone) << k;
    EXPECT_EQ(rw[U.size() - 1 - k], alone) << k;
  }
}

TEST(Itplbv, TwoGridLinesContinueTheSingleCell) {
  struct Case {
    const char* name;
    bool along_x;  // the direction with only two grid lines
  };
  for (const Case c : {Case{"LX = 2", true}, Case{"LY = 2", false}}) {
    SCOPED_TRACE(c.name);
    // Two lines 10 apart in the short direction, curved data in the other.
    const std::vector<float> two = {0.0f, 10.0f};
    const std::vector<float> many = {0.0f, 1.0f, 3.0f, 4.0f};
    const auto z = [](float a, float b) { return 1.0f + (0.3f * a) + (b * b) + (0.02f * a * b); };
    const Grid g = c.along_x ? make_grid(two, many, [&](float x, float y) { return z(x, y); })
                             : make_grid(many, two, [&](float x, float y) { return z(y, x); });
    // On a grid line of the long direction, the surface along the short one
    // is the straight line through the two grid values (both derivative
    // estimates are the cell's own slope), inside and far outside.
    for (float line : {0.0f, 3.0f}) {
      const float z0 = z(0.0f, line);
      const float z1 = z(10.0f, line);
      for (float a : {-50.0f, -5.0f, 0.0f, 2.5f, 10.0f, 17.0f, 200.0f}) {
        const float w = c.along_x ? evaluate_one(g, a, line) : evaluate_one(g, line, a);
        const double expected = z0 + (z1 - z0) * (a / 10.0);
        EXPECT_NEAR(w, expected, 32 * ulp(std::fabs(expected) + 16.0)) << line << " " << a;
      }
    }
  }
}

TEST(Itplbv, AnyCoordinateIsAnsweredWithoutLeavingTheArrays) {
  // NaN and infinite coordinates: no crash, no stray index (run under the
  // sanitizer build to see the latter); a NaN gives NaN.
  const Grid g = curve_grid();
  const std::vector<float> U = {NaN, 50.0f, NaN, -INF, INF, 1.0e38f, -1.0e38f, 50.0f};
  const std::vector<float> V = {100.0f, NaN, NaN, 100.0f, 100.0f, 1.0e38f, -1.0e38f, -INF};
  const std::vector<float> W = evaluate(g, U, V);
  EXPECT_TRUE(std::isnan(W[0]));
  EXPECT_TRUE(std::isnan(W[1]));
  EXPECT_TRUE(std::isnan(W[2]));
  for (size_t k = 3; k < W.size(); ++k) EXPECT_NE(W[k], -12345.0f) << k;  // written
  // Ordinary points after the odd ones are still right.
  EXPECT_EQ(evaluate(g, {NaN, 16.09344f}, {NaN, 30.48f})[1], 52.0f);
}

// --- argument checks ------------------------------------------------------

// Each failed check comes back as a report, with W untouched; the records
// the screen writes for them are tested with front/model_reports.
TEST(ItplbvChecks, EachFailureIsReportedAndLeavesWUntouched) {
  struct Case {
    const char* name;
    int16_t LX;
    int16_t LY;
    int16_t N;
    std::vector<float> X;
    std::vector<float> Y;
    InterpolationFault fault;
    int16_t index;
    float value;
  };
  const std::vector<float> good_x = {1.0f, 2.0f, 3.0f};
  const std::vector<float> good_y = {0.0f, 5.0f};
  using F = InterpolationFault;
  const Case cases[] = {
      {"LX = 1", 1, 2, 4, good_x, good_y, F::LX_TOO_SMALL, 0, 0.0f},
      {"LY = 1 with N = 0", 3, 1, 0, good_x, good_y, F::LY_TOO_SMALL, 0, 0.0f},
      {"N = 0", 3, 2, 0, good_x, good_y, F::N_TOO_SMALL, 0, 0.0f},
      {"LX negative", -7, 2, 1, good_x, good_y, F::LX_TOO_SMALL, 0, 0.0f},
      {"identical X", 3, 2, 1, {1.0f, 2.0f, 2.0f}, good_y, F::IDENTICAL_X, 3, 2.0f},
      {"X out of sequence", 3, 2, 1, {1.0f, 3.0f, 2.0f}, good_y, F::X_OUT_OF_SEQUENCE, 3, 2.0f},
      {"NaN in X", 3, 2, 1, {1.0f, NaN, 3.0f}, good_y, F::X_OUT_OF_SEQUENCE, 2, NaN},
      {"bad X and bad Y: only X", 3, 2, 1, {1.0f, 1.0f, 3.0f}, {5.0f, 0.0f}, F::IDENTICAL_X, 2,
       1.0f},
      {"identical Y", 3, 2, 1, good_x, {5.0f, 5.0f}, F::IDENTICAL_Y, 2, 5.0f},
      {"Y out of sequence", 3, 3, 1, good_x, {0.0f, 5.0f, -250.0f}, F::Y_OUT_OF_SEQUENCE, 3,
       -250.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float Z[16] = {};
    const float U[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float W[4] = {77.0f, 77.0f, 77.0f, 77.0f};
    const int16_t iu = 1;
    const InterpolationReport r = ITPLBV(iu, c.LX, c.LY, c.X.data(), c.Y.data(), Z, c.N, U, U, W);
    EXPECT_EQ(r.fault, c.fault);
    EXPECT_EQ(r.index, c.index);
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(r.value));
    } else {
      EXPECT_EQ(r.value, c.value);
    }
    EXPECT_EQ(r.LX, c.LX);
    EXPECT_EQ(r.LY, c.LY);
    EXPECT_EQ(r.N, c.N);
    for (float w : W) EXPECT_EQ(w, 77.0f);
  }
}

}  // namespace
}  // namespace zamborix
