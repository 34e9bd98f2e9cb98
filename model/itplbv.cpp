// ITPLBV: bicubic surface over a rectangular grid (Akima's bivariate
// interpolation), with the extension beyond the grid in extrapolation.cpp.
//
// Every quantity is a float and the parentheses give the order of
// evaluation; a slope is always a difference times a reciprocal width.
#include "model/itplbv.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "console/record_output.h"
#include "model/cell_frame.h"
#include "model/cell_location.h"
#include "model/extrapolation.h"

namespace zamborix {

namespace {

// The polynomial in use: C[p][q] multiplies du^p * dv^q, du = u - XC,
// dv = v - YC.
struct CellPolynomial {
  float XC;
  float YC;
  float C[4][4];
};

// Working storage of the routine; rebuilt for every cell, nothing in it
// carries from one call to the next.
CellFrame FRAME;
CellPolynomial POLYNOMIAL;

void WRITE_SUMMARY(int16_t LX, int16_t LY, int16_t N) {
  WRITE_RECORD(
      "( 7H   LX =, I6, 10X, 4HLY =, I6, 10X, 3HN =, I7 /        15H ERROR DETECTED, "
      "20HIN ROUTINE    ITPLBV )",
      {LX, LY, N});
}

// The console is the one output unit of this program; messages meant for
// any unit IU are written there.
bool ARGUMENTS_PASS(int16_t LX, int16_t LY, const float* X, const float* Y, int16_t N) {
  if (LX < 2) {
    WRITE_RECORD("( 1X / 22H       LX = 1 OR LESS. / )");
    WRITE_SUMMARY(LX, LY, N);
    return false;
  }
  if (LY < 2) {
    WRITE_RECORD("( 1X / 22H       LY = 1 OR LESS. / )");
    WRITE_SUMMARY(LX, LY, N);
    return false;
  }
  if (N < 1) {
    WRITE_RECORD("( 1X / 21H       N = 0 OR LESS. / )");
    WRITE_SUMMARY(LX, LY, N);
    return false;
  }
  // A step that is neither downward-negative nor zero (positive or NaN)
  // is out of sequence: the cell location needs strictly increasing lines.
  for (int k = 2; k <= LX; ++k) {
    const float step = X[k - 2] - X[k - 1];
    if (step < 0.0f) continue;
    if (step == 0.0f) {
      WRITE_RECORD("( 1X / 26H       IDENTICAL X VALUES. / )");
    } else {
      WRITE_RECORD("( 1X / 32H       X VALUES OUT OF SEQUENCE. / )");
    }
    WRITE_RECORD("( 7H   IX =, I6, 10X, 7HX(IX) =, E12.3 )",
                 {static_cast<int16_t>(k), X[k - 1]});
    WRITE_SUMMARY(LX, LY, N);
    return false;
  }
  for (int k = 2; k <= LY; ++k) {
    const float step = Y[k - 2] - Y[k - 1];
    if (step < 0.0f) continue;
    if (step == 0.0f) {
      WRITE_RECORD("( 1X / 26H       IDENTICAL Y VALUES. / )");
    } else {
      WRITE_RECORD("( 1X / 32H       Y VALUES OUT OF SEQUENCE. / )");
    }
    WRITE_RECORD("( 7H   IY =, I6, 10X, 7HY(IY) =, E12.3 )",
                 {static_cast<int16_t>(k), Y[k - 1]});
    WRITE_SUMMARY(LX, LY, N);
    return false;
  }
  return true;
}

// The frame of grid cell (i, j), 2 <= i <= LX, 2 <= j <= LY: slopes of the
// five intervals around it in each direction (virtual ones continued
// linearly), cross differences, and the corner derivative estimates.
void BUILD_FRAME(CellFrame& F, const float* X, const float* Y, const float* Z, int LX, int LY,
                 int i, int j) {
  // The cell itself.
  F.XC = X[i - 2];
  F.RX[3] = 1.0f / (X[i - 1] - X[i - 2]);
  F.YC = Y[j - 2];
  F.RY[3] = 1.0f / (Y[j - 1] - Y[j - 2]);
  F.ZC = GRID_VALUE(Z, LX, i - 1, j - 1);
  F.SX[3][1] = (GRID_VALUE(Z, LX, i, j - 1) - GRID_VALUE(Z, LX, i - 1, j - 1)) * F.RX[3];
  F.SX[3][2] = (GRID_VALUE(Z, LX, i, j) - GRID_VALUE(Z, LX, i - 1, j)) * F.RX[3];
  F.SY[1][3] = (GRID_VALUE(Z, LX, i - 1, j) - GRID_VALUE(Z, LX, i - 1, j - 1)) * F.RY[3];
  F.SY[2][3] = (GRID_VALUE(Z, LX, i, j) - GRID_VALUE(Z, LX, i, j - 1)) * F.RY[3];
  F.SXY[2][2] = (F.SY[2][3] - F.SY[1][3]) * F.RX[3];

  // x-slopes of the frame on grid rows R = j-1 (s = 1) and j (s = 2).
  for (int s = 1; s <= 2; ++s) {
    const int R = j - 2 + s;
    if (LX == 2) {
      F.SX[2][s] = F.SX[3][s];
      F.SX[4][s] = EXTEND_LINEARLY(F.SX[3][s], F.SX[2][s]);
      continue;
    }
    if (i > 2) {
      F.RX[2] = 1.0f / (X[i - 2] - X[i - 3]);
      F.SX[2][s] = (GRID_VALUE(Z, LX, i - 1, R) - GRID_VALUE(Z, LX, i - 2, R)) * F.RX[2];
    }
    if (i < LX) {
      F.RX[4] = 1.0f / (X[i] - X[i - 1]);
      F.SX[4][s] = (GRID_VALUE(Z, LX, i + 1, R) - GRID_VALUE(Z, LX, i, R)) * F.RX[4];
    }
    if (i == 2) F.SX[2][s] = EXTEND_LINEARLY(F.SX[3][s], F.SX[4][s]);
    if (i == LX) F.SX[4][s] = EXTEND_LINEARLY(F.SX[3][s], F.SX[2][s]);
  }
  F.SXY[1][2] = (F.SX[2][2] - F.SX[2][1]) * F.RY[3];
  F.SXY[3][2] = (F.SX[4][2] - F.SX[4][1]) * F.RY[3];
  for (int s = 1; s <= 2; ++s) {
    const int R = j - 2 + s;
    if (i > 3) {
      F.RX[1] = 1.0f / (X[i - 3] - X[i - 4]);
      F.SX[1][s] = (GRID_VALUE(Z, LX, i - 2, R) - GRID_VALUE(Z, LX, i - 3, R)) * F.RX[1];
    } else {
      F.SX[1][s] = EXTEND_LINEARLY(F.SX[2][s], F.SX[3][s]);
    }
  }
  for (int s = 1; s <= 2; ++s) {
    const int R = j - 2 + s;
    if (i < LX - 1) {
      F.RX[5] = 1.0f / (X[i + 1] - X[i]);
      F.SX[5][s] = (GRID_VALUE(Z, LX, i + 2, R) - GRID_VALUE(Z, LX, i + 1, R)) * F.RX[5];
    } else {
      F.SX[5][s] = EXTEND_LINEARLY(F.SX[4][s], F.SX[3][s]);
    }
  }

  // y-slopes of the frame on grid columns Q = i-1 (c = 1) and i (c = 2).
  for (int c = 1; c <= 2; ++c) {
    const int Q = i - 2 + c;
    if (LY == 2) {
      F.SY[c][2] = F.SY[c][3];
      F.SY[c][4] = EXTEND_LINEARLY(F.SY[c][3], F.SY[c][2]);
      continue;
    }
    if (j > 2) {
      F.RY[2] = 1.0f / (Y[j - 2] - Y[j - 3]);
      F.SY[c][2] = (GRID_VALUE(Z, LX, Q, j - 1) - GRID_VALUE(Z, LX, Q, j - 2)) * F.RY[2];
    }
    if (j < LY) {
      F.RY[4] = 1.0f / (Y[j] - Y[j - 1]);
      F.SY[c][4] = (GRID_VALUE(Z, LX, Q, j + 1) - GRID_VALUE(Z, LX, Q, j)) * F.RY[4];
    }
    if (j == 2) F.SY[c][2] = EXTEND_LINEARLY(F.SY[c][3], F.SY[c][4]);
    if (j == LY) F.SY[c][4] = EXTEND_LINEARLY(F.SY[c][3], F.SY[c][2]);
  }
  F.SXY[2][1] = (F.SY[2][2] - F.SY[1][2]) * F.RX[3];
  F.SXY[2][3] = (F.SY[2][4] - F.SY[1][4]) * F.RX[3];
  for (int c = 1; c <= 2; ++c) {
    const int Q = i - 2 + c;
    if (j > 3) {
      F.RY[1] = 1.0f / (Y[j - 3] - Y[j - 4]);
      F.SY[c][1] = (GRID_VALUE(Z, LX, Q, j - 2) - GRID_VALUE(Z, LX, Q, j - 3)) * F.RY[1];
    } else {
      F.SY[c][1] = EXTEND_LINEARLY(F.SY[c][2], F.SY[c][3]);
    }
  }
  for (int c = 1; c <= 2; ++c) {
    const int Q = i - 2 + c;
    if (j < LY - 1) {
      F.RY[5] = 1.0f / (Y[j + 1] - Y[j]);
      F.SY[c][5] = (GRID_VALUE(Z, LX, Q, j + 2) - GRID_VALUE(Z, LX, Q, j + 1)) * F.RY[5];
    } else {
      F.SY[c][5] = EXTEND_LINEARLY(F.SY[c][4], F.SY[c][3]);
    }
  }

  // The outer cross differences, first rule that applies.
  if (LX == 2) {
    F.SXY[1][1] = F.SXY[2][1];
    F.SXY[3][1] = F.SXY[2][1];
    F.SXY[1][3] = F.SXY[2][3];
    F.SXY[3][3] = F.SXY[2][3];
  } else if (LY == 2) {
    F.SXY[1][1] = F.SXY[1][2];
    F.SXY[1][3] = F.SXY[1][2];
    F.SXY[3][1] = F.SXY[3][2];
    F.SXY[3][3] = F.SXY[3][2];
  } else {
    if (i < LX) {
      if (j > 2) {
        F.SXY[3][1] =
            (((GRID_VALUE(Z, LX, i + 1, j - 1) - GRID_VALUE(Z, LX, i + 1, j - 2)) * F.RY[2]) -
             F.SY[2][2]) *
            F.RX[4];
      }
      if (j < LY) {
        F.SXY[3][3] =
            (((GRID_VALUE(Z, LX, i + 1, j + 1) - GRID_VALUE(Z, LX, i + 1, j)) * F.RY[4]) -
             F.SY[2][4]) *
            F.RX[4];
      }
      if (j == 2) F.SXY[3][1] = EXTEND_LINEARLY(F.SXY[3][2], F.SXY[3][3]);
      if (j == LY) F.SXY[3][3] = EXTEND_LINEARLY(F.SXY[3][2], F.SXY[3][1]);
    }
    if (i > 2) {
      if (j > 2) {
        F.SXY[1][1] =
            (F.SY[1][2] -
             ((GRID_VALUE(Z, LX, i - 2, j - 1) - GRID_VALUE(Z, LX, i - 2, j - 2)) * F.RY[2])) *
            F.RX[2];
      }
      if (j < LY) {
        F.SXY[1][3] =
            (F.SY[1][4] -
             ((GRID_VALUE(Z, LX, i - 2, j + 1) - GRID_VALUE(Z, LX, i - 2, j)) * F.RY[4])) *
            F.RX[2];
      }
      if (j == 2) F.SXY[1][1] = EXTEND_LINEARLY(F.SXY[1][2], F.SXY[1][3]);
      if (j == LY) F.SXY[1][3] = EXTEND_LINEARLY(F.SXY[1][2], F.SXY[1][1]);
    }
    if (i == 2) {
      F.SXY[1][1] = EXTEND_LINEARLY(F.SXY[2][1], F.SXY[3][1]);
      F.SXY[1][3] = EXTEND_LINEARLY(F.SXY[2][3], F.SXY[3][3]);
    }
    if (i == LX) {
      F.SXY[3][1] = EXTEND_LINEARLY(F.SXY[2][1], F.SXY[1][1]);
      F.SXY[3][3] = EXTEND_LINEARLY(F.SXY[2][3], F.SXY[1][3]);
    }
  }

  // Akima's estimates at the four corners: the slope on each side of a
  // node is weighted by how much the slopes on the other side differ.
  for (int c = 2; c <= 3; ++c) {
    for (int r = 2; r <= 3; ++r) {
      const int s = r - 1;
      const int cy = c - 1;
      const float ea = fabsf(F.SX[c + 2][s] - F.SX[c + 1][s]);
      const float eb = fabsf(F.SX[c][s] - F.SX[c - 1][s]);
      const float e = ea + eb;
      float wa = 0.5f;
      float wb = 0.5f;
      if (!(e < 1.0E-7f)) {
        wa = ea / e;
        wb = eb / e;
      }
      F.PX[c][r] = (wa * F.SX[c][s]) + (wb * F.SX[c + 1][s]);
      const float fa = fabsf(F.SY[cy][r + 2] - F.SY[cy][r + 1]);
      const float fb = fabsf(F.SY[cy][r] - F.SY[cy][r - 1]);
      const float f = fa + fb;
      float wc = 0.5f;
      float wd = 0.5f;
      if (!(f < 1.0E-7f)) {
        wc = fa / f;
        wd = fb / f;
      }
      F.PY[c][r] = (wc * F.SY[cy][r]) + (wd * F.SY[cy][r + 1]);
      F.PXY[c][r] = (wc * ((wa * F.SXY[c - 1][r - 1]) + (wb * F.SXY[c][r - 1]))) +
                    (wd * ((wa * F.SXY[c - 1][r]) + (wb * F.SXY[c][r])));
    }
  }
}

// The bicubic of the (possibly virtual) cell described by the frame.
void FORM_COEFFICIENTS(const CellFrame& F, CellPolynomial& P) {
  const float z0 = F.ZC;
  const float sx = F.SX[3][1];
  const float sy = F.SY[1][3];
  const float sxy = F.SXY[2][2];
  const float rx = F.RX[3];
  const float ry = F.RY[3];
  const float px00 = F.PX[2][2];
  const float px10 = F.PX[3][2];
  const float px01 = F.PX[2][3];
  const float px11 = F.PX[3][3];
  const float py00 = F.PY[2][2];
  const float py10 = F.PY[3][2];
  const float py01 = F.PY[2][3];
  const float py11 = F.PY[3][3];
  const float pxy00 = F.PXY[2][2];
  const float pxy10 = F.PXY[3][2];
  const float pxy01 = F.PXY[2][3];
  const float pxy11 = F.PXY[3][3];

  const float dxl = (px01 - px00) * ry;
  const float dxr = (px11 - px10) * ry;
  const float dyb = (py10 - py00) * rx;
  const float dyt = (py11 - py01) * rx;
  const float ta = ((sxy - dxl) - dyb) + pxy00;
  const float tb = ((dxr - dxl) - pxy10) + pxy00;
  const float tc = ((dyt - dyb) - pxy01) + pxy00;
  const float td = ((pxy11 - pxy10) - pxy01) + pxy00;
  const float te = ((ta + ta) - tb) - tc;
  const float rx2 = rx * rx;
  const float ry2 = ry * ry;

  P.XC = F.XC;
  P.YC = F.YC;
  P.C[0][0] = z0;
  P.C[0][1] = py00;
  P.C[0][2] = (((2.0f * (sy - py00)) + sy) - py01) * ry;
  P.C[0][3] = (((-(2.0f * sy)) + py01) + py00) * ry2;
  P.C[1][0] = px00;
  P.C[1][1] = pxy00;
  P.C[1][2] = (((2.0f * (dxl - pxy00)) + dxl) - pxy01) * ry;
  P.C[1][3] = (((-(2.0f * dxl)) + pxy01) + pxy00) * ry2;
  P.C[2][0] = (((2.0f * (sx - px00)) + sx) - px10) * rx;
  P.C[2][1] = (((2.0f * (dyb - pxy00)) + dyb) - pxy10) * rx;
  P.C[2][2] = (((3.0f * (ta + te)) + td) * rx) * ry;
  P.C[2][3] = ((((-(3.0f * te)) - tb) - td) * rx) * ry2;
  P.C[3][0] = (((-(2.0f * sx)) + px10) + px00) * rx2;
  P.C[3][1] = (((-(2.0f * dyb)) + pxy10) + pxy00) * rx2;
  P.C[3][2] = ((((-(3.0f * te)) - tc) - td) * ry) * rx2;
  P.C[3][3] = (((td + te) + te) * rx2) * ry2;
}

// The range of coordinates that LOCATE_CELL puts in cell `index` of an
// axis: [lo, hi). Cell 1 is open to -infinity and cell LX+1 to +infinity;
// with LX = 2 the one cell takes everything. An infinite coordinate at the
// open end, or a NaN, falls outside and takes the full location instead.
void CELL_RANGE(const float* X, int LX, int index, float& lo, float& hi) {
  constexpr float INFINITE = std::numeric_limits<float>::infinity();
  lo = (LX == 2 || index == 1) ? -INFINITE : X[index - 2];
  hi = (LX == 2 || index == LX + 1) ? INFINITE : X[index - 1];
}

// The v-part of the evaluation: Qp = Cp0 + dv*(Cp1 + dv*(Cp2 + dv*Cp3)).
void HEIGHT_TERMS(const CellPolynomial& P, float v, float (&Q)[4]) {
  const float dv = v - P.YC;
  for (int p = 0; p < 4; ++p) {
    Q[p] = P.C[p][0] + (dv * (P.C[p][1] + (dv * (P.C[p][2] + (dv * P.C[p][3])))));
  }
}

// The u-part: W = Q0 + du*(Q1 + du*(Q2 + du*Q3)).
inline float DISTANCE_TERMS(const float (&Q)[4], float XC, float u) {
  const float du = u - XC;
  return Q[0] + (du * (Q[1] + (du * (Q[2] + (du * Q[3])))));
}

inline uint32_t BITS_OF(float x) { return std::bit_cast<uint32_t>(x); }

}  // namespace

void ITPLBV(const int16_t& IU, const int16_t& LX, const int16_t& LY, const float* X,
            const float* Y, const float* Z, const int16_t& N, const float* U, const float* V,
            float* W) {
  (void)IU;  // the console is the program's only unit; see ARGUMENTS_PASS
  if (!ARGUMENTS_PASS(LX, LY, X, Y, N)) return;
  // Cell indices run to LX+1, so they are kept in int: LX may be 32767.
  const int lx = LX;
  const int ly = LY;
  const int n = N;
  int IXPREV = 0;
  int IYPREV = 0;
  // Coordinates of the cell in use: a point with xlo <= u < xhi and
  // ylo <= v < yhi is in that cell, exactly as LOCATE_CELL would place it.
  // Empty before the first point.
  float xlo = std::numeric_limits<float>::infinity();
  float xhi = -xlo;
  float ylo = xlo;
  float yhi = xhi;
  // The height terms of the polynomial in use for the height whose bits
  // are q_height; they depend on v alone, so a run of points at one height
  // (the evaluator's sweeps) forms them once per cell.
  float Q[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool q_valid = false;
  uint32_t q_height = 0;

  int k = 0;
  while (k < n) {
    const float u = U[k];
    const float v = V[k];
    if (!(u >= xlo && u < xhi && v >= ylo && v < yhi)) {
      // Starting from the previous cell finds the bisection's cell in a
      // step or two for a sorted sweep, and the same cell for any point.
      const int IX = LOCATE_CELL_NEAR(u, X, lx, IXPREV);
      const int IY = LOCATE_CELL_NEAR(v, Y, ly, IYPREV);
      if (IX != IXPREV || IY != IYPREV) {
        IXPREV = IX;
        IYPREV = IY;
        const int i = IX < 2 ? 2 : (IX > lx ? lx : IX);
        const int j = IY < 2 ? 2 : (IY > ly ? ly : IY);
        BUILD_FRAME(FRAME, X, Y, Z, lx, ly, i, j);
        if (IX == 1 || IX == lx + 1 || IY == 1 || IY == ly + 1) {
          EXTRAPOLATE_FRAME(FRAME, IX, IY, lx, ly, X, Y, Z, j);
        }
        FORM_COEFFICIENTS(FRAME, POLYNOMIAL);
        CELL_RANGE(X, lx, IX, xlo, xhi);
        CELL_RANGE(Y, ly, IY, ylo, yhi);
        q_valid = false;
      }
    }
    if (!q_valid || BITS_OF(v) != q_height) {
      HEIGHT_TERMS(POLYNOMIAL, v, Q);
      q_height = BITS_OF(v);
      q_valid = true;
    }
    const float XC = POLYNOMIAL.XC;
    W[k] = DISTANCE_TERMS(Q, XC, u);
    ++k;
    // The rest of the run in this cell at this height.
    while (k < n) {
      const float u_next = U[k];
      if (!(u_next >= xlo && u_next < xhi) || BITS_OF(V[k]) != q_height) break;
      W[k] = DISTANCE_TERMS(Q, XC, u_next);
      ++k;
    }
  }
}

}  // namespace zamborix
