#include "geo/proj_geodesic.h"

#include <geodesic.h>

#include <new>

namespace zamborix {

namespace {

// WGS84: equatorial radius, m, and flattening.
constexpr double WGS84_A = 6378137.0;
constexpr double WGS84_F = 1.0 / 298.257223563;

// The ellipsoid's series coefficients, worked out once (the first call
// sets them up; C++ makes that thread-safe) and only read after: the
// geodesic routines take it const, so callers on any thread share it
// without sharing state.
const geod_geodesic& wgs84() {
  static const geod_geodesic ellipsoid = [] {
    geod_geodesic g{};
    geod_init(&g, WGS84_A, WGS84_F);
    return g;
  }();
  return ellipsoid;
}

// What geod_direct asks of the line it sets up for a latitude, longitude
// and azimuth at a distance: the same capabilities give the same series,
// so a point along a kept line has the bits of geod_direct's.
constexpr unsigned DIRECT_CAPS = GEOD_LATITUDE | GEOD_LONGITUDE | GEOD_AZIMUTH | GEOD_DISTANCE_IN;

static_assert(sizeof(geod_geodesicline) <= GeodesicLine::STORAGE_BYTES &&
                  alignof(geod_geodesicline) <= alignof(double),
              "GeodesicLine's storage holds the library's line");

}  // namespace

void proj_geodesic_line(unsigned char* storage, const GeoPoint& from, double azimuth_deg) {
  auto* line = new (storage) geod_geodesicline{};
  geod_lineinit(line, &wgs84(), from.lat_deg, from.lon_deg, azimuth_deg, DIRECT_CAPS);
}

GeoPoint proj_geodesic_line_at(const unsigned char* storage, double distance_m) {
  const auto* line = std::launder(reinterpret_cast<const geod_geodesicline*>(storage));
  GeoPoint to;
  double azimuth_at_end = 0.0;
  geod_genposition(line, GEOD_NOFLAGS, distance_m, &to.lat_deg, &to.lon_deg, &azimuth_at_end,
                   nullptr, nullptr, nullptr, nullptr, nullptr);
  if (to.lon_deg >= 180.0) to.lon_deg -= 360.0;
  if (to.lon_deg < -180.0) to.lon_deg += 360.0;
  return to;
}

GeodesicInverse proj_geodesic_inverse(const GeoPoint& from, const GeoPoint& to) {
  GeodesicInverse inverse;
  double azimuth_at_end = 0.0;
  geod_inverse(&wgs84(), from.lat_deg, from.lon_deg, to.lat_deg, to.lon_deg, &inverse.distance_m,
               &inverse.azimuth_deg, &azimuth_at_end);
  return inverse;
}

}  // namespace zamborix
