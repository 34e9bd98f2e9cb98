// Evaluations over the curve grids' cell tables: the cell location, the
// cell ranges and the two Horner schemes of ITPLBV, with the polynomial
// read from the table instead of built.
#include "model/curve_cells.h"

#include <limits>

#include "model/cell_location.h"
#include "model/cell_polynomial.h"

namespace zamborix {

SurfaceRow surface_row(const CurveSurface& surface, float v) {
  const int IY = locate_cell(v, HAAT13, HAAT13_COUNT);
  const int row_cells = surface.LX + 1;
  return {surface.LX, surface.X, surface.cells + (IY - 1) * row_cells, v};
}

void evaluate_row(const SurfaceRow& row, const float* U, float* W, int count) {
  constexpr float INFINITE = std::numeric_limits<float>::infinity();
  int IX = 0;
  int k = 0;
  while (k < count) {
    // The curve grids have more than two lines: cell 1 is open to the
    // left, cell LX+1 to the right (a NaN falls in cell 2, as in ITPLBV).
    IX = locate_cell_near(U[k], row.X, row.LX, IX);
    const float lo = IX == 1 ? -INFINITE : row.X[IX - 2];
    const float hi = IX == row.LX + 1 ? INFINITE : row.X[IX - 1];
    const TableCell& P = row.cells[IX - 1];
    float Q[4];
    table_height_terms(P, row.v, Q);
    int end = k + 1;
    while (end < count && U[end] >= lo && U[end] < hi) ++end;
    evaluate_run(Q, P.XC, U + k, W + k, end - k);
    k = end;
  }
}

}  // namespace zamborix
