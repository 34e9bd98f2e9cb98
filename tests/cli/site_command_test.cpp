// zamborix site and erp for a site, run in this process on terrain files
// the test writes: flat ground, so every HAAT is the antenna above it.
#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "model/station_classes.h"
#include "tests/geo/test_rasters.h"

namespace zamborix {
namespace {

using test::TempFolder;

CommandOutcome run(const std::vector<std::string>& words) {
  return run_command(words, [] { return std::string(); });
}

class SiteCommand : public testing::Test {
 protected:
  void SetUp() override {
    // Flat 250 m from 45 to 47 N, 7 to 9 E, but for a nodata patch 4 to
    // 11 km north of the site at 46.1 N, 8 E, across its north radial.
    test::write_geotiff(flat_, {7.0, 47.0, 0.01, 0.01, 200, 200}, 4326,
                        [](int c, int r) -> std::optional<double> {
                          if (c >= 99 && c <= 100 && r >= 80 && r <= 86) return std::nullopt;
                          return 250.0;
                        });
  }
  TempFolder folder_;
  std::string flat_ = folder_.file("flat.tif");
};

TEST_F(SiteCommand, JsonHoldsEveryRadialAndTheFilesUsed) {
  const CommandOutcome o = run({"site", "--lat", "46.1", "--lon", "8", "--rcagl", "50",
                                "--terrain", flat_, "--format", "json"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  const nlohmann::json j = nlohmann::json::parse(o.out);
  EXPECT_EQ(j["lat"], 46.1);
  EXPECT_EQ(j["lon"], 8.0);
  EXPECT_EQ(j["ground_m"], 250.0);
  EXPECT_EQ(j["rcamsl_m"], 300.0);
  EXPECT_EQ(j["rcagl_m"], 50.0);
  EXPECT_EQ(j["haat_m"], 50.0);
  EXPECT_EQ(j["radials_with_data"], 8);
  ASSERT_EQ(j["radials"].size(), 8u);
  EXPECT_EQ(j["radials"][2]["azimuth_deg"], 90.0);
  EXPECT_EQ(j["radials"][2]["average_terrain_m"], 250.0);
  EXPECT_EQ(j["radials"][2]["haat_m"], 50.0);
  EXPECT_EQ(j["radials"][2]["points"], 131);
  EXPECT_EQ(j["radials"][2]["points_with_data"], 131);
  EXPECT_LT(j["radials"][0]["points_with_data"], 131);  // through the hole
  EXPECT_EQ(j["terrain"], nlohmann::json::array({flat_}));
  EXPECT_EQ(j["status"], 1);
  EXPECT_EQ(j["message"],
            "points without terrain data on the radials at 0 degrees: left out of their averages");
}

// Chosen azimuths come back in the order given, each with its points, and
// an excluded area says how many points it took and why.
TEST_F(SiteCommand, ChosenAzimuthsAndAnExcludedAreaSayWhatEachRadialUsed) {
  const std::string area = folder_.file("east.geojson");
  // Everything east of 8.1 E: the 90 degree radial from 46.1 N 8 E enters
  // it at about 7.7 km (0.1 degree of longitude at 46.1 N), so its points
  // from 7.8 km on, 83 of 131, are left out.
  std::ofstream(area) << R"({"type":"Polygon","coordinates":[[[8.1,45],[9,45],[9,47],[8.1,47],[8.1,45]]]})";
  const CommandOutcome o =
      run({"site", "--lat", "46.1", "--lon", "8", "--rcagl", "50", "--terrain", flat_,
           "--azimuths", "90,180,270", "--exclude", area, "--water", "skip", "--format", "json"});
  ASSERT_EQ(o.status, 0) << o.err;
  const nlohmann::json j = nlohmann::json::parse(o.out);
  ASSERT_EQ(j["radials"].size(), 3u);
  EXPECT_EQ(j["radials"][0]["azimuth_deg"], 90.0);
  EXPECT_EQ(j["radials"][2]["azimuth_deg"], 270.0);
  EXPECT_EQ(j["radials"][0]["points_excluded"], 83);
  EXPECT_EQ(j["radials"][0]["points_used"], 48);
  EXPECT_EQ(j["radials"][1]["points_used"], 131);
  EXPECT_EQ(j["radials"][1]["points_excluded"], 0);
  EXPECT_EQ(j["haat_m"], 50.0);
  EXPECT_EQ(j["message"], "points inside the excluded area \"" + area +
                              "\" on the radials at 90 degrees: left out of their averages");
}

TEST_F(SiteCommand, TextAndCsvNameTheSiteTheHaatAndTheTerrain) {
  const std::vector<std::string> words{"site", "--lat", "46.2", "--lon", "7.5", "--rcamsl",
                                       "400", "--radials", "4", "--terrain", flat_};
  const CommandOutcome text = run(words);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Radial (deg)  Average terrain (m)  HAAT (m)  Points used  No data  "
                          "Water  Excluded\n"
                          "           0                250.0     150.0   131 of 131        0      "
                          "0         0\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("Site 46.2, 7.5: ground 250.0 m AMSL, RCAMSL 400.0 m, RCAGL 150.0 m, "
                          "HAAT 150.0 m (mean of 4 of 4 radials)\nTerrain: " + flat_ + "\n"),
            std::string::npos)
      << text.out;
  std::vector<std::string> csv_words = words;
  csv_words.insert(csv_words.end(), {"--format", "csv"});
  const CommandOutcome csv = run(csv_words);
  ASSERT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
            "lat,lon,ground_m,rcamsl_m,rcagl_m,haat_m,radials_with_data,azimuth_deg,"
            "average_terrain_m,radial_haat_m,points,points_used,points_with_data,points_no_data,"
            "points_water,points_excluded,terrain,status,message");
  EXPECT_NE(csv.out.find("\n46.2,7.5,250,400,150,150,4,270,250,150,131,131,131,0,0,0," + flat_ +
                         ",0,\n"),
            std::string::npos)
      << csv.out;
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 5);
}

TEST_F(SiteCommand, TheEnvironmentNamesTheTerrainWhenNoOptionDoes) {
  setenv("ZAMBORIX_TERRAIN", (folder_.path() + ":" + folder_.file("elsewhere")).c_str(), 1);
  // The second path does not exist: it is named in the error.
  const CommandOutcome o = run({"site", "--lat", "46.2", "--lon", "7.5", "--rcamsl", "400"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "zamborix: terrain file \"" + folder_.file("elsewhere") + "\": not found\n");
  setenv("ZAMBORIX_TERRAIN", folder_.path().c_str(), 1);
  const CommandOutcome found = run({"site", "--lat", "46.2", "--lon", "7.5", "--rcamsl", "400"});
  unsetenv("ZAMBORIX_TERRAIN");
  EXPECT_EQ(found.status, 0) << found.err;
}

TEST_F(SiteCommand, ErrorsAreOneLineOnStderrWithNothingOnStdout) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    int status;
    std::string err;
  };
  const std::string t = flat_;
  const Case cases[] = {
      {"latitude beyond 90", {"site", "--lat", "90.5", "--lon", "8", "--rcamsl", "1", "--terrain", t}, 2,
       "--lat \"90.5\": out of range; allowed: -90 to 90 degrees"},
      {"no radials", {"site", "--lat", "46", "--lon", "8", "--rcamsl", "1", "--radials", "0", "--terrain", t}, 2,
       "--radials \"0\": out of range; allowed: a whole number from 1 to 3600"},
      {"both heights", {"site", "--lat", "46", "--lon", "8", "--rcamsl", "1", "--rcagl", "1", "--terrain", t}, 2,
       "site: --rcamsl and --rcagl given together; allowed: one of them; see zamborix site --help"},
      {"no height", {"site", "--lat", "46", "--lon", "8", "--terrain", t}, 2,
       "site: --rcamsl or --rcagl is required; allowed: one of them; see zamborix site --help"},
      {"too few points", {"site", "--lat", "46", "--lon", "8", "--rcamsl", "1", "--points", "49", "--terrain", t}, 2,
       "--points \"49\": out of range; allowed: a whole number from 50 to 10000"},
      {"unknown nodata rule", {"site", "--lat", "46", "--lon", "8", "--rcamsl", "1", "--nodata", "fill", "--terrain", t}, 2,
       "--nodata \"fill\": unknown rule; allowed: skip (points without data are left out) or "
       "zero (counted as sea level)"},
      {"an azimuth beyond 360", {"site", "--lat", "46", "--lon", "8", "--rcamsl", "300", "--azimuths", "0, 400", "--terrain", t}, 2,
       "--azimuths \"400\": out of range; allowed: comma-separated numbers from 0 to 360 "
       "degrees, at most 3600"},
      {"azimuths and radials", {"site", "--lat", "46", "--lon", "8", "--rcamsl", "300", "--azimuths", "0", "--radials", "4", "--terrain", t}, 2,
       "site: --azimuths and --radials given together; allowed: one of them; see zamborix site "
       "--help"},
      {"an empty window", {"site", "--lat", "46", "--lon", "8", "--rcamsl", "300", "--window", "16:3", "--terrain", t}, 2,
       "--window \"16:3\": an empty window (FROM not below TO); allowed: FROM:TO in km, 0 <= "
       "FROM < TO <= 500"},
      {"no excluded area", {"site", "--lat", "46", "--lon", "8", "--rcamsl", "300", "--exclude", "/nonexistent.geojson", "--terrain", t}, 2,
       "--exclude \"/nonexistent.geojson\": not found"},
      {"antenna 1000 m up through --rcamsl", {"site", "--lat", "46.2", "--lon", "7.5", "--rcamsl", "1250.5", "--terrain", t}, 2,
       "--rcamsl \"1250.5\": 1000.5 m above the ground at the site 46.2, 7.5 (250.0 m); allowed: "
       "a centre of radiation 0 to 1000 m above the ground"},
      {"not a raster", {"site", "--lat", "46", "--lon", "8", "--rcamsl", "1", "--terrain", "/etc/hostname"}, 1,
       "terrain file \"/etc/hostname\": not a raster file that GDAL can read"},
      {"no ground for RCAGL", {"site", "--lat", "44.99", "--lon", "8", "--rcagl", "10", "--terrain", t}, 1,
       "no ground under the site 44.99, 8 in the terrain files, so --rcagl gives no height above "
       "sea level; give --rcamsl, or terrain that covers the site"},
      {"no radial with data", {"site", "--lat", "40", "--lon", "8", "--rcamsl", "10", "--terrain", t}, 1,
       "no radial of the site 40, 8 has a point left to average from 3 to 16 km (no terrain "
       "data); terrain: " + t},
      {"erp given a HAAT as well", {"erp", "A", "--haat", "100", "--lat", "46", "--lon", "8", "--rcamsl", "1", "--terrain", t}, 2,
       "erp: --haat and the site options given together; allowed: one of them; see zamborix erp "
       "--help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandOutcome o = run(c.words);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "zamborix: " + c.err + "\n");
  }
}

TEST_F(SiteCommand, ErpAtASiteSearchesAtTheSiteHaatAndSaysWhereItCameFrom) {
  // Flat ground 250 m, antenna at 350 m: HAAT 100 m exactly, class A's
  // reference HAAT, so the answer is that of erp A --haat 100.
  const CommandOutcome site = run({"erp", "A", "--lat", "46.2", "--lon", "7.5", "--rcamsl",
                                   "350", "--terrain", flat_, "--format", "json"});
  ASSERT_EQ(site.status, 0) << site.err;
  const nlohmann::json j = nlohmann::json::parse(site.out);
  const nlohmann::json plain =
      nlohmann::json::parse(run({"erp", "A", "--haat", "100", "--format", "json"}).out);
  for (const char* key : {"class", "haat_m", "erp_kw", "erp_printed", "status", "message"}) {
    EXPECT_EQ(j[key], plain[key]) << key;
  }
  EXPECT_EQ(j["haat_source"], "terrain");
  EXPECT_EQ(j["site_haat_m"], 100.0);
  EXPECT_EQ(j["terrain"], nlohmann::json::array({flat_}));

  // Below the class reference HAAT the class maximum applies, said so, as
  // for the same HAAT typed.
  const CommandOutcome low = run({"erp", "B", "--lat", "46.2", "--lon", "7.5", "--rcagl", "60",
                                  "--terrain", flat_});
  ASSERT_EQ(low.status, 0) << low.err;
  EXPECT_EQ(low.out.substr(0, low.out.find('\n')),
            "Class B, HAAT 60 m, 60 dBu contour at 52.2 km: ERP 50.000 kW, rounded 50.0 kW "
            "[BELOW THE REFERENCE HAAT OF CLASS B (150 M) THE ERP IS THE CLASS MAXIMUM (50 KW).]");
  EXPECT_NE(low.out.find("HAAT from terrain: 60.0 m (the curves took 60 m)"), std::string::npos);

  // Above 1600 m the curves end: an error, not a clamp.
  const CommandOutcome high = run({"erp", "C", "--lat", "46.2", "--lon", "7.5", "--rcagl", "1000",
                                   "--rcamsl", "2000", "--terrain", flat_});
  EXPECT_EQ(high.status, 2);  // both heights
  // An antenna 1650 m above flat ground is refused through --rcamsl as
  // through --rcagl: no mast is that tall.
  const CommandOutcome above = run({"erp", "C", "--lat", "46.2", "--lon", "7.5", "--rcamsl",
                                    "1900.25", "--terrain", flat_});
  EXPECT_EQ(above.status, 2);
  EXPECT_EQ(above.out, "");
  EXPECT_EQ(above.err,
            "zamborix: --rcamsl \"1900.25\": 1650.2 m above the ground at the site 46.2, 7.5 "
            "(250.0 m); allowed: a centre of radiation 0 to 1000 m above the ground\n");
}

// One rule for every answer: the same HAAT gives the same status, digits
// and exit, whether typed or from terrain; a HAAT below 30 m (here 20 m,
// and -100 m at the foot of a pit) is read at 30 m and below the class's
// reference HAAT the class maximum applies; an antenna given above sea
// level that is under the ground is a usage error, as --rcagl -1 is.
TEST_F(SiteCommand, TheSameHaatTypedOrFromTerrainGivesTheSameAnswer) {
  // Ground at 250 m but for a pit of 100 m around the site, which no radial
  // point (3 to 16 km out) reaches.
  const std::string pit = folder_.file("pit.tif");
  test::write_geotiff(pit, {7.0, 47.0, 0.01, 0.01, 200, 200}, 4326,
                      [](int c, int r) -> std::optional<double> {
                        return c >= 49 && c <= 50 && r >= 89 && r <= 90 ? 100.0 : 250.0;
                      });
  struct Case {
    const char* name;
    std::vector<std::string> site;
    const char* haat;
    const char* curves_took;
  };
  const Case cases[] = {
      {"20 m above flat ground", {"--lat", "46.2", "--lon", "7.5", "--rcagl", "20", "--terrain", flat_},
       "20", "30"},
      {"a site 150 m below its average terrain",
       {"--lat", "46.1", "--lon", "7.5", "--rcagl", "50", "--terrain", pit}, "-100", "30"},
      {"50 m above flat ground", {"--lat", "46.2", "--lon", "7.5", "--rcagl", "50", "--terrain", flat_},
       "50", "50"},
  };
  for (const Case& c : cases) {
    for (const char* station_class : {"A", "B", "C"}) {
      SCOPED_TRACE(std::string(c.name) + ", class " + station_class);
      std::vector<std::string> at_site{"erp", station_class, "--format", "json"};
      at_site.insert(at_site.end(), c.site.begin(), c.site.end());
      const CommandOutcome site = run(at_site);
      const CommandOutcome typed =
          run({"erp", station_class, "--haat", c.haat, "--format", "json"});
      ASSERT_EQ(site.status, typed.status) << site.err;
      EXPECT_EQ(site.status, 0);
      const nlohmann::json j = nlohmann::json::parse(site.out);
      const nlohmann::json plain = nlohmann::json::parse(typed.out);
      for (const auto& [key, value] : plain.items()) EXPECT_EQ(j[key], value) << key;
      // The class maximum, at the HAAT the curves took.
      EXPECT_EQ(j["erp_kw"], find_station_class(station_class)->erp_max_kw);
      std::vector<std::string> text_words = at_site;
      text_words[3] = "text";
      EXPECT_NE(run(text_words).out.find(std::string("(the curves took ") + c.curves_took + " m)"),
                std::string::npos);
    }
  }
  // An antenna under the ground is no question: RCAMSL 200 m on 250 m.
  const CommandOutcome buried =
      run({"erp", "A", "--lat", "46.2", "--lon", "7.5", "--rcamsl", "200", "--terrain", flat_});
  EXPECT_EQ(buried.status, 2);
  EXPECT_EQ(buried.out, "");
  EXPECT_EQ(buried.err,
            "zamborix: --rcamsl \"200\": below the ground at the site 46.2, 7.5 (250.0 m): an "
            "antenna under the ground; allowed: a centre of radiation 0 to 1000 m above the "
            "ground\n");
  // No ERP is exit 1 from a site as from --haat: 100 dBu cannot be reached.
  const CommandOutcome none = run({"erp", "C", "--field", "200", "--lat", "46.2", "--lon", "7.5",
                                   "--rcagl", "700", "--terrain", flat_});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(run({"erp", "C", "--field", "200", "--haat", "700"}).status, 1);
}

TEST_F(SiteCommand, ClassAtASiteIsTheClassAtTheSiteHaatWithTheSiteAfterIt) {
  // HAAT 100 m on flat ground, as in the erp case above: the class answer of
  // a typed --haat 100, in every format, with the site's fields after it.
  const std::vector<std::string> site{"--lat", "46.2", "--lon", "7.5", "--rcamsl", "350",
                                      "--terrain", flat_};
  const auto words = [&](const char* erp, const char* format) {
    std::vector<std::string> w{"class", "--erp", erp, "--zone", "II"};
    w.insert(w.end(), site.begin(), site.end());
    w.insert(w.end(), {"--format", format});
    return w;
  };
  const auto typed = [](const char* erp, const char* format) {
    return run({"class", "--erp", erp, "--zone", "II", "--haat", "100", "--format", format});
  };

  const CommandOutcome json = run(words("20", "json"));
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json j = nlohmann::json::parse(json.out);
  const nlohmann::json plain = nlohmann::json::parse(typed("20", "json").out);
  for (const auto& [key, value] : plain.items()) EXPECT_EQ(j[key], value) << key;
  EXPECT_EQ(j["class"], "C3");  // 20 kW at 100 m: above A's 6 kW, within C3's 25 kW
  EXPECT_EQ(j["haat_source"], "terrain");
  EXPECT_EQ(j["site_haat_m"], 100.0);
  EXPECT_EQ(j["terrain"], nlohmann::json::array({flat_}));

  const CommandOutcome text = run(words("20", "text"));
  ASSERT_EQ(text.status, 0) << text.err;
  const std::string typed_text = typed("20", "text").out;
  EXPECT_EQ(text.out.substr(0, typed_text.size()), typed_text);
  EXPECT_NE(text.out.find("HAAT from terrain: 100.0 m"), std::string::npos);

  const CommandOutcome csv = run(words("20", "csv"));
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::string typed_csv = typed("20", "csv").out;
  const size_t typed_header = typed_csv.find('\n');
  EXPECT_EQ(csv.out.substr(0, typed_header), typed_csv.substr(0, typed_header));
  EXPECT_NE(csv.out.find(",haat_source,site_haat_m,"), std::string::npos);
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 2);

  // Above every class of the zone: no class, exit 1, and still the site.
  const CommandOutcome none = run(words("200", "json"));
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(nlohmann::json::parse(none.out)["class"].is_null());

  // --haat beside the site options is a usage error.
  std::vector<std::string> both = words("20", "json");
  both.insert(both.end(), {"--haat", "100"});
  EXPECT_EQ(run(both).status, 2);
}

}  // namespace
}  // namespace zamborix
