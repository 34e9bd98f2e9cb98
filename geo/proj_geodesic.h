// Inside the terrain module: geodesics on WGS84 with PROJ's geodesic
// routines (Karney's algorithms), behind geo/geodesic.h.
#pragma once

#include "geo/geodesic.h"

namespace zamborix {

// Sets up the line from `from` at azimuth_deg in a GeodesicLine's storage.
void proj_geodesic_line(unsigned char* storage, const GeoPoint& from, double azimuth_deg);
// The point distance_m along a line set up by proj_geodesic_line.
GeoPoint proj_geodesic_line_at(const unsigned char* storage, double distance_m);
GeodesicInverse proj_geodesic_inverse(const GeoPoint& from, const GeoPoint& to);

}  // namespace zamborix
