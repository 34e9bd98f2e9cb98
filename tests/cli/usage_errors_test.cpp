// Bad command lines: status 2, nothing on stdout, and one line on stderr
// that names the argument, the value and what is allowed. CLI11's own
// complaints come out in the same one-line form. Then what the program
// does when stdout cannot be written, and its help and version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands.h"
#include "tests/cli/program_runner.h"

namespace zamborix {
namespace {

struct UsageCase {
  const char* name;
  std::vector<std::string> words;
  const char* message;  // stderr without "zamborix: " and the line end
};

const char* const CLASS_LIST =
    "A, B1, B, C3, C2, C1, C0, C, A-PRVI, B1-PRVI, B-PRVI, A-3KW (any case)";
const UsageCase USAGE_CASES[] = {
    {"unknown_command", {"frob"},
     "command \"frob\": unknown command; allowed: erp, contour, field, haat, table, plot, batch"},
    {"option_before_command", {"--jobs", "2"},
     "option \"--jobs\": not an option of zamborix itself; allowed: --help, --version, or a "
     "command first: erp, contour, field, haat, table, plot, batch"},
    {"unknown_class", {"erp", "D"}, "CLASS \"D\": unknown class; allowed: "},
    {"unknown_class_of_haat", {"haat", "C4", "--erp", "1"}, "CLASS \"C4\": unknown class; allowed: "},
    {"unknown_class_in_list", {"table", "--class", "A,,B"}, "--class \"\": unknown class; allowed: "},
    {"trailing_junk", {"erp", "C", "--haat", "700m"},
     "--haat \"700m\": not a number; allowed: 600 to 1600 m"},
    {"infinity", {"contour", "--erp", "inf", "--haat", "100"},
     "--erp \"inf\": not a number; allowed: a number above 0 kW"},
    {"not_a_number", {"field", "--erp", "1", "--haat", "nan", "--distance", "5"},
     "--haat \"nan\": not a number; allowed: 30 to 1600 m"},
    {"field_not_a_number", {"erp", "A", "--field", "6O"},
     "--field \"6O\": not a number; allowed: a number of dBu"},
    {"haat_below_class_reference", {"erp", "C", "--haat", "599"},
     "--haat \"599\": outside the HAAT bounds of class C; allowed: 600 to 1600 m"},
    {"haat_above_1600_for_class", {"erp", "b-prvi", "--haat", "1600.1"},
     "--haat \"1600.1\": outside the HAAT bounds of class B-PRVI; allowed: 472 to 1600 m"},
    {"haat_below_30", {"contour", "--erp", "1", "--haat", "29.9"},
     "--haat \"29.9\": outside the HAAT range of the curves; allowed: 30 to 1600 m"},
    {"haat_above_1600", {"field", "--erp", "1", "--haat", "1601", "--distance", "5"},
     "--haat \"1601\": outside the HAAT range of the curves; allowed: 30 to 1600 m"},
    {"distance_below_class_bound", {"erp", "C0", "--distance", "72.2"},
     "--distance \"72.2\": outside the distance bounds of class C0; allowed: 72.3 to 83.4 km"},
    {"distance_above_class_distance", {"erp", "A", "--distance", "28.4"},
     "--distance \"28.4\": outside the distance bounds of class A; allowed: 14 to 28.3 km"},
    {"erp_zero", {"contour", "--erp", "0", "--haat", "100"},
     "--erp \"0\": not above 0; allowed: a number above 0 kW"},
    {"erp_negative", {"haat", "A", "--erp", "-6"},
     "--erp \"-6\": not above 0; allowed: a number above 0 kW"},
    {"distance_zero", {"field", "--erp", "1", "--haat", "100", "--distance", "0"},
     "--distance \"0\": not above 0; allowed: a number above 0 km"},
    {"distance_negative", {"field", "--erp", "1", "--haat", "100", "--distance", "-2"},
     "--distance \"-2\": not above 0; allowed: a number above 0 km"},
    {"channel_below_2", {"contour", "--erp", "1", "--haat", "100", "--channel", "1"},
     "--channel \"1\": not a channel of the curves; allowed: 2-6, 7-13, 14-83 or 200-300"},
    {"channel_84", {"contour", "--erp", "1", "--haat", "100", "--channel", "84"},
     "--channel \"84\": not a channel of the curves; allowed: 2-6, 7-13, 14-83 or 200-300"},
    {"channel_199", {"field", "--erp", "1", "--haat", "100", "--distance", "5", "--channel", "199"},
     "--channel \"199\": not a channel of the curves; allowed: 2-6, 7-13, 14-83 or 200-300"},
    {"channel_301", {"contour", "--erp", "1", "--haat", "100", "--channel", "301"},
     "--channel \"301\": not a channel of the curves; allowed: 2-6, 7-13, 14-83 or 200-300"},
    {"channel_not_whole", {"contour", "--erp", "1", "--haat", "100", "--channel", "7.5"},
     "--channel \"7.5\": not a whole number; allowed: 2-6, 7-13, 14-83 or 200-300"},
    {"curve_other", {"contour", "--erp", "1", "--haat", "100", "--curve", "90"},
     "--curve \"90\": unknown curve; allowed: 50 (F(50,50)) or 10 (F(50,10))"},
    {"range_two_parts", {"table", "--haat", "100:200"},
     "--haat \"100:200\": not FROM:TO:STEP; allowed: FROM:TO:STEP in m, 30 <= FROM <= TO <= "
     "1600, STEP above 0"},
    {"range_four_parts", {"plot", "--haat", "1:2:3:4", "--output", "/tmp/x.svg"},
     "--haat \"1:2:3:4\": not FROM:TO:STEP; allowed: FROM:TO:STEP in m, 30 <= FROM <= TO <= "
     "1600, STEP above 0"},
    {"range_not_numbers", {"table", "--haat", "100:x:10"},
     "--haat \"100:x:10\": not three numbers; allowed: FROM:TO:STEP in m, 30 <= FROM <= TO <= "
     "1600, STEP above 0"},
    {"range_empty", {"table", "--haat", "900:800:10"},
     "--haat \"900:800:10\": an empty range (FROM above TO); allowed: FROM:TO:STEP in m, 30 <= "
     "FROM <= TO <= 1600, STEP above 0"},
    {"range_step_zero", {"table", "--haat", "100:800:0"},
     "--haat \"100:800:0\": a step not above 0; allowed: FROM:TO:STEP in m, 30 <= FROM <= TO "
     "<= 1600, STEP above 0"},
    {"range_outside_curves", {"table", "--haat", "20:800:10"},
     "--haat \"20:800:10\": outside the HAAT range of the curves; allowed: FROM:TO:STEP in m, "
     "30 <= FROM <= TO <= 1600, STEP above 0"},
    {"range_outside_every_class", {"table", "--class", "C", "--haat", "100:500:10"},
     "--haat \"100:500:10\": no HAAT of the range lies within the bounds of the classes; "
     "allowed: HAATs from a class's reference HAAT to 1600 m"},
    {"range_too_many", {"table", "--haat", "30:1600:0.001"},
     "--haat \"30:1600:0.001\": too many HAATs; allowed: at most 100000 HAATs in a range"},
    {"unknown_format", {"erp", "A", "--format", "xml"},
     "--format \"xml\": unknown format; allowed: text, csv or json"},
    {"jobs_zero", {"table", "--jobs", "0"},
     "--jobs \"0\": out of range; allowed: a whole number from 1 to 4096"},
    {"jobs_not_whole", {"batch", "--jobs", "two"},
     "--jobs \"two\": not a whole number; allowed: a whole number from 1 to 4096"},
    {"output_not_writable", {"plot", "--output", "/nonexistent-folder/plot.svg"},
     "--output \"/nonexistent-folder/plot.svg\": cannot be written (No such file or "
     "directory); allowed: a file that can be written"},
    {"cli11_missing_option", {"contour", "--erp", "6"},
     "contour: --haat is required; see zamborix contour --help"},
    {"cli11_missing_class", {"erp"}, "erp: CLASS is required; see zamborix erp --help"},
    {"cli11_missing_value", {"erp", "C", "--haat"},
     "erp: --haat: 1 required M missing; see zamborix erp --help"},
    {"cli11_unknown_option", {"field", "--erp", "1", "--haat", "100", "--distance", "5", "--km"},
     "field: \"--km\": not expected; see zamborix field --help"},
    {"cli11_extra_word", {"erp", "A", "B"},
     "erp: \"B\": not expected; see zamborix erp --help"},
    {"cli11_extra_words_in_typed_order", {"haat", "C", "--erp", "1", "--foo", "bar"},
     "haat: \"--foo bar\": not expected; see zamborix haat --help"},
};

class CliUsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageErrors, ExitWithStatus2AndOneLineOnStderr) {
  const UsageCase& c = GetParam();
  const CommandOutcome outcome = run_command(c.words, [] { return std::string(); });
  EXPECT_EQ(outcome.status, EXIT_USAGE);
  EXPECT_EQ(outcome.out, "");
  const std::string expected = std::string("zamborix: ") + c.message;
  // The class cases name the whole list of classes after "allowed: ".
  if (expected.ends_with("allowed: ")) {
    EXPECT_EQ(outcome.err, expected + CLASS_LIST + "\n");
  } else {
    EXPECT_EQ(outcome.err, expected + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CliUsageErrors, testing::ValuesIn(USAGE_CASES),
                         [](const testing::TestParamInfo<UsageCase>& info) {
                           return std::string(info.param.name);
                         });

// The same through the built program: the exit status, the streams.
TEST(CliProgram, UsageErrorFromTheProgramIsOneLineAndNoOutput) {
  const ProgramRun run = run_program({"contour", "--erp", "6", "--haat", "100", "--curve", "5"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zamborix: --curve \"5\": unknown curve; allowed: 50 (F(50,50)) or 10 "
                     "(F(50,10))\n");
}

TEST(CliProgram, AFailedWriteOnStdoutGivesStatus1AndOneLine) {
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"erp", "C"}, {"--help"}, {"table", "--class", "A"}}) {
    const ProgramRun run = run_program(words, "", "/dev/full");
    EXPECT_EQ(run.status, 1) << words.front();
    EXPECT_EQ(run.err, "zamborix: cannot write on standard output (No space left on device)\n")
        << words.front();
  }
}

TEST(CliProgram, AFatalReportGoesToStderrWithStatus1) {
  const ProgramRun run = run_program({"contour", "--erp", "6", "--haat", "100", "--field", "800"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zamborix: #102 MATH FUNC ERROR in TVFMFS, free-space field\n");
}

TEST(CliProgram, HelpListsTheCommandsAndVersionPrintsIt) {
  const ProgramRun help = run_program({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* command : {"erp", "contour", "field", "haat", "table", "plot", "batch"}) {
    EXPECT_NE(help.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
  }
  const ProgramRun version = run_program({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "zamborix 1.1.0\n");
  for (const char* command : {"erp", "contour", "field", "haat", "table", "plot", "batch"}) {
    const ProgramRun sub = run_program({command, "--help"});
    EXPECT_EQ(sub.status, 0) << command;
    EXPECT_NE(sub.out.find(std::string("Usage: zamborix ") + command), std::string::npos)
        << command;
    EXPECT_NE(sub.out.find("--format"), std::string::npos) << command;
  }
}

}  // namespace
}  // namespace zamborix
