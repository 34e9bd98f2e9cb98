// table and plot: which searches they run (every class at its reference
// HAAT and each 100 m above it, or a range with the HAATs outside a class's
// bounds left out), in class order, and the same bytes for any --jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/answer_rows.h"
#include "cli/table_command.h"
#include "tests/cli/program_runner.h"

namespace zamborix {
namespace {

// Turns a table command line into the searches it would run, without running them. Neither the
// parse result nor the table request is checked before it is dereferenced, so words must be a
// command line that both accept.
std::vector<ErpRequest> searches_of(const std::vector<std::string>& words) {
  const TableRequest table = *table_request(*parse_command_line(words)->arguments);
  std::vector<ErpRequest> searches;
  for (size_t i = 0; i < table.size(); ++i) searches.push_back(table.search(i));
  return searches;
}

// One line per search: class, HAAT, distance and field. The stream's default of six significant
// digits prints a float such as 28.3f as 28.3, so the tests can compare against plain text.
std::string listed(const std::vector<ErpRequest>& searches) {
  std::ostringstream text;
  for (const ErpRequest& s : searches) {
    text << s.station_class->name << ' ' << s.haat_m << ' ' << s.distance_km << ' '
         << s.field_dbu << '\n';
  }
  return text.str();
}

TEST(CliTable, DefaultIsEachClassAtItsReferenceHaatAndEvery100MAbove) {
  std::string expected;
  for (const StationClass& c : STATION_CLASSES) {
    std::ostringstream rows;
    rows << c.name << ' ' << c.reference_haat_m << ' ' << c.class_distance_km << " 60\n";
    for (int h = 100; h <= 1600; h += 100) {
      // Strictly above, since the row for the reference HAAT is already written: a reference of
      // 100 m gets no second row at 100, and one of 299 m goes on at 300.
      if (static_cast<float>(h) > c.reference_haat_m) {
        rows << c.name << ' ' << h << ' ' << c.class_distance_km << " 60\n";
      }
    }
    expected += rows.str();
  }
  EXPECT_EQ(listed(searches_of({"table"})), expected);
}

TEST(CliTable, ARangeLeavesOutTheHaatsOutsideEachClass) {
  const std::vector<ErpRequest> searches = searches_of({"table", "--haat", "30:1600:1"});
  size_t expected_count = 0;
  for (const StationClass& c : STATION_CLASSES) {
    // Whole HAATs from the reference up to 1600, both ends counted: a reference of 299 gives 1600
    // - 299 + 1 = 1302. The range starts at 30, so the count holds for references of 30 m or more.
    expected_count += static_cast<size_t>(1600 - static_cast<int>(std::ceil(c.reference_haat_m)) + 1);
  }
  EXPECT_EQ(searches.size(), expected_count);
  // Starts at 1 because each search is compared with the one before it.
  for (size_t i = 1; i < searches.size(); ++i) {
    const ErpRequest& before = searches[i - 1];
    const ErpRequest& s = searches[i];
    EXPECT_GE(s.haat_m, s.station_class->reference_haat_m);
    EXPECT_LE(s.haat_m, 1600.0f);
    // Compares pointers, which gives class order when both point into the same array of classes.
    // Strict comparison also rules out the same class and HAAT twice.
    const bool ordered = s.station_class > before.station_class ||
                         (s.station_class == before.station_class && s.haat_m > before.haat_m);
    EXPECT_TRUE(ordered) << s.station_class->name << ' ' << s.haat_m;
  }
}

TEST(CliTable, AClassListIsTakenInClassOrderOnce) {
  // The list mixes cases, names C twice and is out of order; three classes at two HAATs must still
  // give six rows.
  EXPECT_EQ(listed(searches_of({"table", "--class", "c,a-3kw,A,c", "--haat", "600:700:100"})),
            "A 600 28.3 60\nA 700 28.3 60\nC 600 91.8 60\nC 700 91.8 60\n"
            "A-3KW 600 24.2 60\nA-3KW 700 24.2 60\n");
}

TEST(CliTable, RangeStepsAreCountedNotAdded) {
  // 0.1 added 100 times drifts off 40; FROM plus a count of steps does not.
  const std::vector<ErpRequest> searches =
      searches_of({"table", "--class", "A", "--haat", "100:110:0.1"});
  // 10 m in steps of 0.1 is 100 steps, and the start makes 101. An ASSERT, because the lines below
  // index into the list.
  ASSERT_EQ(searches.size(), 101u);
  EXPECT_EQ(searches.back().haat_m, 110.0f);
  EXPECT_EQ(searches[37].haat_m, 100.0f + 37.0f * 0.1f);
}

TEST(CliTable, SameBytesForAnyNumberOfJobs) {
  const std::vector<std::string> words = {"table", "--class", "A,C1,C", "--haat", "600:1600:25",
                                          "--format", "csv"};
  std::vector<std::string> with_one = words;
  with_one.insert(with_one.end(), {"--jobs", "1"});
  const CommandOutcome one = run_command(with_one, [] { return std::string(); });
  // Without this stop, runs that all failed with empty output would compare as equal.
  ASSERT_EQ(one.status, EXIT_ANSWERED);
  for (const char* jobs : {"2", "7", "16"}) {
    std::vector<std::string> with_more = words;
    with_more.insert(with_more.end(), {"--jobs", jobs});
    EXPECT_EQ(run_command(with_more, [] { return std::string(); }).out, one.out) << jobs;
  }
}

// The text table is written a row at a time, its widths fixed before the
// first row: the same bytes as the layout made from every row's answer.
TEST(CliTable, StreamedTextTableIsLaidOutAsFromAllItsRows) {
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"table"},
           {"table", "--class", "A,C1,B-PRVI,A-3KW", "--haat", "30:1600:13.3"},
           {"table", "--class", "C,C0", "--haat", "299:1600:3.7"}}) {
    const TableRequest request = *table_request(*parse_command_line(words)->arguments);
    std::vector<Answer> answers;
    // Answers each search in turn, apart from the command's own row-by-row writing, to give an
    // independent layout to compare with.
    for (size_t i = 0; i < request.size(); ++i) answers.push_back(answer_erp(request.search(i)));
    EXPECT_EQ(run_command(words, [] { return std::string(); }).out,
              render_table(answers, OutputFormat::TEXT))
        << words.size();
  }
}

TEST(CliPlot, WritesTheSvgAndSaysWhatItDrew) {
  const std::string path = testing::TempDir() + "zamborix-plot-test.svg";
  const CommandOutcome outcome = run_command(
      {"plot", "--class", "B1,C3,C", "--output", path, "--format", "json"},
      [] { return std::string(); });
  EXPECT_EQ(outcome.status, EXIT_ANSWERED);
  // 43 points are 16 each for B1 and C3 (100 to 1600 m by 100) and 11 for C (600 to 1600 m).
  EXPECT_EQ(outcome.out, "{\"file\":\"" + path + "\",\"classes\":3,\"points\":43}\n");
  std::ifstream file(path);
  std::ostringstream svg;
  svg << file.rdbuf();
  const std::string text = svg.str();
  EXPECT_TRUE(text.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_TRUE(text.ends_with("</svg>\n"));
  // The angle brackets match a whole label, so >C< is not satisfied by C3.
  for (const char* expected : {"HAAT (m)", "log scale", ">B1<", ">C3<", ">C<", "as B1", "25 kW max", "100 kW max",
                               "25.060 kW at 100 m", "99.824 kW at 600 m"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  std::remove(path.c_str());
}

// A run of over a second on one job: with stderr a file, no progress line.
TEST(CliProgress, NeverShownWhenStderrIsNotATerminal) {
  const ProgramRun run =
      run_program({"table", "--class", "C", "--haat", "600:1600:1", "--jobs", "1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // 600 to 1600 by 1 is 1001 rows, plus one heading line.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1002);
}

}  // namespace
}  // namespace zamborix
