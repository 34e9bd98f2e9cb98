// The rules that choose which points of a radial count, on a coast the
// test writes: land rising south of a shore line, a sea floor falling
// north of it. The expected averages come from the latitudes along the
// meridian (the meridian arc, not the program's geodesics) and a linear
// reading between the rows, as the raster's values depend on the row
// only. Then an excluded area, chosen azimuths against the same azimuths
// among 360 radials, and another averaging window.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "geo/excluded_area.h"
#include "study/site_haat.h"
#include "tests/geo/test_rasters.h"

namespace zamborix {
namespace {

using test::TempFolder;

constexpr double PER_DEGREE = 1200.0;
constexpr double NORTH_EDGE = 46.0;
constexpr int SHORE_ROW = 288;  // 45.76 N: rows above it are sea
constexpr double LON = 6.55;    // the site's meridian

// The raster's value at row r: depth falling 1 m a row north of the shore,
// land rising 1 m a row south of it from 50 m.
double row_value(int r) { return r < SHORE_ROW ? -(SHORE_ROW - r) : 50.0 + (r - SHORE_ROW); }

// The bilinear value at a latitude on the site's meridian: linear between
// the two rows of pixel centres around it.
double value_at(double lat) {
  const double row = (NORTH_EDGE - lat) * PER_DEGREE - 0.5;
  const int r0 = static_cast<int>(std::floor(row));
  const double f = row - r0;
  return row_value(r0) + f * (row_value(r0 + 1) - row_value(r0));
}

class Coast : public testing::Test {
 protected:
  void SetUp() override {
    test::write_geotiff(path_, {6.5, NORTH_EDGE, 1 / PER_DEGREE, 1 / PER_DEGREE, 120, 720}, 4326,
                        [](int, int r) -> std::optional<double> { return row_value(r); });
    terrain_ = test::open_terrain({path_});
  }
  TempFolder folder_;
  std::string path_ = folder_.file("coast.tif");
  std::unique_ptr<Terrain> terrain_;
};

struct Expected {
  int used = 0;
  int water = 0;
  int excluded = 0;
  std::optional<double> average;
};

// The north (sign 1) or south (-1) radial of a site on the meridian, by
// the rule's text: `points` points from first to last km, both ends in.
Expected expected_radial(double site_lat, double sign, WaterRule rule, double first_km,
                         double last_km, int points, double excluded_south = 0.0,
                         double excluded_north = 0.0) {
  Expected e;
  double sum = 0.0;
  for (int k = 0; k < points; ++k) {
    const double km = first_km + (last_km - first_km) * k / (points - 1);
    const double lat = test::latitude_north_of(site_lat, sign * km * 1000.0);
    if (lat > excluded_south && lat < excluded_north) {
      ++e.excluded;
      continue;
    }
    const double z = value_at(lat);
    EXPECT_GT(std::fabs(z), 1e-6) << "a point too close to the shore to call";
    if (z < 0.0) {
      ++e.water;
      if (rule == WaterRule::SKIP) continue;
      if (rule == WaterRule::ZERO) {
        ++e.used;
        continue;
      }
    }
    sum += z;
    ++e.used;
  }
  if (e.used > 0) e.average = sum / e.used;
  return e;
}

void expect_radial(const RadialTerrain& r, const Expected& e) {
  EXPECT_EQ(r.points_used, e.used);
  EXPECT_EQ(r.points_water, e.water);
  EXPECT_EQ(r.points_excluded, e.excluded);
  EXPECT_EQ(r.points_no_data, 0);
  ASSERT_EQ(r.average_terrain_m.has_value(), e.average.has_value());
  if (e.average) {
    EXPECT_NEAR(*r.average_terrain_m, *e.average, 1e-9);
  }
}

TEST_F(Coast, EachWaterRuleCountsTheSeaFloorAsTheRuleSays) {
  struct Case {
    const char* name;
    double site_lat;
    WaterRule rule;
    bool north_has_haat;
  };
  // From 45.70 N the north radial crosses the shore; from 45.74 N it lies
  // wholly over the sea.
  const Case cases[] = {
      {"across the shore, as terrain", 45.70, WaterRule::TERRAIN, true},
      {"across the shore, at sea level", 45.70, WaterRule::ZERO, true},
      {"across the shore, left out", 45.70, WaterRule::SKIP, true},
      {"all sea, as terrain", 45.74, WaterRule::TERRAIN, true},
      {"all sea, at sea level", 45.74, WaterRule::ZERO, true},
      {"all sea, left out", 45.74, WaterRule::SKIP, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RadialSampling sampling;
    sampling.water = c.rule;
    const double rcamsl = 400.0;
    const SiteHaat h = *site_haat(*terrain_, {c.site_lat, LON},
                                  {AntennaHeight::Reference::AMSL, rcamsl}, 2, sampling);
    const Expected north = expected_radial(c.site_lat, 1.0, c.rule, 3.0, 16.0, 131);
    const Expected south = expected_radial(c.site_lat, -1.0, c.rule, 3.0, 16.0, 131);
    EXPECT_GT(north.water, 0);
    EXPECT_EQ(south.water, 0);
    expect_radial(h.radials[0], north);
    expect_radial(h.radials[1], south);
    EXPECT_EQ(h.radials[0].haat_m.has_value(), c.north_has_haat);
    // A radial with nothing to average is left out of the divisor too.
    ASSERT_TRUE(h.haat_m);
    const double expected_haat =
        c.north_has_haat ? ((rcamsl - *north.average) + (rcamsl - *south.average)) / 2.0
                         : rcamsl - *south.average;
    EXPECT_NEAR(*h.haat_m, expected_haat, 1e-9);
    EXPECT_EQ(h.radials_with_data, c.north_has_haat ? 2 : 1);
  }
}

TEST_F(Coast, PointsInsideTheExcludedAreaAreLeftOutWhateverTheGround) {
  // A band from 45.79 to 45.81 N across the north radial, as GeoJSON, with
  // a hole from 45.797 to 45.803 N whose ground counts again.
  const std::string band = folder_.file("band.geojson");
  std::ofstream(band) << R"({"type":"FeatureCollection","features":[{"type":"Feature",
    "properties":{},"geometry":{"type":"Polygon","coordinates":[
    [[6.5,45.79],[6.6,45.79],[6.6,45.81],[6.5,45.81],[6.5,45.79]],
    [[6.52,45.797],[6.58,45.797],[6.58,45.803],[6.52,45.803],[6.52,45.797]]]}}]})";
  const Result<std::shared_ptr<const ExcludedArea>> area = read_excluded_area(band);
  ASSERT_TRUE(area) << area.error().message;
  RadialSampling sampling;
  sampling.excluded = *area;
  const SiteHaat h = *site_haat(*terrain_, {45.70, LON}, {AntennaHeight::Reference::AMSL, 400.0},
                                2, sampling);
  // The expected count: points in the band minus those in its hole.
  Expected north = expected_radial(45.70, 1.0, WaterRule::TERRAIN, 3.0, 16.0, 131, 45.79, 45.81);
  const Expected hole = expected_radial(45.70, 1.0, WaterRule::TERRAIN, 3.0, 16.0, 131, 45.797,
                                        45.803);
  const Expected all = expected_radial(45.70, 1.0, WaterRule::TERRAIN, 3.0, 16.0, 131);
  const int in_band = north.excluded;
  const int in_hole = hole.excluded;
  ASSERT_GT(in_hole, 0);
  ASSERT_GT(in_band, in_hole);
  EXPECT_EQ(h.radials[0].points_excluded, in_band - in_hole);
  EXPECT_EQ(h.radials[0].points_used, 131 - (in_band - in_hole));
  EXPECT_LT(h.radials[0].points_water, all.water);
  expect_radial(h.radials[1], expected_radial(45.70, -1.0, WaterRule::TERRAIN, 3.0, 16.0, 131));

  for (const char* bad : {"missing.geojson", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(read_excluded_area(folder_.file(bad)));
  }
  const std::string points = folder_.file("points.geojson");
  std::ofstream(points) << R"({"type":"FeatureCollection","features":[{"type":"Feature",
    "properties":{},"geometry":{"type":"Point","coordinates":[6.5,45.79]}}]})";
  const Result<std::shared_ptr<const ExcludedArea>> no_polygon = read_excluded_area(points);
  ASSERT_FALSE(no_polygon);
  EXPECT_NE(no_polygon.error().message.find("holds no polygon"), std::string::npos);
}

TEST_F(Coast, AnAreaInAProjectionIsTakenToWgs84) {
  // A rectangle in UTM zone 32 N metres (EPSG 32632), as GML: eastings
  // 306 to 313 km, northings 5,074 to 5,076 km. Worked out beforehand
  // (gdaltransform), 6.55 E 45.80 N lies at 309.6 km, 5,074.7 km, and a
  // northing grows about 111 m per 0.001 degree: the rectangle spans about
  // 45.7925 to 45.811 N on the site's meridian and 6.51 to 6.60 E.
  const std::string band = folder_.file("utm.gml");
  std::ofstream(band)
      << R"(<?xml version="1.0" encoding="utf-8" ?>
<ogr:FeatureCollection xmlns:ogr="http://ogr.maptools.org/" xmlns:gml="http://www.opengis.net/gml">
<gml:featureMember><ogr:band><ogr:geometryProperty><gml:Polygon srsName="EPSG:32632">
<gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>
306000,5074000 313000,5074000 313000,5076000 306000,5076000 306000,5074000
</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon></ogr:geometryProperty>
</ogr:band></gml:featureMember></ogr:FeatureCollection>)";
  const Result<std::shared_ptr<const ExcludedArea>> area = read_excluded_area(band);
  ASSERT_TRUE(area) << area.error().message;
  EXPECT_TRUE((*area)->contains({45.80, LON}));
  EXPECT_FALSE((*area)->contains({45.785, LON}));
  EXPECT_FALSE((*area)->contains({45.82, LON}));
  EXPECT_FALSE((*area)->contains({45.80, 6.70}));
}

TEST_F(Coast, ChosenAzimuthsAreThoseAmong360RadialsAndAnotherWindowAveragesItsOwnPoints) {
  const GeoPoint site{45.70, LON};
  RadialSampling sampling;
  sampling.water = WaterRule::ZERO;
  const Result<std::vector<RadialTerrain>> all = site_radials(*terrain_, site, 360, 400.0, sampling);
  ASSERT_TRUE(all);
  const std::vector<double> chosen = {270.0, 3.0, 181.0, 0.0, 359.0, 90.0};
  const Result<std::vector<RadialTerrain>> some =
      site_radials(*terrain_, site, chosen, 400.0, sampling);
  ASSERT_TRUE(some);
  ASSERT_EQ(some->size(), chosen.size());
  for (size_t i = 0; i < chosen.size(); ++i) {
    SCOPED_TRACE(chosen[i]);
    const RadialTerrain& a = (*some)[i];
    const RadialTerrain& b = (*all)[static_cast<size_t>(chosen[i])];
    EXPECT_EQ(a.azimuth_deg, b.azimuth_deg);
    EXPECT_EQ(a.points_used, b.points_used);
    EXPECT_EQ(a.points_water, b.points_water);
    EXPECT_EQ(a.average_terrain_m, b.average_terrain_m);  // the same digits
    EXPECT_EQ(a.haat_m, b.haat_m);
  }

  // 2 to 10 km at one point every 0.1 km: 81 points.
  EXPECT_EQ(window_points(2.0, 10.0), 81);
  EXPECT_EQ(window_points(3.0, 16.0), 131);
  EXPECT_EQ(window_points(3.0, 5.0), 50);  // never fewer than 50
  sampling.first_km = 2.0;
  sampling.last_km = 10.0;
  sampling.points = window_points(2.0, 10.0);
  const SiteHaat h =
      *site_haat(*terrain_, site, {AntennaHeight::Reference::AMSL, 400.0}, 2, sampling);
  expect_radial(h.radials[0], expected_radial(45.70, 1.0, WaterRule::ZERO, 2.0, 10.0, 81));
  expect_radial(h.radials[1], expected_radial(45.70, -1.0, WaterRule::ZERO, 2.0, 10.0, 81));
}

}  // namespace
}  // namespace zamborix
