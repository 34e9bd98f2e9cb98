// Coverage on terrains whose answers follow from geometry: flat ground, a
// plane tilted towards the north with a rotated directional pattern, a
// station list with bad rows, the map's structure and the usage errors.
// Every distance is checked against answer_contour with the radial's own
// values, and every vertex against PROJ's geodesic inverse problem.
#include <geodesic.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "cli/arguments.h"
#include "cli/coverage.h"
#include "cli/coverage_command.h"
#include "cli/coverage_pattern.h"
#include "tests/cli/program_runner.h"
#include "tests/geo/test_rasters.h"

namespace zamborix {
namespace {

constexpr double PI = 3.14159265358979323846;

struct Inverse {
  double distance_m;
  double azimuth_deg;
};

Inverse inverse(const GeoPoint& from, const GeoPoint& to) {
  geod_geodesic g{};
  geod_init(&g, 6378137.0, 1.0 / 298.257223563);
  Inverse r{};
  double back = 0.0;
  geod_inverse(&g, from.lat_deg, from.lon_deg, to.lat_deg, to.lon_deg, &r.distance_m,
               &r.azimuth_deg, &back);
  if (r.azimuth_deg < 0.0) r.azimuth_deg += 360.0;
  return r;
}

// A terrain from a formula; nothing where the formula has no value.
class FormulaTerrain : public Terrain {
 public:
  using Formula = std::function<std::optional<double>(double lat, double lon)>;
  explicit FormulaTerrain(Formula f) : formula_(std::move(f)) {}
  Result<std::optional<double>> elevation_m(const GeoPoint& p) override {
    return formula_(p.lat_deg, p.lon_deg);
  }
  std::vector<std::string> used_sources() const override { return {"formula"}; }

 private:
  Formula formula_;
};

const GeoPoint SITE{40.0, -100.0};

// A plane rising `grade` m per m towards the north from `base` m at the
// site: at geodesic distance s and azimuth a from the site the ground is
// base + grade * s * cos(a), so along a radial it rises linearly.
FormulaTerrain::Formula tilted(double base, double grade) {
  return [=](double lat, double lon) -> std::optional<double> {
    const Inverse r = inverse(SITE, {lat, lon});
    return base + grade * r.distance_m * std::cos(r.azimuth_deg * PI / 180.0);
  };
}

CoverageStation station_at(double rcamsl_m, float erp_kw, int radials) {
  CoverageStation s;
  s.site = SITE;
  s.height = {AntennaHeight::Reference::AMSL, rcamsl_m};
  s.erp_kw = erp_kw;
  s.radials = radials;
  return s;
}

void expect_vertex_on_radial(const StationCoverage& c, const CoverageRadial& r) {
  const Inverse back = inverse(c.station.site, r.vertex);
  const double expected_m = static_cast<double>(r.contour.result.distance_km) * 1000.0;
  EXPECT_NEAR(back.distance_m, expected_m, 1e-6 * expected_m) << r.azimuth_deg;
  EXPECT_NEAR(std::remainder(back.azimuth_deg - r.azimuth_deg, 360.0), 0.0, 1e-8) << r.azimuth_deg;
}

TEST(Coverage, FlatGroundGivesTheContourAnswerOnEveryRadial) {
  struct Case {
    const char* name;
    double rcamsl_m;   // ground at 100 m
    float haat_used;   // the curves' HAAT
    int32_t status;
  };
  const Case cases[] = {
      {"inside the curves", 400.0, 300.0f, 0},
      {"below 30 m", 110.0, 30.0f, 7},
      {"above 1600 m", 1900.0, 1600.0f, 8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FormulaTerrain flat([](double, double) { return 100.0; });
    const StationCoverage c = compute_coverage(flat, station_at(k.rcamsl_m, 3.0f, 36));
    ASSERT_EQ(c.error, "");
    ASSERT_EQ(c.radials.size(), 36u);
    const ContourAnswer expected = answer_contour({.erp_kw = 3.0f, .haat_m = k.haat_used});
    for (size_t i = 0; i < c.radials.size(); ++i) {
      const CoverageRadial& r = c.radials[i];
      EXPECT_DOUBLE_EQ(r.azimuth_deg, 10.0 * static_cast<double>(i));
      EXPECT_DOUBLE_EQ(r.haat_m, k.rcamsl_m - 100.0);
      EXPECT_EQ(r.haat_used_m, k.haat_used);
      EXPECT_EQ(r.contour.result.distance_km, expected.result.distance_km);
      EXPECT_EQ(r.status, k.status);
      if (k.status != 0) {
        EXPECT_NE(r.message.find(k.status == 7 ? "SET TO 30 METERS" : "SET TO 1600 METERS"),
                  std::string::npos);
      }
      expect_vertex_on_radial(c, r);
    }
  }
}

TEST(Coverage, TiltedPlaneAndRotatedPatternGiveEachRadialsHaatErpAndDistance) {
  // Rows every 10 degrees; radials every 5 degrees and a rotation of 25,
  // so every other radial falls half way between two rows.
  std::string csv = "azimuth_deg,relative_field\n";
  std::vector<float> fields;
  for (int k = 0; k < 36; ++k) {
    const float f = k == 0 ? 1.0f : 0.25f + 0.02f * static_cast<float>(k);
    fields.push_back(f);
    csv += std::to_string(k * 10) + "," + std::to_string(f) + "\n";
  }
  auto pattern = std::make_shared<const AntennaPattern>(AntennaPattern::parse(csv, "p.csv"));
  // The fields as the file gives them, read back as floats.
  for (int k = 0; k < 36; ++k) fields[static_cast<size_t>(k)] = pattern->points()[static_cast<size_t>(k)].relative_field;

  const double grade = 0.01;  // 10 m per km towards the north
  FormulaTerrain plane(tilted(200.0, grade));
  CoverageStation s = station_at(500.0, 50.0f, 72);
  s.pattern = pattern;
  s.rotation_deg = 25.0;
  s.field_dbu = 54.0f;
  const StationCoverage c = compute_coverage(plane, s);
  ASSERT_EQ(c.error, "");
  ASSERT_EQ(c.radials.size(), 72u);
  for (const CoverageRadial& r : c.radials) {
    SCOPED_TRACE(r.azimuth_deg);
    // The mean of s cos(a) over points evenly spaced from 3 to 16 km is
    // 9.5 km times cos(a).
    const double haat = 500.0 - (200.0 + grade * 9500.0 * std::cos(r.azimuth_deg * PI / 180.0));
    EXPECT_NEAR(r.haat_m, haat, 1e-6);
    // The pattern's azimuth, 0 to 360, in steps of 5 degrees.
    const int step = static_cast<int>(std::lround(r.azimuth_deg - 25.0 + 360.0)) % 360;
    const float f0 = fields[static_cast<size_t>(step / 10)];
    const float f1 = fields[static_cast<size_t>((step / 10 + 1) % 36)];
    const float relative = step % 10 == 0 ? f0 : f0 + 0.5f * (f1 - f0);
    const float erp = relative * relative * 50.0f;
    EXPECT_EQ(r.contour.request.erp_kw, erp);
    // The same power ratio in double, from the pattern alone.
    const double between = step % 10 == 0 ? f0 : (static_cast<double>(f0) + f1) / 2.0;
    EXPECT_NEAR(r.contour.request.erp_kw, 50.0 * between * between, 1e-5);
    const ContourAnswer expected = answer_contour(
        {.erp_kw = erp, .haat_m = static_cast<float>(haat), .field_dbu = 54.0f});
    EXPECT_EQ(r.contour.result.distance_km, expected.result.distance_km);
    expect_vertex_on_radial(c, r);
  }
  // The main lobe lies at the rotation: the ERP there is the station's.
  EXPECT_EQ(c.radials[5].contour.request.erp_kw, 50.0f);
}

TEST(Coverage, BadPatternFilesNameTheirLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"a cell that is no number", "azimuth,field\n0,1\n10,x\n", "line 3: relative field \"x\""},
      {"azimuths out of order", "0,1\n20,0.5\n10,0.5\n", "line 3: azimuth 10 does not follow"},
      {"azimuth 360", "0,1\n360,0.5\n", "line 2: azimuth 360 is outside"},
      {"a field above 1", "0,1\n90,1.5\n", "line 2: relative field 1.5 is outside"},
      {"a field of 0", "0,1\n90,0\n", "line 2: relative field 0 is outside"},
      {"no field of 1", "0,0.9\n90,0.5\n", "line 2: no relative field equals 1"},
      {"three cells", "0,1,2\n", "line 1: \"0,1,2\" is not two cells"},
      {"no rows", "azimuth,field\n", "line 1: no rows"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    try {
      AntennaPattern::parse(k.text, "p.csv");
      ADD_FAILURE() << "no error";
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(k.expected), std::string::npos) << e.what();
    }
  }
  // Wrapping past 360: half way from 350 (0.5) to 0 (1).
  const AntennaPattern p = AntennaPattern::parse("0,1\n90,0.5\n350,0.5\n", "p.csv");
  EXPECT_EQ(p.relative_field(355.0), 0.75f);
  EXPECT_EQ(p.relative_field(-5.0), 0.75f);
  EXPECT_EQ(p.relative_field(45.0), 0.75f);
  // A byte order mark does not make the first row a header.
  const AntennaPattern marked = AntennaPattern::parse("\xEF\xBB\xBF" "0,1\n90,0.5\n", "p.csv");
  EXPECT_EQ(marked.points().size(), 2u);
}

// ------------------------------------------------------------ the command

class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/zamborix-coverage-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name, const std::string& text = "") const {
    const std::string p = path_ + "/" + name;
    if (!text.empty()) std::ofstream(p) << text;
    return p;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Flat ground at 100 m north of 38 N only: a site south of it has none.
TerrainOpener flat_opener() {
  return [](std::string&) -> std::unique_ptr<Terrain> {
    return std::make_unique<FormulaTerrain>([](double lat, double) -> std::optional<double> {
      if (lat < 38.0) return std::nullopt;
      return 100.0;
    });
  };
}

CommandOutcome coverage(std::vector<std::string> words) {
  words.insert(words.begin(), "coverage");
  return run_coverage_command(words, flat_opener());
}

TEST(CoverageCommand, StationListGivesTheSameBytesForAnyJobsAndNamesBadRows) {
  TempDir dir;
  dir.file("p.csv", "0,1\n180,0.5\n");
  // Saved by a spreadsheet: a byte order mark in front of the header.
  std::string list = "\xEF\xBB\xBFid,lat,lon,rcamsl_m,erp_kw,class,pattern,rotation_deg\n";
  for (int i = 0; i < 30; ++i) {
    const std::string id = "S" + std::to_string(i);
    if (i == 4) list += id + ",40.1,-100.2,abc,3,A,,\n";  // a bad number
    else if (i == 9) list += id + ",40.1,-100.2,400,,A,,\n";  // no ERP
    else if (i == 17) list += id + ",37.5,-100.2,400,3,A,,\n";  // no terrain under the site
    else list += id + ",40." + std::to_string(i) + ",-100.2,400,3," + (i % 3 == 0 ? "B" : "A") +
                 (i % 2 == 0 ? ",p.csv,90\n" : ",,\n");
  }
  const std::string stations = dir.file("list.csv", list);
  for (const char* format : {"json", "csv", "text"}) {
    SCOPED_TRACE(format);
    const CommandOutcome one = coverage({"--stations", stations, "--terrain", "x", "--radials",
                                         "8", "--format", format, "--jobs", "1"});
    const CommandOutcome eight = coverage({"--stations", stations, "--terrain", "x", "--radials",
                                           "8", "--format", format, "--jobs", "8"});
    EXPECT_EQ(one.status, EXIT_FAILED);
    EXPECT_EQ(eight.status, EXIT_FAILED);
    EXPECT_EQ(one.out, eight.out);
    EXPECT_EQ(one.err, eight.err);
    EXPECT_EQ(one.err,
              "zamborix: line 6 (S4): rcamsl_m \"abc\" is not a number\n"
              "zamborix: line 11 (S9): no erp_kw\n"
              "zamborix: line 19 (S17): no terrain under the site\n");
    if (std::string(format) == "json") {
      // 27 stations of 8 radials, in row order, each line the station's id.
      std::istringstream lines(one.out);
      std::string line;
      int count = 0;
      std::string last_id;
      while (std::getline(lines, line)) {
        ++count;
        EXPECT_EQ(line.rfind("{\"id\":\"S", 0), 0u) << line;
      }
      EXPECT_EQ(count, 27 * 8);
      // Class B's service contour is 54 dBu (S3), A's 60 (S1); both omnidirectional.
      EXPECT_NE(one.out.find("{\"id\":\"S3\",\"azimuth_deg\":0,\"haat_m\":300,\"haat_used_m\":300,"
                             "\"erp_kw\":3,\"field_dbu\":54,"),
                std::string::npos);
      EXPECT_NE(one.out.find("{\"id\":\"S1\",\"azimuth_deg\":0,\"haat_m\":300,\"haat_used_m\":300,"
                             "\"erp_kw\":3,\"field_dbu\":60,"),
                std::string::npos);
    }
  }
  // The polygons in a file, with the same bytes for any --jobs.
  const std::string a = dir.path() + "/a.geojson";
  const std::string b = dir.path() + "/b.geojson";
  const CommandOutcome wa = coverage({"--stations", stations, "--terrain", "x", "--radials", "8",
                                      "--output", a, "--jobs", "1"});
  const CommandOutcome wb = coverage({"--stations", stations, "--terrain", "x", "--radials", "8",
                                      "--output", b, "--jobs", "8"});
  EXPECT_EQ(wa.status, EXIT_FAILED);
  EXPECT_EQ(wa.out, "Wrote " + a + ": 27 stations, 8 radials each, 3 rows failed\n");
  std::ifstream fa(a), fb(b);
  std::stringstream sa, sb;
  sa << fa.rdbuf();
  sb << fb.rdbuf();
  EXPECT_EQ(sa.str(), sb.str());
  EXPECT_NE(sa.str().find("\"id\": \"S29\""), std::string::npos);
}

TEST(CoverageCommand, MapHasReliefContourSiteNorthArrowScaleAndTitle) {
  TempDir dir;
  const std::string map = dir.path() + "/map.svg";
  const CommandOutcome o = coverage({"--lat", "40.5", "--lon", "-100", "--rcagl", "300",
                                     "--terrain", "x", "--erp", "3", "--radials", "90",
                                     "--output", map});
  ASSERT_EQ(o.status, EXIT_ANSWERED) << o.err;
  std::ifstream in(map);
  std::stringstream text;
  text << in.rdbuf();
  const std::string svg = text.str();
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  // A PNG (its signature in base64) under the contour.
  const size_t relief = svg.find("<image id=\"relief\"");
  const size_t contour = svg.find("<polygon id=\"contour\"");
  ASSERT_NE(relief, std::string::npos);
  ASSERT_NE(contour, std::string::npos);
  EXPECT_LT(relief, contour);
  EXPECT_NE(svg.find("href=\"data:image/png;base64,iVBORw0KGgo", relief), std::string::npos);
  // 90 vertices: 90 pairs of coordinates.
  const size_t points = svg.find("points=\"", contour) + 8;
  const std::string list = svg.substr(points, svg.find('"', points) - points);
  EXPECT_EQ(std::count(list.begin(), list.end(), ','), 90);
  for (const char* part : {"<g id=\"site\">", "<g id=\"north-arrow\">", "<g id=\"scale\">",
                           " km</text>", ">N</text>"}) {
    EXPECT_NE(svg.find(part), std::string::npos) << part;
  }
  // The title line with the station's values.
  EXPECT_NE(svg.find("60 dBu F(50,50) contour, ERP 3 kW</text>"), std::string::npos);
  EXPECT_NE(svg.find("Channel 265, 90 radials, contour at "), std::string::npos);
  EXPECT_NE(svg.find("RCAGL 300.0 m"), std::string::npos);
  // Every element closed: as many tags open as close.
  EXPECT_EQ(std::count(svg.begin(), svg.end(), '<'), std::count(svg.begin(), svg.end(), '>'));
}

// A map replaces the file that was there only once it is whole, and the
// new file keeps the old one's permissions.
TEST(CoverageCommand, AMapReplacesTheOldFileAndKeepsItsPermissions) {
  TempDir dir;
  const std::string map = dir.file("map.svg", "the old map\n");
  chmod(map.c_str(), 0640);
  const CommandOutcome o = coverage({"--lat", "40.5", "--lon", "-100", "--rcagl", "300",
                                     "--terrain", "x", "--erp", "3", "--radials", "8",
                                     "--output", map});
  ASSERT_EQ(o.status, EXIT_ANSWERED) << o.err;
  std::ifstream in(map);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(text.str().ends_with("</svg>\n"));
  struct stat written {};
  ASSERT_EQ(stat(map.c_str(), &written), 0);
  EXPECT_EQ(written.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left beside it
}

TEST(CoverageCommand, UsageErrorsAndFailures) {
  TempDir dir;
  const std::string pattern = dir.file("bad.csv", "0,1\n10,2\n");
  const std::string folder_map = dir.file("d.svg");
  std::filesystem::create_directory(folder_map);
  struct Case {
    const char* name;
    std::vector<std::string> words;
    int status;
    const char* err;
  };
  const std::vector<std::string> station = {"--lat", "40.5", "--lon", "-100", "--rcamsl",
                                            "400", "--terrain", "x", "--erp", "3"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> w = station;
    w.insert(w.end(), more.begin(), more.end());
    return w;
  };
  const Case cases[] = {
      {"field and class", with({"--field", "54", "--class", "B"}), EXIT_USAGE,
       "zamborix: --class \"B\": given with --field; allowed: one of --field and --class\n"},
      {"unknown class", with({"--class", "Q"}), EXIT_USAGE, "--class \"Q\": unknown class"},
      {"both heights", with({"--rcagl", "30"}), EXIT_USAGE, "--rcamsl and --rcagl: both given"},
      {"latitude", {"--lat", "91", "--lon", "0", "--rcamsl", "1", "--terrain", "x", "--erp", "1"},
       EXIT_USAGE, "--lat \"91\": out of range"},
      {"unknown file type", with({"--output", "a.txt"}), EXIT_USAGE,
       "--output \"a.txt\": unknown file type"},
      {"rotation alone", with({"--rotation", "10"}), EXIT_USAGE, "--rotation \"10\": without --pattern"},
      {"bad pattern", with({"--pattern", pattern}), EXIT_USAGE, "line 2: relative field 2 is outside"},
      {"radials", with({"--radials", "2"}), EXIT_USAGE, "--radials \"2\": too few for a polygon"},
      {"no terrain under the site", {"--lat", "37", "--lon", "-100", "--rcagl", "30", "--terrain",
                                     "x", "--erp", "3"},
       EXIT_FAILED, "zamborix: no terrain under the site\n"},
      {"a station's option with a list", {"--stations", "l.csv", "--terrain", "x", "--erp", "3"},
       EXIT_USAGE, "--erp: not with --stations"},
      {"a map of a list", {"--stations", "l.csv", "--terrain", "x", "--output", "m.svg"},
       EXIT_USAGE, "a map is drawn for one station"},
      {"unreadable list", {"--stations", dir.path() + "/none.csv", "--terrain", "x"}, EXIT_USAGE,
       "cannot be read"},
      // The map is checked before anything is computed, in the plot's words.
      {"a map in no folder", with({"--output", dir.path() + "/none/m.svg"}), EXIT_USAGE,
       "/none/m.svg\": cannot be written (No such file or directory); allowed: a file that can "
       "be written\n"},
      {"a map over a folder", with({"--output", folder_map}), EXIT_USAGE,
       "/d.svg\": not a regular file; allowed: a file that can be written\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const CommandOutcome o = coverage(k.words);
    EXPECT_EQ(o.status, k.status);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(k.err), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
}

}  // namespace
}  // namespace zamborix

namespace zamborix {
namespace {

// The built program on a GeoTIFF: a list's radials streamed on stdout are
// the same bytes for any --jobs and as the in-process answer; a stdout
// that cannot be written ends the run with status 1 and one line.
TEST(CoverageProgram, StreamsAListAndStopsOnAFailedWrite) {
  test::TempFolder folder;
  const std::string tif = folder.file("ground.tif");
  // 0.001 degree pixels from 40.9 N, -100.1 E: ground rising 1 m a pixel eastwards.
  test::write_geotiff(tif, {-100.6, 41.6, 0.001, 0.001, 1000, 1000}, 4326,
                      [](int column, int) -> std::optional<double> { return 100.0 + column; });
  std::string list = "id,lat,lon,rcagl_m,erp_kw\n";
  for (int i = 0; i < 12; ++i) list += "P" + std::to_string(i) + ",41.1" + std::to_string(i) + ",-100.1,150,4\n";
  list += "OUT,39,-100,150,4\n";
  std::ofstream(folder.file("list.csv")) << list;
  const std::vector<std::string> words = {"coverage", "--stations", folder.file("list.csv"),
                                          "--terrain", tif, "--radials", "12", "--format", "csv"};
  auto with_jobs = [&](const char* jobs) {
    std::vector<std::string> w = words;
    w.insert(w.end(), {"--jobs", jobs});
    return w;
  };
  const ProgramRun one = run_program(with_jobs("1"));
  const ProgramRun eight = run_program(with_jobs("8"));
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(one.out, eight.out);
  EXPECT_EQ(one.err, "zamborix: line 14 (OUT): no terrain under the site\n");
  EXPECT_EQ(eight.err, one.err);
  const CommandOutcome in_process = run_coverage_command(with_jobs("3"));
  EXPECT_EQ(one.out, in_process.out);
  EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 1 + 12 * 12);

  const ProgramRun full = run_program(with_jobs("4"), "", "/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("zamborix: cannot write to standard output"), std::string::npos) << full.err;
}

}  // namespace
}  // namespace zamborix
