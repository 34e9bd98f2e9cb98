// Coverage on real terrain: Luxembourg's elev.tif (30 arc-seconds, from
// Debian's r-cran-terra, fetched by tools/fetch_elev_tif.sh). The average
// terrain of each radial was computed without the program (GDAL's Python
// bindings for the pixels, pyproj's Geod for the points: see
// tests/geo/real_terrain_test.cpp); each radial's HAAT is the antenna's
// height above it, its distance the contour answer at that HAAT, and its
// vertex the point at that distance on the geodesic of its azimuth.
#include <geodesic.h>
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "study/answers.h"
#include "cli/coverage_command.h"

namespace zamborix {
namespace {

const char* g_elev_tif = nullptr;

struct RealStation {
  const char* name;
  double lat, lon, rcamsl_m;
  const char* erp;
  const char* class_name;
  float field_dbu;
  double average_m[8];  // independent, as in tests/geo/real_terrain_test.cpp
};

const RealStation STATIONS[] = {
    {"the middle of the country", 49.80, 6.10, 600.0, "10", "A", 60.0f,
     {325.7901735079058, 296.51948037823473, 322.3068855791982, 353.55591131102926,
      300.1951865405755, 320.9740072782262, 332.4203258188817, 393.40795189197473}},
    {"near the Belgian border", 49.75, 6.00, 500.0, "25", "B1", 57.0f,
     {369.62600735067656, 286.2394240713411, 314.10287508436926, 318.891335342995,
      317.84910718158073, 323.92112024643825, 287.2808261101718, 373.1675138788969}},
};

TEST(CoverageRealTerrain, LuxembourgRadialsAgreeWithAnIndependentComputation) {
  ASSERT_NE(g_elev_tif, nullptr) << "no path of elev.tif given";
  geod_geodesic wgs84{};
  geod_init(&wgs84, 6378137.0, 1.0 / 298.257223563);
  for (const RealStation& s : STATIONS) {
    SCOPED_TRACE(s.name);
    const CommandOutcome o = run_command(
        {"coverage", "--lat", std::to_string(s.lat), "--lon", std::to_string(s.lon), "--rcamsl",
         std::to_string(s.rcamsl_m), "--terrain", g_elev_tif, "--erp", s.erp, "--class",
         s.class_name, "--radials", "8", "--format", "json"}, [] { return std::string(); });
    ASSERT_EQ(o.status, EXIT_ANSWERED) << o.err;
    std::istringstream lines(o.out);
    std::string line;
    int i = 0;
    while (std::getline(lines, line)) {
      SCOPED_TRACE(i);
      ASSERT_LT(i, 8);
      const nlohmann::json radial = nlohmann::json::parse(line);
      const double haat = s.rcamsl_m - s.average_m[i];
      EXPECT_EQ(radial["azimuth_deg"].get<double>(), 45.0 * i);
      EXPECT_NEAR(radial["haat_m"].get<double>(), haat, 1e-6);
      const ContourAnswer expected = answer_contour({.erp_kw = std::stof(s.erp),
                                                     .haat_m = static_cast<float>(haat),
                                                     .field_dbu = s.field_dbu});
      EXPECT_EQ(radial["distance_km"].get<float>(), expected.result.distance_km);
      EXPECT_EQ(radial["field_dbu"].get<float>(), s.field_dbu);
      double distance_m = 0.0, azimuth = 0.0, back = 0.0;
      geod_inverse(&wgs84, s.lat, s.lon, radial["lat"].get<double>(), radial["lon"].get<double>(),
                   &distance_m, &azimuth, &back);
      EXPECT_NEAR(distance_m, static_cast<double>(expected.result.distance_km) * 1000.0, 1e-3);
      EXPECT_NEAR(std::remainder(azimuth - 45.0 * i, 360.0), 0.0, 1e-8);
      ++i;
    }
    EXPECT_EQ(i, 8);
  }
}

}  // namespace
}  // namespace zamborix

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc > 1) zamborix::g_elev_tif = argv[1];
  return RUN_ALL_TESTS();
}
