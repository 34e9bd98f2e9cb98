// Terrain: the ground elevation under a point of the earth.
//
// A Terrain answers the elevation, m above its files' vertical datum, at a
// WGS84 point, or nothing where it has no data. One object serves one
// caller at a time: it keeps the files it has opened and the blocks it has
// read as it is asked, so each thread that samples terrain owns its own
// (geo/terrain_files.h hands out one reader per thread over files scanned
// once). Tests give the HAAT and coverage code terrain made in memory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "geo/geo_point.h"
#include "geo/status.h"

namespace zamborix {

// The plausible range of a ground elevation, m: from below the Dead Sea
// shore to above Everest. A pixel outside it is not ground but an
// undeclared nodata value (-3.4e38, -32768 in a GeoTIFF that says
// nothing), an overflow or a corrupt file; it is taken as no data and
// said so (Terrain::warnings).
inline constexpr double TERRAIN_LOWEST_M = -500.0;
inline constexpr double TERRAIN_HIGHEST_M = 9000.0;

class Terrain {  // one reader, one thread at a time
 public:
  virtual ~Terrain() = default;
  // The elevation at a WGS84 point, m, or nothing where no file has data
  // there (or a pixel it needs is nodata, out of the plausible range or
  // not finite). An Error when a file that should answer could not be
  // read: no answer may be given from it.
  virtual Result<std::optional<double>> elevation_m(const GeoPoint& point) = 0;
  // The files that gave an elevation so far, in scan order.
  virtual std::vector<std::string> used_sources() const = 0;
  // One line per file whose pixels were taken as no data for being outside
  // the plausible range (-500 to 9000 m), naming the file; empty when none.
  virtual std::vector<std::string> warnings() const { return {}; }
};

}  // namespace zamborix
