// The HAAT on real terrain: elev.tif, the 30 arc-second elevations of
// Luxembourg that Debian's r-cran-terra ships (fetched by
// tools/fetch_elev_tif.sh). The expected figures were computed without the
// program by tests/geo/elev_reference.py: GDAL's Python bindings read the
// pixels, pyproj's Geod places the radial points, and plain Python
// interpolates. The two agree to about 1e-11 m; the tolerance is 1e-6 m.
#include <gtest/gtest.h>

#include "geo/terrain_files.h"
#include "study/site_haat.h"

namespace zamborix {
namespace {

const char* g_elev_tif = nullptr;

struct RealSite {
  const char* name;
  GeoPoint site;
  double rcamsl_m;
  double ground_m;
  int points_with_data[8];
  double average_m[8];
  double haat_m;
};

const RealSite SITES[] = {
    {"the middle of the country", {49.80, 6.10}, 600.0, 261.99999999999915,
     {131, 108, 131, 131, 131, 131, 131, 131},
     {325.7901735079058, 296.51948037823473, 322.3068855791982, 353.55591131102926,
      300.1951865405755, 320.9740072782262, 332.4203258188817, 393.40795189197473},
     269.35375971174676},
    {"near the Belgian border", {49.75, 6.00}, 500.0, 276.4999999999947,
     {131, 131, 131, 131, 131, 82, 94, 131},
     {369.62600735067656, 286.2394240713411, 314.10287508436926, 318.891335342995,
      317.84910718158073, 323.92112024643825, 287.2808261101718, 373.1675138788969},
     176.11522384169132},
};

TEST(RealTerrain, LuxembourgSitesAgreeWithAnIndependentComputation) {
  ASSERT_NE(g_elev_tif, nullptr) << "no path of elev.tif given";
  const Result<std::shared_ptr<const TerrainFiles>> files = scan_terrain_files({g_elev_tif});
  ASSERT_TRUE(files) << files.error().message;
  const std::unique_ptr<Terrain> terrain = (*files)->reader();
  for (const RealSite& s : SITES) {
    SCOPED_TRACE(s.name);
    const Result<SiteHaat> computed = site_haat(
        *terrain, s.site, {AntennaHeight::Reference::AMSL, s.rcamsl_m}, 8, RadialSampling{});
    ASSERT_TRUE(computed) << computed.error().message;
    const SiteHaat& haat = *computed;
    ASSERT_TRUE(haat.ground_m);
    EXPECT_NEAR(*haat.ground_m, s.ground_m, 1e-6);
    ASSERT_EQ(haat.radials.size(), 8u);
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(haat.radials[static_cast<size_t>(i)].points_with_data, s.points_with_data[i]);
      ASSERT_TRUE(haat.radials[static_cast<size_t>(i)].average_terrain_m);
      EXPECT_NEAR(*haat.radials[static_cast<size_t>(i)].average_terrain_m, s.average_m[i], 1e-6);
    }
    ASSERT_TRUE(haat.haat_m);
    EXPECT_NEAR(*haat.haat_m, s.haat_m, 1e-6);
  }
  EXPECT_TRUE(terrain->warnings().empty());
}

}  // namespace
}  // namespace zamborix

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc > 1) zamborix::g_elev_tif = argv[1];
  return RUN_ALL_TESTS();
}
