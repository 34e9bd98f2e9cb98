// A point of the earth: WGS84 latitude and longitude, degrees, north and
// east positive.
#pragma once

namespace zamborix {

struct GeoPoint {
  double lat_deg = 0.0;
  double lon_deg = 0.0;
};

}  // namespace zamborix
