// ITPLBV: a smooth surface z(x, y) through values on a rectangular grid,
// evaluated at a list of points.
//
// Each grid cell carries its own bicubic, built from the four corner values
// and Akima-weighted estimates of dz/dx, dz/dy and d2z/dxdy at its corners;
// points outside the grid (and on its last line in x or y) are evaluated in
// a virtual cell one grid line beyond the border, so the surface goes on
// smoothly past the grid. With LX = 2 (or LY = 2) the single cell of that
// direction is simply continued.
//
// Arguments, all read only except W; indices in the text count from 1:
//   IU      unit for the argument-check messages, kept for the original
//           call's shape; the caller shows the report wherever it writes
//   LX, LY  number of grid lines in x and y, each at least 2
//   X, Y    the LX and LY grid coordinates, strictly increasing
//   Z       LX*LY grid values, x index fastest: Z(i, j) at (i-1) + (j-1)*LX
//   N       number of points, at least 1
//   U, V    the N point coordinates
//   W       N results: W(k) is the surface at (U(k), V(k)); U(k) and V(k)
//           are read before W(k) is written. W may be U or V itself but
//           must not overlap them otherwise (points are read ahead of the
//           results of the points before them)
// Any point is accepted: far outside the grid it gets the virtual cell's
// polynomial; a NaN coordinate gives NaN. No index leaves its array.
//
// Argument checks, in this order: LX < 2, LY < 2, N < 1, then the X
// sequence from k = 2 up (a zero step IDENTICAL_X, any other step that is
// not upward, NaN included, X_OUT_OF_SEQUENCE), then the Y sequence. The
// first failure is returned at once with W untouched; there is no status
// argument, and the caller shows the report (front/model_reports writes
// the console records of the original routine).
//
// No state survives a call, and nothing is shared between calls: the
// working frames live in the call, so any number of threads may call it at
// once. Every W(k) equals what a call with that one point would give. The
// polynomial of a cell is re-used for consecutive points in the same cell,
// and a cell met right after its left neighbour in the same row takes over
// what the two share.
#pragma once

#include <cstdint>

namespace zamborix {

enum class InterpolationFault : uint8_t {
  NONE,
  LX_TOO_SMALL,       // "LX = 1 OR LESS."
  LY_TOO_SMALL,       // "LY = 1 OR LESS."
  N_TOO_SMALL,        // "N = 0 OR LESS."
  IDENTICAL_X,        // "IDENTICAL X VALUES."
  X_OUT_OF_SEQUENCE,  // "X VALUES OUT OF SEQUENCE."
  IDENTICAL_Y,        // "IDENTICAL Y VALUES."
  Y_OUT_OF_SEQUENCE,  // "Y VALUES OUT OF SEQUENCE."
};

// What a call found wrong with its arguments: the fault, and for a
// sequence fault the index k (from 1) and the value X(k) or Y(k) where the
// sequence failed; LX, LY and N as given.
struct InterpolationReport {
  InterpolationFault fault = InterpolationFault::NONE;
  int16_t index = 0;
  float value = 0.0f;
  int16_t LX = 0;
  int16_t LY = 0;
  int16_t N = 0;
};

InterpolationReport ITPLBV(int16_t IU, int16_t LX, int16_t LY, const float* X, const float* Y,
                           const float* Z, int16_t N,
                           const float* U, const float* V, float* W);

// The polynomial of one (possibly virtual) cell: C[p][q] multiplies
// du^p * dv^q, du = u - XC, dv = v - YC.
struct CellPolynomial {
  float XC;
  float YC;
  float C[4][4];
};

// The cell polynomials of one grid, kept by a caller across ITPLBV calls:
// a cell's polynomial depends on the grid and the cell alone, so a cell
// met again is not built again. About half of a call's work is building
// cells. It serves grids of up to 30 x 13 lines (the curve grids); a
// larger one is interpolated without it. The grid's values must not
// change while the cache holds it (the curve grids never do); a call with
// another grid empties it.
class CellCache {
 public:
  static constexpr int MOST_CELLS_X = 31;  // cells 1..LX+1 for LX up to 30
  static constexpr int MOST_CELLS_Y = 14;

  // Makes the cache the grid's, emptied if it held another; false when the
  // grid is too large for it.
  bool use(int LX, int LY, const float* X, const float* Y, const float* Z);
  // Whether the cache is this grid's (which then passed ITPLBV's checks).
  bool holds(int LX, int LY, const float* X, const float* Y, const float* Z) const {
    return LX == LX_ && LY == LY_ && X == X_ && Y == Y_ && Z == Z_;
  }
  const CellPolynomial* find(int IX, int IY) const {
    const int at = (IX - 1) + (IY - 1) * MOST_CELLS_X;
    return known_[at] ? &cells_[at] : nullptr;
  }
  const CellPolynomial* keep(int IX, int IY, const CellPolynomial& P) {
    const int at = (IX - 1) + (IY - 1) * MOST_CELLS_X;
    cells_[at] = P;
    known_[at] = true;
    return &cells_[at];
  }

 private:
  int LX_ = 0;
  int LY_ = 0;
  const float* X_ = nullptr;
  const float* Y_ = nullptr;
  const float* Z_ = nullptr;
  bool known_[MOST_CELLS_X * MOST_CELLS_Y] = {};
  CellPolynomial cells_[MOST_CELLS_X * MOST_CELLS_Y];
};

// ITPLBV with the caller's cell cache: the same results, bit for bit.
InterpolationReport ITPLBV(int16_t IU, int16_t LX, int16_t LY, const float* X, const float* Y,
                           const float* Z, int16_t N, const float* U, const float* V, float* W,
                           CellCache& cache);

}  // namespace zamborix
