// What the evaluator reads instead of building: the cell tables of the
// curve grids made at build time, and the distance windows a caller keeps,
// give every result bit for bit as built anew, whatever the windows held
// before.
#include "model/window_samples.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/cell_polynomial.h"
#include "model/curve_cells.h"
#include "model/curve_tables.h"
#include "model/itplbv.h"
#include "model/tvfmfs.h"

namespace zamborix {
namespace {

uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }

struct Grid {
  const char* name;
  int16_t LX;
  const float* X;
  const float* Z;
  const TableCell* cells;
};

std::vector<Grid> curve_grids() {
  const WorkingGrids& g = WORKING_GRID_IMAGE;
  const CurveCellTables& c = CURVE_CELLS;
  return {{"LOWVHF_FM_F5050", DIST25_COUNT, DIST25, g.LOWVHF_FM_F5050, c.LOWVHF_FM_F5050},
          {"LOWVHF_FM_F5010", DIST30_COUNT, DIST30, g.LOWVHF_FM_F5010, c.LOWVHF_FM_F5010},
          {"HIGHVHF_F5050", DIST25_COUNT, DIST25, g.HIGHVHF_F5050, c.HIGHVHF_F5050},
          {"HIGHVHF_F5010", DIST30_COUNT, DIST30, g.HIGHVHF_F5010, c.HIGHVHF_F5010},
          {"UHF_F5050", DIST25_COUNT, DIST25, g.UHF_F5050, c.UHF_F5050},
          {"UHF_F5010", DIST30_COUNT, DIST30, g.UHF_F5010, c.UHF_F5010}};
}

// Every entry of the tables made at build time is the polynomial that
// build_cell forms now, from the grids, bit for bit.
TEST(CurveCells, EveryTableCellIsTheCellBuiltAtRunTime) {
  int cells = 0;
  int wrong = 0;
  for (const Grid& grid : curve_grids()) {
    for (int IY = 1; IY <= HAAT13_COUNT + 1; ++IY) {
      for (int IX = 1; IX <= grid.LX + 1; ++IX) {
        CellPolynomial built;
        build_cell(built, grid.X, HAAT13, grid.Z, grid.LX, HAAT13_COUNT, IX, IY);
        const TableCell& kept = grid.cells[(IX - 1) + (IY - 1) * (grid.LX + 1)];
        bool same = bits(kept.XC) == bits(built.XC) && bits(kept.YC) == bits(built.YC);
        for (int p = 0; p < 4; ++p) {
          for (int q = 0; q < 4; ++q) same = same && bits(kept.D[q][p]) == bits(built.C[p][q]);
        }
        if (!same && ++wrong <= 3) ADD_FAILURE() << grid.name << " cell (" << IX << ", " << IY << ")";
        ++cells;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(cells, 3 * F5050_CELLS + 3 * F5010_CELLS);
}

// The tables' evaluation is ITPLBV's over each grid, at HAATs below, on,
// between and above the height lines (and NaN), at distances inside the
// grid, on its lines, beyond each end and out of order.
TEST(CurveCells, EvaluationsAreThoseOfItplbv) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> U;
  for (const float u : {0.5f, 1.5f, 16.0f, 2.0f, 28.3f, 300.0f, 101.5f, 482.8032f, 600.0f, nan}) {
    U.push_back(u);
  }
  for (int k = 0; k < 201; k += 3) U.push_back(1.5f + static_cast<float>(k) * 0.5f);
  for (int k = 0; k < 201; k += 5) U.push_back(215.0f + static_cast<float>(k) * 0.5f);
  U.insert(U.end(), DIST30, DIST30 + DIST30_COUNT);
  U.insert(U.end(), DIST25, DIST25 + DIST25_COUNT);
  const int16_t n = static_cast<int16_t>(U.size());
  int wrong = 0;
  for (const Grid& grid : curve_grids()) {
    for (const float v : {10.0f, 30.48f, 45.0f, 100.0f, 99.5f, 121.92f, 1000.0f, 1369.0f, 1524.0f,
                          1600.0f, 3000.0f, nan}) {
      const std::vector<float> V(U.size(), v);
      std::vector<float> plain(U.size());
      std::vector<float> kept(U.size());
      ITPLBV(1, grid.LX, HAAT13_COUNT, grid.X, HAAT13, grid.Z, n, U.data(), V.data(), plain.data());
      evaluate_row(surface_row({grid.LX, grid.X, grid.cells}, v), U.data(), kept.data(), n);
      for (size_t k = 0; k < U.size(); ++k) {
        // NaN is NaN, whatever its payload.
        const bool same = bits(plain[k]) == bits(kept[k]) || (plain[k] != plain[k] && kept[k] != kept[k]);
        if (!same && ++wrong <= 3) {
          ADD_FAILURE() << grid.name << " at (" << U[k] << ", " << v << "): " << kept[k]
                        << " against " << plain[k];
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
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
// the curves, in free space and with math errors: with kept windows, and
// with windows kept and formed as read, each is the plain call.
TEST(DistanceSamples, EveryEvaluationIsThatOfAPlainCall) {
  DistanceSamples whole;
  DistanceSamples as_read(false);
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
