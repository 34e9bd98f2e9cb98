// Which ITPLBV cell a coordinate falls in, along one axis of LX grid lines.
//
// The cell index is 1..LX+1: for 2 <= IX <= LX, X(IX-1) <= u < X(IX);
// IX = 1 means u < X(1) and IX = LX+1 means u >= X(LX). With LX = 2 every
// coordinate is in cell 2. A coordinate on an inner grid line X(m) belongs
// to cell m+1. A NaN coordinate compares false everywhere; the bisection
// then ends in cell 2, and so does locate_cell_near.
//
// X must hold LX >= 2 strictly increasing values (ITPLBV checks this first);
// no index outside X(1)..X(LX) is ever read, whatever u is.
#pragma once

namespace zamborix {

// The defining rule: a fresh bisection.
constexpr int locate_cell(float u, const float* X, int LX) {
  if (LX == 2) return 2;
  if (u >= X[LX - 1]) return LX + 1;
  if (u < X[0]) return 1;
  int lo = 2;
  int hi = LX;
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

// The same cell as locate_cell for every u, found by walking from the cell
// `start` (any int; it is clamped into 2..LX). For sorted points starting
// from the previous point's cell this costs a comparison or two instead of
// a bisection.
constexpr int locate_cell_near(float u, const float* X, int LX, int start) {
  if (LX == 2) return 2;
  if (u >= X[LX - 1]) return LX + 1;
  if (u < X[0]) return 1;
  if (!(u >= X[0])) return 2;  // NaN
  // Now X(1) <= u < X(LX), so the cell m with X(m-1) <= u < X(m) exists,
  // is unique, and lies in 2..LX.
  int m = start < 2 ? 2 : (start > LX ? LX : start);
  while (m > 2 && u < X[m - 2]) --m;  // left while X(m-1) > u
  while (u >= X[m - 1]) ++m;          // right while X(m) <= u; stops by m = LX
  return m;
}

}  // namespace zamborix
