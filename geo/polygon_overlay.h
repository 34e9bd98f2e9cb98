// Two contours laid over each other through OGR and GEOS: where they
// overlap and by how much, or how far apart they stay.
//
// Each contour is a ring of WGS84 points in radial order (clockwise from
// north, not closed). Both are projected into one Lambert azimuthal
// equal-area frame centred between them (PROJ), where GEOS intersects them:
// the overlap's area is true on the ellipsoid. When they do not overlap,
// GEOS finds the nearest points of the two, and the clearance is the
// geodesic distance between those points on WGS84. Double precision
// throughout; each call keeps its own objects, so any number of threads
// may call at once. Through the terrain module (geo/geo_module.h).
#pragma once

#include <optional>
#include <vector>

#include "geo/geo_point.h"
#include "geo/status.h"

namespace zamborix {

struct PolygonOverlay {
  // The area both contours cover, km^2; 0 when they only touch or stay
  // apart.
  double overlap_km2 = 0.0;
  // Each part of that area as its outer ring, clockwise, not closed (an
  // intersection of two rings without holes has none).
  std::vector<std::vector<GeoPoint>> overlap_parts;
  // When the contours share no area: the geodesic distance, m, between
  // their nearest points (0 when they touch), and those points, on the
  // first contour and on the second.
  std::optional<double> clearance_m;
  GeoPoint nearest_first;
  GeoPoint nearest_second;
  bool overlaps() const { return overlap_km2 > 0.0; }
};

// An Error when a ring has fewer than three points or GEOS cannot lay them
// over each other.
Result<PolygonOverlay> overlay_polygons(const std::vector<GeoPoint>& first,
                                        const std::vector<GeoPoint>& second);

}  // namespace zamborix
