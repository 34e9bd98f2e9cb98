// The bicubic of one ITPLBV cell, real or virtual, and its evaluation.
//
// ITPLBV builds a cell's polynomial from the cell's frame (cell_frame.h),
// turned into the frame of the virtual cell beyond a border where the cell
// lies outside the grid (extrapolation.h). The polynomial depends on the
// grid and the cell alone, never on the point, so the curve grids' cells are
// built once, at build time, by build_cell below (curve_cells.h), and
// evaluated with the same two Horner schemes ITPLBV uses.
#pragma once

#include "model/cell_frame.h"

namespace zamborix {

// C[p][q] multiplies du^p * dv^q, du = u - XC, dv = v - YC.
struct CellPolynomial {
  float XC;
  float YC;
  float C[4][4];
};

// The bicubic of the (possibly virtual) cell that the frame describes.
void form_coefficients(const CellFrame& F, CellPolynomial& P);

// The polynomial of cell (IX, IY), IX in 1..LX+1 and IY in 1..LY+1 (cell 1
// and LX+1 lie beyond the grid; with LX = 2 only IX = 2, likewise in y), of
// a grid that passes ITPLBV's checks: built from nothing, bit for bit the
// polynomial ITPLBV uses for a point in that cell.
void build_cell(CellPolynomial& P, const float* X, const float* Y, const float* Z, int LX, int LY,
                int IX, int IY);

// The v-part of the evaluation: Qp = Cp0 + dv*(Cp1 + dv*(Cp2 + dv*Cp3)).
inline void height_terms(const CellPolynomial& P, float v, float (&Q)[4]) {
  const float dv = v - P.YC;
  for (int p = 0; p < 4; ++p) {
    Q[p] = P.C[p][0] + (dv * (P.C[p][1] + (dv * (P.C[p][2] + (dv * P.C[p][3])))));
  }
}

// The u-part, W = Q0 + du*(Q1 + du*(Q2 + du*Q3)), for a run of `count`
// points that share the height terms Q. The points are independent of each
// other, so the compiler may form several at once; each is still the same
// float operations in the same order.
inline void evaluate_run(const float (&Q)[4], float XC, const float* U, float* W, int count) {
  const float q0 = Q[0];
  const float q1 = Q[1];
  const float q2 = Q[2];
  const float q3 = Q[3];
  for (int t = 0; t < count; ++t) {
    const float du = U[t] - XC;
    W[t] = q0 + (du * (q1 + (du * (q2 + (du * q3)))));
  }
}

}  // namespace zamborix
