// Coverage on terrains whose answers follow from geometry: flat ground, a
// plane tilted towards the north with a rotated directional pattern, the
// bad pattern files, a contour beyond the curves, and a station list run
// in parallel. Every distance is checked against answer_contour with the
// radial's own values, and every vertex against PROJ's geodesic inverse
// problem.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "study/coverage.h"
#include "study/coverage_run.h"
#include "study/pattern.h"
#include "tests/study/formula_terrain.h"

namespace zamborix {
namespace {

using test::FormulaFiles;
using test::FormulaTerrain;
using test::inverse;
using test::Inverse;
using test::PI;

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

// The first contour of a station, or why it has none.
Result<StationCoverage> first_contour(Terrain& terrain, const CoverageStation& station) {
  Result<StationContours> contours = compute_coverage(terrain, station);
  if (!contours) return contours.error();
  return contours->front();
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
    double rcamsl_m;   // ground at 100 m around the site
    double site_m;     // the ground at the site itself (a mast at most 1000 m tall)
    float haat_used;   // the curves' HAAT
    int32_t status;
  };
  const Case cases[] = {
      {"inside the curves", 400.0, 100.0, 300.0f, 0},
      {"below 30 m", 110.0, 100.0, 30.0f, 7},
      {"above 1600 m", 1900.0, 1000.0, 1600.0f, 8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FormulaTerrain flat([&](double lat, double lon) {
      return lat == SITE.lat_deg && lon == SITE.lon_deg ? k.site_m : 100.0;
    });
    const Result<StationCoverage> computed = first_contour(flat, station_at(k.rcamsl_m, 3.0f, 36));
    ASSERT_TRUE(computed) << computed.error().message;
    const StationCoverage& c = *computed;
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
  auto pattern = std::make_shared<const AntennaPattern>(*AntennaPattern::parse(csv, "p.csv"));
  // The fields as the file gives them, read back as floats.
  for (int k = 0; k < 36; ++k) fields[static_cast<size_t>(k)] = pattern->points()[static_cast<size_t>(k)].relative_field;

  const double grade = 0.01;  // 10 m per km towards the north
  FormulaTerrain plane(tilted(200.0, grade));
  CoverageStation s = station_at(500.0, 50.0f, 72);
  s.pattern = pattern;
  s.rotation_deg = 25.0;
  s.levels = {{54.0f, Curve::F50_50}};
  const Result<StationCoverage> computed = first_contour(plane, s);
  ASSERT_TRUE(computed) << computed.error().message;
  const StationCoverage& c = *computed;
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
      {"360 unlike 0", "0,1\n90,0.5\n360,0.5\n", "line 3: the row at 360 degrees gives 0.5, but the row at 0 (line 1) gives 1"},
      {"azimuth beyond 360", "0,1\n361,0.5\n", "line 2: azimuth 361 is outside 0 to 360"},
      {"a field above 1", "0,1\n90,1.5\n", "line 2: relative field 1.5 is outside"},
      {"a field of 0", "0,1\n90,0\n", "line 2: relative field 0 is outside"},
      {"no field of 1", "0,0.9\n90,0.5\n", "the greatest value is 0.9, not 1"},
      {"three cells", "0,1,2\n", "line 1: \"0,1,2\" has 3 cells"},
      {"no rows", "azimuth,field\n", "line 1: no rows"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Result<AntennaPattern> p = AntennaPattern::parse(k.text, "p.csv");
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().kind, Error::Kind::USAGE);
    EXPECT_NE(p.error().message.find(k.expected), std::string::npos) << p.error().message;
  }
  // Wrapping past 360: half way from 350 (0.5) to 0 (1).
  const AntennaPattern p = *AntennaPattern::parse("0,1\n90,0.5\n350,0.5\n", "p.csv");
  EXPECT_EQ(p.relative_field(355.0), 0.75f);
  EXPECT_EQ(p.relative_field(-5.0), 0.75f);
  EXPECT_EQ(p.relative_field(45.0), 0.75f);
  // A byte order mark does not make the first row a header.
  const AntennaPattern marked = *AntennaPattern::parse("\xEF\xBB\xBF" "0,1\n90,0.5\n", "p.csv");
  EXPECT_EQ(marked.points().size(), 2u);
}

// A contour beyond the curves has no vertex, and the coverage says it is
// no polygon; an antenna under the ground and a terrain that cannot be read
// are no coverage at all, each for its true reason.
TEST(Coverage, NoPolygonBeyondTheCurvesAndNoCoverageForAFalseStation) {
  // A peak 800 m above the plain under the site.
  FormulaTerrain flat([](double lat, double lon) {
    return lat == SITE.lat_deg && lon == SITE.lon_deg ? 900.0 : 100.0;
  });
  CoverageStation far = station_at(1700.0, 10000.0f, 8);
  far.levels = {{10.0f, Curve::F50_50}};
  const Result<StationCoverage> beyond = first_contour(flat, far);
  ASSERT_TRUE(beyond) << beyond.error().message;
  EXPECT_FALSE(beyond->whole());
  for (const CoverageRadial& r : beyond->radials) {
    EXPECT_FALSE(r.has_vertex());
    EXPECT_EQ(r.status, 2);
  }
  EXPECT_EQ(beyond->why_not_whole(),
            "the 10 dBu F(50,50) contour runs beyond the curves (300 km) on the radials at 0, 45, "
            "90, 135, "
            "180, 225, 270, 315 degrees: no polygon");

  const Result<StationCoverage> buried = first_contour(flat, station_at(90.0, 3.0f, 8));
  ASSERT_FALSE(buried);
  EXPECT_EQ(buried.error().kind, Error::Kind::USAGE);
  EXPECT_NE(buried.error().message.find("below the ground"), std::string::npos);

  FormulaTerrain dry([](double lat, double) -> std::optional<double> {
    if (lat > 40.02) return std::nullopt;
    return 100.0;
  });
  const Result<StationCoverage> no_north = first_contour(dry, station_at(400.0, 3.0f, 8));
  ASSERT_FALSE(no_north);
  EXPECT_EQ(no_north.error().message,
            "no point left to average on the radial at 0 degrees (3 to 16 km; 131 points: 131 "
            "without terrain data)");

  class Unreadable final : public Terrain {
   public:
    Result<std::optional<double>> elevation_m(const GeoPoint&) override {
      return Error::failed("terrain file \"t.tif\": reading failed (truncated)");
    }
    std::vector<std::string> used_sources() const override { return {}; }
  } unreadable;
  const Result<StationCoverage> unread = first_contour(unreadable, station_at(400.0, 3.0f, 8));
  ASSERT_FALSE(unread);
  EXPECT_EQ(unread.error().message, "terrain file \"t.tif\": reading failed (truncated)");
}

// A list run: each line read once, in order, whatever the workers; bad
// rows and stations without a coverage come back in their place with
// their reason.
TEST(CoverageRun, AListGivesItsRowsInOrderForAnyJobs) {
  const FormulaFiles files([](double lat, double) -> std::optional<double> {
    if (lat < 38.0) return std::nullopt;
    return 100.0;
  });
  std::vector<std::string> lines{"", "id,lat,lon,rcamsl_m,erp_kw"};
  for (int i = 0; i < 40; ++i) {
    const std::string id = "S" + std::to_string(i);
    if (i == 7) lines.push_back(id + ",40.1,-100.2,abc,3");
    else if (i == 11) lines.push_back(id + ",37.5,-100.2,400,3");
    else if (i == 12) lines.push_back("");
    else lines.push_back(id + ",40." + std::to_string(i) + ",-100.2,400,3");
  }
  const auto run = [&](int jobs) {
    size_t next = 0;
    StationListParser parser("list.csv", [] {
      CoverageStation s;
      s.radials = 8;
      return s;
    }(), false);
    std::vector<std::string> got;
    const Status ran = run_station_list({
        .next_line = [&](std::string& line, bool& too_long) -> Result<bool> {
          too_long = false;
          if (next == lines.size()) return false;
          line = lines[next++];
          return true;
        },
        .line_in_hand = nullptr,
        .parser = parser,
        .terrain = files,
        .run = {jobs, "test", {}},
        .deliver = [&](const StationResult& r) {
          got.push_back(std::to_string(r.row.line) + " " + r.row.id + ": " +
                        (r.coverage ? std::to_string(r.coverage->front().radials.size()) + " radials"
                                    : r.coverage.error().message));
          return true;
        }});
    EXPECT_TRUE(ran);
    return got;
  };
  const std::vector<std::string> one = run(1);
  EXPECT_EQ(run(8), one);
  ASSERT_EQ(one.size(), 39u);
  EXPECT_EQ(one[0], "3 S0: 8 radials");
  EXPECT_EQ(one[7], "10 S7: rcamsl_m \"abc\" is not a number");
  EXPECT_EQ(one[11], "14 S11: no terrain under the site");
  EXPECT_EQ(one[12], "16 S13: 8 radials");
}

}  // namespace
}  // namespace zamborix
