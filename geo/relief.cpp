#include "geo/relief.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "geo/geodesic.h"

namespace zamborix {

namespace {

constexpr double DEGREE = std::numbers::pi / 180.0;

}  // namespace

MapPoint map_position(const GeoPoint& centre, const GeoPoint& point) {
  const GeodesicInverse inverse = geodesic_inverse(centre, point);
  return map_position_of_radial(inverse.azimuth_deg, inverse.distance_m);
}

MapPoint map_position_of_radial(double azimuth_deg, double distance_m) {
  return {distance_m * std::sin(azimuth_deg * DEGREE), distance_m * std::cos(azimuth_deg * DEGREE)};
}

Result<std::vector<float>> relief_elevations(Terrain& terrain, const GeoPoint& centre,
                                             double half_extent_m, int pixels) {
  const double pixel_m = 2.0 * half_extent_m / pixels;
  const size_t count = static_cast<size_t>(pixels) * static_cast<size_t>(pixels);
  std::vector<float> elevations(count, std::numeric_limits<float>::quiet_NaN());
  for (int row = 0; row < pixels; ++row) {
    const double y = half_extent_m - (row + 0.5) * pixel_m;
    for (int column = 0; column < pixels; ++column) {
      const double x = -half_extent_m + (column + 0.5) * pixel_m;
      const double azimuth = std::atan2(x, y) / DEGREE;
      const GeoPoint point = geodesic_direct(centre, azimuth, std::hypot(x, y));
      Result<std::optional<double>> z = terrain.elevation_m(point);
      if (!z) return z.error();
      // The raster is single precision: a shade needs no more.
      if (*z) {
        elevations[static_cast<size_t>(row) * static_cast<size_t>(pixels) +
                   static_cast<size_t>(column)] = static_cast<float>(**z);
      }
    }
  }
  return elevations;
}

}  // namespace zamborix
