// The frame of an ITPLBV grid cell. Every quantity is a float and the
// parentheses give the order of evaluation; a slope is always a difference
// times a reciprocal width. Each quantity is computed once per frame and
// then only read, so the order in which independent quantities are formed
// does not change any of them.
#include "model/cell_frame.h"

#include <cmath>

namespace zamborix {

namespace {

// Reciprocal widths 1/(right - left) of the frame intervals around cell m
// of an axis A with L lines (interval 3 the cell's own), for the intervals
// that lie inside the grid. With L = 2 the frame has only the cell's own.
void reciprocal_widths(float (&R)[6], const float* A, int L, int m) {
  R[3] = 1.0f / (A[m - 1] - A[m - 2]);
  if (L == 2) return;
  if (m > 2) R[2] = 1.0f / (A[m - 2] - A[m - 3]);
  if (m < L) R[4] = 1.0f / (A[m] - A[m - 1]);
  if (m > 3) R[1] = 1.0f / (A[m - 3] - A[m - 4]);
  if (m < L - 1) R[5] = 1.0f / (A[m + 1] - A[m]);
}

// One grid line of values seen along one axis: value k (from 1) of the
// line, and where the slope of its frame interval k goes. Rows of Z run
// along x with step 1 and keep their slopes in SX[k][index]; columns run
// along y with step LX and keep them in SY[index][k].
struct GridLine {
  const float* first;  // value 1
  int step;
  CellFrame& F;
  bool along_x;
  int index;

  float value(int k) const { return first[(k - 1) * step]; }
  float& slope(int k) const { return along_x ? F.SX[k][index] : F.SY[index][k]; }
};

// The slope of frame interval 5 of cell m: from the grid while line m+2
// exists, else continued linearly from intervals 4 and 3.
void far_slope(const GridLine& g, int L, int m, const float (&R)[6]) {
  if (m < L - 1) {
    g.slope(5) = (g.value(m + 2) - g.value(m + 1)) * R[5];
  } else {
    g.slope(5) = extend_linearly(g.slope(4), g.slope(3));
  }
}

// The five slopes of the frame intervals around cell m of a line of L grid
// values; virtual intervals are continued linearly, and with L = 2 all five
// equal the cell's.
void line_slopes(const GridLine& g, int L, int m, const float (&R)[6]) {
  g.slope(3) = (g.value(m) - g.value(m - 1)) * R[3];
  if (L == 2) {
    g.slope(2) = g.slope(3);
    g.slope(4) = extend_linearly(g.slope(3), g.slope(2));
  } else {
    if (m > 2) g.slope(2) = (g.value(m - 1) - g.value(m - 2)) * R[2];
    if (m < L) g.slope(4) = (g.value(m + 1) - g.value(m)) * R[4];
    if (m == 2) g.slope(2) = extend_linearly(g.slope(3), g.slope(4));
    if (m == L) g.slope(4) = extend_linearly(g.slope(3), g.slope(2));
  }
  if (m > 3) {
    g.slope(1) = (g.value(m - 2) - g.value(m - 3)) * R[1];
  } else {
    g.slope(1) = extend_linearly(g.slope(2), g.slope(3));
  }
  far_slope(g, L, m, R);
}

// Grid row R (from 1) of Z, whose x-slopes are frame row s of SX.
GridLine x_line(CellFrame& F, const float* Z, int LX, int s, int R) {
  return {Z + (R - 1) * LX, 1, F, true, s};
}

// Grid column Q of Z, whose y-slopes are frame column c of SY.
GridLine y_line(CellFrame& F, const float* Z, int LX, int c, int Q) {
  return {Z + (Q - 1), LX, F, false, c};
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
  reciprocal_widths(F.RX, X, LX, i);
  reciprocal_widths(F.RY, Y, LY, j);
  line_slopes(x_line(F, Z, LX, 1, j - 1), LX, i, F.RX);
  line_slopes(x_line(F, Z, LX, 2, j), LX, i, F.RX);
  line_slopes(y_line(F, Z, LX, 1, i - 1), LY, j, F.RY);
  line_slopes(y_line(F, Z, LX, 2, i), LY, j, F.RY);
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
  far_slope(x_line(F, Z, LX, 1, j - 1), LX, i, F.RX);
  far_slope(x_line(F, Z, LX, 2, j), LX, i, F.RX);
  line_slopes(y_line(F, Z, LX, 2, i), LY, j, F.RY);
  cross_differences(F, Z, LX, LY, i, j);
  node_estimates(F, 3);
  cross_estimates(F);
}

}  // namespace zamborix
