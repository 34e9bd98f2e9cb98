// The polynomial of an ITPLBV cell. Every quantity is a float and the
// parentheses give the order of evaluation.
#include "model/cell_polynomial.h"

#include "model/extrapolation.h"

namespace zamborix {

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

void build_cell(CellPolynomial& P, const float* X, const float* Y, const float* Z, int LX, int LY,
                int IX, int IY) {
  // A virtual cell is formed from the frame of the border cell it lies
  // beyond, as ITPLBV forms it.
  const int i = IX < 2 ? 2 : (IX > LX ? LX : IX);
  const int j = IY < 2 ? 2 : (IY > LY ? LY : IY);
  CellFrame frame{};  // what a build leaves stale is never read; zeros keep it plain
  build_frame(frame, X, Y, Z, LX, LY, i, j);
  if (IX == 1 || IX == LX + 1 || IY == 1 || IY == LY + 1) {
    extrapolate_frame(frame, IX, IY, LX, LY, X, Y, Z, j);
  }
  form_coefficients(frame, P);
}

}  // namespace zamborix
