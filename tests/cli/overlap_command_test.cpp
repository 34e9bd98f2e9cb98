// zamborix overlap on flat ground the test writes (100 m, 38 to 42 N, 102
// to 98 W): two class A stations due north and south of each other, whose
// contours are circles with the radii of `zamborix contour`. The rows say
// what the circles say, every polygon file reads back through OGR with
// each contour named by station and contour at its radius, the exit
// status follows the verdict, and a bad --other is one usage line. Other
// stations chosen from station lists the test writes: the short-spaced
// ones by the Table 1 distances, by call sign and by facility id, a NAD27
// record's point in WGS84 by the datum shift computed here, and the
// facilities each record is studied at.
#include <gdal_priv.h>
#include <geodesic.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/commands.h"
#include "tests/geo/test_rasters.h"

namespace zamborix {
namespace {

const std::string& flat_terrain() { return test::flat_plains_100m(); }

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

// One pattern written as relative field and as dB (--pattern-unit db),
// for the proposal and for an --other: the same contours either way. A
// field of 0.1 towards the other station is -20 dB.
TEST(OverlapCommand, APatternInDecibelsIsThePatternInRelativeField) {
  const test::TempFolder dir;
  const std::string field = dir.file("field.csv");
  const std::string db = dir.file("db.csv");
  std::ofstream(field) << "0,0.1\n90,1\n180,1\n270,1\n";
  std::ofstream(db) << "0,-20\n90,0\n180,0\n270,0\n";
  const auto rows = [&](const std::string& pattern, bool in_db) {
    std::vector<std::string> words = pair_words(100.0, "250");
    words.back() += ",pattern=" + pattern;
    words.insert(words.end(), {"--pattern", pattern, "--radials", "90", "--format", "json"});
    if (in_db) words.insert(words.end(), {"--pattern-unit", "db"});
    const CommandOutcome o = run(words);
    EXPECT_NE(o.status, EXIT_USAGE) << o.err;
    return json_rows(o.out);
  };
  const std::vector<nlohmann::json> from_field = rows(field, false);
  const std::vector<nlohmann::json> from_db = rows(db, true);
  ASSERT_EQ(from_field.size(), 2u);
  ASSERT_EQ(from_db.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(from_db[i]["overlap"], from_field[i]["overlap"]);
    for (const char* key : {"overlap_km2", "clearance_km"}) {
      if (from_field[i][key].is_null()) {
        EXPECT_TRUE(from_db[i][key].is_null());
      } else {
        EXPECT_NEAR(from_db[i][key].get<double>(), from_field[i][key].get<double>(), 1e-3);
      }
    }
  }
  // Read as relative field, the dB file's values are no field at all.
  std::vector<std::string> words = pair_words(100.0, "250");
  words.insert(words.end(), {"--pattern", db});
  EXPECT_EQ(run(words).status, EXIT_USAGE);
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

// ---------------------------------------------------------------- station lists

// WAAA, class A on channel 260 at 40 N 100 W, against a CSV list of class A
// stations due north of it (WGS84) and an FCC export of one NAD27 record.
// Class A to class A, Table 1 asks 115 km co-channel, 72 km first adjacent,
// 31 km second and third adjacent and 10 km on an IF relation (channel 207
// is 53 below 260); each station stands at least 3 km from its distance, so
// the rounded 73.208(c) distance is on the same side as the geodesic one.
struct ListFiles {
  test::TempFolder folder;
  std::string csv = folder.file("list.csv");
  std::string fcc = folder.file("fcc.txt");
  ListFiles() {
    struct Listed {
      const char* call;
      int facility;
      const char* service;
      double km;
      int channel;
      const char* status;
      const char* facilities;  // erp_kw,rcamsl_m
    };
    const Listed listed[] = {
        {"WCO1", 1001, "FM", 110.0, 260, "LIC", "3,250"},  // short
        {"WCO1", 1001, "FM", 112.0, 260, "CP", ","},       // short, its permit
        {"WCO2-FM", 1002, "FM", 120.0, 260, "LIC", ","},   // meets 115
        {"WADJ", 1003, "FM", 65.0, 261, "LIC", ","},       // short of 72
        {"W2ND", 1004, "FM", 40.0, 262, "LIC", ","},       // meets 31
        {"W3RD", 1005, "FM", 28.0, 263, "LIC", ","},       // short of 31
        {"WIF", 1006, "FM", 8.0, 207, "LIC", ","},         // short of 10, IF only
        {"WFAR", 1007, "FM", 5.0, 264, "LIC", ","},        // four channels apart
        {"WLP", 1008, "FL", 30.0, 260, "LIC", ","},        // LPFM
    };
    std::ofstream list(csv);
    list << "call,facility_id,service,lat,lon,channel,class,status,erp_kw,rcamsl_m\n";
    for (const Listed& l : listed) {
      char line[200];
      std::snprintf(line, sizeof line, "%s,%d,%s,%.12f,-100,%d,%s,%s,%s\n", l.call, l.facility,
                    l.service, test::latitude_north_of(40.0, l.km * 1000.0), l.channel,
                    l.service[1] == 'L' ? "L1" : "A", l.status, l.facilities);
      list << line;
    }
    // 40 30 N, 100 W in NAD27, channel 280: no relation to 260.
    std::ofstream(fcc) << "|KFCC      |103.9 MHz  |FM  |280 |ND  |-   |A   |-   |LIC |TOWN "
                          "|KS |US |BLH-1 |6.0    kW  |6.0    kW  |100.0   |100.0   |7001      "
                          "|N |40  |30 | 0.0 |W |100 |0  | 0.0 |LICENSEE |\n";
  }
};

const ListFiles& list_files() {
  static const ListFiles files;
  return files;
}

std::vector<std::string> listed_words(std::vector<std::string> choice) {
  std::vector<std::string> words{"overlap", "--id", "WAAA", "--lat", "40", "--lon", "-100",
                                 "--rcagl", "100", "--terrain", flat_terrain(), "--erp", "6",
                                 "--class", "A", "--channel", "260", "--radials", "12",
                                 "--format", "json", "--stations", list_files().csv,
                                 "--stations", list_files().fcc};
  words.insert(words.end(), choice.begin(), choice.end());
  return words;
}

// The rows of WAAA's interfering contour, by the other station's id.
std::map<std::string, nlohmann::json> rows_by_other(const std::string& out) {
  std::map<std::string, nlohmann::json> rows;
  for (const nlohmann::json& row : json_rows(out)) {
    if (row["interfering_station"] == "WAAA") rows[row["protected_station"]] = row;
  }
  return rows;
}

TEST(OverlapCommand, ListsChooseTheShortSpacedTheCalledAndTheFacilities) {
  struct Case {
    const char* name;
    std::vector<std::string> choice;
    std::set<std::string> studied;
  };
  const Case cases[] = {
      {"short-spaced, co- to 3rd adjacent", {"--short-spaced"}, {"WCO1", "WCO1 CP", "WADJ", "W3RD"}},
      {"short-spaced but the own facility", {"--short-spaced", "--facility", "1001"}, {"WADJ", "W3RD"}},
      {"a call in any case", {"--call", "wadj"}, {"WADJ"}},
      {"a call without its -FM", {"--call", "WCO2"}, {"WCO2-FM"}},
      {"a facility's licence and permit", {"--other-facility", "1001"}, {"WCO1", "WCO1 CP"}},
      {"choices together, each station once",
       {"--call", "W2ND", "--call", "W3RD", "--short-spaced"},
       {"WCO1", "WCO1 CP", "WADJ", "W2ND", "W3RD"}},
      {"a call of another service", {"--call", "WLP"}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const CommandOutcome o = run(listed_words(k.choice));
    const std::map<std::string, nlohmann::json> rows = rows_by_other(o.out);
    std::set<std::string> studied;
    bool overlap = false;
    for (const auto& [id, row] : rows) {
      studied.insert(id);
      overlap = overlap || row["overlap"].get<bool>();
    }
    EXPECT_EQ(studied, k.studied);
    // No pair studied at all, with a chosen record left out, is no answer.
    EXPECT_EQ(o.status, overlap || rows.empty() ? EXIT_FAILED : EXIT_ANSWERED) << o.err;
    if (rows.empty()) {
      EXPECT_NE(o.err.find("WLP (\"" + list_files().csv + "\" line 10), LPFM"), std::string::npos)
          << o.err;
    }
  }
}

// The NAD27 point in WGS84 by the published three-parameter shift of
// central North America (NAD27 to WGS 84 (6): -8, 159, 175 m): the point on
// the Clarke 1866 ellipsoid to earth-centred coordinates, shifted, and back
// to latitude and longitude on WGS84 by fixed-point iteration.
GeoPoint nad27_to_wgs84(double lat_deg, double lon_deg) {
  const double rad = std::acos(-1.0) / 180.0;
  const double a27 = 6378206.4, b27 = 6356583.8;
  const double e27 = 1.0 - (b27 * b27) / (a27 * a27);
  const double lat = lat_deg * rad, lon = lon_deg * rad;
  const double n = a27 / std::sqrt(1.0 - e27 * std::sin(lat) * std::sin(lat));
  const double x = n * std::cos(lat) * std::cos(lon) - 8.0;
  const double y = n * std::cos(lat) * std::sin(lon) + 159.0;
  const double z = n * (1.0 - e27) * std::sin(lat) + 175.0;
  const double a = 6378137.0, f = 1.0 / 298.257223563, e2 = f * (2.0 - f);
  const double p = std::hypot(x, y);
  double phi = std::atan2(z, p * (1.0 - e2));
  for (int i = 0; i < 10; ++i) {
    const double nn = a / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
    const double h = p / std::cos(phi) - nn;
    phi = std::atan2(z, p * (1.0 - e2 * nn / (nn + h)));
  }
  return {phi / rad, std::atan2(y, x) / rad};
}

TEST(OverlapCommand, ListedStationsAtTheirPointsAndFacilities) {
  const CommandOutcome o = run(listed_words({"--call", "KFCC", "--call", "WCO1"}));
  std::map<std::string, nlohmann::json> rows = rows_by_other(o.out);
  ASSERT_EQ(rows.size(), 3u) << o.err;
  // The FCC record: its NAD27 point shifted, and the class A maximum (6 kW
  // at a HAAT of 100 m on ground of 100 m) although it gives ERP and HAAT.
  const GeoPoint shifted = nad27_to_wgs84(40.5, -100.0);
  const nlohmann::json& fcc = rows["KFCC"];
  EXPECT_NEAR(fcc["protected_lat"].get<double>(), shifted.lat_deg, 1e-7);
  EXPECT_NEAR(fcc["protected_lon"].get<double>(), shifted.lon_deg, 1e-7);
  EXPECT_EQ(fcc["relation"], "none");
  EXPECT_EQ(fcc["protected_facilities"], "class maximum");
  EXPECT_EQ(fcc["protected_erp_kw"], 6.0);
  EXPECT_NEAR(fcc["protected_rcamsl_m"].get<double>(), 200.0, 1e-6);
  EXPECT_EQ(fcc["protected_record"], list_files().fcc + " line 1");
  // The CSV record with erp_kw and rcamsl_m at its own, its permit without
  // them at the class maximum; both at their WGS84 points as listed.
  const nlohmann::json& own = rows["WCO1"];
  EXPECT_EQ(own["protected_facilities"], "own");
  EXPECT_EQ(own["protected_erp_kw"], 3.0);
  EXPECT_NEAR(own["protected_rcagl_m"].get<double>(), 150.0, 1e-6);
  EXPECT_NEAR(own["protected_lat"].get<double>(), test::latitude_north_of(40.0, 110000.0), 1e-9);
  EXPECT_EQ(rows["WCO1 CP"]["protected_facilities"], "class maximum");
  // The text names the shift, and says why each is studied as it is.
  std::vector<std::string> words = listed_words({"--call", "KFCC"});
  words.erase(std::find(words.begin(), words.end(), "--format"), std::find(words.begin(), words.end(), "--stations"));
  const CommandOutcome text = run(words);
  EXPECT_NE(text.out.find("NAD27 40.500000, -100.000000 to WGS84 by PROJ: NAD27 to WGS 84 (6)"),
            std::string::npos) << text.out;
  EXPECT_NE(text.out.find("class maximum facilities: the record gives no antenna height"),
            std::string::npos) << text.out;
}

TEST(OverlapCommand, ChoicesTheListsCannotAnswerAreUsageErrors) {
  struct Case {
    std::vector<std::string> words;
    const char* message;
  };
  const std::vector<std::string> none = listed_words({});
  const std::vector<std::string> without_lists(none.begin(), none.end() - 4);
  const auto plus = [](std::vector<std::string> w, std::vector<std::string> more) {
    w.insert(w.end(), more.begin(), more.end());
    return w;
  };
  const Case cases[] = {
      {listed_words({"--call", "WZZZ"}), "--call \"WZZZ\": no record of this call sign"},
      {listed_words({"--other-facility", "999"}), "--other-facility \"999\": no record of this facility id"},
      {none, "--stations needs --call, --other-facility or --short-spaced"},
      {without_lists, "no other station: give --other, or --stations"},
      {plus(without_lists, {"--call", "WADJ"}), "--call"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    const CommandOutcome o = run(k.words);
    EXPECT_EQ(o.status, EXIT_USAGE);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(k.message), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1);
  }
}

}  // namespace
}  // namespace zamborix
