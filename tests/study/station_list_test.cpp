// Station lists: the header's columns, each row's values and what is wrong
// with a bad one, in the row's own words; ids kept as their bytes; pattern
// files taken from the list's folder and never from outside it unless the
// run allows it.
#include "study/station_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/geo/test_rasters.h"

namespace zamborix {
namespace {

// One header line and the outcome it must have; `error` is a fragment that may stand anywhere in
// the message, so a case pins only the words that matter to it.
struct HeaderCase {
  const char* name;
  const char* header;
  const char* error;  // "" when good
};

TEST(StationList, TheHeaderNamesKnownColumnsOnceAndTheRequiredOnes) {
  const HeaderCase cases[] = {
      {"good", "id,lat,lon,rcamsl_m,erp_kw", ""},
      {"any case and a byte order mark", "\xEF\xBB\xBFID,Lat,LON,RCAGL_M,Erp_Kw,pattern", ""},
      {"unknown column", "id,lat,lon,rcamsl_m,erp_kw,height",
       "--stations \"l.csv\" line 1: unknown column \"height\"; allowed: "},
      {"a column twice", "id,lat,lat,rcamsl_m,erp_kw",
       "--stations \"l.csv\" line 1: column \"lat\" twice"},
      {"no erp", "id,lat,lon,rcamsl_m", "--stations \"l.csv\" line 1: no column \"erp_kw\""},
      {"both heights, one a row", "id,lat,lon,rcamsl_m,rcagl_m,erp_kw", ""},
      {"no height", "id,lat,lon,erp_kw", "needs a column rcamsl_m or rcagl_m"},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a parser of its own, so the columns one header set up cannot reach the next
    // case.
    StationListParser parser("l.csv", {}, false);
    const Status header = parser.header(1, c.header);
    if (*c.error == '\0') {
      EXPECT_TRUE(header) << header.error().message;
    } else {
      ASSERT_FALSE(header);
      // A bad header is an error of the whole list and comes back as a Status of kind USAGE,
      // whereas a bad row is reported as text in its own StationRow.
      EXPECT_EQ(header.error().kind, Error::Kind::USAGE);
      EXPECT_NE(header.error().message.find(c.error), std::string::npos)
          << header.error().message;
    }
  }
  // rfind with position 0 can match only at the start, so the result 0 means the message begins
  // with this text; a match further on would give npos.
  EXPECT_EQ(StationListParser("l.csv", {}, false).no_header().message.rfind(
                "--stations \"l.csv\": no header line", 0),
            0u);
}

struct RowCase {
  const char* name;
  std::string row;
  const char* error;  // "" when the row is a station
};

// Every row is parsed under the same five-column header, in the order id, lat, lon, rcamsl_m,
// erp_kw. A good row must yield a station, and a bad one no station and an error holding the
// case's fragment.
TEST(StationList, EachBadRowSaysWhyAndEveryGoodOneIsItsStation) {
  // 70000 bytes, above the 65536 that the expected message names, so this row takes the too-long
  // path.
  const std::string long_id(70000, 'x');
  const RowCase cases[] = {
      {"good", "S1,40.5,-100,400,3", ""},
      {"a backslash in the id is kept", "KABC\\FM,40.5,-100,400,3", ""},
      {"no id", ",40.5,-100,400,3", "no id"},
      {"an id that is not UTF-8", "K\xff\xfe,40.5,-100,400,3", "the id is not valid UTF-8"},
      {"not a number", "S1,40.5,-100,abc,3", "rcamsl_m \"abc\" is not a number"},
      {"latitude", "S1,91,-100,400,3", "lat 91 is outside -90 to 90"},
      {"height", "S1,40.5,-100,9500,3", "rcamsl_m 9500 is outside -500 to 9000 m"},
      {"no ERP", "S1,40.5,-100,400,", "no erp_kw"},
      {"ERP of 0", "S1,40.5,-100,400,0", "erp_kw 0 is outside above 0 up to 10000 kW"},
      {"ERP of 1e30", "S1,40.5,-100,400,1e30", "erp_kw 1e30 is outside above 0 up to 10000 kW"},
      {"too many cells", "S1,40.5,-100,400,3,7", "6 cells for 5 columns"},
      {"too few cells", "S1,40.5,-100,400", "4 cells for 5 columns"},
      {"a line too long", long_id, "a line longer than 65536 bytes (it begins \"xxxx"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    StationListParser parser("l.csv", {}, false);
    ASSERT_TRUE(parser.header(1, "id,lat,lon,rcamsl_m,erp_kw"));
    // The test plays the part of whatever reads the lines: a row over the limit is handed on cut
    // to STATION_LINE_MOST_BYTES with the flag set, since the cut text alone could not show that
    // more followed.
    const bool too_long = c.row.size() > STATION_LINE_MOST_BYTES;
    const StationRow row = parser.row(
        7, too_long ? std::string_view(c.row).substr(0, STATION_LINE_MOST_BYTES) : c.row,
        too_long);
    EXPECT_EQ(row.line, 7);
    if (*c.error == '\0') {
      ASSERT_TRUE(row.station) << row.error;
      // The expected id is the raw bytes before the first comma, so for the row with a backslash
      // it is KABC\FM with that one backslash still in place.
      EXPECT_EQ(row.station->id, c.row.substr(0, c.row.find(',')));
      // An exact comparison is sound here, because 3 has an exact float value.
      EXPECT_EQ(row.station->erp_kw, 3.0f);
    } else {
      EXPECT_FALSE(row.station);
      EXPECT_NE(row.error.find(c.error), std::string::npos) << row.error;
      // A quote of the row is bounded: the first 80 bytes and an ellipsis.
      EXPECT_LT(row.error.size(), 200u);
    }
  }
}

// A list with both height columns takes each row's own; an id seen before
// is a warning that names the first line, and the row is still a station.
TEST(StationList, RowsMixHeightsAndARepeatedIdIsAWarning) {
  StationListParser parser("l.csv", {}, false);
  ASSERT_TRUE(parser.header(1, "id,lat,lon,rcamsl_m,rcagl_m,erp_kw"));
  struct Case {
    int64_t line;
    const char* row;
    const char* error;  // "" when a station
    // Compared only when the row is a station; the rows with an error leave it and `metres` at
    // filler values.
    AntennaHeight::Reference reference;
    double metres;
    const char* warning;
  };
  const Case cases[] = {
      {2, "S1,40.5,-100,400,,3", "", AntennaHeight::Reference::AMSL, 400.0, ""},
      {3, "S2,40.5,-100,,50,3", "", AntennaHeight::Reference::AGL, 50.0, ""},
      {4, "S3,40.5,-100,400,50,3", "both rcamsl_m and rcagl_m; give one", {}, 0.0, ""},
      {5, "S4,40.5,-100,,,3", "no rcamsl_m or rcagl_m", {}, 0.0, ""},
      {6, "S1,41,-100,,60,3", "", AntennaHeight::Reference::AGL, 60.0,
       "the id \"S1\" again, first on line 2 (both are computed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const StationRow row = parser.row(c.line, c.row, false);
    // Checked before the branch on the error, so the rows that fail must also come back without a
    // warning.
    EXPECT_EQ(row.warning, c.warning);
    if (*c.error != '\0') {
      EXPECT_EQ(row.error, c.error);
      continue;
    }
    ASSERT_TRUE(row.station) << row.error;
    EXPECT_EQ(row.station->height.reference, c.reference);
    EXPECT_EQ(row.station->height.metres, c.metres);
  }
}

// The list itself is never written to disk: its path tells the parser which folder pattern names
// start from, and the header and row arrive as text. So patterns/p.csv means lists/patterns/p.csv,
// and ../outside.csv lands one level above lists.
TEST(StationList, PatternFilesComeFromTheListsFolderUnlessAllowed) {
  test::TempFolder folder;
  std::filesystem::create_directories(folder.file("lists/patterns"));
  std::ofstream(folder.file("lists/patterns/p.csv")) << "0,1\n180,0.5\n";
  // The second line is malformed on purpose. A parser that reads this file quotes the bad field in
  // its error, so the word "secret" in a message shows that the file was opened and read.
  std::ofstream(folder.file("outside.csv")) << "0,1\n90,5 is the secret\n";
  const std::string list = folder.file("lists/l.csv");
  struct Case {
    const char* name;
    const char* pattern;
    bool allow;
    const char* error;
  };
  const Case cases[] = {
      {"below the folder", "patterns/p.csv", false, ""},
      {"out of it", "../outside.csv", false, "lies outside the list's folder"},
      {"out of it, allowed", "../outside.csv", true, "relative field \"5 is the secret\""},
      {"absolute", "/etc/passwd", false, "lies outside the list's folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StationListParser parser(list, {}, c.allow);
    ASSERT_TRUE(parser.header(1, "id,lat,lon,rcamsl_m,erp_kw,pattern"));
    const StationRow row = parser.row(2, std::string("S1,40.5,-100,400,3,") + c.pattern, false);
    if (*c.error == '\0') {
      ASSERT_TRUE(row.station) << row.error;
      ASSERT_TRUE(row.station->pattern);
      // One point for each of the two lines in p.csv, at 0 and 180, which shows that the file's
      // content was loaded and not just its name accepted.
      EXPECT_EQ(row.station->pattern->points().size(), 2u);
    } else {
      EXPECT_NE(row.error.find(c.error), std::string::npos) << row.error;
      if (!c.allow) {
        // Nothing of a file outside the folder is quoted.
        EXPECT_EQ(row.error.find("secret"), std::string::npos) << row.error;
      }
    }
  }
}

}  // namespace
}  // namespace zamborix
