// Terrain: the ground elevation under a point of the earth.
//
// A Terrain answers the elevation, m above its files' vertical datum, at a
// WGS84 point, or nothing where it has no data. One object serves one
// caller at a time: it may open files and keep blocks as it is asked (its
// open tiles are the caller's cache), so each thread that samples terrain
// owns its own (TerrainFiles::reader gives one). Tests hand the HAAT and
// coverage code a terrain made in memory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "geo/geo_point.h"
#include "geo/status.h"

namespace zamborix {

class Terrain {
 public:
  virtual ~Terrain() = default;
  // The elevation at `point`, m; nothing where no file has data there (or
  // a pixel the bilinear interpolation needs is nodata, not finite or
  // outside the plausible range). An Error when a file that should answer
  // could not be read: no answer may be given from such a sample.
  virtual Result<std::optional<double>> elevation_m(const GeoPoint& point) = 0;
  // The files that have given an elevation so far, in scan order: the data
  // source of an answer, when a folder holds many tiles and a site needs
  // few.
  virtual std::vector<std::string> used_sources() const = 0;
  // One line per file whose pixels were taken as no data for lying outside
  // the plausible range of elevations, naming the file; empty when none.
  virtual std::vector<std::string> warnings() const { return {}; }
};

}  // namespace zamborix
