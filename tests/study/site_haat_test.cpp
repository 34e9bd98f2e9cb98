// The HAAT of a site along radials, on terrain whose answer follows from
// geometry: flat ground, a plane tilted north-south, a nodata hole across
// one radial, a nodata wedge that takes a whole radial, a site without
// ground.
#include "study/site_haat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "geo/terrain_files.h"
#include "tests/geo/test_rasters.h"

namespace zamborix {
namespace {

using test::Grid;
using test::TempFolder;

class FlatTerrain final : public Terrain {
 public:
  explicit FlatTerrain(double height) : height_(height) {}
  Result<std::optional<double>> elevation_m(const GeoPoint&) override {
    return std::optional<double>(height_);
  }
  std::vector<std::string> used_sources() const override { return {"flat"}; }

 private:
  double height_;
};

// The distances of the radial points, km, as the method lays them.
double point_km(int k) { return 3.0 + 13.0 * k / 130.0; }

TEST(SiteHaat, OnFlatGroundEveryRadialIsTheAntennaAboveTheGround) {
  struct Case {
    const char* name;
    AntennaHeight height;
    int radials;
    double rcamsl;
    double haat;
  };
  const Case cases[] = {
      {"RCAMSL, 8 radials", {AntennaHeight::Reference::AMSL, 500.0}, 8, 500.0, 150.0},
      {"RCAGL, 8 radials", {AntennaHeight::Reference::AGL, 100.0}, 8, 450.0, 100.0},
      {"below the ground", {AntennaHeight::Reference::AMSL, 300.0}, 360, 300.0, -50.0},
      {"one radial", {AntennaHeight::Reference::AMSL, 351.5}, 1, 351.5, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlatTerrain flat(350.0);
    const SiteHaat h = *site_haat(flat, {40.0, -75.0}, c.height, c.radials, RadialSampling{});
    EXPECT_EQ(h.ground_m, 350.0);
    EXPECT_EQ(h.rcamsl_m, c.rcamsl);
    EXPECT_EQ(h.rcagl_m, c.rcamsl - 350.0);
    ASSERT_EQ(h.radials.size(), static_cast<size_t>(c.radials));
    for (size_t i = 0; i < h.radials.size(); ++i) {
      EXPECT_EQ(h.radials[i].azimuth_deg, 360.0 * static_cast<double>(i) / c.radials);
      EXPECT_EQ(h.radials[i].points, 131);
      EXPECT_EQ(h.radials[i].points_with_data, 131);
      EXPECT_EQ(h.radials[i].haat_m, c.haat);
    }
    EXPECT_EQ(h.radials_with_data, c.radials);
    EXPECT_EQ(h.haat_m, c.haat);
  }
}

// 1200 pixels a degree; the value is twice the row, so the ground falls 2 m
// a pixel going north and bilinear sampling gives 2 * (row coordinate).
constexpr double PER_DEGREE = 1200.0;
constexpr double NORTH_EDGE = 46.0;
double plane_at(double lat) { return 2.0 * ((NORTH_EDGE - lat) * PER_DEGREE - 0.5); }

TEST(SiteHaat, TheNorthAndSouthRadialsOfATiltedPlaneFollowTheMeridian) {
  TempFolder folder;
  const std::string path = folder.file("tilted.tif");
  test::write_geotiff(path, {6.5, NORTH_EDGE, 1 / PER_DEGREE, 1 / PER_DEGREE, 120, 720}, 4326,
                      [](int, int r) -> std::optional<double> { return 2.0 * r; });
  std::unique_ptr<Terrain> terrain = test::open_terrain({path});
  const GeoPoint site{45.7, 6.55};
  const SiteHaat h =
      *site_haat(*terrain, site, {AntennaHeight::Reference::AMSL, 1000.0}, 2, RadialSampling{});
  EXPECT_NEAR(*h.ground_m, plane_at(site.lat_deg), 1e-7);
  // The expected averages from the latitudes along the meridian, by the
  // meridian arc, not by the program's geodesics.
  for (int radial = 0; radial < 2; ++radial) {
    SCOPED_TRACE(radial);
    const double sign = radial == 0 ? 1.0 : -1.0;
    double sum = 0.0;
    for (int k = 0; k <= 130; ++k) {
      sum += plane_at(test::latitude_north_of(site.lat_deg, sign * point_km(k) * 1000.0));
    }
    ASSERT_EQ(h.radials[static_cast<size_t>(radial)].points_with_data, 131);
    EXPECT_NEAR(*h.radials[static_cast<size_t>(radial)].average_terrain_m, sum / 131.0, 1e-6);
  }
}

TEST(SiteHaat, ANodataHoleTakesThePointsThatReadItAndZeroCountsThemAsSeaLevel) {
  TempFolder folder;
  const std::string path = folder.file("hole.tif");
  // 0.01 degree pixels, flat 200 m; row 20 (centre 45.795 N) has no data
  // near the site's meridian, across the north radial only.
  const Grid grid{5.7, 46.0, 0.01, 0.01, 60, 80};
  test::write_geotiff(path, grid, 4326, [](int c, int r) -> std::optional<double> {
    if (r == 20 && c >= 25 && c <= 35) return std::nullopt;
    return 200.0;
  });
  std::unique_ptr<Terrain> terrain = test::open_terrain({path});
  const GeoPoint site{45.72, 6.0};
  // A point reads row 20 when its row coordinate lies within one row of it.
  int expected_missing = 0;
  for (int k = 0; k <= 130; ++k) {
    const double row = (grid.north - test::latitude_north_of(site.lat_deg, point_km(k) * 1000.0)) /
                           grid.pixel_y - 0.5;
    ASSERT_GT(std::fabs(std::fabs(row - 20.0) - 1.0), 1e-3) << "a point too close to call";
    if (std::fabs(row - 20.0) < 1.0) ++expected_missing;
  }
  ASSERT_GT(expected_missing, 10);
  for (const NodataRule rule : {NodataRule::SKIP, NodataRule::ZERO}) {
    SCOPED_TRACE(rule == NodataRule::SKIP ? "skip" : "zero");
    RadialSampling sampling;
    sampling.nodata = rule;
    const SiteHaat h =
        *site_haat(*terrain, site, {AntennaHeight::Reference::AMSL, 260.0}, 4, sampling);
    const RadialTerrain& north = h.radials[0];
    EXPECT_EQ(north.points_with_data, 131 - expected_missing);
    if (rule == NodataRule::SKIP) {
      EXPECT_EQ(north.average_terrain_m, 200.0);
    } else {
      EXPECT_NEAR(*north.average_terrain_m, 200.0 * (131 - expected_missing) / 131.0, 1e-9);
    }
    for (size_t i = 1; i < 4; ++i) {
      EXPECT_EQ(h.radials[i].points_with_data, 131);
      EXPECT_EQ(h.radials[i].haat_m, 60.0);
    }
    EXPECT_EQ(h.radials_with_data, 4);
  }
}

TEST(SiteHaat, ANodataWedgeLeavesItsRadialOutOfTheSiteHaat) {
  TempFolder folder;
  const std::string path = folder.file("wedge.tif");
  const GeoPoint site{45.5025, 7.5025};  // a pixel centre
  const Grid grid{7.2, 45.8, 0.005, 0.005, 120, 120};
  // No data where a pixel centre lies between 20 and 70 degrees from north
  // as seen from the site (east scaled by the cosine of the latitude).
  test::write_geotiff(path, grid, 4326, [&](int c, int r) -> std::optional<double> {
    const double east = (grid.west + (c + 0.5) * grid.pixel_x - site.lon_deg) *
                        std::cos(site.lat_deg * M_PI / 180.0);
    const double north = grid.north - (r + 0.5) * grid.pixel_y - site.lat_deg;
    const double azimuth = std::atan2(east, north) * 180.0 / M_PI;
    if (std::hypot(east, north) > 0.004 && azimuth > 20.0 && azimuth < 70.0) return std::nullopt;
    return 300.0;
  });
  std::unique_ptr<Terrain> terrain = test::open_terrain({path});
  const SiteHaat h =
      *site_haat(*terrain, site, {AntennaHeight::Reference::AGL, 75.0}, 8, RadialSampling{});
  EXPECT_EQ(h.ground_m, 300.0);
  EXPECT_EQ(h.radials[1].points_with_data, 0);
  EXPECT_FALSE(h.radials[1].average_terrain_m);
  EXPECT_FALSE(h.radials[1].haat_m);
  for (size_t i : {0u, 2u, 3u, 4u, 5u, 6u, 7u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h.radials[i].points_with_data, 131);
    EXPECT_EQ(h.radials[i].haat_m, 75.0);
  }
  EXPECT_EQ(h.radials_with_data, 7);
  EXPECT_EQ(h.haat_m, 75.0);
}

TEST(SiteHaat, AHeightAboveGroundWithoutGroundGivesNoHaat) {
  TempFolder folder;
  const std::string path = folder.file("east.tif");
  // Terrain from 8.05 degrees east: the site at 8.0 has none under it.
  test::write_geotiff(path, {8.05, 46.0, 0.01, 0.01, 30, 30}, 4326,
                      [](int, int) -> std::optional<double> { return 100.0; });
  std::unique_ptr<Terrain> terrain = test::open_terrain({path});
  const SiteHaat agl =
      *site_haat(*terrain, {45.85, 8.0}, {AntennaHeight::Reference::AGL, 50.0}, 8, {});
  EXPECT_FALSE(agl.ground_m);
  EXPECT_FALSE(agl.haat_m);
  EXPECT_TRUE(agl.radials.empty());
  const SiteHaat amsl =
      *site_haat(*terrain, {45.85, 8.0}, {AntennaHeight::Reference::AMSL, 150.0}, 8, {});
  EXPECT_FALSE(amsl.rcagl_m);
  ASSERT_TRUE(amsl.haat_m);
  EXPECT_EQ(*amsl.haat_m, 50.0);  // the radials that reach the terrain
  EXPECT_LT(amsl.radials_with_data, 8);
}

// One scan shared by threads, each with a reader of its own: the answers of
// one thread. And the radials sampled together, in latitude order, are
// the radials sampled one by one, bit for bit.
TEST(SiteHaat, ThreadsSharingOneScanGetTheAnswersOfOneThread) {
  TempFolder folder;
  const std::string path = folder.file("ramp.tif");
  test::write_geotiff(path, {6.0, 47.0, 1 / PER_DEGREE, 1 / PER_DEGREE, 900, 900}, 4326,
                      [](int c, int r) -> std::optional<double> {
                        if ((c * 5 + r) % 211 == 0) return std::nullopt;
                        return (c * 7 + r * 3) % 900;
                      });
  const Result<std::shared_ptr<const TerrainFiles>> files = scan_terrain_files({path});
  ASSERT_TRUE(files) << files.error().message;
  const auto haat_at = [&](int site) {
    std::unique_ptr<Terrain> terrain = (*files)->reader();
    const GeoPoint point{46.6 + 0.01 * site, 6.35 + 0.01 * site};
    return *site_haat(*terrain, point, {AntennaHeight::Reference::AGL, 80.0}, 36, {})->haat_m;
  };
  constexpr int SITES = 6;
  double alone[SITES];
  for (int s = 0; s < SITES; ++s) alone[s] = haat_at(s);
  double together[SITES];
  std::vector<std::thread> threads;
  for (int s = 0; s < SITES; ++s) threads.emplace_back([&, s] { together[s] = haat_at(s); });
  for (std::thread& t : threads) t.join();
  for (int s = 0; s < SITES; ++s) EXPECT_EQ(together[s], alone[s]) << s;

  std::unique_ptr<Terrain> terrain = (*files)->reader();
  const GeoPoint site{46.62, 6.37};
  const Result<std::vector<RadialTerrain>> together_radials =
      site_radials(*terrain, site, 72, 900.0, {});
  ASSERT_TRUE(together_radials);
  for (int i = 0; i < 72; ++i) {
    SCOPED_TRACE(i);
    const Result<RadialTerrain> one = radial_terrain(*terrain, site, 5.0 * i, 900.0, {});
    ASSERT_TRUE(one);
    const RadialTerrain& r = (*together_radials)[static_cast<size_t>(i)];
    EXPECT_EQ(r.azimuth_deg, one->azimuth_deg);
    EXPECT_EQ(r.points_with_data, one->points_with_data);
    EXPECT_EQ(r.average_terrain_m, one->average_terrain_m);
    EXPECT_EQ(r.haat_m, one->haat_m);
  }
}

}  // namespace
}  // namespace zamborix
