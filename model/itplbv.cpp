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
#include "model/cell_polynomial.h"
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

// The range of coordinates that locate_cell puts in cell `index` of an
// axis: [lo, hi). Cell 1 is open to -infinity and cell LX+1 to +infinity;
// with LX = 2 the one cell takes everything. An infinite coordinate at the
// open end, or a NaN, falls outside and takes the full location instead.
void cell_range(const float* X, int LX, int index, float& lo, float& hi) {
  constexpr float INFINITE = std::numeric_limits<float>::infinity();
  lo = (LX == 2 || index == 1) ? -INFINITE : X[index - 2];
  hi = (LX == 2 || index == LX + 1) ? INFINITE : X[index - 1];
}

inline uint32_t bits_of(float x) { return std::bit_cast<uint32_t>(x); }

InterpolationReport interpolate(int16_t LX, int16_t LY, const float* X, const float* Y,
                                const float* Z, int16_t N, const float* U, const float* V,
                                float* W) {
  InterpolationReport report = check_arguments(LX, LY, X, Y, N);
  report.LX = LX;
  report.LY = LY;
  report.N = N;
  if (report.fault != InterpolationFault::NONE) return report;
  // Working storage of this call: the frame of the last grid cell built
  // (base_frame), the virtual cell beyond a border formed from it (so that
  // base_frame stays the grid cell's own for the next cell), and the
  // polynomial in use.
  CellFrame base_frame;
  CellFrame virtual_frame;
  CellPolynomial polynomial;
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
        cell_range(X, lx, IX, xlo, xhi);
        cell_range(Y, ly, IY, ylo, yhi);
        q_valid = false;
      }
    }
    if (!q_valid || bits_of(v) != q_height) {
      height_terms(polynomial, v, Q);
      q_height = bits_of(v);
      q_valid = true;
    }
    // Point k and the rest of its run in this cell at this height, then
    // the whole run evaluated in one plain loop.
    int end = k + 1;
    while (end < n && U[end] >= xlo && U[end] < xhi && bits_of(V[end]) == q_height) ++end;
    evaluate_run(Q, polynomial.XC, U + k, W + k, end - k);
    k = end;
  }
  return report;
}

}  // namespace

InterpolationReport ITPLBV(int16_t IU, int16_t LX, int16_t LY, const float* X, const float* Y,
                           const float* Z, int16_t N,
                           const float* U, const float* V, float* W) {
  (void)IU;  // the caller shows the report on its own unit
  return interpolate(LX, LY, X, Y, Z, N, U, V, W);
}

}  // namespace zamborix
