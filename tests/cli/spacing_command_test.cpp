// zamborix spacing and channels on the station lists that ship with the
// tests (tests/study/data: an FCC FM Query export in NAD27 with an LPFM, a
// translator and a malformed line, and a project CSV in NAD83): the exit
// status of each outcome, the bad record named and summed up, the datum
// rule in a build with PROJ and in one without, and a list of proposals
// giving the same bytes for any --jobs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cli/commands.h"

namespace zamborix {
namespace {

const std::string DATA = ZAMBORIX_TEST_DATA;
const std::string FCC = DATA + "/fcc-fm.txt";
const std::string CSV = DATA + "/stations.csv";

CommandOutcome run(std::vector<std::string> words) {
  return run_command(words, [] { return std::string(); });
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(SpacingCommand, ExitStatusesAndWhatEachSays) {
  const std::vector<std::string> site = {"--lat", "38.8", "--lon", "-97.6", "--class", "C3",
                                         "--datum", "NAD27"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> w{"spacing"};
    w.insert(w.end(), site.begin(), site.end());
    w.insert(w.end(), more.begin(), more.end());
    return w;
  };
  const struct {
    const char* name;
    std::vector<std::string> words;
    int status;
    const char* out;  // a part of stdout ("" for none)
    const char* err;  // a part of stderr ("" for nothing on it)
  } cases[] = {
      // 98.1 MHz (channel 261) has no related station within reach; the
      // site and the list both in NAD83, so no build needs PROJ for it.
      {"every spacing met",
       {"spacing", "--lat", "38.8", "--lon", "-97.6", "--class", "C3", "--frequency", "98.1",
        "--stations", CSV},
       0,
       "Verdict: every spacing met", ""},
      {"short, and a bad record", with({"--channel", "270", "--stations", FCC}), 1,
       "KBBB      271 C2    LIC    1st adjacent", "1 of 10 lines of the station lists are not "
       "records; first: \"" ZAMBORIX_TEST_DATA "/fcc-fm.txt\" line 5"},
      {"the bad record by file, line and field", with({"--channel", "270", "--stations", FCC}), 1,
       "", "fcc-fm.txt\" line 5, latitude (fields 18-21): \"N 38 75 48.4\" is not degrees"},
      {"not studied, said so", with({"--channel", "270", "--stations", FCC}), 1,
       "1 FM translator (47 CFR 74.1204), 1 LPFM (47 CFR 73.807)", "are not records"},
      {"the own facility left out", with({"--channel", "270", "--facility", "9001", "--stations", FCC}),
       1, "Left out, the site's own facility 9001: KHHH LIC channel 270", "are not records"},
      {"no channel", with({"--stations", FCC}), 2, "",
       "spacing: --channel or --frequency is required (or --proposals)"},
      {"between channels", with({"--frequency", "98.6", "--stations", FCC}), 2, "",
       "--frequency \"98.6\": not the frequency of an FM channel"},
      {"both", with({"--frequency", "98.5", "--channel", "253", "--stations", FCC}), 2, "",
       "--channel and --frequency given together"},
      {"no list", with({"--channel", "253", "--stations", DATA + "/none.txt"}), 2, "",
       "none.txt\": cannot be opened"},
      {"a folder for a list", with({"--channel", "253", "--stations", DATA}), 2, "",
       "\": a folder; allowed: a readable station list"},
      {"jobs without proposals", with({"--channel", "253", "--jobs", "2", "--stations", FCC}), 2,
       "", "--jobs needs --proposals"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandOutcome o = run(c.words);
    EXPECT_EQ(o.status, c.status) << o.err;
    if (*c.out != '\0') {
      EXPECT_TRUE(has(o.out, c.out)) << o.out;
    }
    if (*c.err == '\0') {
      EXPECT_EQ(o.err, "");
    } else {
      EXPECT_TRUE(has(o.err, c.err)) << o.err;
    }
  }
}

TEST(SpacingCommand, ASiteInAnotherDatumThanTheRecordsNeedsProj) {
  const CommandOutcome o = run({"spacing", "--lat", "38.8", "--lon", "-97.6", "--class", "C3",
                                "--channel", "270", "--stations", FCC});
#if ZAMBORIX_TERRAIN_BUILT
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(has(o.out, "Site in NAD27: ")) << o.out;
  EXPECT_TRUE(has(o.out, " by PROJ: ")) << o.out;
#else
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(has(o.err, "zamborix: the site in NAD83 must be converted to NAD27 through PROJ, "
                         "so that both ends of each distance are in one datum; not built"))
      << o.err;
#endif
}

TEST(SpacingCommand, ProposalsComeInInputOrderWithTheSameBytesForAnyJobs) {
  char pattern[] = "/tmp/zamborix-proposals-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  const std::string proposals = folder + "/p.csv";
  {
    std::ofstream p(proposals);
    p << "id,lat,lon,class,channel\n";
    for (int i = 0; i < 60; ++i) {
      p << "P" << i << "," << 38.0 + 0.03 * i << "," << -98.5 + 0.025 * i << ","
        << (i % 3 == 0 ? "A" : i % 3 == 1 ? "C3" : "C1") << "," << 266 + i % 9 << "\n";
      if (i == 20) p << "BAD,91,-98,A,270\n";
    }
  }
  for (const char* format : {"text", "csv", "json"}) {
    SCOPED_TRACE(format);
    const auto proposals_run = [&](const char* jobs) {
      return run({"spacing", "--proposals", proposals, "--datum", "NAD27", "--stations", FCC,
                  "--jobs", jobs, "--format", format});
    };
    const CommandOutcome one = proposals_run("1");
    const CommandOutcome many = proposals_run("8");
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(many.out, one.out);
    EXPECT_EQ(many.err, one.err);
    EXPECT_TRUE(has(one.err, "1 of 61 proposals failed; first: line 23")) << one.err;
    // The rows in input order: P0 before P59, the bad row between P20 and P21.
    const size_t p20 = one.out.find("P20");
    const size_t bad = one.out.find("BAD");
    EXPECT_LT(one.out.find("P0"), p20);
    EXPECT_LT(p20, bad);
    EXPECT_LT(bad, one.out.find("P21"));
    EXPECT_TRUE(has(one.out, "lat: 91 is outside -90 to 90")) << one.out;
  }
  std::filesystem::remove_all(folder);
}

TEST(ChannelsCommand, EveryChannelOfTheBandWithTheStationThatLimitsIt) {
  const CommandOutcome text = run({"channels", "--lat", "38.8", "--lon", "-97.6", "--class", "C3",
                                   "--datum", "NAD27", "--stations", FCC, "--band", "reserved"});
  EXPECT_EQ(text.status, 1);  // the fixture's malformed line
  // 217 (KEEE, 15 km, C3-C2 co-channel) is closed; 270's IF channels 217
  // and 216 are limited too.
  EXPECT_TRUE(has(text.out, "  211 o  212 o  213 o  214 x  215 x  216 x  217 x  218 x  219 x  220 x\n"))
      << text.out;
  EXPECT_TRUE(has(text.out, "217  91.3  closed             KEEE       217 co-channel")) << text.out;
  // KJJJ, 104 km away on 269 (the CSV's one record, in NAD83 as the site):
  // co-channel C3-C3 needs 153 and 142 with contour protection.
  const CommandOutcome csv = run({"channels", "--lat", "38.8", "--lon", "-97.6", "--class", "C3",
                                  "--stations", CSV, "--format", "csv"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 101);
  EXPECT_TRUE(has(csv.out, "\n269,101.7,commercial,closed,1,KJJJ,1010,269,C3,co-channel,"))
      << csv.out;
}

}  // namespace
}  // namespace zamborix
