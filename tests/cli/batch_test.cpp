// batch: one answer per command line of the input, in input order, each
// bad line an error answer naming its line while the others are answered,
// and status 1 when any line failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/commands.h"
#include "tests/support/case_name.h"

namespace zamborix {
namespace {

// Good lines, skipped lines, and one of each kind of failure: a usage
// error, a fatal report, "not found", a command a batch does not take, a
// --format on a line, and a word the parser refuses.
const char* const INPUT =
    "# a comment line\n"
    "erp C --haat 1000\n"
    "\n"
    "   \t\n"
    "contour --erp 6 --haat 100\r\n"
    "erp Z\n"
    "field --erp 6 --haat 100 --distance 20 --channel 7\n"
    "contour --erp 6 --haat 100 --field 800\n"
    "haat A --erp 10000\n"
    "  # an indented comment\n"
    "table\n"
    "haat C --erp 30 --format csv\n"
    "field --erp 1 --haat 100 --distance 5 --km";

const char* const CLASS_LIST =
    "A, B1, B, C3, C2, C1, C0, C, A-PRVI, B1-PRVI, B-PRVI, A-3KW (any case)";

struct BatchCase {
  const char* name;
  OutputFormat format;
  // The whole expected output, compared byte for byte. It is a std::string because CLASS_LIST is
  // joined in when the table is built.
  std::string out;
};

const BatchCase BATCH_CASES[] = {
    {"text", OutputFormat::TEXT,
     "line 2: Class C, HAAT 1000 m, 60 dBu contour at 91.8 km: ERP 30.650 kW, rounded 30.6 kW\n"
     "line 5: 6 kW at HAAT 100 m, channel 265, F(50,50): 60 dBu at 28.294931 km\n"
     "line 6: error: CLASS \"Z\": unknown class; allowed: " + std::string(CLASS_LIST) + "\n"
     "line 7: 6 kW at HAAT 100 m, channel 7, F(50,50): 67.816345 dBu at 20 km (an estimate: "
     "these curves are reconstructed, not the FCC's own)\n"
     "line 8: error: #102 MATH FUNC ERROR in TVFMFS, free-space field\n"
     "line 9: Class A, 10000 kW: no HAAT from 30 to 1600 m keeps the 60 dBu contour within "
     "28.3 km [THE ERP EXCEEDS THE MAXIMUM OF CLASS A (6 KW).]\n"
     "line 11: error: command \"table\": not a command of a batch line; allowed: erp, contour, "
     "field, haat\n"
     "line 12: error: --format \"--format\": belongs on the batch command, not on its lines; "
     "allowed: the options of erp, contour, field and haat\n"
     "line 13: error: field: \"--km\": unknown option; see zamborix field --help\n"},
    {"csv", OutputFormat::CSV,
     "line,command,class,erp_kw,haat_m,distance_km,field_dbu,channel,curve,erp_printed,"
     "erp_rounded,status,message,evaluations,estimate,haat_source,site_haat_m,lat,lon,ground_m,"
     "rcamsl_m,rcagl_m,radials,radials_with_data,terrain,site_message,error\n"
     "2,erp,C,30.649828,1000,91.8,60,,,30.650,30.6,0,,713,,,,,,,,,,,,,\n"
     "5,contour,,6,100,28.294931,60,265,50,,,0,,,false,,,,,,,,,,,,\n"
     "6,,,,,,,,,,,,,,,,,,,,,,,,,,\"CLASS \"\"Z\"\": unknown class; allowed: " + std::string(CLASS_LIST) +
     "\"\n"
     "7,field,,6,100,20,67.816345,7,50,,,0,,,true,,,,,,,,,,,,\n"
     "8,,,,,,,,,,,,,,,,,,,,,,,,,,\"#102 MATH FUNC ERROR in TVFMFS, free-space field\"\n"
     "9,haat,A,10000,,,,,,,,1,NO HAAT FROM 30 TO 1600 METERS KEEPS THE CONTOUR WITHIN THE "
     "CLASS DISTANCE. THE ERP EXCEEDS THE MAXIMUM OF CLASS A (6 KW).,,,,,,,,,,,,,,\n"
     "11,,,,,,,,,,,,,,,,,,,,,,,,,,\"command \"\"table\"\": not a command of a batch line; allowed: erp, "
     "contour, field, haat\"\n"
     "12,,,,,,,,,,,,,,,,,,,,,,,,,,\"--format \"\"--format\"\": belongs on the batch command, not on its "
     "lines; allowed: the options of erp, contour, field and haat\"\n"
     "13,,,,,,,,,,,,,,,,,,,,,,,,,,\"field: \"\"--km\"\": unknown option; see zamborix field --help\"\n"},
    {"json", OutputFormat::JSON,
     R"({"line":2,"command":"erp","class":"C","haat_m":1000,"distance_km":91.8,)"
     R"("field_dbu":60,"erp_kw":30.649828,"erp_printed":"30.650","erp_rounded":"30.6",)"
     R"("status":0,"message":"","evaluations":713})"
     "\n"
     R"({"line":5,"command":"contour","erp_kw":6,"haat_m":100,"field_dbu":60,"channel":265,)"
     R"("curve":50,"distance_km":28.294931,"status":0,"message":"","estimate":false})"
     "\n"
     R"({"line":6,"error":"CLASS \"Z\": unknown class; allowed: )" + std::string(CLASS_LIST) +
     "\"}\n"
     R"({"line":7,"command":"field","erp_kw":6,"haat_m":100,"distance_km":20,"channel":7,)"
     R"("curve":50,"field_dbu":67.816345,"status":0,"message":"","estimate":true})"
     "\n"
     R"({"line":8,"error":"#102 MATH FUNC ERROR in TVFMFS, free-space field"})"
     "\n"
     R"({"line":9,"command":"haat","class":"A","erp_kw":10000,"haat_m":null,)"
     R"("distance_km":null,"status":1,"message":"NO HAAT FROM 30 TO 1600 METERS KEEPS THE )"
     R"(CONTOUR WITHIN THE CLASS DISTANCE. THE ERP EXCEEDS THE MAXIMUM OF CLASS A (6 KW)."})"
     "\n"
     R"({"line":11,"error":"command \"table\": not a command of a batch line; allowed: erp, )"
     R"(contour, field, haat"})"
     "\n"
     R"({"line":12,"error":"--format \"--format\": belongs on the batch command, not on its )"
     R"(lines; allowed: the options of erp, contour, field and haat"})"
     "\n"
     R"({"line":13,"error":"field: \"--km\": unknown option; see zamborix field --help"})"
     "\n"},
};

class CliBatch : public testing::TestWithParam<BatchCase> {};

TEST_P(CliBatch, AnswersEveryLineInOrderAndFailsOnTheBadOnes) {
  const BatchCase& c = GetParam();
  // Both runs are held to the same expected text, so with four workers an answer that came out in
  // the order of finishing instead of the order of input would fail here.
  for (int jobs : {1, 4}) {
    const BatchOutput output = run_batch(INPUT, c.format, {jobs, "batch", {}});
    EXPECT_EQ(output.text, c.out) << jobs << " jobs";
    // INPUT has bad lines whatever the format, so the flag is expected in all three cases. The
    // good answers in the text do not clear it.
    EXPECT_TRUE(output.failed) << jobs << " jobs";
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CliBatch, testing::ValuesIn(BATCH_CASES),
                         test::CaseName());

TEST(CliBatchCommand, ExitsWith0WhenEveryLineIsAnsweredAnd1WithASummaryOtherwise) {
  const std::string good = "erp A\nhaat C --erp 30\n";
  // The callable hands the command its input text, here two lines that both have an answer.
  const CommandOutcome answered = run_command({"batch", "--jobs", "2"}, [&] { return good; });
  EXPECT_EQ(answered.status, EXIT_ANSWERED);
  EXPECT_EQ(answered.err, "");
  const CommandOutcome failed =
      run_command({"batch"}, [&] { return "\n# two lines skipped\n" + good + "erp Q\nerp Z\n"; });
  EXPECT_EQ(failed.status, EXIT_FAILED);
  EXPECT_EQ(failed.err, "zamborix: 2 of 4 lines failed; first: line 5\n");
  // An input without any line has nothing that could fail, so it counts as answered.
  const CommandOutcome empty = run_command({"batch", "--format", "csv"}, [] { return ""; });
  EXPECT_EQ(empty.status, EXIT_ANSWERED);
  EXPECT_EQ(empty.out.find('\n'), empty.out.size() - 1);  // the header alone
}

// Many lines, so the workers interleave: the output is the same bytes for
// any number of jobs.
TEST(CliBatchCommand, OutputDoesNotDependOnJobs) {
  std::string input;
  const char* const classes[] = {"A", "B1", "B", "C3", "C2", "C1", "C0", "C"};
  for (int i = 0; i < 64; ++i) {
    // HAAT runs from 600 m to 1419 m and differs in every round, so two answers that changed
    // places would change the text.
    input += std::string("erp ") + classes[i % 8] + " --haat " + std::to_string(600 + 13 * i) +
             "\n";
    // An ERP above the class maximum is no failure while some HAAT still fits: i = 56 asks for
    // class A at 57 kW, far over its 6 kW, and the run below must still report no failed line.
    input += "haat " + std::string(classes[i % 8]) + " --erp " + std::to_string(1 + i) + "\n";
  }
  // The run with one job is the reference for the 128 lines.
  const BatchOutput one = run_batch(input, OutputFormat::JSON, {1, "batch", {}});
  const BatchOutput eight = run_batch(input, OutputFormat::JSON, {8, "batch", {}});
  EXPECT_EQ(one.text, eight.text);
  EXPECT_FALSE(one.failed);
}

}  // namespace
}  // namespace zamborix
