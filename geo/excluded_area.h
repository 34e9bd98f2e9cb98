// Ground that does not count in a HAAT: the polygons of a file (another
// country, the sea) whose inside is left out of a radial's average.
//
// The file is any polygon layer OGR reads (GeoJSON, KML, GeoPackage,
// shapefile, ...), in any coordinate system PROJ knows; every polygon and
// multipolygon of every layer counts, holes included, other geometries are
// passed over. Its vertices are taken to WGS84 longitude and latitude and
// its edges drawn straight between them there, as a GIS draws them. The
// area is built once and then only read: any number of threads may ask it
// at once. Double precision throughout.
#pragma once

#include <memory>
#include <string>

#include "geo/geo_point.h"
#include "geo/status.h"

namespace zamborix {

class ExcludedArea {
 public:
  virtual ~ExcludedArea() = default;
  // Whether the point lies inside one of the polygons (not in a hole). A
  // point exactly on an edge may fall either way.
  virtual bool contains(const GeoPoint& point) const = 0;
  // The file as the user named it.
  virtual const std::string& path() const = 0;
};

// The area of a polygon file; an Error names the file when it cannot be
// read, holds no polygon, or has no coordinate system PROJ can take to
// WGS84 (a file without one is taken as WGS84 longitude, latitude).
// Through the terrain module (geo/geo_module.h).
Result<std::shared_ptr<const ExcludedArea>> read_excluded_area(const std::string& path);

}  // namespace zamborix
