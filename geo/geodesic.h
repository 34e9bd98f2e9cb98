// Geodesics on the WGS84 ellipsoid. Double precision throughout.
#pragma once

#include "geo/geo_point.h"

namespace zamborix {

// The direct problem: the point reached from `from` along the geodesic
// that leaves it at azimuth_deg (clockwise from true north) after
// distance_m metres. Longitudes come back in [-180, 180).
GeoPoint geodesic_direct(const GeoPoint& from, double azimuth_deg, double distance_m);

// The same geodesic set up once for many distances along it (the points of
// a radial): at(d) gives the very bits geodesic_direct(from, azimuth_deg, d)
// gives, for less than half the work a point. A value the caller owns.
class GeodesicLine {
 public:
  GeodesicLine(const GeoPoint& from, double azimuth_deg);
  GeoPoint at(double distance_m) const;

 private:
  // The geodesic library's line, kept here without its header (which only
  // geo/ sees); geodesic.cpp checks that it fits.
  alignas(double) unsigned char line_[1024];
};

}  // namespace zamborix
