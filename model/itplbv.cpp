// ITPLBV: bicubic surface over a rectangular grid (Akima's bivariate
// interpolation); the frame of a cell is built in cell_frame.cpp and the
// extension beyond the grid in extrapolation.cpp.
//
// Every quantity is a float and the parentheses give the order of
// evaluation; a slope is always a difference times a reciprocal width.
#include "model/itplbv.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "model/cell_frame.h"
#include "model/cell_location.h"
#include "model/extrapolation.h"

namespace zamborix {

namespace {

// The report of the first failed check; LX, LY and N are filled in by the
// caller of these helpers.
InterpolationReport failed(InterpolationFault fault, int16_t index = 0, float value = 0.0f) {
  InterpolationReport report;
  report.fault = fault;
  report.index = index;
  report.value = value;
  return report;
}

// A step that is neither downward-negative nor zero (positive or NaN) is
// out of sequence: the cell location needs strictly increasing lines.
InterpolationReport check_sequence(const float* A, int count, InterpolationFault identical,
                                   InterpolationFault out_of_sequence) {
  for (int k = 2; k <= count; ++k) {
    const float step = A[k - 2] - A[k - 1];
    if (step < 0.0f) continue;
    return failed(step == 0.0f ? identical : out_of_sequence, static_cast<int16_t>(k), A[k - 1]);
  }
  return {};
}

InterpolationReport check_arguments(int16_t LX, int16_t LY, const float* X, const float* Y,
                                    int16_t N) {
  if (LX < 2) return failed(InterpolationFault::LX_TOO_SMALL);
  if (LY < 2) return failed(InterpolationFault::LY_TOO_SMALL);
  if (N < 1) return failed(InterpolationFault::N_TOO_SMALL);
  const InterpolationReport x = check_sequence(X, LX, InterpolationFault::IDENTICAL_X,
                                               InterpolationFault::X_OUT_OF_SEQUENCE);
  if (x.fault != InterpolationFault::NONE) return x;
  return check_sequence(Y, LY, InterpolationFault::IDENTICAL_Y,
                        InterpolationFault::Y_OUT_OF_SEQUENCE);
}

// Everything of a frame that the extension beyond the grid reads or
// changes (all but the Akima weights), array by array: a few small copies
// of fixed size rather than one block move of the whole frame.
void copy_for_extension(const CellFrame& from, CellFrame& to) {
  std::memcpy(to.RX, from.RX, sizeof to.RX);
  std::memcpy(to.RY, from.RY, sizeof to.RY);
  std::memcpy(to.SX, from.SX, sizeof to.SX);
  std::memcpy(to.SY, from.SY, sizeof to.SY);
  std::memcpy(to.SXY, from.SXY, sizeof to.SXY);
  std::memcpy(to.PX, from.PX, sizeof to.PX);
  std::memcpy(to.PY, from.PY, sizeof to.PY);
  std::memcpy(to.PXY, from.PXY, sizeof to.PXY);
  to.XC = from.XC;
  to.YC = from.YC;
  to.ZC = from.ZC;
}

// The bicubic of the (possibly virtual) cell described by the frame.
void form_coefficients(const CellFrame& F, CellPolynomial& P) {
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

// The range of coordinates that locate_cell puts in cell `index` of an
// axis: [lo, hi). Cell 1 is open to -infinity and cell LX+1 to +infinity;
// with LX = 2 the one cell takes everything. An infinite coordinate at the
// open end, or a NaN, falls outside and takes the full location instead.
void cell_range(const float* X, int LX, int index, float& lo, float& hi) {
  constexpr float INFINITE = std::numeric_limits<float>::infinity();
  lo = (LX == 2 || index == 1) ? -INFINITE : X[index - 2];
  hi = (LX == 2 || index == LX + 1) ? INFINITE : X[index - 1];
}

// The v-part of the evaluation: Qp = Cp0 + dv*(Cp1 + dv*(Cp2 + dv*Cp3)).
void height_terms(const CellPolynomial& P, float v, float (&Q)[4]) {
  const float dv = v - P.YC;
  for (int p = 0; p < 4; ++p) {
    Q[p] = P.C[p][0] + (dv * (P.C[p][1] + (dv * (P.C[p][2] + (dv * P.C[p][3])))));
  }
}

// The u-part, W = Q0 + du*(Q1 + du*(Q2 + du*Q3)), for a run of `count`
// points that share the height terms Q. The points are independent of each
// other, so the compiler may form several at once; each is still the same
// float operations in the same order.
void evaluate_run(const float (&Q)[4], float XC, const float* U, float* W, int count) {
  const float q0 = Q[0];
  const float q1 = Q[1];
  const float q2 = Q[2];
  const float q3 = Q[3];
  for (int t = 0; t < count; ++t) {
    const float du = U[t] - XC;
    W[t] = q0 + (du * (q1 + (du * (q2 + (du * q3)))));
  }
}

inline uint32_t bits_of(float x) { return std::bit_cast<uint32_t>(x); }

InterpolationReport interpolate(int16_t LX, int16_t LY, const float* X, const float* Y,
                                const float* Z, int16_t N, const float* U, const float* V,
                                float* W, CellCache* cache) {
  // A cache is only ever made a grid's that passed the checks, and the
  // grid does not change while the cache holds it: its checks pass again.
  const bool checked = cache != nullptr && N >= 1 && cache->holds(LX, LY, X, Y, Z);
  InterpolationReport report = checked ? InterpolationReport{} : check_arguments(LX, LY, X, Y, N);
  report.LX = LX;
  report.LY = LY;
  report.N = N;
  if (report.fault != InterpolationFault::NONE) return report;
  if (cache != nullptr && !cache->use(LX, LY, X, Y, Z)) cache = nullptr;
  // Working storage of this call: the frame of the last grid cell built
  // (base_frame), the virtual cell beyond a border formed from it (so that
  // base_frame stays the grid cell's own for the next cell), and the
  // polynomial in use.
  CellFrame base_frame;
  CellFrame virtual_frame;
  CellPolynomial polynomial;
  // The polynomial in use: `polynomial`, or the cache's copy of it.
  const CellPolynomial* P = &polynomial;
  // Cell indices run to LX+1, so they are kept in int: LX may be 32767.
  const int lx = LX;
  const int ly = LY;
  const int n = N;
  int IXPREV = 0;
  int IYPREV = 0;
  // Coordinates of the cell in use: a point with xlo <= u < xhi and
  // ylo <= v < yhi is in that cell, exactly as locate_cell would place it.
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

  // The grid cell whose frame base_frame holds; none yet.
  int base_i = 0;
  int base_j = 0;

  int k = 0;
  while (k < n) {
    const float u = U[k];
    const float v = V[k];
    if (!(u >= xlo && u < xhi && v >= ylo && v < yhi)) {
      // Starting from the previous cell finds the bisection's cell in a
      // step or two for a sorted sweep, and the same cell for any point.
      const int IX = locate_cell_near(u, X, lx, IXPREV);
      const int IY = locate_cell_near(v, Y, ly, IYPREV);
      if (IX != IXPREV || IY != IYPREV) {
        IXPREV = IX;
        IYPREV = IY;
        P = cache != nullptr ? cache->find(IX, IY) : nullptr;
        if (P == nullptr) {
          const int i = IX < 2 ? 2 : (IX > lx ? lx : IX);
          const int j = IY < 2 ? 2 : (IY > ly ? ly : IY);
          // A virtual cell and the border cell it lies beyond share one grid
          // frame, and a sweep to the right meets the cells of a row in turn.
          if (i != base_i || j != base_j) {
            if (j == base_j && i == base_i + 1) {
              slide_frame_right(base_frame, X, Z, lx, ly, i, j);
            } else {
              build_frame(base_frame, X, Y, Z, lx, ly, i, j);
            }
            base_i = i;
            base_j = j;
          }
          if (IX == 1 || IX == lx + 1 || IY == 1 || IY == ly + 1) {
            copy_for_extension(base_frame, virtual_frame);
            extrapolate_frame(virtual_frame, IX, IY, lx, ly, X, Y, Z, j);
            form_coefficients(virtual_frame, polynomial);
          } else {
            form_coefficients(base_frame, polynomial);
          }
          P = cache != nullptr ? cache->keep(IX, IY, polynomial) : &polynomial;
        }
        cell_range(X, lx, IX, xlo, xhi);
        cell_range(Y, ly, IY, ylo, yhi);
        q_valid = false;
      }
    }
    if (!q_valid || bits_of(v) != q_height) {
      height_terms(*P, v, Q);
      q_height = bits_of(v);
      q_valid = true;
    }
    // Point k and the rest of its run in this cell at this height, then
    // the whole run evaluated in one plain loop.
    int end = k + 1;
    while (end < n && U[end] >= xlo && U[end] < xhi && bits_of(V[end]) == q_height) ++end;
    evaluate_run(Q, P->XC, U + k, W + k, end - k);
    k = end;
  }
  return report;
}

}  // namespace

bool CellCache::use(int LX, int LY, const float* X, const float* Y, const float* Z) {
  if (LX + 1 > MOST_CELLS_X || LY + 1 > MOST_CELLS_Y) return false;
  if (LX == LX_ && LY == LY_ && X == X_ && Y == Y_ && Z == Z_) return true;
  for (bool& known : known_) known = false;
  LX_ = LX;
  LY_ = LY;
  X_ = X;
  Y_ = Y;
  Z_ = Z;
  return true;
}

InterpolationReport ITPLBV(int16_t IU, int16_t LX, int16_t LY, const float* X, const float* Y,
                           const float* Z, int16_t N,
                           const float* U, const float* V, float* W) {
  (void)IU;  // the caller shows the report on its own unit
  return interpolate(LX, LY, X, Y, Z, N, U, V, W, nullptr);
}

InterpolationReport ITPLBV(int16_t IU, int16_t LX, int16_t LY, const float* X, const float* Y,
                           const float* Z, int16_t N, const float* U, const float* V, float* W,
                           CellCache& cache) {
  (void)IU;
  return interpolate(LX, LY, X, Y, Z, N, U, V, W, &cache);
}

}  // namespace zamborix
