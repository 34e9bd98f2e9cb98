// zamborix coverage on a raster the test writes, flat ground at 100 m north
// of 38 N: a station list with bad rows gives the same bytes for any
// --jobs, a map has its parts, a file replaced keeps its permissions and
// no temporary file, and every usage error is one line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "tests/cli/program_runner.h"
#include "tests/geo/test_rasters.h"

namespace zamborix {
namespace {

// Owns a new folder under /tmp for one test and removes it with everything in it at the end of the
// scope, also when an ASSERT leaves the test early.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/zamborix-coverage-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  // Gives the path of a name in the folder and writes the file only when there is text. Without
  // text nothing is created, which is what a test needs for an output target or for a name it will
  // make a folder of. The stream is a temporary, so the file is closed and its bytes are on disk
  // before the path is returned.
  std::string file(const std::string& name, const std::string& text = "") const {
    const std::string p = path_ + "/" + name;
    if (!text.empty()) std::ofstream(p) << text;
    return p;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Flat ground at 100 m from 38 to 42 N, 102 to 98 W: a site south of it
// has none. Written once for the tests.
const std::string& flat_terrain() { return test::flat_plains_100m(); }

// The words of coverage with "--terrain x" naming the flat terrain.
CommandOutcome coverage(std::vector<std::string> words) {
  // The words are a copy, so the caller's list keeps its "x". Any word that is exactly "x" is
  // replaced, wherever it stands, so no other value in these tests may be a bare "x".
  for (std::string& w : words) {
    if (w == "x") w = flat_terrain();
  }
  words.insert(words.begin(), "coverage");
  return run_command(words, [] { return std::string(); });
}

// Several contours from one read of the terrain: each level's rows are
// those of a run of that level alone, to the byte, and a polygon file
// holds one feature a level, each with its field, curve and status.
TEST(CoverageCommand, SeveralContoursInOneRunAreTheSingleRunsContours) {
  const std::vector<std::string> site{"--lat", "40.5", "--lon", "-100", "--rcagl", "300",
                                      "--terrain", "x", "--erp", "3", "--radials", "12",
                                      "--format", "csv"};
  // Copies the station's words before adding to them, so one run's options do not reach the next.
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> w = site;
    w.insert(w.end(), more.begin(), more.end());
    return coverage(w);
  };
  // Drops the header line, so the rows of a later run can be appended to an earlier run's full
  // output.
  const auto rows = [](const std::string& csv) { return csv.substr(csv.find('\n') + 1); };
  // No curve is given here, yet the rows must equal those of "60:50" below, so these two runs also
  // hold the default curve at 50.
  const CommandOutcome sixty = with({"--field", "60"});
  const CommandOutcome fifty_four = with({"--field", "54"});
  const CommandOutcome forty = with({"--field", "40", "--curve", "10"});
  ASSERT_EQ(forty.status, EXIT_ANSWERED) << forty.err;
  const CommandOutcome three = with({"--contour", "60:50", "--contour", "54:50", "--contour",
                                     "40:10"});
  ASSERT_EQ(three.status, EXIT_ANSWERED) << three.err;
  // One header, then the rows of the levels in the order in which they were asked for: 60, 54, 40.
  EXPECT_EQ(three.out, sixty.out + rows(fifty_four.out) + rows(forty.out));
  // The comma list is the short form for several levels on one curve and must give the same bytes
  // as the separate runs.
  const CommandOutcome fields = with({"--field", "60,54"});
  EXPECT_EQ(fields.out, sixty.out + rows(fifty_four.out));

  TempDir dir;
  // Only the path is made here; the command creates the file.
  const std::string file = dir.file("three.geojson");
  const CommandOutcome written = with({"--contour", "60:50", "--contour", "54:50", "--contour",
                                       "40:10", "--output", file});
  ASSERT_EQ(written.status, EXIT_ANSWERED) << written.err;
  // With --output the rows go to the file and standard output carries a summary in the chosen
  // format: one station, three contours, no failed row, 12 radials.
  EXPECT_EQ(written.out, "file,stations,contours,failed_rows,radials\n" + file + ",1,3,0,12\n");
  std::ifstream in(file);
  const nlohmann::json j = nlohmann::json::parse(in);
  ASSERT_EQ(j["features"].size(), 3u);
  const struct {
    double field;
    int curve;
  } levels[] = {{60, 50}, {54, 50}, {40, 10}};
  // The features stand in the order of the --contour options, so index i of the file is matched
  // with index i of levels.
  for (size_t i = 0; i < 3; ++i) {
    const nlohmann::json& p = j["features"][i]["properties"];
    EXPECT_EQ(p["field_dbu"], levels[i].field);
    EXPECT_EQ(p["curve"], levels[i].curve);
    EXPECT_EQ(p["status"], 0);
    // The antenna is 300 m above ground that is 100 m high everywhere, so its height above average
    // terrain is 300 m as well.
    EXPECT_EQ(p["haat_m"], 300.0);
  }
}

TEST(CoverageCommand, StationListGivesTheSameBytesForAnyJobsAndNamesBadRows) {
  TempDir dir;
  // The rows name this pattern without a folder while the file lies beside the list, so the name
  // has to be resolved from the list's place.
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
    // Three bad rows make the status a failure although the other 27 stations are answered.
    EXPECT_EQ(one.status, EXIT_FAILED);
    EXPECT_EQ(eight.status, EXIT_FAILED);
    EXPECT_EQ(one.out, eight.out);
    EXPECT_EQ(one.err, eight.err);
    // The messages follow the order of the rows, not that in which workers reach them, and are the
    // same for each output format.
    EXPECT_EQ(one.err,
              "zamborix: line 6 (S4): rcamsl_m \"abc\" is not a number\n"
              "zamborix: line 11 (S9): no erp_kw\n"
              "zamborix: line 19 (S17): no terrain under the site\n"
              "zamborix: 3 of 30 lines failed; first: line 6\n");
    if (std::string(format) == "json") {
      // 27 stations of 8 radials, in row order, each line the station's id.
      std::istringstream lines(one.out);
      std::string line;
      int count = 0;
      std::string last_id;
      while (std::getline(lines, line)) {
        ++count;
        // A search from the end limited to position 0 asks whether the line starts with this text.
        // Two workers' rows mixed within a line would break it.
        EXPECT_EQ(line.rfind("{\"id\":\"S", 0), 0u) << line;
      }
      EXPECT_EQ(count, 27 * 8);
      // Class B's service contour is 54 dBu (S3), A's 60 (S1); both omnidirectional.
      EXPECT_NE(one.out.find("{\"id\":\"S3\",\"azimuth_deg\":0,\"haat_m\":300,\"haat_used_m\":300,"
                             "\"points_used\":131,\"points_no_data\":0,\"points_water\":0,"
                             "\"points_excluded\":0,\"erp_kw\":3,\"field_dbu\":54,"),
                std::string::npos);
      EXPECT_NE(one.out.find("{\"id\":\"S1\",\"azimuth_deg\":0,\"haat_m\":300,\"haat_used_m\":300,"
                             "\"points_used\":131,\"points_no_data\":0,\"points_water\":0,"
                             "\"points_excluded\":0,\"erp_kw\":3,\"field_dbu\":60,"),
                std::string::npos);
    }
  }
  // The polygons in a file, with the same bytes for any --jobs.
  const std::string a = dir.path() + "/a.geojson";
  const std::string b = dir.path() + "/b.geojson";
  // No --format is given, so the summary on standard output is the text one checked below.
  const CommandOutcome wa = coverage({"--stations", stations, "--terrain", "x", "--radials", "8",
                                      "--output", a, "--jobs", "1"});
  const CommandOutcome wb = coverage({"--stations", stations, "--terrain", "x", "--radials", "8",
                                      "--output", b, "--jobs", "8"});
  EXPECT_EQ(wa.status, EXIT_FAILED);
  EXPECT_EQ(wa.out, "Wrote " + a + ": 27 stations, 8 radials each, 3 rows failed\n");
  // The files are opened only after both runs have ended, so what is read is the finished output.
  std::ifstream fa(a), fb(b);
  std::stringstream sa, sb;
  sa << fa.rdbuf();
  sb << fb.rdbuf();
  EXPECT_EQ(sa.str(), sb.str());
  // S29 is the last row of the list, so finding it shows that the three bad rows before it did not
  // cut the file short.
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
  // The closing tag and its newline are seven characters, and nothing may follow them.
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  // A PNG (its signature in base64) under the contour.
  const size_t relief = svg.find("<image id=\"relief\"");
  const size_t contour = svg.find("<polygon id=\"contour-1\"");
  ASSERT_NE(relief, std::string::npos);
  ASSERT_NE(contour, std::string::npos);
  // SVG paints elements in document order, so the relief has to come first or it would cover the
  // contour.
  EXPECT_LT(relief, contour);
  EXPECT_NE(svg.find("href=\"data:image/png;base64,iVBORw0KGgo", relief), std::string::npos);
  // 90 vertices: 90 pairs of coordinates.
  const size_t points = svg.find("points=\"", contour) + 8;
  // The text between the quotes of the points attribute, which starts eight characters after the
  // beginning of points=".
  const std::string list = svg.substr(points, svg.find('"', points) - points);
  // A vertex is written as "x,y", so one comma stands for one vertex, and there is one vertex for
  // each of the 90 radials.
  EXPECT_EQ(std::count(list.begin(), list.end(), ','), 90);
  for (const char* part : {"<g id=\"site\">", "<g id=\"north-arrow\">", "<g id=\"scale\">",
                           " km</text>", ">N</text>"}) {
    EXPECT_NE(svg.find(part), std::string::npos) << part;
  }
  // The title line with the station's values.
  EXPECT_NE(svg.find("60 dBu F(50,50) contour, ERP 3 kW</text>"), std::string::npos);
  // No channel is among the options, so 265 is the default, the same one the contour command uses.
  EXPECT_NE(svg.find("Channel 265, 90 radials, contour at "), std::string::npos);
  EXPECT_NE(svg.find("RCAGL 300.0 m"), std::string::npos);
  // Every element closed: as many tags open as close.
  EXPECT_EQ(std::count(svg.begin(), svg.end(), '<'), std::count(svg.begin(), svg.end(), '>'));
  // Ticks every 0.2 degree (the map spans about 0.8 degree of latitude
  // and 1.1 of longitude), and the contour's range to 0.1 km.
  EXPECT_NE(svg.find("<g id=\"ticks\""), std::string::npos);
  EXPECT_NE(svg.find(">40.6\u00b0 N</text>"), std::string::npos);
  EXPECT_NE(svg.find(">100.0\u00b0 W</text>"), std::string::npos);
  // The ground is flat and the station has no pattern, so the radials share one HAAT and one ERP,
  // and the nearest and farthest distances print alike.
  EXPECT_NE(svg.find("contour at 39.8 to 39.8 km</text>"), std::string::npos);

  // Two contours: both drawn, the wider under, each in the legend.
  const CommandOutcome two = coverage({"--lat", "40.5", "--lon", "-100", "--rcagl", "300",
                                       "--terrain", "x", "--erp", "3", "--radials", "90",
                                       "--field", "60,54", "--output", map});
  ASSERT_EQ(two.status, EXIT_ANSWERED) << two.err;
  // The second run wrote to the same path, so the map has to be read again through a new stream.
  std::ifstream again(map);
  const std::string both((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  // contour-2 is the 54 dBu level, which reaches farther than 60 dBu. It has to be drawn first, or
  // its area would lie over the smaller one.
  EXPECT_LT(both.find("<polygon id=\"contour-2\""), both.find("<polygon id=\"contour-1\""));
  const size_t legend = both.find("<g id=\"legend\">");
  ASSERT_NE(legend, std::string::npos);
  // The search starts at the legend, so the same words earlier in the map cannot satisfy it.
  EXPECT_NE(both.find(">60 dBu F(50,50): ", legend), std::string::npos);
  EXPECT_NE(both.find(">54 dBu F(50,50): ", legend), std::string::npos);
  EXPECT_NE(both.find("Coverage: 2 contours, ERP 3 kW</text>"), std::string::npos);
}

// With a class, an ERP above its maximum is said in every radial's
// message, as haat says it; the answer stands (status 0).
TEST(CoverageCommand, AnErpAboveTheClassMaximumIsSaid) {
  // 50 kW is well over class A's 6 kW, but the contour can still be computed, so this is a note
  // and not an error.
  const CommandOutcome o = coverage({"--lat", "40.5", "--lon", "-100", "--rcagl", "300",
                                     "--terrain", "x", "--erp", "50", "--class", "A",
                                     "--radials", "4", "--format", "json"});
  ASSERT_EQ(o.status, EXIT_ANSWERED) << o.err;
  // JSON output has no header, so four radials give four lines.
  EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 4);
  const std::string said = "\"status\":0,\"message\":\"THE ERP EXCEEDS THE MAXIMUM OF CLASS A (6 KW).\"";
  size_t notes = 0;
  // Counts the places where the note stands together with status 0. With four lines and four
  // matches, no radial is left without it.
  for (size_t at = o.out.find(said); at != std::string::npos; at = o.out.find(said, at + 1)) {
    ++notes;
  }
  EXPECT_EQ(notes, 4u);
  // The text report says it once on a line of its own instead of repeating it for the radials.
  const CommandOutcome text = coverage({"--lat", "40.5", "--lon", "-100", "--rcagl", "300",
                                        "--terrain", "x", "--erp", "50", "--class", "A",
                                        "--radials", "4"});
  EXPECT_NE(text.out.find("\nNote: THE ERP EXCEEDS THE MAXIMUM OF CLASS A (6 KW).\n"),
            std::string::npos) << text.out;
  // 6 kW is exactly the maximum and must not be called an excess; the comparison is strict.
  const CommandOutcome within = coverage({"--lat", "40.5", "--lon", "-100", "--rcagl", "300",
                                          "--terrain", "x", "--erp", "6", "--class", "A",
                                          "--radials", "4", "--format", "json"});
  EXPECT_EQ(within.out.find("EXCEEDS"), std::string::npos);
}

// A map replaces the file that was there only once it is whole, and the
// new file keeps the old one's permissions.
TEST(CoverageCommand, AMapReplacesTheOldFileAndKeepsItsPermissions) {
  TempDir dir;
  const std::string map = dir.file("map.svg", "the old map\n");
  // Under the common umask of 022 a newly made file would get 0644, so 0640 lets the check below
  // tell kept permissions from default ones.
  chmod(map.c_str(), 0640);
  const CommandOutcome o = coverage({"--lat", "40.5", "--lon", "-100", "--rcagl", "300",
                                     "--terrain", "x", "--erp", "3", "--radials", "8",
                                     "--output", map});
  ASSERT_EQ(o.status, EXIT_ANSWERED) << o.err;
  std::ifstream in(map);
  std::stringstream text;
  text << in.rdbuf();
  // The old text did not end this way, so the end tag shows both that the file was replaced and
  // that the new map is complete.
  EXPECT_TRUE(text.str().ends_with("</svg>\n"));
  struct stat written {};
  ASSERT_EQ(stat(map.c_str(), &written), 0);
  // The mask removes the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(written.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left beside it
}

TEST(CoverageCommand, UsageErrorsAndFailures) {
  TempDir dir;
  // The second line asks for a relative field of 2, and the error must name that line.
  const std::string pattern = dir.file("bad.csv", "0,1\n10,2\n");
  const std::string folder_map = dir.file("d.svg");
  // A folder with a map's extension gets past the check of the file type, so the later check of
  // the target itself is reached.
  std::filesystem::create_directory(folder_map);
  struct Case {
    const char* name;
    std::vector<std::string> words;
    int status;
    // A part of the expected error, looked for anywhere in standard error. That lets a case leave
    // out the test's own folder, whose name changes from run to run.
    const char* err;
  };
  // A complete station that would be answered as it stands, so a case built on it fails only
  // through the words it adds. It uses --rcamsl, so adding --rcagl gives both heights.
  const std::vector<std::string> station = {"--lat", "40.5", "--lon", "-100", "--rcamsl",
                                            "400", "--terrain", "x", "--erp", "3"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> w = station;
    w.insert(w.end(), more.begin(), more.end());
    return w;
  };
  const Case cases[] = {
      {"field and class", with({"--field", "54", "--class", "B"}), EXIT_USAGE,
       "zamborix: coverage: --field and --class given together; allowed: one of them; see "
       "zamborix coverage --help\n"},
      {"unknown class", with({"--class", "Q"}), EXIT_USAGE, "--class \"Q\": unknown class"},
      {"both heights", with({"--rcagl", "30"}), EXIT_USAGE, "coverage: --rcamsl and --rcagl given together; allowed: one of them"},
      {"latitude", {"--lat", "91", "--lon", "0", "--rcamsl", "1", "--terrain", "x", "--erp", "1"},
       EXIT_USAGE, "--lat \"91\": out of range"},
      {"unknown file type", with({"--output", "a.txt"}), EXIT_USAGE,
       "--output \"a.txt\": unknown file type"},
      {"rotation alone", with({"--rotation", "10"}), EXIT_USAGE, "coverage: --rotation needs --pattern"},
      {"bad pattern", with({"--pattern", pattern}), EXIT_USAGE, "line 2: relative field 2 is outside"},
      {"radials", with({"--radials", "2"}), EXIT_USAGE, "--radials \"2\": too few for a polygon"},
      {"no terrain under the site", {"--lat", "37", "--lon", "-100", "--rcagl", "30", "--terrain",
                                     "x", "--erp", "3"},
       EXIT_FAILED, "zamborix: no terrain under the site\n"},
      {"a station's option with a list", {"--stations", "l.csv", "--terrain", "x", "--erp", "3"},
       EXIT_USAGE, "coverage: --stations and --erp given together; allowed: one of them"},
      {"a map of a list", {"--stations", "l.csv", "--terrain", "x", "--output", "m.svg"},
       EXIT_USAGE, "a map is drawn for one station"},
      {"unreadable list", {"--stations", dir.path() + "/none.csv", "--terrain", "x"}, EXIT_USAGE,
       "cannot be read"},
      // The map is checked before anything is computed, in the plot's words.
      {"a map in no folder", with({"--output", dir.path() + "/none/m.svg"}), EXIT_USAGE,
       "/none/m.svg\": cannot be written (No such file or directory); allowed: a file that can "
       "be written\n"},
      {"a map over a folder", with({"--output", folder_map}), EXIT_USAGE,
       "/d.svg\": a folder, not a file; allowed: a file that can be written\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const CommandOutcome o = coverage(k.words);
    EXPECT_EQ(o.status, k.status);
    // A refused or failed run must leave standard output empty, so a script reading it never takes
    // part of an answer for a whole one.
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(k.err), std::string::npos) << o.err;
    // One problem gives one line, even where the message is long or ends with a pointer to the
    // help.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
}

}  // namespace
}  // namespace zamborix

namespace zamborix {
namespace {

// Hostile lists, patterns, targets and words: each gives what an engineer
// can trust, or a clear error, and never a false answer with status 0, a
// lost file or a hang. $T is flat ground, $D a folder of the test's own.
TEST(CoverageProgram, HostileListsPatternsTargetsAndWords) {
  test::TempFolder folder;
  const std::string tif = folder.file("ground.tif");
  // The raster is 1000 by 1000 pixels of 0.001 degree, so it covers one degree each way from 41.6
  // N, 100.6 W. The sites at 41.1, -100.1 lie in its middle, with ground around them for the
  // radials.
  test::write_geotiff(tif, {-100.6, 41.6, 0.001, 0.001, 1000, 1000}, 4326,
                      [](int, int) -> std::optional<double> { return 100.0; });
  std::string list = "id,lat,lon,rcagl_m,erp_kw\n";
  // 3000 stations with 4 radials give 12000 rows. That is the JSON count expected below; CSV has
  // one more for its header.
  for (int i = 0; i < 3000; ++i) list += "P" + std::to_string(i) + ",41.1,-100.1,150,4\n";
  std::ofstream(folder.file("list.csv")) << list;
  // The first id holds a backslash, which JSON must escape; the second holds the byte 0xFF, which
  // cannot occur in UTF-8. The first row must be answered although the second fails.
  std::ofstream(folder.file("ids.csv")) << "id,lat,lon,rcagl_m,erp_kw\nKABC\\FM,41.1,-100.1,150,4\n"
                                          "K\xff,41.1,-100.1,150,4\n";
  // Neither row can give a polygon: the first has an ERP of 0 and the second lies at latitude 10,
  // outside the raster.
  std::ofstream(folder.file("bad.csv")) << "id,lat,lon,rcagl_m,erp_kw\nA,41.1,-100.1,150,0\n"
                                          "B,10,-100.1,150,4\n";
  std::ofstream(folder.file("empty.csv")) << "";
  std::ofstream(folder.file("p.csv")) << "0,1\n180,0.5\n";
  std::filesystem::create_directory(folder.file("dir.csv"));
  // Kept apart from the number of radials, because the full disk case asks for 360 of them and not
  // 8.
  const std::string at = "--lat 41.1 --lon -100.1 --rcagl 150 --terrain \"$T\"";
  const std::string site = at + " --radials 8";
  struct Case {
    const char* name;
    std::string script;
    // The status of the script's last command, which is not always the program's. In a pipeline it
    // is that of wc or head; in the full disk case it is 1 because grep -c counted no match, and
    // the program's own 1 is printed by echo. In the case with no polygon it comes from the test
    // that finds no file.
    int status;
    std::string out;  // what stdout holds
    std::string err;  // what stderr holds
  };
  // In the full disk case, ulimit -f caps the file size, and ignoring XFSZ turns the signal that
  // would kill the program into a failed write it can report. The escape cases build control bytes
  // with printf: octal 302 233 is U+009B and 342 200 256 is U+202E. For the map, tr removes ESC
  // bytes and cmp compares the result with the file, so they match only if there were none; grep
  // then finds the escaped spelling.
  const Case cases[] = {
      {"a list through a pipe is read whole, once",
       "cat \"$D/list.csv\" | \"$Z\" coverage --stations /dev/stdin --terrain \"$T\" --radials 4 "
       "--format csv | wc -l",
       0, "12001\n", ""},
      {"a list through a FIFO likewise",
       "mkfifo \"$D/fifo\"; cat \"$D/list.csv\" > \"$D/fifo\" & \"$Z\" coverage --stations \"$D/fifo\" "
       "--terrain \"$T\" --radials 4 --format json | wc -l; rm \"$D/fifo\"",
       0, "12000\n", ""},
      {"a full disk: the old file as it was",
       "echo old > \"$D/keep.geojson\"; (trap '' XFSZ; ulimit -f 4; exec \"$Z\" coverage " + at +
           " --erp 3 --radials 360 --output \"$D/keep.geojson\"); echo $?; cat \"$D/keep.geojson\"; "
           "ls -a \"$D\" | grep -c partial",
       1, "1\nold\n0\n", "File too large"},
      {"an ERP beyond 10000 kW", "\"$Z\" coverage " + site + " --erp 1e30", 2, "",
       "--erp \"1e30\": above 10000 kW"},
      {"a contour beyond the curves has no vertex",
       "\"$Z\" coverage " + site + " --erp 10000 --field 10 --format json", 1,
       "\"distance_km\":null,\"lat\":null,\"lon\":null,\"status\":2",
       "contour runs beyond the curves (300 km) on the radials at 0, 45"},
      {"and no polygon", "\"$Z\" coverage " + site + " --erp 10000 --field 10 --output \"$D/far.kml\"; "
       "test -e \"$D/far.kml\" && echo written", 1, "", "no polygon"},
      {"an endless list", "\"$Z\" coverage --stations /dev/zero --terrain \"$T\"", 1, "",
       "a line of more than 16777216 bytes without its end"},
      {"an endless pattern", "\"$Z\" coverage " + site + " --erp 3 --pattern /dev/zero", 2, "",
       "pattern \"/dev/zero\": longer than 1048576 bytes"},
      {"a folder as a pattern", "\"$Z\" coverage " + site + " --erp 3 --pattern \"$D/dir.csv\"", 2, "",
       "dir.csv\": a folder, not a file"},
      {"an empty list", "\"$Z\" coverage --stations \"$D/empty.csv\" --terrain \"$T\"", 2, "",
       "empty.csv\": no header line"},
      {"a list whose every row fails replaces nothing",
       "echo old > \"$D/all.gpkg\"; \"$Z\" coverage --stations \"$D/bad.csv\" --terrain \"$T\" "
       "--output \"$D/all.gpkg\"; echo $?; cat \"$D/all.gpkg\"",
       0, "1\nold\n", "no station gave a polygon; the file is not written"},
      {"ids keep their bytes; one that is not UTF-8 is that row's error",
       "\"$Z\" coverage --stations \"$D/ids.csv\" --terrain \"$T\" --radials 4 --format json | head -1",
       0, "{\"id\":\"KABC\\\\FM\",", "line 3 (K\\xff): the id is not valid UTF-8"},
      {"a terrain path that would reach the terminal is escaped",
       "\"$Z\" coverage --lat 1 --lon 1 --rcagl 1 --erp 1 --terrain \"$(printf 'no\\nsuch\\033[31mRED')\"", 1, "",
       "no\\x0asuch\\x1b[31mRED"},
      {"C1 controls and bidi overrides too",
       "\"$Z\" erp \"$(printf 'A\\302\\233x\\342\\200\\256y')\"", 2, "",
       "CLASS \"A\\u009bx\\u202ey\": unknown class"},
      {"a pattern path with ESC in the map",
       "cp \"$D/p.csv\" \"$D/$(printf 'p\\033x.csv')\"; \"$Z\" coverage " + site + " --erp 3 --pattern "
       "\"$D/$(printf 'p\\033x.csv')\" --output \"$D/m.svg\" > /dev/null; tr -d '\\033' < \"$D/m.svg\" | "
       "cmp -s - \"$D/m.svg\" && grep -c 'p\\\\x1bx.csv' \"$D/m.svg\"",
       0, "1\n", ""},
      {"help anywhere", "\"$Z\" class --lat 49.8 --help | head -1", 0,
       "The class of a station", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets T and D in front of the script; Z is not set here and has to come from shell. The
    // single quotes keep a path with spaces in one piece.
    const ProgramRun run =
        shell("T='" + tif + "'; D='" + folder.path() + "'; " + c.script);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // Whatever was told, on one line per problem and in safe bytes.
    for (const unsigned char byte : run.err) EXPECT_TRUE(byte == '\n' || byte >= 0x20);
  }
}

// A stop signal in the middle of a station list ends the run with the
// signal's status, leaves every old target as it was and no temporary
// file beside it, in every polygon format.
TEST(CoverageProgram, AnInterruptedListLeavesTheOldFileAndNoTemporaryFile) {
  test::TempFolder folder;
  const std::string tif = folder.file("ground.tif");
  test::write_geotiff(tif, {-100.6, 41.6, 0.001, 0.001, 1000, 1000}, 4326,
                      [](int column, int) -> std::optional<double> { return 100.0 + column; });
  // 20000 stations are meant to keep the program busy well past the half second after which the
  // signal is sent.
  std::string list = "id,lat,lon,rcagl_m,erp_kw\n";
  for (int i = 0; i < 20000; ++i) list += "P" + std::to_string(i) + ",41.1,-100.1,150,4\n";
  std::ofstream(folder.file("list.csv")) << list;
  for (const char* name : {"out.gpkg", "out.geojson", "out.kml", "out.shp", "out.csv"}) {
    SCOPED_TRACE(name);
    // The target has a subfolder to itself, so the count below sees only it and what the program
    // leaves beside it; the raster and the list stay one level up.
    const std::string target = folder.file(std::string("t/") + name);
    std::filesystem::create_directories(folder.file("t"));
    std::ofstream(target) << "the old file\n";
    // The program runs in the background so that the shell can signal it by its process id. wait
    // then returns the program's status, which echo prints.
    const ProgramRun run = shell("\"$Z\" coverage --stations '" + folder.file("list.csv") +
                                 "' --terrain '" + tif + "' --output '" + target +
                                 "' --jobs 2 & pid=$!; sleep 0.5; kill -TERM $pid; wait $pid; "
                                 "echo $?");
    // A shell reports death by a signal as 128 plus its number, and SIGTERM is 15, which gives
    // 143. The comparison is exact, so the program may not have printed anything on standard
    // output before it.
    EXPECT_EQ(run.out, "143\n") << run.err;
    std::ifstream in(target);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "the old file");
    // The old file must be the only entry. For a format that is written as several files, such as
    // a shapefile, this also rules out leftover companions.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("t")),
                            std::filesystem::directory_iterator()),
              1);
    // The next format starts with an empty folder, or the file of this one would raise its count
    // to 2.
    std::filesystem::remove_all(folder.file("t"));
  }
}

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
  EXPECT_EQ(one.err, "zamborix: line 14 (OUT): no terrain under the site\n"
                     "zamborix: 1 of 13 lines failed; first: line 14\n");
  EXPECT_EQ(eight.err, one.err);
  // The same words run inside the test process, with a third number of jobs. This ties what the
  // built program writes to its standard output to the answer run_command returns.
  const CommandOutcome in_process = run_command(with_jobs("3"), [] { return std::string(); });
  EXPECT_EQ(one.out, in_process.out);
  // One header and 12 rows for each of the 12 good stations, 145 lines in all; the failed station
  // adds none.
  EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 1 + 12 * 12);

  // Linux opens /dev/full normally but fails writes to it as if no space were left, so the error
  // shows only once output is written.
  const ProgramRun full = run_program(with_jobs("4"), "", "/dev/full");
  EXPECT_EQ(full.status, 1);
  // The row outside the raster would give status 1 as well, so it is this message that shows the
  // failed write was noticed.
  EXPECT_NE(full.err.find("zamborix: cannot write to standard output"), std::string::npos) << full.err;
}

}  // namespace
}  // namespace zamborix
