// The step that lets ITPLBV answer for points outside its grid.
//
// extrapolate_frame turns the frame ITPLBV built for the border cell (i, j)
// into the frame of the virtual cell one grid line beyond the border: the x
// step when IX = 1 or LX+1, then the y step when IY = 1 or LY+1, then for a
// point beyond a corner the corner rule. Afterwards XC, YC, ZC, RX[3],
// RY[3], SX[3][1], SY[1][3], SXY[2][2] and the corner estimates
// PX/PY/PXY[2..3][2..3] describe the virtual cell; other entries are stale.
//
// The virtual line lies at the width of the second interval from the
// border. Called only with LX >= 3 for an x step and LY >= 3 for a y step
// (ITPLBV never puts a point in cell 1 or LX+1 when LX = 2). Reads only X(LX),
// Y(LY) and Z(LX, j-1) of the grid; cannot fail.
#pragma once

#include "model/cell_frame.h"

namespace zamborix {

void extrapolate_frame(CellFrame& F, int IX, int IY, int LX, int LY, const float* X,
                       const float* Y, const float* Z, int j);

}  // namespace zamborix
