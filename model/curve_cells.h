// The curve grids' cells, built once: the polynomial of every cell of the
// six curve grids, the virtual cells beyond their borders included, and
// the evaluation of a row of them at one HAAT.
//
// A cell's polynomial depends on the grid and the cell alone, and the grids
// are constant, so the build forms every one of them: a generator program
// (curve_cells_generator.cpp) made of the model's own objects, with the
// model's float flags, runs build_cell on each cell and writes the tables
// as hex floats, which keep every bit. An evaluation over the curves then
// locates its cells and evaluates them, exactly as ITPLBV would after
// building them (a test compares every table entry with build_cell at run
// time, and the evaluations with ITPLBV itself).
//
// Constant data: any number of threads may read them at once.
#pragma once

#include <cstdint>

#include "model/curve_tables.h"

namespace zamborix {

// Cells of a grid of LX distance lines over the 13 heights: IX 1..LX+1 by
// IY 1..14, cell (IX, IY) at (IX-1) + (IY-1)*(LX+1).
inline constexpr int HAAT13_CELLS = HAAT13_COUNT + 1;
inline constexpr int F5050_CELLS = (DIST25_COUNT + 1) * HAAT13_CELLS;  // 364
inline constexpr int F5010_CELLS = (DIST30_COUNT + 1) * HAAT13_CELLS;  // 434

// A cell's polynomial as the tables keep it: the coefficients by power of
// dv, D[q][p] = C[p][q] of the CellPolynomial that build_cell forms
// (cell_polynomial.h), so that the four height terms (one per power of du)
// are formed side by side, each by the same float operations as
// height_terms.
struct alignas(16) TableCell {
  float D[4][4];
  float XC;
  float YC;
};

// The height terms of a table cell at height v, as height_terms forms them.
inline void table_height_terms(const TableCell& cell, float v, float (&Q)[4]) {
  const float dv = v - cell.YC;
  for (int p = 0; p < 4; ++p) {
    Q[p] = cell.D[0][p] + (dv * (cell.D[1][p] + (dv * (cell.D[2][p] + (dv * cell.D[3][p])))));
  }
}

// The cells of the six grids of WORKING_GRID_IMAGE, grid by grid.
struct CurveCellTables {
  TableCell LOWVHF_FM_F5050[F5050_CELLS];
  TableCell LOWVHF_FM_F5010[F5010_CELLS];
  TableCell HIGHVHF_F5050[F5050_CELLS];
  TableCell HIGHVHF_F5010[F5010_CELLS];
  TableCell UHF_F5050[F5050_CELLS];
  TableCell UHF_F5010[F5010_CELLS];
};

// Made by the generator at build time (curve_cells_data.cpp in the build
// folder).
extern const CurveCellTables CURVE_CELLS;

// One curve grid as the evaluations read it: its distance axis and the
// cells of its table.
struct CurveSurface {
  int16_t LX = 0;  // DIST25_COUNT or DIST30_COUNT
  const float* X = nullptr;  // DIST25 or DIST30
  const TableCell* cells = nullptr;
};

// The cells one height v falls in, IX = 1..LX+1, and v itself.
struct SurfaceRow {
  int LX;
  const float* X;
  const TableCell* cells;  // cell IX at cells[IX-1]
  float v;
};

// The row of the surface's cells at height v (any float: below, above and
// NaN fall where ITPLBV puts them).
SurfaceRow surface_row(const CurveSurface& surface, float v);

// W[k] = the surface at (U[k], row.v) for k < count, bit for bit what ITPLBV
// gives at those points over the grid. Any U is accepted; W must not
// overlap U.
void evaluate_row(const SurfaceRow& row, const float* U, float* W, int count);

}  // namespace zamborix
