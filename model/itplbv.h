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

}  // namespace zamborix
