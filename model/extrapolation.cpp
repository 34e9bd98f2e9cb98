// The virtual cell beyond a border of the grid. Every quantity is a float
// and the parentheses give the order of evaluation; the weights wa and wb
// are positive for any strictly increasing grid, so wa + wb never vanishes.
#include "model/extrapolation.h"

namespace zamborix {

namespace {

// Shifts node column `from` into column `to` in row r of all three
// derivative estimates.
void move_column(CellFrame& F, int from, int to, int r) {
  F.PX[to][r] = F.PX[from][r];
  F.PY[to][r] = F.PY[from][r];
  F.PXY[to][r] = F.PXY[from][r];
}

// Shifts node row `from` into row `to` in column c of all three estimates.
void move_row(CellFrame& F, int from, int to, int c) {
  F.PY[c][to] = F.PY[c][from];
  F.PX[c][to] = F.PX[c][from];
  F.PXY[c][to] = F.PXY[c][from];
}

// Left of X(1): the virtual line sits at X(1) - 1/RX(4).
void step_left(CellFrame& F) {
  const float wa = F.RX[4] * ((3.0f * F.RX[3]) + F.RX[4]);
  const float wb = ((2.0f * F.RX[3]) * (F.RX[3] - F.RX[4])) + wa;
  for (int r = 2; r <= 3; ++r) {
    F.PX[1][r] = ((wb * F.SX[1][r - 1]) + (wa * F.SX[2][r - 1])) / (wb + wa);
    F.PY[1][r] = extend_linearly(F.PY[2][r], F.PY[3][r]);
    F.PXY[1][r] = extend_linearly(F.PXY[2][r], F.PXY[3][r]);
    move_column(F, 2, 3, r);
    move_column(F, 1, 2, r);
  }
  F.XC = F.XC - (1.0f / F.RX[4]);
  F.ZC = F.ZC - (F.SX[2][1] / F.RX[4]);
  for (int l = 1; l <= 5; ++l) F.SY[2][l] = F.SY[1][l];
  for (int l = 2; l <= 4; ++l) F.SY[1][l] = F.SY[1][l] - (F.SXY[1][l - 1] / F.RX[4]);
  F.RX[3] = F.RX[4];
  F.SX[3][1] = F.SX[2][1];
  for (int l = 1; l <= 3; ++l) F.SXY[2][l] = F.SXY[1][l];
}

// At or right of X(LX): the virtual cell starts on X(LX).
void step_right(CellFrame& F, int LX, const float* X, const float* Z, int j) {
  const float wa = F.RX[2] * ((3.0f * F.RX[3]) + F.RX[2]);
  const float wb = ((2.0f * F.RX[3]) * (F.RX[3] - F.RX[2])) + wa;
  for (int r = 2; r <= 3; ++r) {
    F.PX[4][r] = ((wa * F.SX[4][r - 1]) + (wb * F.SX[5][r - 1])) / (wa + wb);
    F.PY[4][r] = extend_linearly(F.PY[3][r], F.PY[2][r]);
    F.PXY[4][r] = extend_linearly(F.PXY[3][r], F.PXY[2][r]);
    move_column(F, 3, 2, r);
    move_column(F, 4, 3, r);
  }
  F.XC = X[LX - 1];
  F.ZC = grid_value(Z, LX, LX, j - 1);
  for (int l = 1; l <= 5; ++l) F.SY[1][l] = F.SY[2][l];
  F.RX[3] = F.RX[2];
  F.SX[3][1] = F.SX[4][1];
  for (int l = 1; l <= 3; ++l) F.SXY[2][l] = F.SXY[3][l];
}

// Below Y(1). `virtual_column` is the node column that lies on the virtual
// line of an x step (0 if none ran); its new corner is left to the corner
// rule.
void step_below(CellFrame& F, int virtual_column) {
  const float wa = F.RY[4] * ((3.0f * F.RY[3]) + F.RY[4]);
  const float wb = ((2.0f * F.RY[3]) * (F.RY[3] - F.RY[4])) + wa;
  for (int c = 2; c <= 3; ++c) {
    if (c != virtual_column) {
      F.PY[c][1] = ((wb * F.SY[c - 1][1]) + (wa * F.SY[c - 1][2])) / (wb + wa);
      F.PX[c][1] = extend_linearly(F.PX[c][2], F.PX[c][3]);
      F.PXY[c][1] = extend_linearly(F.PXY[c][2], F.PXY[c][3]);
    }
    move_row(F, 2, 3, c);
    move_row(F, 1, 2, c);
  }
  F.YC = F.YC - (1.0f / F.RY[4]);
  F.ZC = F.ZC - (F.SY[1][2] / F.RY[4]);
  F.SX[3][1] = F.SX[3][1] - (F.SXY[2][1] / F.RY[4]);
  F.SY[1][3] = F.SY[1][2];
  F.SXY[2][2] = F.SXY[2][1];
  F.RY[3] = F.RY[4];
}

// At or above Y(LY): the virtual cell starts on Y(LY). ZC and SX[3][1] are
// carried over the border cell's height before RY[3] and SY[1][3] change.
void step_above(CellFrame& F, int virtual_column, int LY, const float* Y) {
  const float wa = F.RY[2] * ((3.0f * F.RY[3]) + F.RY[2]);
  const float wb = ((2.0f * F.RY[3]) * (F.RY[3] - F.RY[2])) + wa;
  for (int c = 2; c <= 3; ++c) {
    if (c != virtual_column) {
      F.PY[c][4] = ((wa * F.SY[c - 1][4]) + (wb * F.SY[c - 1][5])) / (wa + wb);
      F.PX[c][4] = extend_linearly(F.PX[c][3], F.PX[c][2]);
      F.PXY[c][4] = extend_linearly(F.PXY[c][3], F.PXY[c][2]);
    }
    move_row(F, 3, 2, c);
    move_row(F, 4, 3, c);
  }
  F.YC = Y[LY - 1];
  F.ZC = F.ZC + (F.SY[1][3] / F.RY[3]);
  F.SX[3][1] = F.SX[3][1] + (F.SXY[2][2] / F.RY[3]);
  F.SY[1][3] = F.SY[1][4];
  F.SXY[2][2] = F.SXY[2][3];
  F.RY[3] = F.RY[2];
}

// The node on both virtual lines, from the three other corners.
void extend_corner(float (&P)[5][5], int c, int r) {
  const int c_opposite = 5 - c;
  const int r_opposite = 5 - r;
  P[c][r] = (P[c_opposite][r] + P[c][r_opposite]) - P[c_opposite][r_opposite];
}

}  // namespace

void extrapolate_frame(CellFrame& F, int IX, int IY, int LX, int LY, const float* X,
                       const float* Y, const float* Z, int j) {
  int virtual_column = 0;
  if (IX == 1) {
    step_left(F);
    virtual_column = 2;
  } else if (IX == LX + 1) {
    step_right(F, LX, X, Z, j);
    virtual_column = 3;
  }
  int virtual_row = 0;
  if (IY == 1) {
    step_below(F, virtual_column);
    virtual_row = 2;
  } else if (IY == LY + 1) {
    step_above(F, virtual_column, LY, Y);
    virtual_row = 3;
  }
  if (virtual_column != 0 && virtual_row != 0) {
    extend_corner(F.PX, virtual_column, virtual_row);
    extend_corner(F.PY, virtual_column, virtual_row);
    extend_corner(F.PXY, virtual_column, virtual_row);
  }
}

}  // namespace zamborix
