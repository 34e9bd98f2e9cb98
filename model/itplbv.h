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
//   IU      unit for the argument-check messages; the console is the
//           program's only unit, so they are written there whatever IU is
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
// sequence from k = 2 up (a zero step "IDENTICAL X VALUES.", any other step
// that is not upward, NaN included, "X VALUES OUT OF SEQUENCE."), then the
// Y sequence. The first failure writes its records on the console and
// returns at once with W untouched; there is no status argument.
//
// No state survives a call: every W(k) equals what a call with that one
// point would give. The polynomial of a cell is re-used for consecutive
// points in the same cell, and a cell met right after its left neighbour
// in the same row takes over what the two share. Fixed working storage;
// not reentrant.
#pragma once

#include <cstdint>

namespace zamborix {

void ITPLBV(const int16_t& IU, const int16_t& LX, const int16_t& LY, const float* X,
            const float* Y, const float* Z, const int16_t& N, const float* U, const float* V,
            float* W);

}  // namespace zamborix
