// Terrain: the ground elevation under a point of the earth.
//
// A Terrain answers the elevation, m above sea level, at a WGS84 latitude
// and longitude in degrees, or nothing where it has no data. One object
// serves one caller at a time: it may open files and keep blocks as it is
// asked (its open tiles are the caller's cache), so each thread that
// samples terrain owns its own. Tests hand the HAAT and coverage code a
// terrain made in memory; the program opens the engineer's raster files
// (geo/raster_terrain.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zamborix {

class Terrain {
 public:
  virtual ~Terrain() = default;
  // The elevation at (lat_deg, lon_deg), m; nothing when the point has no
  // data (outside every file, or a nodata pixel among the four that the
  // bilinear interpolation reads).
  virtual std::optional<double> elevation_m(double lat_deg, double lon_deg) = 0;
  // The files the elevations come from, in the order they are tried (for
  // the answer to name its data source).
  virtual std::vector<std::string> sources() const = 0;
  // The files that have given an elevation so far, in the order of
  // sources(): the data source of an answer, when a folder holds many
  // tiles and the site needs few.
  virtual std::vector<std::string> used_sources() const { return sources(); }
  // What went wrong while reading (a file that could be opened but whose
  // blocks cannot be read), one line naming the file; "" when nothing did.
  // Points whose pixels could not be read have no elevation, so an answer
  // must check this before it is trusted.
  virtual std::string read_error() const { return ""; }
};

}  // namespace zamborix
