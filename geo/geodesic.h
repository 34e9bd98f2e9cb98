// Geodesics on the WGS84 ellipsoid (Karney's algorithms, through PROJ in
// the terrain module). Double precision throughout. The module must be
// loaded first (geo/geo_module.h).
#pragma once

#include "geo/geo_point.h"

namespace zamborix {

// The direct problem: the point reached from `from` along the geodesic
// that leaves it at azimuth_deg (clockwise from true north) after
// distance_m metres. Longitudes come back in [-180, 180).
GeoPoint geodesic_direct(const GeoPoint& from, double azimuth_deg, double distance_m);

// The inverse problem: the distance, m, from `from` to `to` and the
// azimuth at `from`, degrees clockwise from true north.
struct GeodesicInverse {
  double distance_m = 0.0;
  double azimuth_deg = 0.0;
};
GeodesicInverse geodesic_inverse(const GeoPoint& from, const GeoPoint& to);

// The same geodesic set up once for many distances along it (the points of
// a radial): at(d) gives the very bits geodesic_direct(from, azimuth_deg, d)
// gives, for less than half the work a point. A value the caller owns.
class GeodesicLine {
 public:
  GeodesicLine(const GeoPoint& from, double azimuth_deg);
  GeoPoint at(double distance_m) const;

  // The geodesic library's line, kept here without its header (which only
  // the module sees); the module checks that it fits.
  static constexpr unsigned STORAGE_BYTES = 1024;

 private:
  alignas(double) unsigned char line_[STORAGE_BYTES];
};

}  // namespace zamborix
