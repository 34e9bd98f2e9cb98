// A point of the earth: WGS84 latitude and longitude, degrees, north and
// east positive. Shared by the geodesics and the terrain.
#pragma once

namespace zamborix {

struct GeoPoint {
  double lat_deg = 0.0;
  double lon_deg = 0.0;
};

}  // namespace zamborix
