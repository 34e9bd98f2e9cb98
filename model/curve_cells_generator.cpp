// Writes the curve grids' cell tables (curve_cells.h) as C++ source:
//   curve_cells_generator OUTPUT.cpp
//
// Run by the build. It is made of the very objects the model library is
// made of (the grids, the frame, the extension beyond the grid and the
// coefficients, compiled once with the model's float flags), so each
// polynomial is the one ITPLBV builds at run time; a hex float keeps every
// bit of it. It fails, and so the build, when a grid would not pass
// ITPLBV's checks or a coefficient is not finite.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "model/cell_polynomial.h"
#include "model/curve_cells.h"
#include "model/curve_tables.h"

namespace {

using zamborix::CellPolynomial;
using zamborix::TableCell;

// The order the cells are written in.
static_assert(offsetof(TableCell, D) == 0 && offsetof(TableCell, XC) == sizeof(float[4][4]) &&
              offsetof(TableCell, YC) == offsetof(TableCell, XC) + sizeof(float));

bool strictly_increasing(const float* A, int count) {
  for (int k = 1; k < count; ++k) {
    if (!(A[k - 1] < A[k])) return false;
  }
  return true;
}

// One float as a hex-float literal: exactly its value, sign of zero
// included.
bool write_float(std::FILE* out, float x) {
  if (!std::isfinite(x)) return false;
  std::fprintf(out, "%af", static_cast<double>(x));
  return true;
}

bool write_grid(std::FILE* out, const char* name, int LX, const float* X, const float* Z) {
  using namespace zamborix;
  if (!strictly_increasing(X, LX)) return false;
  std::fprintf(out, "    {\n        // %s\n", name);
  for (int IY = 1; IY <= HAAT13_COUNT + 1; ++IY) {
    for (int IX = 1; IX <= LX + 1; ++IX) {
      CellPolynomial P;
      build_cell(P, X, HAAT13, Z, LX, HAAT13_COUNT, IX, IY);
      // TableCell: D[q][p] = C[p][q], then XC and YC.
      std::fprintf(out, "        {{");
      for (int q = 0; q < 4; ++q) {
        std::fprintf(out, "{");
        for (int p = 0; p < 4; ++p) {
          if (!write_float(out, P.C[p][q])) return false;
          std::fprintf(out, p < 3 ? ", " : "}");
        }
        std::fprintf(out, q < 3 ? ",\n          " : "},\n         ");
      }
      if (!write_float(out, P.XC)) return false;
      std::fprintf(out, ", ");
      if (!write_float(out, P.YC)) return false;
      std::fprintf(out, "},");
      std::fprintf(out, "  // cell (%d, %d)\n", IX, IY);
    }
  }
  std::fprintf(out, "    },\n");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zamborix;
  if (argc != 2) {
    std::fprintf(stderr, "usage: curve_cells_generator OUTPUT.cpp\n");
    return 2;
  }
  const std::string path = argv[1];
  const std::string partial = path + ".partial";
  std::FILE* out = std::fopen(partial.c_str(), "w");
  if (out == nullptr) {
    std::perror(partial.c_str());
    return 1;
  }
  std::fprintf(out,
               "// Made at build time by curve_cells_generator (model/curve_cells_generator.cpp):\n"
               "// the polynomial of every cell of the six curve grids. Do not edit.\n"
               "#include \"model/curve_cells.h\"\n\n"
               "namespace zamborix {\n\n"
               "const CurveCellTables CURVE_CELLS = {\n");
  const WorkingGrids& g = WORKING_GRID_IMAGE;
  const bool written =
      strictly_increasing(HAAT13, HAAT13_COUNT) &&
      write_grid(out, "LOWVHF_FM_F5050", DIST25_COUNT, DIST25, g.LOWVHF_FM_F5050) &&
      write_grid(out, "LOWVHF_FM_F5010", DIST30_COUNT, DIST30, g.LOWVHF_FM_F5010) &&
      write_grid(out, "HIGHVHF_F5050", DIST25_COUNT, DIST25, g.HIGHVHF_F5050) &&
      write_grid(out, "HIGHVHF_F5010", DIST30_COUNT, DIST30, g.HIGHVHF_F5010) &&
      write_grid(out, "UHF_F5050", DIST25_COUNT, DIST25, g.UHF_F5050) &&
      write_grid(out, "UHF_F5010", DIST30_COUNT, DIST30, g.UHF_F5010);
  std::fprintf(out, "};\n\n}  // namespace zamborix\n");
  if (std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "curve_cells_generator: %s\n",
                 written ? "cannot write the tables"
                         : "a curve grid fails ITPLBV's checks or has a cell that is not finite");
    std::remove(partial.c_str());
    return 1;
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    std::perror(path.c_str());
    return 1;
  }
  return 0;
}
