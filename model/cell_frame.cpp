// The frame of an ITPLBV grid cell. Every quantity is a float and the
// parentheses give the order of evaluation; a slope is always a difference
// times a reciprocal width. Each quantity is computed once per frame and
// then only read, so the order in which independent quantities are formed
// does not change any of them.
#include "model/cell_frame.h"

#include <cmath>

namespace zamborix {

namespace {

// Reciprocal widths of the frame's x-intervals that lie inside the grid.
// With LX = 2 the frame has only the cell's own.
void x_reciprocals(CellFrame& F, const float* X, int LX, int i) {
  F.RX[3] = 1.0f / (X[i - 1] - X[i - 2]);
  if (LX == 2) return;
  if (i > 2) F.RX[2] = 1.0f / (X[i - 2] - X[i - 3]);
  if (i < LX) F.RX[4] = 1.0f / (X[i] - X[i - 1]);
  if (i > 3) F.RX[1] = 1.0f / (X[i - 3] - X[i - 4]);
  if (i < LX - 1) F.RX[5] = 1.0f / (X[i + 1] - X[i]);
}

// The same for the y-intervals around j.
void y_reciprocals(CellFrame& F, const float* Y, int LY, int j) {
  F.RY[3] = 1.0f / (Y[j - 1] - Y[j - 2]);
  if (LY == 2) return;
  if (j > 2) F.RY[2] = 1.0f / (Y[j - 2] - Y[j - 3]);
  if (j < LY) F.RY[4] = 1.0f / (Y[j] - Y[j - 1]);
  if (j > 3) F.RY[1] = 1.0f / (Y[j - 3] - Y[j - 4]);
  if (j < LY - 1) F.RY[5] = 1.0f / (Y[j + 1] - Y[j]);
}

// The slope of x-interval 5 on frame row s (grid row R): from the grid
// while grid line i+2 exists, else continued linearly from intervals 4, 3.
void far_right_x_slope(CellFrame& F, const float* Z, int LX, int i, int s, int R) {
  if (i < LX - 1) {
    F.SX[5][s] = (grid_value(Z, LX, i + 2, R) - grid_value(Z, LX, i + 1, R)) * F.RX[5];
  } else {
    F.SX[5][s] = extend_linearly(F.SX[4][s], F.SX[3][s]);
  }
}

// The five x-slopes of frame row s (grid row R); virtual intervals are
// continued linearly, and with LX = 2 all five equal the cell's.
void row_x_slopes(CellFrame& F, const float* Z, int LX, int i, int s, int R) {
  F.SX[3][s] = (grid_value(Z, LX, i, R) - grid_value(Z, LX, i - 1, R)) * F.RX[3];
  if (LX == 2) {
    F.SX[2][s] = F.SX[3][s];
    F.SX[4][s] = extend_linearly(F.SX[3][s], F.SX[2][s]);
  } else {
    if (i > 2) F.SX[2][s] = (grid_value(Z, LX, i - 1, R) - grid_value(Z, LX, i - 2, R)) * F.RX[2];
    if (i < LX) F.SX[4][s] = (grid_value(Z, LX, i + 1, R) - grid_value(Z, LX, i, R)) * F.RX[4];
    if (i == 2) F.SX[2][s] = extend_linearly(F.SX[3][s], F.SX[4][s]);
    if (i == LX) F.SX[4][s] = extend_linearly(F.SX[3][s], F.SX[2][s]);
  }
  if (i > 3) {
    F.SX[1][s] = (grid_value(Z, LX, i - 2, R) - grid_value(Z, LX, i - 3, R)) * F.RX[1];
  } else {
    F.SX[1][s] = extend_linearly(F.SX[2][s], F.SX[3][s]);
  }
  far_right_x_slope(F, Z, LX, i, s, R);
}

// The five y-slopes of frame column c (grid column Q), in the same pattern
// along y around row j. They depend on Q and j alone.
void column_y_slopes(CellFrame& F, const float* Z, int LX, int LY, int j, int c, int Q) {
  F.SY[c][3] = (grid_value(Z, LX, Q, j) - grid_value(Z, LX, Q, j - 1)) * F.RY[3];
  if (LY == 2) {
    F.SY[c][2] = F.SY[c][3];
    F.SY[c][4] = extend_linearly(F.SY[c][3], F.SY[c][2]);
  } else {
    if (j > 2) F.SY[c][2] = (grid_value(Z, LX, Q, j - 1) - grid_value(Z, LX, Q, j - 2)) * F.RY[2];
    if (j < LY) F.SY[c][4] = (grid_value(Z, LX, Q, j + 1) - grid_value(Z, LX, Q, j)) * F.RY[4];
    if (j == 2) F.SY[c][2] = extend_linearly(F.SY[c][3], F.SY[c][4]);
    if (j == LY) F.SY[c][4] = extend_linearly(F.SY[c][3], F.SY[c][2]);
  }
  if (j > 3) {
    F.SY[c][1] = (grid_value(Z, LX, Q, j - 2) - grid_value(Z, LX, Q, j - 3)) * F.RY[1];
  } else {
    F.SY[c][1] = extend_linearly(F.SY[c][2], F.SY[c][3]);
  }
  if (j < LY - 1) {
    F.SY[c][5] = (grid_value(Z, LX, Q, j + 2) - grid_value(Z, LX, Q, j + 1)) * F.RY[5];
  } else {
    F.SY[c][5] = extend_linearly(F.SY[c][4], F.SY[c][3]);
  }
}

// All nine cross differences of the cell, outer ones by the first rule that
// applies. SXY[1][2] and SXY[3][2] are x-slopes differenced along y, all
// the others y-slopes differenced along x.
void cross_differences(CellFrame& F, const float* Z, int LX, int LY, int i, int j) {
  F.SXY[2][2] = (F.SY[2][3] - F.SY[1][3]) * F.RX[3];
  F.SXY[1][2] = (F.SX[2][2] - F.SX[2][1]) * F.RY[3];
  F.SXY[3][2] = (F.SX[4][2] - F.SX[4][1]) * F.RY[3];
  F.SXY[2][1] = (F.SY[2][2] - F.SY[1][2]) * F.RX[3];
  F.SXY[2][3] = (F.SY[2][4] - F.SY[1][4]) * F.RX[3];
  if (LX == 2) {
    F.SXY[1][1] = F.SXY[2][1];
    F.SXY[3][1] = F.SXY[2][1];
    F.SXY[1][3] = F.SXY[2][3];
    F.SXY[3][3] = F.SXY[2][3];
    return;
  }
  if (LY == 2) {
    F.SXY[1][1] = F.SXY[1][2];
    F.SXY[1][3] = F.SXY[1][2];
    F.SXY[3][1] = F.SXY[3][2];
    F.SXY[3][3] = F.SXY[3][2];
    return;
  }
  if (i < LX) {
    if (j > 2) {
      F.SXY[3][1] =
          (((grid_value(Z, LX, i + 1, j - 1) - grid_value(Z, LX, i + 1, j - 2)) * F.RY[2]) -
           F.SY[2][2]) *
          F.RX[4];
    }
    if (j < LY) {
      F.SXY[3][3] =
          (((grid_value(Z, LX, i + 1, j + 1) - grid_value(Z, LX, i + 1, j)) * F.RY[4]) -
           F.SY[2][4]) *
          F.RX[4];
    }
    if (j == 2) F.SXY[3][1] = extend_linearly(F.SXY[3][2], F.SXY[3][3]);
    if (j == LY) F.SXY[3][3] = extend_linearly(F.SXY[3][2], F.SXY[3][1]);
  }
  if (i > 2) {
    if (j > 2) {
      F.SXY[1][1] =
          (F.SY[1][2] -
           ((grid_value(Z, LX, i - 2, j - 1) - grid_value(Z, LX, i - 2, j - 2)) * F.RY[2])) *
          F.RX[2];
    }
    if (j < LY) {
      F.SXY[1][3] =
          (F.SY[1][4] -
           ((grid_value(Z, LX, i - 2, j + 1) - grid_value(Z, LX, i - 2, j)) * F.RY[4])) *
          F.RX[2];
    }
    if (j == 2) F.SXY[1][1] = extend_linearly(F.SXY[1][2], F.SXY[1][3]);
    if (j == LY) F.SXY[1][3] = extend_linearly(F.SXY[1][2], F.SXY[1][1]);
  }
  if (i == 2) {
    F.SXY[1][1] = extend_linearly(F.SXY[2][1], F.SXY[3][1]);
    F.SXY[1][3] = extend_linearly(F.SXY[2][3], F.SXY[3][3]);
  }
  if (i == LX) {
    F.SXY[3][1] = extend_linearly(F.SXY[2][1], F.SXY[1][1]);
    F.SXY[3][3] = extend_linearly(F.SXY[2][3], F.SXY[1][3]);
  }
}

// Akima's estimates of dz/dx and dz/dy at the two corners on node column c
// (grid column i-3+c): the slope on each side of a node is weighted by how
// much the slopes on the other side differ. The weights are kept for the
// cross estimates. They depend on the node's row and column slopes alone.
// Akima's weights of the two slopes meeting at a node from the absolute
// differences of the slopes beyond them: a / (a + b) and b / (a + b), or a
// plain mean when the sum is below 1.0E-7 (the strict test keeps a sum of
// exactly 1.0E-7 on the ratio side).
inline void akima_weights(float a, float b, float& wa, float& wb) {
  const float sum = a + b;
  wa = 0.5f;
  wb = 0.5f;
  if (!(sum < 1.0E-7f)) {
    wa = a / sum;
    wb = b / sum;
  }
}

void node_estimates(CellFrame& F, int c) {
  const int cy = c - 1;
  for (int r = 2; r <= 3; ++r) {
    const int s = r - 1;
    const float ea = fabsf(F.SX[c + 2][s] - F.SX[c + 1][s]);
    const float eb = fabsf(F.SX[c][s] - F.SX[c - 1][s]);
    float wa;
    float wb;
    akima_weights(ea, eb, wa, wb);
    F.WA[c][r] = wa;
    F.WB[c][r] = wb;
    F.PX[c][r] = (wa * F.SX[c][s]) + (wb * F.SX[c + 1][s]);
    const float fa = fabsf(F.SY[cy][r + 2] - F.SY[cy][r + 1]);
    const float fb = fabsf(F.SY[cy][r] - F.SY[cy][r - 1]);
    float wc;
    float wd;
    akima_weights(fa, fb, wc, wd);
    F.WC[c][r] = wc;
    F.WD[c][r] = wd;
    F.PY[c][r] = (wc * F.SY[cy][r]) + (wd * F.SY[cy][r + 1]);
  }
}

// The cross estimates at the four corners, from the cell's own cross
// differences with the corner's weights.
void cross_estimates(CellFrame& F) {
  for (int c = 2; c <= 3; ++c) {
    for (int r = 2; r <= 3; ++r) {
      const float wa = F.WA[c][r];
      const float wb = F.WB[c][r];
      F.PXY[c][r] = (F.WC[c][r] * ((wa * F.SXY[c - 1][r - 1]) + (wb * F.SXY[c][r - 1]))) +
                    (F.WD[c][r] * ((wa * F.SXY[c - 1][r]) + (wb * F.SXY[c][r])));
    }
  }
}

}  // namespace

void build_frame(CellFrame& F, const float* X, const float* Y, const float* Z, int LX, int LY,
                 int i, int j) {
  F.XC = X[i - 2];
  F.YC = Y[j - 2];
  F.ZC = grid_value(Z, LX, i - 1, j - 1);
  x_reciprocals(F, X, LX, i);
  y_reciprocals(F, Y, LY, j);
  row_x_slopes(F, Z, LX, i, 1, j - 1);
  row_x_slopes(F, Z, LX, i, 2, j);
  column_y_slopes(F, Z, LX, LY, j, 1, i - 1);
  column_y_slopes(F, Z, LX, LY, j, 2, i);
  cross_differences(F, Z, LX, LY, i, j);
  node_estimates(F, 2);
  node_estimates(F, 3);
  cross_estimates(F);
}

void slide_frame_right(CellFrame& F, const float* X, const float* Z, int LX, int LY, int i,
                       int j) {
  // Interval k+1 of cell i-1 is interval k of cell i, and node column 3 of
  // cell i-1 is node column 2 of cell i. Where cell i-1 continued a slope
  // past a border, cell i continues the same two slopes the same way.
  for (int k = 1; k <= 4; ++k) {
    F.RX[k] = F.RX[k + 1];
    F.SX[k][1] = F.SX[k + 1][1];
    F.SX[k][2] = F.SX[k + 1][2];
  }
  for (int l = 1; l <= 5; ++l) F.SY[1][l] = F.SY[2][l];
  for (int r = 2; r <= 3; ++r) {
    F.PX[2][r] = F.PX[3][r];
    F.PY[2][r] = F.PY[3][r];
    F.WA[2][r] = F.WA[3][r];
    F.WB[2][r] = F.WB[3][r];
    F.WC[2][r] = F.WC[3][r];
    F.WD[2][r] = F.WD[3][r];
  }
  // What is new: the origin, x-interval 5, grid column i and its nodes.
  F.XC = X[i - 2];
  F.ZC = grid_value(Z, LX, i - 1, j - 1);
  if (i < LX - 1) F.RX[5] = 1.0f / (X[i + 1] - X[i]);
  far_right_x_slope(F, Z, LX, i, 1, j - 1);
  far_right_x_slope(F, Z, LX, i, 2, j);
  column_y_slopes(F, Z, LX, LY, j, 2, i);
  cross_differences(F, Z, LX, LY, i, j);
  node_estimates(F, 3);
  cross_estimates(F);
}

}  // namespace zamborix
