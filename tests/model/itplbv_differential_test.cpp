// ITPLBV and TVFMFS against plain references, bit for bit.
//
// The fast ITPLBV finds each cell from the last, shares what neighbouring
// cells have in common and evaluates runs of points together; the fast
// TVFMFS forms only the samples its decision reads. The references below
// do none of that: every point is located by a fresh bisection and its
// cell's frame, extension beyond the grid and polynomial are built from
// nothing, in the same order of float operations; the distance search
// evaluates whole windows. Any difference in any bit is a fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "model/curve_tables.h"
#include "model/itplbv.h"
#include "model/tvfmfs.h"

namespace zamborix {
namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

// --- the reference interpolation -------------------------------------------

int ref_cell(float u, const float* X, int L) {
  // Two grid lines form a single cell that serves the whole axis, so a point outside them still
  // gets cell 2 and ref_extend is never entered for this direction.
  if (L == 2) return 2;
  if (u >= X[L - 1]) return L + 1;
  if (u < X[0]) return 1;
  // The search closes in on the cell whose upper line, counted from 1, is hi, so that X[hi - 2] <=
  // u < X[hi - 1]. With X = 1, 2, 4, 7, 11 and u = 2 the first mid is 3 (2 < 4, hi = 3), the next
  // is 2 (2 >= 2, lo = 3), and the result is 3: a point on a line belongs to the cell on its
  // right. A NaN fails each comparison and ends in cell 2.
  int lo = 2;
  int hi = L;
  do {
    const int mid = (lo + hi) / 2;
    if (u >= X[mid - 1]) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  } while (hi > lo);
  return hi;
}

// Continues two equally stepped values by one more step on the side of a, so the nearer value must
// come first: extend(3, 5) is 1, while extend(5, 3) is 7.
float extend(float a, float b) { return (2.0f * a) - b; }

// Frame arrays indexed from 1 as the formulas count.
struct RefFrame {
  // Index 0 is unused throughout. RX, RY, SX and SY hold five intervals with the cell's own at 3;
  // SX is [interval][row] and SY is [column][interval]. SXY has the cell at [2][2]. In PX, PY and
  // PXY the corners are 2 and 3, and 1 and 4 are room for the virtual nodes of ref_extend.
  float RX[6], RY[6], SX[6][3], SY[3][6], SXY[4][4], PX[5][5], PY[5][5], PXY[5][5];
  float XC, YC, ZC;
};

// Fills the frame of the cell between lines i-1 and i in x and j-1 and j in y, with 2 <= i <= LX
// and 2 <= j <= LY. Slopes come first, then cross differences, then the corner derivatives, since
// each stage reads the one before.
void ref_frame(RefFrame& F, const float* X, const float* Y, const float* Zg, int LX, int LY,
               int i, int j) {
  auto Z = [&](int a, int b) { return Zg[(a - 1) + (b - 1) * LX]; };
  F.XC = X[i - 2];
  F.RX[3] = 1.0f / (X[i - 1] - X[i - 2]);
  F.YC = Y[j - 2];
  F.RY[3] = 1.0f / (Y[j - 1] - Y[j - 2]);
  F.ZC = Z(i - 1, j - 1);
  F.SX[3][1] = (Z(i, j - 1) - Z(i - 1, j - 1)) * F.RX[3];
  F.SX[3][2] = (Z(i, j) - Z(i - 1, j)) * F.RX[3];
  F.SY[1][3] = (Z(i - 1, j) - Z(i - 1, j - 1)) * F.RY[3];
  F.SY[2][3] = (Z(i, j) - Z(i, j - 1)) * F.RY[3];
  F.SXY[2][2] = (F.SY[2][3] - F.SY[1][3]) * F.RX[3];
  // The neighbouring slopes on both rows of the cell. With three or more lines at most one
  // neighbour is absent, and it is continued from the cell's own slope and the opposite neighbour,
  // so both data slopes must be formed before the two border tests.
  for (int s = 1; s <= 2; ++s) {
    const int R = j - 2 + s;
    if (LX == 2) {
      F.SX[2][s] = F.SX[3][s];
      F.SX[4][s] = extend(F.SX[3][s], F.SX[2][s]);
    } else {
      if (i > 2) {
        F.RX[2] = 1.0f / (X[i - 2] - X[i - 3]);
        F.SX[2][s] = (Z(i - 1, R) - Z(i - 2, R)) * F.RX[2];
      }
      if (i < LX) {
        F.RX[4] = 1.0f / (X[i] - X[i - 1]);
        F.SX[4][s] = (Z(i + 1, R) - Z(i, R)) * F.RX[4];
      }
      if (i == 2) F.SX[2][s] = extend(F.SX[3][s], F.SX[4][s]);
      if (i == LX) F.SX[4][s] = extend(F.SX[3][s], F.SX[2][s]);
    }
  }
  F.SXY[1][2] = (F.SX[2][2] - F.SX[2][1]) * F.RY[3];
  F.SXY[3][2] = (F.SX[4][2] - F.SX[4][1]) * F.RY[3];
  for (int s = 1; s <= 2; ++s) {
    const int R = j - 2 + s;
    // The outermost slopes may be continued from slopes that were themselves continued. For LX = 3
    // and i = 2 with own slope 1 and right slope 3, SX[2] is -1, SX[1] is -3 and SX[5] is 5.
    if (i > 3) {
      F.RX[1] = 1.0f / (X[i - 3] - X[i - 4]);
      F.SX[1][s] = (Z(i - 2, R) - Z(i - 3, R)) * F.RX[1];
    } else {
      F.SX[1][s] = extend(F.SX[2][s], F.SX[3][s]);
    }
    if (i < LX - 1) {
      F.RX[5] = 1.0f / (X[i + 1] - X[i]);
      F.SX[5][s] = (Z(i + 2, R) - Z(i + 1, R)) * F.RX[5];
    } else {
      F.SX[5][s] = extend(F.SX[4][s], F.SX[3][s]);
    }
  }
  for (int c = 1; c <= 2; ++c) {
    const int Q = i - 2 + c;
    if (LY == 2) {
      F.SY[c][2] = F.SY[c][3];
      F.SY[c][4] = extend(F.SY[c][3], F.SY[c][2]);
    } else {
      if (j > 2) {
        F.RY[2] = 1.0f / (Y[j - 2] - Y[j - 3]);
        F.SY[c][2] = (Z(Q, j - 1) - Z(Q, j - 2)) * F.RY[2];
      }
      if (j < LY) {
        F.RY[4] = 1.0f / (Y[j] - Y[j - 1]);
        F.SY[c][4] = (Z(Q, j + 1) - Z(Q, j)) * F.RY[4];
      }
      if (j == 2) F.SY[c][2] = extend(F.SY[c][3], F.SY[c][4]);
      if (j == LY) F.SY[c][4] = extend(F.SY[c][3], F.SY[c][2]);
    }
  }
  F.SXY[2][1] = (F.SY[2][2] - F.SY[1][2]) * F.RX[3];
  F.SXY[2][3] = (F.SY[2][4] - F.SY[1][4]) * F.RX[3];
  for (int c = 1; c <= 2; ++c) {
    const int Q = i - 2 + c;
    if (j > 3) {
      F.RY[1] = 1.0f / (Y[j - 3] - Y[j - 4]);
      F.SY[c][1] = (Z(Q, j - 2) - Z(Q, j - 3)) * F.RY[1];
    } else {
      F.SY[c][1] = extend(F.SY[c][2], F.SY[c][3]);
    }
    if (j < LY - 1) {
      F.RY[5] = 1.0f / (Y[j + 1] - Y[j]);
      F.SY[c][5] = (Z(Q, j + 2) - Z(Q, j + 1)) * F.RY[5];
    } else {
      F.SY[c][5] = extend(F.SY[c][4], F.SY[c][3]);
    }
  }
  // Only the four corner entries of SXY are still open here; the centre and its four side
  // neighbours were formed above. With two lines in a direction there is nothing to difference
  // across, so the side entries are copied.
  float(&S)[4][4] = F.SXY;
  if (LX == 2) {
    S[1][1] = S[3][1] = S[2][1];
    S[1][3] = S[3][3] = S[2][3];
  } else if (LY == 2) {
    S[1][1] = S[1][3] = S[1][2];
    S[3][1] = S[3][3] = S[3][2];
  } else {
    // Inside the grid the cross difference is taken from the data. On a border in y it is
    // continued along y, which needs the opposite entry first.
    if (i < LX) {
      if (j > 2) S[3][1] = (((Z(i + 1, j - 1) - Z(i + 1, j - 2)) * F.RY[2]) - F.SY[2][2]) * F.RX[4];
      if (j < LY) S[3][3] = (((Z(i + 1, j + 1) - Z(i + 1, j)) * F.RY[4]) - F.SY[2][4]) * F.RX[4];
      if (j == 2) S[3][1] = extend(S[3][2], S[3][3]);
      if (j == LY) S[3][3] = extend(S[3][2], S[3][1]);
    }
    if (i > 2) {
      if (j > 2) S[1][1] = (F.SY[1][2] - ((Z(i - 2, j - 1) - Z(i - 2, j - 2)) * F.RY[2])) * F.RX[2];
      if (j < LY) S[1][3] = (F.SY[1][4] - ((Z(i - 2, j + 1) - Z(i - 2, j)) * F.RY[4])) * F.RX[2];
      if (j == 2) S[1][1] = extend(S[1][2], S[1][3]);
      if (j == LY) S[1][3] = extend(S[1][2], S[1][1]);
    }
    // Continuation along x comes last because it reads entries that may just have been continued
    // along y. In the corner cell i = 2, j = 2, S[3][3] comes from data, S[3][1] from the y step,
    // and only then can S[1][1] be formed.
    if (i == 2) {
      S[1][1] = extend(S[2][1], S[3][1]);
      S[1][3] = extend(S[2][3], S[3][3]);
    }
    if (i == LX) {
      S[3][1] = extend(S[2][1], S[1][1]);
      S[3][3] = extend(S[2][3], S[1][3]);
    }
  }
  for (int c = 2; c <= 3; ++c) {
    for (int r = 2; r <= 3; ++r) {
      const int s = r - 1;
      const int cy = c - 1;
      // Each slope beside the corner is weighted by the change of slope on the far side, so the
      // flatter side dominates. Slopes 1, 1, 3, 4 give ea = 1, eb = 0 and the derivative 1. For 1,
      // 1, 3, 3 both changes vanish and the 0.5 weights give 2 instead of dividing zero by zero.
      const float ea = std::fabs(F.SX[c + 2][s] - F.SX[c + 1][s]);
      const float eb = std::fabs(F.SX[c][s] - F.SX[c - 1][s]);
      const float e = ea + eb;
      const float wa = e < 1.0E-7f ? 0.5f : ea / e;
      const float wb = e < 1.0E-7f ? 0.5f : eb / e;
      F.PX[c][r] = (wa * F.SX[c][s]) + (wb * F.SX[c + 1][s]);
      const float fa = std::fabs(F.SY[cy][r + 2] - F.SY[cy][r + 1]);
      const float fb = std::fabs(F.SY[cy][r] - F.SY[cy][r - 1]);
      const float f = fa + fb;
      const float wc = f < 1.0E-7f ? 0.5f : fa / f;
      const float wd = f < 1.0E-7f ? 0.5f : fb / f;
      F.PY[c][r] = (wc * F.SY[cy][r]) + (wd * F.SY[cy][r + 1]);
      // The cross derivative reuses the x weights and y weights of this corner on the four cross
      // differences that meet there.
      F.PXY[c][r] = (wc * ((wa * S[c - 1][r - 1]) + (wb * S[c][r - 1]))) +
                    (wd * ((wa * S[c - 1][r]) + (wb * S[c][r])));
    }
  }
}

// The extension onto the virtual cell beyond the border(s).
void ref_extend(RefFrame& F, int IX, int IY, int LX, int LY, const float* X, const float* Y,
                const float* Zg, int j) {
  float(*P[3])[5] = {F.PX, F.PY, F.PXY};
  // Remembers which column holds the virtual nodes after the shift (2 on the left, 3 on the right,
  // 0 for none), so the y step and the final corner formula can tell them from real ones.
  int vc = 0;
  if (IX == 1) {
    // The virtual cell is as wide as the second interval, 1 / RX[4]. These weights blend the two
    // continued slopes at its outer node: equal widths of 1 give wa = wb = 4, the plain mean,
    // while RX[3] = 2 and RX[4] = 1 give 7 and 11.
    const float wa = F.RX[4] * ((3.0f * F.RX[3]) + F.RX[4]);
    const float wb = ((2.0f * F.RX[3]) * (F.RX[3] - F.RX[4])) + wa;
    for (int r = 2; r <= 3; ++r) {
      F.PX[1][r] = ((wb * F.SX[1][r - 1]) + (wa * F.SX[2][r - 1])) / (wb + wa);
      F.PY[1][r] = extend(F.PY[2][r], F.PY[3][r]);
      F.PXY[1][r] = extend(F.PXY[2][r], F.PXY[3][r]);
      // The virtual cell takes the place of the real one, so its corners move into columns 2 and
      // 3. The old column 2 has to be saved into 3 before it is overwritten.
      for (auto* p : P) {
        p[3][r] = p[2][r];
        p[2][r] = p[1][r];
      }
    }
    // Origin and value step back to the virtual node while RX[4] and SX[2][1] still describe that
    // interval; RX[3] is replaced afterwards.
    F.XC = F.XC - (1.0f / F.RX[4]);
    F.ZC = F.ZC - (F.SX[2][1] / F.RX[4]);
    // The old left column becomes the right one before the left is moved outward along the cross
    // differences. Intervals 1 and 5 of the new left column are not moved, which is harmless
    // because the y step skips column vc.
    for (int l = 1; l <= 5; ++l) F.SY[2][l] = F.SY[1][l];
    for (int l = 2; l <= 4; ++l) F.SY[1][l] = F.SY[1][l] - (F.SXY[1][l - 1] / F.RX[4]);
    F.RX[3] = F.RX[4];
    F.SX[3][1] = F.SX[2][1];
    for (int l = 1; l <= 3; ++l) F.SXY[2][l] = F.SXY[1][l];
    vc = 2;
  } else if (IX == LX + 1) {
    // Mirror image of the left side, with the width of the last but one interval. The origin is
    // now the last grid line itself, so XC and ZC are read from the grid rather than stepped to.
    const float wa = F.RX[2] * ((3.0f * F.RX[3]) + F.RX[2]);
    const float wb = ((2.0f * F.RX[3]) * (F.RX[3] - F.RX[2])) + wa;
    for (int r = 2; r <= 3; ++r) {
      F.PX[4][r] = ((wa * F.SX[4][r - 1]) + (wb * F.SX[5][r - 1])) / (wa + wb);
      F.PY[4][r] = extend(F.PY[3][r], F.PY[2][r]);
      F.PXY[4][r] = extend(F.PXY[3][r], F.PXY[2][r]);
      for (auto* p : P) {
        p[2][r] = p[3][r];
        p[3][r] = p[4][r];
      }
    }
    F.XC = X[LX - 1];
    F.ZC = Zg[(LX - 1) + (j - 2) * LX];
    for (int l = 1; l <= 5; ++l) F.SY[1][l] = F.SY[2][l];
    F.RX[3] = F.RX[2];
    F.SX[3][1] = F.SX[4][1];
    for (int l = 1; l <= 3; ++l) F.SXY[2][l] = F.SXY[3][l];
    vc = 3;
  }
  int vr = 0;
  // Runs on the frame as the x step left it, so beyond a corner the slopes and ZC used here
  // already belong to the virtual column.
  if (IY == 1) {
    const float wa = F.RY[4] * ((3.0f * F.RY[3]) + F.RY[4]);
    const float wb = ((2.0f * F.RY[3]) * (F.RY[3] - F.RY[4])) + wa;
    for (int c = 2; c <= 3; ++c) {
      // The virtual column has no y slopes of its own to blend. Its entry at the new row is a
      // placeholder that the corner formula at the end replaces.
      if (c != vc) {
        F.PY[c][1] = ((wb * F.SY[c - 1][1]) + (wa * F.SY[c - 1][2])) / (wb + wa);
        F.PX[c][1] = extend(F.PX[c][2], F.PX[c][3]);
        F.PXY[c][1] = extend(F.PXY[c][2], F.PXY[c][3]);
      }
      for (auto* p : P) {
        p[c][3] = p[c][2];
        p[c][2] = p[c][1];
      }
    }
    F.YC = F.YC - (1.0f / F.RY[4]);
    F.ZC = F.ZC - (F.SY[1][2] / F.RY[4]);
    F.SX[3][1] = F.SX[3][1] - (F.SXY[2][1] / F.RY[4]);
    F.SY[1][3] = F.SY[1][2];
    F.SXY[2][2] = F.SXY[2][1];
    F.RY[3] = F.RY[4];
    vr = 2;
  } else if (IY == LY + 1) {
    const float wa = F.RY[2] * ((3.0f * F.RY[3]) + F.RY[2]);
    const float wb = ((2.0f * F.RY[3]) * (F.RY[3] - F.RY[2])) + wa;
    for (int c = 2; c <= 3; ++c) {
      if (c != vc) {
        F.PY[c][4] = ((wa * F.SY[c - 1][4]) + (wb * F.SY[c - 1][5])) / (wa + wb);
        F.PX[c][4] = extend(F.PX[c][3], F.PX[c][2]);
        F.PXY[c][4] = extend(F.PXY[c][3], F.PXY[c][2]);
      }
      for (auto* p : P) {
        p[c][2] = p[c][3];
        p[c][3] = p[c][4];
      }
    }
    F.YC = Y[LY - 1];
    // ZC and the edge slope climb one real cell height, so both lines must run before SY[1][3],
    // SXY[2][2] and RY[3] are replaced by the virtual cell's. ZC cannot be reread from the grid,
    // since it may stand on a virtual column.
    F.ZC = F.ZC + (F.SY[1][3] / F.RY[3]);
    F.SX[3][1] = F.SX[3][1] + (F.SXY[2][2] / F.RY[3]);
    F.SY[1][3] = F.SY[1][4];
    F.SXY[2][2] = F.SXY[2][3];
    F.RY[3] = F.RY[2];
    vr = 3;
  }
  if (vc != 0 && vr != 0) {
    // The node beyond both borders is the sum of its two neighbours less the node diagonally
    // opposite. With vc = 2 and vr = 3 that is p[3][3] + p[2][2] - p[3][2].
    for (auto* p : P) p[vc][vr] = (p[5 - vc][vr] + p[vc][5 - vr]) - p[5 - vc][5 - vr];
  }
}

// Evaluates one point with no state from any other: locate, build the frame, extend it if needed,
// form the cubic coefficients, evaluate.
float ref_point(int LX, int LY, const float* X, const float* Y, const float* Z, float u, float v) {
  const int IX = ref_cell(u, X, LX);
  const int IY = ref_cell(v, Y, LY);
  // A point beyond a border borrows the nearest real cell, whose frame ref_extend then converts.
  const int i = IX < 2 ? 2 : (IX > LX ? LX : IX);
  const int j = IY < 2 ? 2 : (IY > LY ? LY : IY);
  RefFrame F{};  // entries a cell does not form stay 0 and are never read
  ref_frame(F, X, Y, Z, LX, LY, i, j);
  if (IX == 1 || IX == LX + 1 || IY == 1 || IY == LY + 1) ref_extend(F, IX, IY, LX, LY, X, Y, Z, j);
  const float z0 = F.ZC, sx = F.SX[3][1], sy = F.SY[1][3], sxy = F.SXY[2][2];
  const float rx = F.RX[3], ry = F.RY[3];
  const float px00 = F.PX[2][2], px10 = F.PX[3][2], px01 = F.PX[2][3], px11 = F.PX[3][3];
  const float py00 = F.PY[2][2], py10 = F.PY[3][2], py01 = F.PY[2][3], py11 = F.PY[3][3];
  const float q00 = F.PXY[2][2], q10 = F.PXY[3][2], q01 = F.PXY[2][3], q11 = F.PXY[3][3];
  const float dxl = (px01 - px00) * ry, dxr = (px11 - px10) * ry;
  const float dyb = (py10 - py00) * rx, dyt = (py11 - py01) * rx;
  const float ta = ((sxy - dxl) - dyb) + q00, tb = ((dxr - dxl) - q10) + q00;
  const float tc = ((dyt - dyb) - q01) + q00, td = ((q11 - q10) - q01) + q00;
  const float te = ((ta + ta) - tb) - tc;
  const float rx2 = rx * rx, ry2 = ry * ry;
  // C[p][q] multiplies du^p dv^q. In the first row ry = 1, sy = 3, py00 = 1 and py01 = 5 give 1, 2
  // and 0, which rise by 3 over the cell as the slope demands. The parentheses fix the order of
  // rounding, so an algebraically equal form could change the last bit.
  const float C[4][4] = {
      {z0, py00, (((2.0f * (sy - py00)) + sy) - py01) * ry, (((-(2.0f * sy)) + py01) + py00) * ry2},
      {px00, q00, (((2.0f * (dxl - q00)) + dxl) - q01) * ry, (((-(2.0f * dxl)) + q01) + q00) * ry2},
      {(((2.0f * (sx - px00)) + sx) - px10) * rx, (((2.0f * (dyb - q00)) + dyb) - q10) * rx,
       (((3.0f * (ta + te)) + td) * rx) * ry, ((((-(3.0f * te)) - tb) - td) * rx) * ry2},
      {(((-(2.0f * sx)) + px10) + px00) * rx2, (((-(2.0f * dyb)) + q10) + q00) * rx2,
       ((((-(3.0f * te)) - tc) - td) * ry) * rx2, (((td + te) + te) * rx2) * ry2},
  };
  const float dv = v - F.YC;
  float Qp[4];
  for (int p = 0; p < 4; ++p) Qp[p] = C[p][0] + (dv * (C[p][1] + (dv * (C[p][2] + (dv * C[p][3])))));
  const float du = u - F.XC;
  return Qp[0] + (du * (Qp[1] + (du * (Qp[2] + (du * Qp[3])))));
}

// --- comparison ------------------------------------------------------------

uint32_t bits(float x) {
  // Comparing bits separates 0 from -0, which compare equal as floats, and lets identical NaNs
  // match, which as floats never do.
  uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Borrows its arrays, which must outlive it. Z holds LX * LY values with the x index fastest.
struct Grid {
  int LX;
  int LY;
  const float* X;
  const float* Y;
  const float* Z;
};

// Runs ITPLBV on the points in one call and checks every result's bits
// against the reference; returns the number of points that differ.
int mismatches(const Grid& g, const std::vector<float>& U, const std::vector<float>& V) {
  // The filler makes a point that ITPLBV never wrote, or a whole call it rejected, show up as a
  // mismatch.
  std::vector<float> W(U.size(), -12345.0f);
  const int16_t iu = 1;
  const auto lx = static_cast<int16_t>(g.LX);
  const auto ly = static_cast<int16_t>(g.LY);
  const auto n = static_cast<int16_t>(U.size());
  ITPLBV(iu, lx, ly, g.X, g.Y, g.Z, n, U.data(), V.data(), W.data());
  int bad = 0;
  for (size_t k = 0; k < U.size(); ++k) {
    const float expected = ref_point(g.LX, g.LY, g.X, g.Y, g.Z, U[k], V[k]);
    if (bits(W[k]) != bits(expected)) {
      // Only the first five differences are printed, but all are counted.
      if (++bad <= 5) {
        ADD_FAILURE() << "point " << k << " (" << U[k] << ", " << V[k] << "): " << W[k]
                      << " against " << expected;
      }
    }
  }
  return bad;
}

struct Lcg {
  uint32_t state;
  float operator()(float lo, float hi) {
    // Dropping the low 8 bits leaves 24, which a float holds exactly; division by 2^24 then gives
    // a fraction below 1. A fixed seed repeats the same points on every run.
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
  }
};

// HAATs below, on and between the height lines, and above the last one.
const float HEIGHTS[] = {-50.0f, 0.0f, 20.0f, 30.0f, 30.47f, 30.48f, 45.0f,  60.96f, 100.0f,
                         150.0f, 299.0f, 304.8f, 457.2f, 600.0f, 914.4f, 1000.0f, 1219.2f, 1369.0f,
                         1500.0f, 1523.9f, 1524.0f, 1550.0f, 1600.0f, 2500.0f};

TEST(ItplbvDifferential, CurveGridSweepsAsTheEvaluatorMakesThem) {
  const Grid grids[] = {
      {25, 13, DIST25, HAAT13, WORKING_GRID_IMAGE.LOWVHF_FM_F5050},
      {30, 13, DIST30, HAAT13, WORKING_GRID_IMAGE.LOWVHF_FM_F5010},
      {25, 13, DIST25, HAAT13, WORKING_GRID_IMAGE.HIGHVHF_F5050},
      {30, 13, DIST30, HAAT13, WORKING_GRID_IMAGE.HIGHVHF_F5010},
      {25, 13, DIST25, HAAT13, WORKING_GRID_IMAGE.UHF_F5050},
      {30, 13, DIST30, HAAT13, WORKING_GRID_IMAGE.UHF_F5010},
  };
  for (const Grid& g : grids) {
    for (float v : HEIGHTS) {
      // Windows of 201 samples 0.5 km apart from 1.5 and 15 km on, as far
      // as 600 km, forwards and backwards, and the points of each window
      // one call at a time from its end.
      for (float origin = 1.5f; origin < 600.0f; origin += 50.0f) {
        for (float start : {origin, origin + 13.5f}) {
          std::vector<float> U(201), V(201, v);
          for (int k = 0; k < 201; ++k) U[k] = start + (static_cast<float>(k) * 0.5f);
          ASSERT_EQ(mismatches(g, U, V), 0) << "v " << v << " from " << start;
          const std::vector<float> ru(U.rbegin(), U.rend());
          ASSERT_EQ(mismatches(g, ru, V), 0) << "v " << v << " backwards from " << start;
          // The last 51 points again as their own call, so the first cell is found without the 150
          // points that led up to it.
          ASSERT_EQ(mismatches(g, {U.begin() + 150, U.end()}, {V.begin() + 150, V.end()}), 0);
        }
      }
    }
  }
}

TEST(ItplbvDifferential, CurveGridScatteredPointsAndGridLines) {
  const Grid g{25, 13, DIST25, HAAT13, WORKING_GRID_IMAGE.LOWVHF_FM_F5050};
  Lcg next{7};
  for (int call = 0; call < 200; ++call) {
    std::vector<float> U, V;
    for (int k = 0; k < 150; ++k) {
      U.push_back(next(-40.0f, 650.0f));
      V.push_back(next(-100.0f, 2000.0f));
    }
    ASSERT_EQ(mismatches(g, U, V), 0) << "call " << call;
  }
  // Sorted in v at one u, and every node with its neighbours in x.
  std::vector<float> U, V;
  for (int k = 0; k < 300; ++k) {
    U.push_back(40.0f);
    V.push_back(-50.0f + static_cast<float>(k) * 6.0f);
  }
  for (int l = 0; l < 13; ++l) {
    for (int m = 0; m < 25; ++m) {
      // The float just below a line belongs to the left cell and the line itself to the right one,
      // so these neighbours catch a comparison that is off by equality.
      for (float u : {std::nextafter(DIST25[m], -INF), DIST25[m], std::nextafter(DIST25[m], INF)}) {
        U.push_back(u);
        V.push_back(HAAT13[l]);
      }
    }
  }
  ASSERT_EQ(mismatches(g, {U.begin(), U.begin() + 300}, {V.begin(), V.begin() + 300}), 0);
  ASSERT_EQ(mismatches(g, {U.begin() + 300, U.end()}, {V.begin() + 300, V.end()}), 0);
}

// Small grids, where every cell is a border cell and the linear
// continuations of the slopes meet: points inside, on every line, beyond
// every side and corner, swept along x, along y and scattered.
TEST(ItplbvDifferential, SmallGridsInsideAndBeyondEverySideAndCorner) {
  Lcg next{99};
  for (int lx = 2; lx <= 5; ++lx) {
    for (int ly = 2; ly <= 5; ++ly) {
      for (int shape = 0; shape < 6; ++shape) {
        SCOPED_TRACE(testing::Message() << "LX " << lx << " LY " << ly << " shape " << shape);
        std::vector<float> X, Y, Z;
        float x = next(-3.0f, 3.0f);
        // Steps of at least 0.1 keep the lines strictly increasing, as the argument checks of
        // ITPLBV require.
        for (int i = 0; i < lx; ++i, x += next(0.1f, 3.0f)) X.push_back(x);
        float y = next(-3.0f, 3.0f);
        for (int j = 0; j < ly; ++j, y += next(0.1f, 3.0f)) Y.push_back(y);
        for (int j = 0; j < ly; ++j) {
          for (int i = 0; i < lx; ++i) {
            // A plane (zero slope differences: the 0.5 weights), data
            // independent of y, and curved data.
            Z.push_back(shape == 0   ? static_cast<float>(i - 2 * j)
                        : shape == 1 ? static_cast<float>(i * i)
                                     : next(-10.0f, 10.0f));
          }
        }
        const Grid g{lx, ly, X.data(), Y.data(), Z.data()};
        const float x0 = X.front() - 4.0f, x1 = X.back() + 4.0f;
        const float y0 = Y.front() - 4.0f, y1 = Y.back() + 4.0f;
        std::vector<float> lines_y = Y;
        for (int r = 0; r <= 8; ++r) lines_y.push_back(y0 + (y1 - y0) * static_cast<float>(r) / 8.0f);
        for (float v : lines_y) {
          std::vector<float> U, V;
          for (int k = 0; k < 90; ++k) {
            U.push_back(x0 + (x1 - x0) * static_cast<float>(k) / 89.0f);
            V.push_back(v);
          }
          // The exact grid lines follow the sweep, so the run of points jumps back from the far
          // right to the first line within one call.
          U.insert(U.end(), X.begin(), X.end());
          V.resize(U.size(), v);
          ASSERT_EQ(mismatches(g, U, V), 0) << "v " << v;
        }
        for (float u : {x0, X.front(), (X.front() + X.back()) / 2.0f, X.back(), x1}) {
          std::vector<float> U, V;
          for (int k = 0; k < 60; ++k) {
            U.push_back(u);
            V.push_back(y0 + (y1 - y0) * static_cast<float>(k) / 59.0f);
          }
          ASSERT_EQ(mismatches(g, U, V), 0) << "u " << u;
        }
        std::vector<float> U, V;
        for (int k = 0; k < 200; ++k) {
          U.push_back(next(x0, x1));
          V.push_back(next(y0, y1));
        }
        ASSERT_EQ(mismatches(g, U, V), 0) << "scattered";
      }
    }
  }
}

// --- the distance search -------------------------------------------------

struct Search {
  float distance;
  int16_t status;
};

// TVFMFS under SWITCH 2 as written: every window evaluated whole, over the
// grid the channel group and curve choose (ITPLBV itself is checked above).
Search reference_search(float erp, float haat, int16_t channel, int16_t curve, float field,
                        float distance_in) {
  const bool low = (channel >= 2 && channel <= 6) || (channel >= 200 && channel <= 300);
  const bool high = channel >= 7 && channel <= 13;
  Search r{distance_in, 0};
  // Power in decibels is added to each curve value: an ERP of 1 adds 0 and 100 adds 20.
  const float dbk = 10.0f * std::log10(erp);
  float h = haat;
  if (haat < 30.0f) h = 30.0f, r.status = 7;
  if (haat > 1600.0f) h = 1600.0f, r.status = 8;
  float U[201], V[201], W[201];
  for (float& v : V) v = h;
  // A nonzero curve starts on the F5010 grid and falls back to F5050 when the field is already
  // reached at its first sample; curve 0 has no further fallback.
  for (int16_t c = curve;; c = 0) {
    const float origin = c == 0 ? 1.5f : 15.0f;
    const float limit = c == 0 ? 300.0f : 500.0f;
    const WorkingGrids& G = WORKING_GRID_IMAGE;
    const float* Z = c == 0 ? (low ? G.LOWVHF_FM_F5050 : high ? G.HIGHVHF_F5050 : G.UHF_F5050)
                            : (low ? G.LOWVHF_FM_F5010 : high ? G.HIGHVHF_F5010 : G.UHF_F5010);
    const int16_t lx = c == 0 ? 25 : 30;
    for (int k = 0; k < 201; ++k) U[k] = origin + (static_cast<float>(k) * 0.5f);
    for (;;) {
      const int16_t iu = 1, ly = 13, n = 201;
      ITPLBV(iu, lx, ly, c == 0 ? DIST25 : DIST30, HAAT13, Z, n, U, V, W);
      for (float& w : W) w = w + dbk;
      if (field >= W[0]) break;  // to F(50,50), or free space (not compared here)
      if (field < W[200]) {
        // A window spans 100 km, so the next one starts on the last sample of this one. For curve
        // 0 the starts are 1.5, 101.5 and 201.5; 301.5 is past the limit and ends the search with
        // status 2.
        for (float& u : U) u = u + 100.0f;
        if (U[0] < limit) continue;
        return {0.0f, 2};
      }
      for (int k = 1; k < 201; ++k) {
        // The first falling pair that encloses the field decides, and the strict right side rules
        // out a zero divisor. Field 60 between 62 at 10 km and 58 at 10.5 km gives 10.25.
        if (W[k - 1] >= field && field > W[k]) {
          r.distance = (((field - W[k - 1]) / (W[k] - W[k - 1])) * (U[k] - U[k - 1])) + U[k - 1];
          // The last window reaches past the limit (301.5 against 300), so a crossing can still
          // lie beyond it; status 2 then replaces a 7 or 8 from the height clamp.
          if (r.distance > limit) r.status = 2;
          return r;
        }
      }
      return r;  // the logic error: result left as it stood
    }
    if (c == 0) return {-1.0f, 1};
  }
}

TEST(TvfmfsDifferential, DistanceSearchFormsOnlyTheSamplesItReadsAndFindsTheSameDistance) {
  int compared = 0;
  for (int16_t channel : {265, 3, 10, 40}) {
    for (int16_t curve = 0; curve <= 1; ++curve) {
      for (float haat : HEIGHTS) {
        for (float field : {-12.0f, 10.0f, 34.0f, 40.0f, 54.0f, 60.0f, 64.0f, 70.0f, 80.0f, 94.0f}) {
          for (float erp = 0.001f; erp < 3000.0f; erp *= 2.3f) {
            const Search expected = reference_search(erp, haat, channel, curve, field, -5.0f);
            if (expected.status == 1) continue;  // free space: no window decides
            float f = field;
            // Starts at the same -5 the reference was given, so a search that leaves the distance
            // alone still compares equal. The reference never returns status -1, so a status left
            // unset fails.
            float distance = -5.0f;
            int16_t status = -1;
            const int16_t switch_value = 2;
            TVFMFS(erp, haat, channel, f, distance, switch_value, curve, status);
            ASSERT_EQ(bits(distance), bits(expected.distance))
                << "channel " << channel << " curve " << curve << " HAAT " << haat << " field "
                << field << " ERP " << erp << ": " << distance << " against " << expected.distance;
            ASSERT_EQ(status, expected.status);
            ++compared;
          }
        }
      }
    }
  }
  // Guards against the free-space skip emptying the test: the loops make 34560 combinations, and
  // more than 10000 must really have been compared.
  EXPECT_GT(compared, 10000);
}

}  // namespace
}  // namespace zamborix
