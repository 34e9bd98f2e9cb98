// Bad command lines: status 2, nothing on stdout, and one line on stderr
// that names the argument, the value and what is allowed; each kind of
// mistake in one wording for every command of the table. Then what the
// program does when stdout cannot be written, and its help and version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_table.h"
#include "cli/commands.h"
#include "tests/cli/program_runner.h"
#include "tests/support/case_name.h"

namespace zamborix {
namespace {

// One bad command line and the message it must give. The words leave out the program's own name.
struct UsageCase {
  // Names the case in the test report, so it has to be unique and keep to letters, digits and
  // underscores, as GoogleTest asks of test names.
  const char* name;
  std::vector<std::string> words;
  const char* message;  // stderr without "zamborix: " and the line end
};

// The tail of each unknown-class message, kept once here and added by the test to the cases that
// stop at "allowed: ". A class added, renamed or moved in the program's list has to be changed
// here too.
const char* const CLASS_LIST =
    "A, B1, B, C3, C2, C1, C0, C, A-PRVI, B1-PRVI, B-PRVI, A-3KW (any case)";
// Many values sit just outside a limit: 29.9 against 30, 72.2 against 72.3, 28.4 against 28.3. The
// range 30:1600:0.001 would hold 1570001 HAATs against a limit of 100000. In the escape cases the
// words hold the raw byte, while the message holds a backslash and the hex digits as text, hence
// the doubled backslashes; a typed backslash is itself doubled in the message. A message that ends
// in "allowed: " is cut short on purpose, and the test completes it with CLASS_LIST.
const UsageCase USAGE_CASES[] = {
    {"unknown_command", {"frob"},
     "command \"frob\": unknown command; allowed: erp, contour, field, haat, class, table, plot, "
     "batch, site, coverage, spacing, channels, overlap"},
    {"option_before_command", {"--jobs", "2"},
     "option \"--jobs\": not an option of zamborix itself; allowed: --help, --version, or a "
     "command first: erp, contour, field, haat, class, table, plot, batch, site, coverage, spacing, "
     "channels, overlap"},
    {"unknown_class", {"erp", "D"}, "CLASS \"D\": unknown class; allowed: "},
    {"unknown_class_of_haat", {"haat", "C4", "--erp", "1"}, "CLASS \"C4\": unknown class; allowed: "},
    {"unknown_class_in_list", {"table", "--class", "A,,B"}, "--class \"\": unknown class; allowed: "},
    {"trailing_junk", {"erp", "C", "--haat", "700m"},
     "--haat \"700m\": not a number; allowed: -9500 to 1600 m"},
    {"infinity", {"contour", "--erp", "inf", "--haat", "100"},
     "--erp \"inf\": not a number; allowed: above 0 up to 10000 kW"},
    {"not_a_number", {"field", "--erp", "1", "--haat", "nan", "--distance", "5"},
     "--haat \"nan\": not a number; allowed: 30 to 1600 m"},
    {"field_not_a_number", {"erp", "A", "--field", "6O"},
     "--field \"6O\": not a number; allowed: a number of dBu"},
    {"haat_above_1600_for_class", {"erp", "b-prvi", "--haat", "1600.1"},
     "--haat \"1600.1\": out of range; allowed: -9500 to 1600 m"},
    {"haat_below_30", {"contour", "--erp", "1", "--haat", "29.9"},
     "--haat \"29.9\": out of range; allowed: 30 to 1600 m"},
    {"haat_above_1600", {"field", "--erp", "1", "--haat", "1601", "--distance", "5"},
     "--haat \"1601\": out of range; allowed: 30 to 1600 m"},
    {"distance_below_class_bound", {"erp", "C0", "--distance", "72.2"},
     "--distance \"72.2\": outside the distance bounds of class C0; allowed: 72.3 to 83.4 km"},
    {"distance_above_class_distance", {"erp", "A", "--distance", "28.4"},
     "--distance \"28.4\": outside the distance bounds of class A; allowed: 14 to 28.3 km"},
    {"erp_zero", {"contour", "--erp", "0", "--haat", "100"},
     "--erp \"0\": not above 0; allowed: above 0 up to 10000 kW"},
    {"erp_negative", {"haat", "A", "--erp", "-6"},
     "--erp \"-6\": not above 0; allowed: above 0 up to 10000 kW"},
    {"distance_zero", {"field", "--erp", "1", "--haat", "100", "--distance", "0"},
     "--distance \"0\": not above 0; allowed: above 0 up to 500 km"},
    {"distance_negative", {"field", "--erp", "1", "--haat", "100", "--distance", "-2"},
     "--distance \"-2\": not above 0; allowed: above 0 up to 500 km"},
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
    {"missing_option", {"contour", "--erp", "6"},
     "contour: --haat is required; see zamborix contour --help"},
    {"missing_class", {"erp"}, "erp: CLASS is required; see zamborix erp --help"},
    {"missing_zone", {"class", "--erp", "6", "--haat", "100"},
     "class: --zone is required; see zamborix class --help"},
    {"missing_value_at_the_end", {"erp", "C", "--haat"},
     "erp: --haat: no value given; see zamborix erp --help"},
    {"missing_value_before_an_option", {"contour", "--erp", "--haat", "100"},
     "contour: --erp: no value given; see zamborix contour --help"},
    {"unknown_option", {"field", "--erp", "1", "--haat", "100", "--distance", "5", "--km"},
     "field: \"--km\": unknown option; see zamborix field --help"},
    {"unknown_option_with_a_value", {"haat", "C", "--erp", "1", "--foo=bar"},
     "haat: \"--foo\": unknown option; see zamborix haat --help"},
    {"unknown_short_option", {"erp", "C", "-x"},
     "erp: \"-x\": unknown option; see zamborix erp --help"},
    {"option_of_another_command", {"erp", "C", "--erp", "5"},
     "erp: \"--erp\": unknown option; see zamborix erp --help"},
    {"option_given_twice", {"erp", "C", "--haat", "700", "--haat=800"},
     "erp: --haat given twice (\"700\" and \"800\"); see zamborix erp --help"},
    {"extra_word", {"erp", "A", "B"}, "erp: \"B\": not expected; see zamborix erp --help"},
    {"word_after_version", {"--version", "x"},
     "\"x\": not expected after --version; see zamborix --help"},
    {"word_after_help", {"--help", "erp"},
     "\"erp\": not expected after --help; see zamborix --help"},
    // What the user typed is quoted with its control bytes and invalid
    // UTF-8 escaped, so the message stays one line and sends nothing to a
    // terminal.
    {"newline_in_a_class", {"erp", "C\nD"}, "CLASS \"C\\x0aD\": unknown class; allowed: "},
    {"escape_in_a_number", {"erp", "C", "--haat", "5\x1b[31mRED"},
     "--haat \"5\\x1b[31mRED\": not a number; allowed: -9500 to 1600 m"},
    {"invalid_utf8_in_an_option", {"erp", "C", "--\xff\xfe"},
     "erp: \"--\\xff\\xfe\": unknown option; see zamborix erp --help"},
    {"escape_in_an_extra_word", {"erp", "C", "\x1b]0;x\x07"},
     "erp: \"\\x1b]0;x\\x07\": not expected; see zamborix erp --help"},
    {"control_byte_in_a_command", {"er\tp"},
     "command \"er\\x09p\": unknown command; allowed: erp, contour, field, haat, class, table, "
     "plot, batch, site, coverage, spacing, channels, overlap"},
    {"backslash_in_a_zone", {"class", "--erp", "1", "--haat", "100", "--zone", "I\\"},
     "--zone \"I\\\\\": unknown zone; allowed: I, IA, II or PRVI (any case)"},
    // The limits of the curves: an ERP above 10000 kW and a distance
    // beyond 500 km are no question the curves can answer.
    {"erp_above_10000", {"contour", "--erp", "10000.1", "--haat", "100"},
     "--erp \"10000.1\": above 10000 kW; allowed: above 0 up to 10000 kW"},
    {"erp_of_a_contour_at_0_km_on_main", {"contour", "--erp", "100000", "--haat", "1600",
                                           "--field", "20"},
     "--erp \"100000\": above 10000 kW; allowed: above 0 up to 10000 kW"},
    {"erp_of_haat_above_10000", {"haat", "A", "--erp", "1e6"},
     "--erp \"1e6\": above 10000 kW; allowed: above 0 up to 10000 kW"},
    {"erp_of_class_above_10000", {"class", "--erp", "20000", "--haat", "100", "--zone", "I"},
     "--erp \"20000\": above 10000 kW; allowed: above 0 up to 10000 kW"},
    {"erp_of_class_zero", {"class", "--erp", "0", "--haat", "100", "--zone", "I"},
     "--erp \"0\": not above 0; allowed: above 0 up to 10000 kW"},
    {"distance_above_500", {"field", "--erp", "6", "--haat", "100", "--distance", "1000"},
     "--distance \"1000\": above 500 km; allowed: above 0 up to 500 km"},
    {"distance_1e30", {"field", "--erp", "6", "--haat", "100", "--distance", "1e30"},
     "--distance \"1e30\": above 500 km; allowed: above 0 up to 500 km"},
    {"haat_of_class_above_1600", {"class", "--erp", "1", "--haat", "1700", "--zone", "I"},
     "--haat \"1700\": out of range; allowed: -9500 to 1600 m"},
    // Options that may not go together, and those that need one another.
    {"haat_and_site", {"erp", "A", "--haat", "100", "--lat", "40", "--lon", "-100", "--rcagl",
                       "10", "--terrain", "t.tif"},
     "erp: --haat and the site options given together; allowed: one of them; see zamborix erp "
     "--help"},
    {"class_without_haat_or_site", {"class", "--erp", "1", "--zone", "I"},
     "class: --haat or the site options is required; allowed: one of them; see zamborix class "
     "--help"},
    {"site_without_a_height", {"site", "--lat", "40", "--lon", "-100", "--terrain", "t.tif"},
     "site: --rcamsl or --rcagl is required; allowed: one of them; see zamborix site --help"},
    {"site_without_a_longitude", {"erp", "A", "--lat", "40", "--rcagl", "10"},
     "erp: --lon is required for a site; see zamborix erp --help"},
    {"both_heights", {"site", "--lat", "40", "--lon", "-100", "--rcamsl", "400", "--rcagl", "10"},
     "site: --rcamsl and --rcagl given together; allowed: one of them; see zamborix site --help"},
    {"an_antenna_below_the_ground_given_above_it", {"site", "--lat", "40", "--lon", "-100",
                                                    "--rcagl", "-1"},
     "--rcagl \"-1\": out of range; allowed: 0 to 1000 m"},
    {"coverage_without_erp", {"coverage", "--lat", "40", "--lon", "-100", "--rcagl", "10"},
     "coverage: --erp is required (or --stations); see zamborix coverage --help"},
    {"rotation_without_pattern", {"coverage", "--lat", "40", "--lon", "-100", "--rcagl", "10",
                                  "--erp", "3", "--rotation", "10"},
     "coverage: --rotation needs --pattern; see zamborix coverage --help"},
    {"a_flag_with_a_value", {"coverage", "--allow-outside-paths=yes"},
     "coverage: --allow-outside-paths takes no value; see zamborix coverage --help"},
    {"unknown_zone", {"class", "--erp", "1", "--haat", "100", "--zone", "III"},
     "--zone \"III\": unknown zone; allowed: I, IA, II or PRVI (any case)"},
    {"escape_in_an_output_path", {"plot", "--class", "A", "--output", "/nonexistent\x1b[2J/p.svg"},
     "--output \"/nonexistent\\x1b[2J/p.svg\": cannot be written (No such file or directory); "
     "allowed: a file that can be written"},
    {"class_list_blank_name", {"table", "--class", "A, ,B"},
     "--class \"\": unknown class; allowed: "},
};

// Holds no state and only fixes the parameter type. The instantiation below puts its tests in the
// suite Cases/CliUsageErrors, so they stay apart from the plain TEST that uses the same name
// further down.
class CliUsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageErrors, ExitWithStatus2AndOneLineOnStderr) {
  const UsageCase& c = GetParam();
  // Runs the command inside the test process and gets status and both streams back as values,
  // which keeps this long list of cases quick. The CliProgram tests below start the real program
  // instead.
  const CommandOutcome outcome = run_command(c.words, [] { return std::string(); });
  EXPECT_EQ(outcome.status, EXIT_USAGE);
  EXPECT_EQ(outcome.out, "");
  const std::string expected = std::string("zamborix: ") + c.message;
  // The class cases name the whole list of classes after "allowed: ".
  if (expected.ends_with("allowed: ")) {
    // The ending of the message picks the comparison. For "erp D" the expected text stops after
    // "allowed: ", so the class list and the line end are added; a message with its own list takes
    // only the line end.
    EXPECT_EQ(outcome.err, expected + CLASS_LIST + "\n");
  } else {
    // Compares the whole of stderr, so a second line or a missing line end fails as well as a
    // wrong word.
    EXPECT_EQ(outcome.err, expected + "\n");
  }
}

// Makes one test per row, so a wrong message is reported under its own case and does not hide the
// others.
INSTANTIATE_TEST_SUITE_P(Cases, CliUsageErrors, testing::ValuesIn(USAGE_CASES),
                         test::CaseName());

// A value of an option's kind that its checks take.
std::string good_value(const OptionSpec& o) {
  const Bounds& b = o.bounds;
  switch (o.kind) {
    case ValueKind::REAL:
    case ValueKind::DOUBLE:
    case ValueKind::WHOLE:
      // Equal bounds leave no range to pick from, so a plain 1 stands in.
      if (b.lower == b.upper) return "1";
      // Takes the lower bound unless it is excluded, then the upper one: 30 to 1600 gives "30",
      // while above 0 up to 10000 gives "10000", as 0 itself would be refused. The cast drops any
      // fraction, so the bound that is picked needs to be a whole number to stay in range.
      return std::to_string(static_cast<int>(b.lower_open ? b.upper : b.lower));
    case ValueKind::CHANNEL: return "265";
    // The choices are one string with spaces between them, and the first is taken. With a single
    // choice find returns npos and substr gives the whole string.
    case ValueKind::CHOICE: return std::string(o.choices).substr(0, std::string(o.choices).find(' '));
    case ValueKind::CLASS:
    case ValueKind::CLASS_LIST: return "A";
    // Meets every rule of a range: FROM at least 30 and not above TO, TO at most 1600, STEP above
    // 0.
    case ValueKind::HAAT_RANGE: return "100:200:50";
    case ValueKind::DOUBLE_LIST: return "0,90";
    case ValueKind::REAL_LIST: return "60,54";
    case ValueKind::KM_WINDOW: return "3:16";
    case ValueKind::CONTOUR_LEVEL: return "60:50";
    // Need not exist, since the caller uses it only in lines that end in a usage error or in the
    // help.
    case ValueKind::FILE: return "f";
    case ValueKind::TEXT: return "t";
    // A flag takes no value, and the caller skips flags before it asks for one.
    case ValueKind::FLAG: return "";
  }
  // Reached only for a kind the switch does not list. There is no default case, so a compiler that
  // checks switches over enums can point out a kind added later.
  return "";
}

// Every kind of mistake, made in every command with every option it
// takes, has its one wording.
TEST(CliUsageErrors, EachKindOfMistakeHasOneWordingInEveryCommand) {
  // Checks the three things each usage error must satisfy: the status, an empty stdout and exactly
  // one message. The caller passes the message without the program's prefix and the line end.
  const auto expect = [](const std::vector<std::string>& words, const std::string& message) {
    const CommandOutcome o = run_command(words, [] { return std::string(); });
    EXPECT_EQ(o.status, EXIT_USAGE) << words.front() << " " << message;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "zamborix: " + message + "\n");
  };
  for (const CommandSpec& command : command_table()) {
    // A failure inside the lambda is reported at the lambda's own lines, so the trace is what
    // tells which command was being tried.
    SCOPED_TRACE(command.name);
    const std::string name = command.name;
    // The ending that the mistakes below share, pointing to the help of the command in hand and
    // not to the general help.
    const std::string see = "; see zamborix " + name + " --help";
    // The positionals first, so that what follows is an option's place.
    std::vector<std::string> start{name};
    for (const OptionSpec& option : command.options) {
      // Fills each positional place. For erp the line starts as "erp A"; without the A, the word
      // "stray" below would be read as the CLASS and bring a different message.
      if (option.positional()) start.push_back(good_value(option));
    }
    // Copies the start for each line, so words added for one mistake do not carry over to the
    // next.
    const auto with = [&](std::vector<std::string> more) {
      std::vector<std::string> w = start;
      w.insert(w.end(), more.begin(), more.end());
      return w;
    };
    // Options that the command requires are still missing from this line, yet the unknown option
    // is what must be reported. The same holds for the mistakes below: how the line is written is
    // judged before what it lacks.
    expect(with({"--bogus", "1"}), name + ": \"--bogus\": unknown option" + see);
    expect(with({"stray"}), name + ": \"stray\": not expected" + see);
    for (const ListedOption& listed : command_options(command)) {
      const OptionSpec& o = *listed.option;
      // Positionals have no option name to type, and a flag takes no value, so neither mistake
      // below can be made with them.
      if (o.positional() || o.kind == ValueKind::FLAG) continue;
      SCOPED_TRACE(o.name);
      const std::string v = good_value(o);
      // The option is the last word, so nothing follows that could be its value.
      expect(with({o.name}), name + ": " + o.name + ": no value given" + see);
      // A repeatable option may appear twice, so the second mistake does not exist for it.
      if (!o.repeatable) {
        // Gives the option once with a space and once with an equals sign, so both spellings have
        // to count as the same option. The two values are equal, which shows that repeating an
        // option is an error even when nothing conflicts.
        expect(with({o.name, v, std::string(o.name) + "=" + v}),
               name + ": " + o.name + " given twice (\"" + v + "\" and \"" + v + "\")" + see);
      }
    }
    // --help anywhere is the command's help, whatever else is typed.
    const CommandOutcome help = run_command(with({"--bogus", "--help", "stray"}),
                                            [] { return std::string(); });
    // The line also holds an unknown option and a stray word, each an error on its own above, so
    // --help has to win over both, before and after it.
    EXPECT_EQ(help.status, EXIT_ANSWERED);
    // rfind from position 0 can match only at the very start, so this is a test for a prefix: the
    // summary, a line end, then the usage line.
    EXPECT_EQ(help.out.rfind(std::string(command.summary) + "\nUsage: zamborix " + name, 0), 0u);
  }
}

// The same through the built program: the exit status, the streams.
TEST(CliProgram, UsageErrorFromTheProgramIsOneLineAndNoOutput) {
  const ProgramRun run = run_program({"contour", "--erp", "6", "--haat", "100", "--curve", "5"});
  // The bare number and not EXIT_USAGE, because scripts depend on the number itself; a changed
  // constant would pass the tests above and fail here.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zamborix: --curve \"5\": unknown curve; allowed: 50 (F(50,50)) or 10 "
                     "(F(50,10))\n");
}

TEST(CliProgram, AFailedWriteOnStdoutGivesStatus1AndOneLine) {
  // Three kinds of output: one answer, the general help and a table of many rows.
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"erp", "C"}, {"--help"}, {"table", "--class", "A"}}) {
    // Sends stdout to /dev/full, the Linux device on which each write fails with "No space left on
    // device". Output short enough to sit in a buffer fails only when it is flushed, so the
    // program has to check the flush as well as the writes to end with status 1.
    const ProgramRun run = run_program(words, "", "/dev/full");
    EXPECT_EQ(run.status, 1) << words.front();
    EXPECT_EQ(run.err, "zamborix: cannot write to standard output: No space left on device\n")
        << words.front();
  }
}

TEST(CliProgram, AFatalReportGoesToStderrWithStatus1) {
  // 800 is a number of dBu, so the arguments pass and the failure comes from the calculation. That
  // is why the status is 1 and not the 2 of a usage error.
  const ProgramRun run = run_program({"contour", "--erp", "6", "--haat", "100", "--field", "800"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zamborix: #102 MATH FUNC ERROR in TVFMFS, free-space field\n");
}

// The commands of the program, as a user knows them.
const char* const COMMAND_NAMES[] = {"erp",  "contour", "field", "haat", "class",
                                     "table", "plot",   "batch", "site", "coverage",
                                     "spacing", "channels", "overlap"};

// The "--name" words of a help text's option lines ("  --haat M   ...").
std::vector<std::string> help_options(const std::string& help) {
  std::vector<std::string> options;
  size_t at = 0;
  while ((at = help.find("\n  --", at)) != std::string::npos) {
    // Steps over the line end and the two spaces, so at rests on the first dash. The next search
    // starts inside this option's line, so the loop moves on each time and cannot find the same
    // option again.
    at += 3;
    // The name ends at a space, a comma or the line end, so "--haat M" gives "--haat". If the text
    // stops right after the name, end is npos and substr takes what is left.
    const size_t end = help.find_first_of(" ,\n", at);
    options.push_back(help.substr(at, end - at));
  }
  return options;
}

TEST(CliProgram, HelpListsTheCommandsAndVersionPrintsIt) {
  const ProgramRun help = run_program({"--help"});
  EXPECT_EQ(help.status, 0);
  // Must hold before the loop, which uses one index for both lists; with a shorter table it would
  // read past the end.
  ASSERT_EQ(command_table().size(), std::size(COMMAND_NAMES));
  for (size_t i = 0; i < std::size(COMMAND_NAMES); ++i) {
    const CommandSpec& command = command_table()[i];
    // Compares by position, so the order of the commands is fixed as well as their names.
    EXPECT_STREQ(command.name, COMMAND_NAMES[i]);
    // Each on its line with its summary.
    const std::string line = std::string(command.name) + " ";
    // The line end and two spaces tie the match to the start of a line, and the space after the
    // name keeps it from matching a longer word.
    const size_t at = help.out.find("\n  " + line);
    ASSERT_NE(at, std::string::npos) << command.name;
    // at is itself the position of a line end, so the search starts one further on; from at it
    // would find the same character and the line would come out empty.
    const size_t end = help.out.find('\n', at + 1);
    EXPECT_NE(help.out.substr(at, end - at).find(command.summary), std::string::npos)
        << command.name;
  }
  const ProgramRun version = run_program({"--version"});
  EXPECT_EQ(version.status, 0);
  // The full text is compared, so this line has to change together with the program's version.
  EXPECT_EQ(version.out, "zamborix 1.1.0\n");
  for (const CommandSpec& command : command_table()) {
    const ProgramRun sub = run_program({command.name, "--help"});
    EXPECT_EQ(sub.status, 0) << command.name;
    EXPECT_NE(sub.out.find(std::string("Usage: zamborix ") + command.name), std::string::npos)
        << command.name;
    EXPECT_NE(sub.out.find("--format"), std::string::npos) << command.name;
  }
}

// The help of each command names exactly the options the table gives it,
// so the man page and the completions made from the table offer what the
// command takes.
TEST(CliProgram, EachCommandsHelpListsTheOptionsOfTheCommandTable) {
  for (const CommandSpec& command : command_table()) {
    const ProgramRun sub = run_program({command.name, "--help"});
    std::vector<std::string> shown = help_options(sub.out);
    // The help shows --help, but the table's options do not include it, so it is taken out before
    // the lists are compared.
    std::erase(shown, "--help");
    std::vector<std::string> listed;
    for (const ListedOption& option : command_options(command)) {
      // Positionals are left out because help_options collects only names that start with two
      // dashes.
      if (!option.option->positional()) listed.emplace_back(option.option->name);
    }
    // Compares the lists in order, so an option that is missing, extra, repeated or moved in the
    // help fails.
    EXPECT_EQ(shown, listed) << command.name;
  }
}

// batch's summary names the commands a batch line may be.
TEST(CliProgram, BatchSummaryNamesTheBatchCommands) {
  std::string names = batch_command_sentence();
  // Swaps the last " and ", five characters long, for " or ": a list such as "erp, contour and
  // field" becomes "erp, contour or field". The sentence must name at least two commands, since
  // without an " and " rfind returns npos and replace throws.
  names.replace(names.rfind(" and "), 5, " or ");
  // Looks for the names inside the whole phrase, so a command added to the batch list without a
  // change to the summary fails here. The lookup is dereferenced unchecked, so batch has to stay
  // in the table.
  EXPECT_NE(std::string(find_command("batch")->summary).find("One " + names + " command"),
            std::string::npos);
}

}  // namespace
}  // namespace zamborix
