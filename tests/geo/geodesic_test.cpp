// A radial's points come from one geodesic line set up per radial; they
// must be the bits of the geodesic library's own direct problem, point by
// point, over the earth (poles, the antimeridian, long and zero distances).
#include "geo/geodesic.h"

#include <geodesic.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace zamborix {
namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(GeodesicLine, EveryPointIsTheLibrarysDirectProblemBitForBit) {
  geod_geodesic wgs84{};
  geod_init(&wgs84, 6378137.0, 1.0 / 298.257223563);
  std::mt19937_64 random(73);
  std::uniform_real_distribution<double> lat(-90.0, 90.0);
  std::uniform_real_distribution<double> lon(-180.0, 180.0);
  std::uniform_real_distribution<double> azimuth(0.0, 360.0);
  std::uniform_real_distribution<double> km(0.0, 400.0);
  int mismatches = 0;
  for (int k = 0; k < 3000; ++k) {
    // Some sites at the poles and on the antimeridian, the rest anywhere.
    const GeoPoint site{k % 10 == 0 ? 90.0 : k % 10 == 1 ? -89.9999 : lat(random),
                        k % 10 == 2 ? 180.0 : k % 10 == 3 ? -179.99 : lon(random)};
    const double az = k % 7 == 0 ? 0.0 : azimuth(random);
    const GeodesicLine line(site, az);
    for (const double d : {0.0, 3000.0, km(random) * 1000.0, 16000.0, 2.0e7}) {
      double lat2 = 0.0;
      double lon2 = 0.0;
      double azi2 = 0.0;
      geod_direct(&wgs84, site.lat_deg, site.lon_deg, az, d, &lat2, &lon2, &azi2);
      if (lon2 >= 180.0) lon2 -= 360.0;
      if (lon2 < -180.0) lon2 += 360.0;
      const GeoPoint a = line.at(d);
      const GeoPoint b = geodesic_direct(site, az, d);
      if (!same_bits(a.lat_deg, lat2) || !same_bits(a.lon_deg, lon2) ||
          !same_bits(b.lat_deg, lat2) || !same_bits(b.lon_deg, lon2)) {
        if (++mismatches <= 5) {
          ADD_FAILURE() << site.lat_deg << ", " << site.lon_deg << " at " << az << " deg, " << d
                        << " m: " << a.lat_deg << ", " << a.lon_deg << " instead of " << lat2
                        << ", " << lon2;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace zamborix
