// zamborix overlap on flat ground the test writes (100 m, 38 to 42 N, 102
// to 98 W): two class A stations due north and south of each other, whose
// contours are circles with the radii of `zamborix contour`. The rows say
// what the circles say, every polygon file reads back through OGR with
// each contour named by station and contour at its radius, the exit
// status follows the verdict, and a bad --other is one usage line.
#include <gdal_priv.h>
#include <geodesic.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/commands.h"
#include "tests/geo/test_rasters.h"

namespace zamborix {
namespace {

const std::string& flat_terrain() {
  static const test::TempFolder folder;
  static const std::string path = [] {
    const std::string p = folder.file("flat.tif");
    test::write_geotiff(p, {-102.0, 42.0, 0.01, 0.01, 400, 400}, 4326,
                        [](int, int) -> std::optional<double> { return 100.0; });
    return p;
  }();
  return path;
}

CommandOutcome run(std::vector<std::string> words) {
  return run_command(words, [] { return std::string(); });
}

// The contour distance, km, as `zamborix contour` answers it.
double contour_km(const char* erp, const char* field, const char* curve) {
  const CommandOutcome o = run({"contour", "--erp", erp, "--haat", "100", "--field", field,
                                "--curve", curve, "--format", "json"});
  return nlohmann::json::parse(o.out)["distance_km"].get<double>();
}

double geodesic_m(double lat1, double lon1, double lat2, double lon2) {
  geod_geodesic g{};
  geod_init(&g, 6378137.0, 1.0 / 298.257223563);
  double s = 0.0, a1 = 0.0, a2 = 0.0;
  geod_inverse(&g, lat1, lon1, lat2, lon2, &s, &a1, &a2);
  return s;
}

// WAAA at 40 N 100 W, 6 kW 100 m above the ground, channel 250, against
// WBBB `km` due north on `channel`, at its own 6 kW and 100 m.
std::vector<std::string> pair_words(double km, const char* channel) {
  const double north = test::latitude_north_of(40.0, km * 1000.0);
  char other[200];
  std::snprintf(other, sizeof other, "id=WBBB,lat=%.12f,lon=-100,class=A,channel=%s,erp=6,rcagl=100",
                north, channel);
  return {"overlap", "--id", "WAAA", "--lat", "40", "--lon", "-100", "--rcagl", "100",
          "--terrain", flat_terrain(), "--erp", "6", "--class", "A", "--channel", "250",
          "--other", other};
}

std::vector<nlohmann::json> json_rows(const std::string& out) {
  std::vector<nlohmann::json> rows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) rows.push_back(nlohmann::json::parse(line));
  return rows;
}

TEST(OverlapCommand, RowsAndExitStatusFollowTheCircles) {
  const double interfering_co = contour_km("6", "40", "10");
  const double interfering_first = contour_km("6", "54", "10");
  const double protected_km = contour_km("6", "60", "50");
  struct Case {
    const char* name;
    double km;
    const char* channel;
    double interfering_km;
    int status;
  };
  const Case cases[] = {
      {"co-channel, apart", 120.0, "250", interfering_co, EXIT_ANSWERED},
      {"co-channel, overlapping", 100.0, "250", interfering_co, EXIT_FAILED},
      {"first adjacent, apart", 80.0, "251", interfering_first, EXIT_ANSWERED},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::string> words = pair_words(k.km, k.channel);
    words.insert(words.end(), {"--radials", "180", "--format", "json"});
    const CommandOutcome o = run(words);
    EXPECT_EQ(o.status, k.status) << o.err;
    const std::vector<nlohmann::json> rows = json_rows(o.out);
    ASSERT_EQ(rows.size(), 2u);
    for (const nlohmann::json& row : rows) {
      const double gap = k.km - k.interfering_km - protected_km;
      EXPECT_EQ(row["overlap"].get<bool>(), gap < 0.0);
      EXPECT_EQ(row["radials"], 180);
      EXPECT_EQ(row["checked_radials"], 360);
      EXPECT_EQ(row["interfering_facilities"], "own");
      if (gap > 0.0) EXPECT_NEAR(row["clearance_km"].get<double>(), gap, 1e-3);
      else EXPECT_TRUE(row["clearance_km"].is_null());
    }
    EXPECT_EQ(rows[0]["interfering_station"], "WAAA");
    EXPECT_EQ(rows[1]["interfering_station"], "WBBB");
  }
}

TEST(OverlapCommand, PolygonFilesReadBackWithEveryContourNamedAtItsRadius) {
  const test::TempFolder dir;
  const double interfering = contour_km("6", "40", "10");
  const double protected_km = contour_km("6", "60", "50");
  for (const char* name : {"o.geojson", "o.kml", "o.gpkg", "o.shp"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.file(name);
    std::vector<std::string> words = pair_words(100.0, "250");
    words.insert(words.end(), {"--radials", "90", "--output", path});
    const CommandOutcome o = run(words);
    EXPECT_EQ(o.status, EXIT_FAILED) << o.err;  // they overlap
    EXPECT_NE(o.out.find("Wrote " + path + "\n"), std::string::npos);
    GDALAllRegister();
    GDALDataset* file = static_cast<GDALDataset*>(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    ASSERT_NE(file, nullptr);
    OGRLayer* layer = file->GetLayer(0);
    std::map<std::string, double> radius{{"WAAA interfering 40 dBu F(50,10)", interfering},
                                         {"WBBB interfering 40 dBu F(50,10)", interfering},
                                         {"WAAA protected 60 dBu F(50,50)", protected_km},
                                         {"WBBB protected 60 dBu F(50,50)", protected_km}};
    const double north = test::latitude_north_of(40.0, 100000.0);
    int contours = 0;
    int overlaps = 0;
    for (auto& feature : *layer) {
      // KML keeps the id as the placemark's name.
      const int id_field = feature->GetFieldIndex("id") >= 0 ? feature->GetFieldIndex("id")
                                                              : feature->GetFieldIndex("Name");
      const std::string id = feature->GetFieldAsString(id_field);
      const OGRPolygon* polygon = feature->GetGeometryRef()->toPolygon();
      const OGRLinearRing* ring = polygon->getExteriorRing();
      if (id.starts_with("overlap of ")) {
        ++overlaps;
        // Within both circles: WAAA's interfering and WBBB's protected, or
        // the other way round.
        const bool waaa = id.find("of WAAA interfering") != std::string::npos;
        for (int i = 0; i < ring->getNumPoints(); ++i) {
          const double to_south = geodesic_m(40.0, -100.0, ring->getY(i), ring->getX(i));
          const double to_north = geodesic_m(north, -100.0, ring->getY(i), ring->getX(i));
          EXPECT_LE(waaa ? to_south : to_north, interfering * 1000.0 + 1.0);
          EXPECT_LE(waaa ? to_north : to_south, protected_km * 1000.0 + 1.0);
        }
        continue;
      }
      ASSERT_EQ(radius.count(id), 1u) << id;
      ++contours;
      EXPECT_EQ(ring->getNumPoints(), 91);  // 90 radials, closed
      const bool waaa = id.starts_with("WAAA");
      for (int i = 0; i < ring->getNumPoints(); ++i) {
        EXPECT_NEAR(geodesic_m(waaa ? 40.0 : north, -100.0, ring->getY(i), ring->getX(i)),
                    radius[id] * 1000.0, 0.5);
      }
    }
    EXPECT_EQ(contours, 4);
    EXPECT_EQ(overlaps, 2);
    GDALClose(file);
  }
}

TEST(OverlapCommand, BadStationsAreUsageErrors) {
  struct Case {
    const char* other;
    const char* message;
  };
  const Case cases[] = {
      {"lat=40.5,lon=-100,class=A", "channel is required"},
      {"lat=40.5,lon=-100,class=A,channel=250,erp=3", "erp needs rcamsl or rcagl"},
      {"lat=40.5,lon=-100,class=A,channel=250,rcagl=30", "rcagl needs erp"},
      {"lat=40.5,lon=-100,class=A,channel=250,power=3", "unknown key \"power\""},
      {"lat=40.5,lon=-100,class=A,channel=250,lat=41", "lat given twice"},
      {"lat=40.5,lon=-100,class=A,channel=250,,", "an empty pair"},
      {"lat=95,lon=-100,class=A,channel=250", "--lat \"95\": out of range"},
      {"lat=40.5,lon=-100,class=A,channel=199", "--channel \"199\": out of range"},
      {"id=WAAA,lat=40.5,lon=-100,class=A,channel=250", "the id \"WAAA\" names another station"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.other);
    std::vector<std::string> words = pair_words(100.0, "250");
    words.back() = k.other;
    const CommandOutcome o = run(words);
    EXPECT_EQ(o.status, EXIT_USAGE);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(k.message), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1);
  }
}

}  // namespace
}  // namespace zamborix
