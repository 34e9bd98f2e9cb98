// The working quantities of one ITPLBV grid cell: reciprocal widths, the
// slopes of the five-interval frame around the cell, its cross
// differences, the derivative estimates at the nodes with their Akima
// weights, and the origin of the cell's polynomial.
//
// Every array is indexed from 1 as the routines' formulas count (element 0
// is never used), so RX[3] is the cell's own reciprocal width and PX[2][2]
// its lower-left corner. An entry that a build leaves unwritten is stale
// and is never read for the result.
//
// build_frame builds the frame of a grid cell from the grid alone.
// slide_frame_right turns the frame of cell (i-1, j) into that of (i, j):
// the two cells share four of their five x-intervals on each row, the whole
// grid column i-1 and the two nodes on it, and each of those quantities is
// formed from the same operands by the same operations in both cells, so
// the slide takes them over and forms only what is new. Every entry that
// either routine writes has the same value (bit for bit) as the other would
// give it; the cross estimates PXY are formed anew in both, because the
// cross differences around a shared node are not all formed the same way
// by the two cells.
#pragma once

namespace zamborix {

struct CellFrame {
  // Reciprocal widths 1/(right - left) of x-intervals 1..5 and y-intervals
  // 1..5; interval 3 is the cell, 2 and 4 its neighbours.
  float RX[6];
  float RY[6];
  // SX[k][s]: slope of x-interval k along grid row j-2+s (s = 1, 2).
  float SX[6][3];
  // SY[c][l]: slope of y-interval l along grid column i-2+c (c = 1, 2).
  float SY[3][6];
  // SXY[k][l]: cross difference of x-interval k+1 and y-interval l+1.
  float SXY[4][4];
  // Estimates of dz/dx, dz/dy and d2z/dxdy at the node of grid column
  // i-3+c and grid row j-3+r, [c][r] with c, r = 1..4; the cell's corners
  // are c, r in {2, 3}.
  float PX[5][5];
  float PY[5][5];
  float PXY[5][5];
  // The Akima weights at the corners [c][r], c, r in {2, 3}: WA and WB of
  // the left and right x-slopes, WC and WD of the lower and upper y-slopes.
  float WA[4][4];
  float WB[4][4];
  float WC[4][4];
  float WD[4][4];
  // Origin of the polynomial (lower-left corner of the cell in use) and the
  // surface value there.
  float XC;
  float YC;
  float ZC;
};

// Z(i, j) of an LX-column grid stored distance index fastest, i, j from 1.
inline float grid_value(const float* Z, int LX, int i, int j) {
  return Z[(i - 1) + (j - 1) * LX];
}

// The next term 2a - b of a sequence that goes on linearly from b to a.
// The doubling is exact, so this is the value of (a + a) - b.
inline float extend_linearly(float a, float b) { return (2.0f * a) - b; }

// The frame of grid cell (i, j), 2 <= i <= LX, 2 <= j <= LY, of the grid X
// (LX lines), Y (LY lines), Z (x index fastest); virtual frame intervals
// beyond the grid get linearly continued slopes. Reads only the grid.
void build_frame(CellFrame& F, const float* X, const float* Y, const float* Z, int LX, int LY,
                 int i, int j);

// F holds the frame of cell (i-1, j), as build_frame or this routine left
// it, 3 <= i <= LX; afterwards it holds the frame of cell (i, j).
void slide_frame_right(CellFrame& F, const float* X, const float* Z, int LX, int LY, int i,
                       int j);

}  // namespace zamborix
