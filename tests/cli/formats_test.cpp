// Every field of every command in every format: the whole output of one
// command line, byte for byte. Reals are the shortest text of the float
// (JSON numbers included: 28.294931, never 28.29493141174316), erp_printed
// and erp_rounded are strings, a missing value is an empty CSV cell and a
// JSON null.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "study/answers.h"
#include "cli/commands.h"
#include "cli/answer_rows.h"
#include "tests/support/case_name.h"

namespace zamborix {
namespace {

// One row of the table: a command line and what it must give. Rows are filled by position, so a
// field added in the middle shifts the values of the rows below.
struct FormatCase {
  // Becomes part of the test's name. GoogleTest takes only letters, digits and underscores there
  // and refuses a name used twice in one suite.
  const char* name;
  // The command line without the program's name. The first word is the command, and an option and
  // its value are two words, as in "--haat", "1000".
  std::vector<std::string> words;
  // The exit status of the command, which is not the status printed in the row:
  // contour_free_space_csv prints 1 and exits 0, field_beyond_curves_csv prints 2 and exits 1.
  int status;
  // The full text with its last newline. It is compared with a std::string, so the characters are
  // compared and not the pointers.
  const char* out;
};

// Adjacent literals join with nothing between them. The JSON rows use raw strings to keep their
// quotes unescaped, so the newline has to be an ordinary "\n" after them: inside a raw string it
// would be a backslash and an n. The rounded ERP comes from the float and not from the printed
// text: 30.649828 gives 30.6, while rounding the printed 30.650 again would give 30.7. The table
// cases also fix the order and extent of the rows: "c0,a" prints class A first, and over
// 400:600:100 class C0 starts at 500.
const FormatCase FORMAT_CASES[] = {
    {"erp_text", {"erp", "C", "--haat", "1000"}, 0,
     "Class C, HAAT 1000 m, 60 dBu contour at 91.8 km: ERP 30.650 kW, rounded 30.6 kW\n"},
    {"erp_csv", {"erp", "C", "--haat", "1000", "--format", "csv"}, 0,
     "class,haat_m,distance_km,field_dbu,erp_kw,erp_printed,erp_rounded,status,message,"
     "evaluations\n"
     "C,1000,91.8,60,30.649828,30.650,30.6,0,,713\n"},
    {"erp_json", {"erp", "C", "--haat", "1000", "--format", "json"}, 0,
     R"({"class":"C","haat_m":1000,"distance_km":91.8,"field_dbu":60,"erp_kw":30.649828,)"
     R"("erp_printed":"30.650","erp_rounded":"30.6","status":0,"message":"","evaluations":713})"
     "\n"},
    {"erp_every_option_json",
     {"erp", "b-prvi", "--haat", "1234.5", "--distance", "60.25", "--field", "55", "--format",
      "json"},
     0,
     R"({"class":"B-PRVI","haat_m":1234.5,"distance_km":60.25,"field_dbu":55,)"
     R"("erp_kw":0.33848843,"erp_printed":"0.338","erp_rounded":"0.338","status":0,)"
     R"("message":"","evaluations":510})"
     "\n"},
    {"contour_text", {"contour", "--erp", "6", "--haat", "100"}, 0,
     "6 kW at HAAT 100 m, channel 265, F(50,50): 60 dBu at 28.294931 km\n"},
    {"contour_csv", {"contour", "--erp", "6", "--haat", "100", "--format", "csv"}, 0,
     "erp_kw,haat_m,field_dbu,channel,curve,distance_km,status,message,estimate\n"
     "6,100,60,265,50,28.294931,0,,false\n"},
    {"contour_json", {"contour", "--erp", "6", "--haat", "100", "--format", "json"}, 0,
     R"({"erp_kw":6,"haat_m":100,"field_dbu":60,"channel":265,"curve":50,)"
     R"("distance_km":28.294931,"status":0,"message":"","estimate":false})"
     "\n"},
    {"contour_free_space_text", {"contour", "--erp", "1", "--haat", "30", "--field", "100"}, 0,
     "1 kW at HAAT 30 m, channel 265, F(50,50): 100 dBu at 2.218107 km [status 1: FREE SPACE "
     "EQUATION USED TO FIND REQUESTED ARGUMENT.]\n"},
    {"contour_free_space_csv",
     {"contour", "--erp", "0.01", "--haat", "30", "--field", "90", "--format", "csv"}, 0,
     "erp_kw,haat_m,field_dbu,channel,curve,distance_km,status,message,estimate\n"
     "0.01,30,90,265,50,0.7014271,1,FREE SPACE EQUATION USED TO FIND REQUESTED ARGUMENT.,false\n"},
    {"contour_estimate_text",
     {"contour", "--erp", "25", "--haat", "300", "--channel", "7", "--curve", "10"}, 0,
     "25 kW at HAAT 300 m, channel 7, F(50,10): 60 dBu at 72.61476 km (an estimate: these "
     "curves are reconstructed, not the FCC's own)\n"},
    {"contour_estimate_json",
     {"contour", "--erp", "25", "--haat", "300", "--channel", "7", "--curve", "10", "--format",
      "json"},
     0,
     R"({"erp_kw":25,"haat_m":300,"field_dbu":60,"channel":7,"curve":10,)"
     R"("distance_km":72.61476,"status":0,"message":"","estimate":true})"
     "\n"},
    {"field_text", {"field", "--erp", "100", "--haat", "600", "--distance", "91.8"}, 0,
     "100 kW at HAAT 600 m, channel 265, F(50,50): 60.007538 dBu at 91.8 km\n"},
    {"field_csv", {"field", "--erp", "100", "--haat", "600", "--distance", "91.8", "--format",
                   "csv"},
     0,
     "erp_kw,haat_m,distance_km,channel,curve,field_dbu,status,message,estimate\n"
     "100,600,91.8,265,50,60.007538,0,,false\n"},
    // A field or distance past the end of the curves is the evaluator's
    // extrapolation: never printed as a number, and the command exits 1.
    {"field_beyond_curves_text", {"field", "--erp", "100", "--haat", "600", "--distance", "400"},
     1,
     "100 kW at HAAT 600 m, channel 265, F(50,50): no field at 400 km, beyond the curves (300 "
     "km) [status 2: DISTANCE EXCEEDS GREATEST VALUE ON CURVES.]\n"},
    {"field_beyond_curves_csv",
     {"field", "--erp", "100", "--haat", "600", "--distance", "400", "--format", "csv"}, 1,
     "erp_kw,haat_m,distance_km,channel,curve,field_dbu,status,message,estimate\n"
     "100,600,400,265,50,,2,DISTANCE EXCEEDS GREATEST VALUE ON CURVES.,false\n"},
    {"field_beyond_curves_json",
     {"field", "--erp", "100", "--haat", "600", "--distance", "400", "--format", "json"}, 1,
     R"({"erp_kw":100,"haat_m":600,"distance_km":400,"channel":265,"curve":50,)"
     R"("field_dbu":null,"status":2,"message":"DISTANCE EXCEEDS GREATEST VALUE ON )"
     R"(CURVES.","estimate":false})"
     "\n"},
    {"contour_beyond_curves_text", {"contour", "--erp", "10000", "--haat", "1600", "--field", "20"},
     1,
     "10000 kW at HAAT 1600 m, channel 265, F(50,50): 20 dBu beyond the curves (300 km) "
     "[status 2: DISTANCE EXCEEDS GREATEST VALUE ON CURVES.]\n"},
    {"contour_beyond_curves_csv",
     {"contour", "--erp", "10000", "--haat", "1600", "--field", "20", "--format", "csv"}, 1,
     "erp_kw,haat_m,field_dbu,channel,curve,distance_km,status,message,estimate\n"
     "10000,1600,20,265,50,,2,DISTANCE EXCEEDS GREATEST VALUE ON CURVES.,false\n"},
    {"contour_beyond_f50_10_json",
     {"contour", "--erp", "10000", "--haat", "1600", "--field", "10", "--curve", "10",
      "--format", "json"},
     1,
     R"({"erp_kw":10000,"haat_m":1600,"field_dbu":10,"channel":265,"curve":10,)"
     R"("distance_km":null,"status":2,"message":"DISTANCE EXCEEDS GREATEST VALUE ON )"
     R"(CURVES.","estimate":true})"
     "\n"},
    {"contour_beyond_f50_10_text",
     {"contour", "--erp", "10000", "--haat", "1600", "--field", "10", "--curve", "10"}, 1,
     "10000 kW at HAAT 1600 m, channel 265, F(50,10): 10 dBu beyond the curves (500 km) (an "
     "estimate: these curves are reconstructed, not the FCC's own) [status 2: DISTANCE EXCEEDS "
     "GREATEST VALUE ON CURVES.]\n"},
    {"field_estimate_csv",
     {"field", "--erp", "1", "--haat", "50", "--distance", "30", "--channel", "20", "--format",
      "csv"},
     0,
     "erp_kw,haat_m,distance_km,channel,curve,field_dbu,status,message,estimate\n"
     "1,50,30,20,50,44.025005,0,,true\n"},
    {"haat_text", {"haat", "C", "--erp", "30"}, 0,
     "Class C, 30 kW: greatest HAAT 1011 m, 60 dBu contour at 91.79819 km (class distance "
     "91.8 km)\n"},
    {"haat_csv", {"haat", "C", "--erp", "30", "--format", "csv"}, 0,
     "class,erp_kw,haat_m,distance_km,status,message\n"
     "C,30,1011,91.79819,0,\n"},
    {"haat_json", {"haat", "C", "--erp", "30", "--format", "json"}, 0,
     R"({"class":"C","erp_kw":30,"haat_m":1011,"distance_km":91.79819,"status":0,)"
     R"("message":""})"
     "\n"},
    {"haat_none_fits_text", {"haat", "a", "--erp", "10000"}, 1,
     "Class A, 10000 kW: no HAAT from 30 to 1600 m keeps the 60 dBu contour within 28.3 km "
     "[THE ERP EXCEEDS THE MAXIMUM OF CLASS A (6 KW).]\n"},
    {"haat_none_fits_csv", {"haat", "a", "--erp", "10000", "--format", "csv"}, 1,
     "class,erp_kw,haat_m,distance_km,status,message\n"
     "A,10000,,,1,NO HAAT FROM 30 TO 1600 METERS KEEPS THE CONTOUR WITHIN THE CLASS "
     "DISTANCE. THE ERP EXCEEDS THE MAXIMUM OF CLASS A (6 KW).\n"},
    {"haat_none_fits_json", {"haat", "a", "--erp", "10000", "--format", "json"}, 1,
     R"({"class":"A","erp_kw":10000,"haat_m":null,"distance_km":null,"status":1,)"
     R"("message":"NO HAAT FROM 30 TO 1600 METERS KEEPS THE CONTOUR WITHIN THE CLASS )"
     R"(DISTANCE. THE ERP EXCEEDS THE MAXIMUM OF CLASS A (6 KW)."})"
     "\n"},
    // An ERP above the class maximum is answered, and the message says so.
    {"haat_above_class_maximum_text", {"haat", "A", "--erp", "10"}, 0,
     "Class A, 10 kW: greatest HAAT 78.3 m, 60 dBu contour at 28.28531 km (class distance "
     "28.3 km) [THE ERP EXCEEDS THE MAXIMUM OF CLASS A (6 KW).]\n"},
    {"haat_above_class_maximum_json", {"haat", "B1", "--erp", "30", "--format", "json"}, 0,
     R"({"class":"B1","erp_kw":30,"haat_m":91.7,"distance_km":39.095684,"status":0,)"
     R"("message":"THE ERP EXCEEDS THE MAXIMUM OF CLASS B1 (25 KW)."})"
     "\n"},
    // Below the reference HAAT the class maximum is the answer.
    {"erp_below_reference_haat_text", {"erp", "A", "--haat", "50"}, 0,
     "Class A, HAAT 50 m, 60 dBu contour at 28.3 km: ERP 6.000 kW, rounded 6.00 kW [BELOW THE "
     "REFERENCE HAAT OF CLASS A (100 M) THE ERP IS THE CLASS MAXIMUM (6 KW).]\n"},
    {"erp_below_reference_haat_other_distance_text",
     {"erp", "A", "--haat", "50", "--distance", "20"}, 0,
     "Class A, HAAT 50 m, 60 dBu contour at 20 km: ERP 5.341 kW, rounded 5.34 kW\n"},
    {"erp_below_reference_haat_json", {"erp", "c", "--haat", "30", "--format", "json"}, 0,
     R"({"class":"C","haat_m":30,"distance_km":91.8,"field_dbu":60,"erp_kw":100,)"
     R"("erp_printed":"100.000","erp_rounded":"100","status":0,"message":"BELOW THE )"
     R"(REFERENCE HAAT OF CLASS C (600 M) THE ERP IS THE CLASS MAXIMUM (100 KW).",)"
     R"("evaluations":1})"
     "\n"},
    // class: the first class of the zone whose maximum ERP at the HAAT the
    // station does not exceed; above a class's reference HAAT its maximum is
    // the erp answer (class A at 350 m: erp A --haat 350 gives 0.47300336).
    {"class_text", {"class", "--erp", "30", "--haat", "350", "--zone", "II"}, 0,
     "Zone II, 30 kW at HAAT 350 m: class C1\n"
     "  A       maximum 0.47300336 kW: exceeded\n"
     "  C3      maximum 1.9577411 kW: exceeded\n"
     "  C2      maximum 8.844385 kW: exceeded\n"
     "  C1      maximum 68.96479 kW: fits\n"
     "  C0      maximum 100 kW: fits\n"
     "  C       maximum 100 kW: fits\n"},
    {"class_csv", {"class", "--erp", "30", "--haat", "350", "--zone", "ii", "--format", "csv"}, 0,
     "class,zone,erp_kw,haat_m,erp_max_kw_A,fits_A,erp_max_kw_C3,fits_C3,erp_max_kw_C2,fits_C2,"
     "erp_max_kw_C1,fits_C1,erp_max_kw_C0,fits_C0,erp_max_kw_C,fits_C,status,message\n"
     "C1,II,30,350,0.47300336,false,1.9577411,false,8.844385,false,68.96479,true,100,true,100,"
     "true,0,\n"},
    {"class_json", {"class", "--erp", "3", "--haat", "100", "--zone", "prvi", "--format", "json"},
     0,
     R"({"class":"A-PRVI","zone":"PRVI","erp_kw":3,"haat_m":100,"classes":[)"
     R"({"class":"A-PRVI","erp_max_kw":6,"fits":true},)"
     R"({"class":"B1-PRVI","erp_max_kw":25,"fits":true},)"
     R"({"class":"B-PRVI","erp_max_kw":50,"fits":true}],"status":0,"message":""})"
     "\n"},
    {"class_none_above_text", {"class", "--erp", "60", "--haat", "100", "--zone", "IA"}, 1,
     "Zone IA, 60 kW at HAAT 100 m: no class [status 1: THE ERP EXCEEDS THE MAXIMUM OF CLASS B "
     "AT THIS HAAT (50 KW), THE LARGEST CLASS OF ZONE IA.]\n"
     "  A       maximum 6 kW: exceeded\n"
     "  B1      maximum 25 kW: exceeded\n"
     "  B       maximum 50 kW: exceeded\n"},
    {"class_none_below_json",
     {"class", "--erp", "0.05", "--haat", "100", "--zone", "PRVI", "--format", "json"}, 1,
     R"({"class":null,"zone":"PRVI","erp_kw":0.05,"haat_m":100,"classes":[)"
     R"({"class":"A-PRVI","erp_max_kw":6,"fits":false},)"
     R"({"class":"B1-PRVI","erp_max_kw":25,"fits":false},)"
     R"({"class":"B-PRVI","erp_max_kw":50,"fits":false}],"status":1,)"
     R"("message":"THE ERP IS BELOW THE MINIMUM OF CLASS A-PRVI (0.1 KW)."})"
     "\n"},
    {"table_text", {"table", "--class", "c0,a", "--haat", "400:600:100"}, 0,
     "Class  HAAT m  Dist km  ERP kW  Rounded  Status\n"
     "A         400     28.3   0.364    0.364\n"
     "A         500     28.3   0.226    0.226\n"
     "A         600     28.3   0.148    0.148\n"
     "C0        500     83.4  71.508     71.5\n"
     "C0        600     83.4  43.483     43.5\n"},
    {"table_csv", {"table", "--class", "c0,a", "--haat", "400:600:100", "--format", "csv"}, 0,
     "class,haat_m,distance_km,field_dbu,erp_kw,erp_printed,erp_rounded,status,message,"
     "evaluations\n"
     "A,400,28.3,60,0.36410347,0.364,0.364,0,,75\n"
     "A,500,28.3,60,0.22640349,0.226,0.226,0,,73\n"
     "A,600,28.3,60,0.14810348,0.148,0.148,0,,71\n"
     "C0,500,83.4,60,71.50764,71.508,71.5,0,,295\n"
     "C0,600,83.4,60,43.483448,43.483,43.5,0,,593\n"},
    {"table_json", {"table", "--class", "C0", "--haat", "500:600:100", "--format", "json"}, 0,
     R"({"class":"C0","haat_m":500,"distance_km":83.4,"field_dbu":60,"erp_kw":71.50764,)"
     R"("erp_printed":"71.508","erp_rounded":"71.5","status":0,"message":"","evaluations":295})"
     "\n"
     R"({"class":"C0","haat_m":600,"distance_km":83.4,"field_dbu":60,"erp_kw":43.483448,)"
     R"("erp_printed":"43.483","erp_rounded":"43.5","status":0,"message":"","evaluations":593})"
     "\n"},
};

// Holds no state, so the cases cannot affect each other. It ties the row type to the TEST_P body
// and to the instantiation below, which must both use this name.
class CliFormats : public testing::TestWithParam<FormatCase> {};

// Runs once for each row of the table. The checks are EXPECT and not ASSERT, so a wrong status
// does not hide a difference in the text.
TEST_P(CliFormats, WritesEveryFieldOfTheAnswer) {
  const FormatCase& c = GetParam();
  // The outcome carries the status and both texts as values, so the test needs no child process
  // and no capture of the real output streams.
  const CommandOutcome outcome = run_command(c.words, [] { return std::string(); });
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.out, c.out);
  // Holds for the rows with status 1 too: "no class" or "beyond the curves" is an answer and
  // belongs in the output, not among the errors.
  EXPECT_EQ(outcome.err, "");
}

// The cases are taken from the array itself, so a row added there becomes a test of its own with
// no other change.
INSTANTIATE_TEST_SUITE_P(Cases, CliFormats, testing::ValuesIn(FORMAT_CASES),
                         test::CaseName());

// A search that gives no true ERP (the search's verdict is not FOUND) is
// printed with no ERP at all, status 1 and the verdict's words, in every
// format; the ERP the search ended on is never shown. Crafted answers, so
// each verdict is shown whatever the search returns for a given question.
ErpAnswer no_erp_answer(ErpSearchVerdict verdict) {
  ErpAnswer a;
  // Class, HAAT in m, distance in km, field in dBu. The last three are neighbouring floats, so a
  // swapped pair would still compile and show only in the expected rows, which read 600, 91.8 and
  // 75.
  a.request = {find_station_class("C"), 600.0f, 91.8f, 75.0f};
  a.found.erp_kw = 0.00010347034f;  // the float the search stopped on: no answer
  // Differs from the 91.8 km of the request, so a renderer that took its distance from the search
  // would print 51.18 and fail the comparison.
  a.found.distance_km = 51.18f;
  // The count is reported even when there is no ERP: it is the last cell of the CSV row and the
  // last member of the JSON object below.
  a.found.evaluations = 42;
  // The verdict is the one thing that varies between the answers made here, so any difference in
  // what is printed comes from it and not from the numbers.
  a.found.verdict = verdict;
  return a;
}

TEST(CliNoErp, EveryVerdictButFoundPrintsNoErpWithStatus1) {
  // The verdicts are listed by hand. One added to the enum is not covered until it is added here
  // as well.
  for (const ErpSearchVerdict verdict :
       {ErpSearchVerdict::BEYOND_CURVES, ErpSearchVerdict::BELOW_MINIMUM_ERP,
        ErpSearchVerdict::STEPS_STALLED}) {
    // The answer of one command is turned into the general Answer, the type that the status,
    // message and render functions take. The field test below does the same with a FieldAnswer.
    const Answer a = no_erp_answer(verdict);
    // The expected strings are built from this text, so the test fixes where the words stand in
    // each format and leaves their wording free.
    const std::string message = verdict_text(verdict);
    // Both sides of the comparisons below use the same words, so an empty text would match itself
    // and pass unnoticed. ASSERT ends the whole test here, the remaining verdicts included.
    ASSERT_FALSE(message.empty());
    // Status and message are checked before any rendering, so a failure shows whether the reading
    // of the verdict or the printing of it is wrong.
    EXPECT_TRUE(answer_not_found(a));
    EXPECT_EQ(answer_status(a), 1);
    EXPECT_EQ(answer_message(a), message);
    EXPECT_EQ(render_answers({a}, OutputFormat::TEXT),
              "Class C, HAAT 600 m, 75 dBu contour at 91.8 km: no ERP [status 1: " + message +
                  "]\n");
    // Four commas between 75 and 1 make three empty cells: erp_kw, erp_printed and erp_rounded.
    // The row reads back as the ten columns of its header only while the verdict's words contain
    // no comma.
    EXPECT_EQ(render_answers({a}, OutputFormat::CSV),
              "class,haat_m,distance_km,field_dbu,erp_kw,erp_printed,erp_rounded,status,message,"
              "evaluations\n"
              "C,600,91.8,75,,,,1," + message + ",42\n");
    // All three ERP members are null without quotes, even the two that are strings when an ERP is
    // found. An empty string there would fail.
    EXPECT_EQ(render_answers({a}, OutputFormat::JSON),
              R"({"class":"C","haat_m":600,"distance_km":91.8,"field_dbu":75,"erp_kw":null,)"
              R"("erp_printed":null,"erp_rounded":null,"status":1,"message":")" + message +
                  R"(","evaluations":42})" "\n");
  }
}

TEST(CliNoErp, ATableRowWithoutErpSaysSoAndTheOthersStay) {
  // This one goes through the real search. It is the question of the C0 row at 500 m in
  // table_text, so both expect 71.508 and 71.5 and have to change together.
  const Answer found = answer_erp({find_station_class("C0"), 500.0f, 83.4f, 60.0f});
  // Class, HAAT and distance all differ from those of the found row, so rows printed in the wrong
  // order would show.
  const Answer none = no_erp_answer(ErpSearchVerdict::BELOW_MINIMUM_ERP);
  const std::string message = verdict_text(ErpSearchVerdict::BELOW_MINIMUM_ERP);
  // The heading comes once, and the rows keep the order they were given in. A found row ends after
  // Rounded with no trailing blanks, while the other has "none" for the ERP, a blank Rounded cell,
  // and then the status and the words.
  EXPECT_EQ(render_table({found, none}, OutputFormat::TEXT),
            "Class  HAAT m  Dist km  ERP kW  Rounded  Status\n"
            "C0        500     83.4  71.508     71.5\n"
            "C         600     91.8    none           1 " + message + "\n");
  // The exit status of a whole table, through the command: found rows only.
  EXPECT_EQ(run_command({"table", "--class", "C0", "--haat", "500:500:1"},
                        [] { return std::string(); })
                .status,
            EXIT_ANSWERED);
}

// Whatever the evaluator hands back, no "inf" or "nan" is printed: a real
// that is not finite is an empty CSV cell, JSON null and words in text.
TEST(CliNoErp, ARealThatIsNotFiniteIsNeverPrintedAsOne) {
  // Covers both infinities and a NaN, since a test against one limit, or a plain comparison, would
  // let some of them through: every ordered comparison with NaN is false.
  for (const float bad : {HUGE_VALF, -HUGE_VALF, std::nanf("")}) {
    FieldAnswer a;
    // ERP in kW, HAAT in m, distance in km, channel and curve: the order of the first five columns
    // of the field command's CSV.
    a.request = {6.0f, 100.0f, 1.0f, 265, Curve::F50_50};
    // A free-space result still prints its number, as contour_free_space_text shows with 2.218107
    // km. A status for beyond the curves would leave the number out by itself, and the test would
    // then say nothing about values that are not finite.
    a.result.status = EvaluatorStatus::FREE_SPACE;
    a.result.field_dbu = bad;
    for (const OutputFormat format : {OutputFormat::TEXT, OutputFormat::CSV, OutputFormat::JSON}) {
      const std::string out = render_answers({Answer{a}}, format);
      // The search is for a part of the text, so "-inf" and "infinity" are caught too. It respects
      // case and covers the whole output, so a column name or message with "inf" or "nan" in lower
      // case would also fail it.
      EXPECT_EQ(out.find("inf"), std::string::npos) << out;
      EXPECT_EQ(out.find("nan"), std::string::npos) << out;
    }
    // The searches above would pass on empty output as well. This check and the next one require
    // that the field is still there, with its replacement.
    EXPECT_NE(render_answers({Answer{a}}, OutputFormat::JSON).find(R"("field_dbu":null)"),
              std::string::npos);
    // The same words that shortest_real gives for such a value. The unit still follows them, so
    // the sentence keeps its form.
    EXPECT_NE(render_answers({Answer{a}}, OutputFormat::TEXT).find("(no number) dBu"),
              std::string::npos);
  }
}

TEST(CliFormatsTable, ClassListsMayHaveBlanksAfterTheCommas) {
  // Takes the words by value, so each call can be given a braced list.
  const auto run = [](std::vector<std::string> words) {
    return run_command(words, [] { return std::string(); });
  };
  // "C0, a" is a single word, as a shell passes it when quoted, so the blank reaches the command
  // and has to be dropped when the list is split at the comma.
  const CommandOutcome spaced = run({"table", "--class", "C0, a", "--haat", "500:600:100"});
  // Needed beside the comparison below: two runs that failed alike would have equal output, and
  // that check alone would pass.
  EXPECT_EQ(spaced.status, EXIT_ANSWERED);
  // Compared with a second run and not with fixed text, so a change in the curves does not touch
  // this test. The two lists also differ in the case of C0.
  EXPECT_EQ(spaced.out, run({"table", "--class", "c0,a", "--haat", "500:600:100"}).out);
}


}  // namespace
}  // namespace zamborix

namespace zamborix {
namespace {

// The questions whose search ran for ever, or answered an ERP whose
// contour does not reach the target, before the search gave a verdict:
// each must now end with status 1, no ERP and the verdict's words, and the
// command exits 1. Disabled on this branch, where the search still has no
// verdict and these run without end: enable with the search's verdict.
const std::vector<std::string> NO_ERP_QUESTIONS[] = {
    {"erp", "C", "--field", "75"},   {"erp", "C", "--field", "0"},
    {"erp", "C", "--field", "-10"},  {"erp", "C", "--field", "74"},
    {"erp", "C", "--field", "100"},  {"erp", "C", "--field", "200"},
    {"erp", "A", "--field", "85.5"}, {"erp", "B", "--field", "76.29108"},
    {"erp", "A", "--field", "0"},    {"erp", "A", "--haat", "1600", "--field", "10"},
};

// Unlike the crafted answers above, these questions go through the command and its search. They
// share one test, so the text streamed after a check is what tells which question failed.
TEST(CliNoErp, SearchesWithoutATrueAnswerEndWithStatus1) {
  // Copied, because the table is const and each command line gets two more words.
  for (std::vector<std::string> words : NO_ERP_QUESTIONS) {
    words.insert(words.end(), {"--format", "json"});
    const CommandOutcome outcome = run_command(words, [] { return std::string(); });
    // words[1] is the class. words[3] is the field in every row but the last, where it is the HAAT
    // of 1600 and the field comes later.
    EXPECT_EQ(outcome.status, EXIT_FAILED) << words[1] << " " << words[3];
    // Matches a stretch from the middle of the object: the members before erp_kw repeat the
    // question and differ from row to row. Of the message only the first word is fixed, so the
    // check does not say which verdict is expected.
    EXPECT_NE(outcome.out.find(R"("erp_kw":null,"erp_printed":null,"erp_rounded":null,)"
                               R"("status":1,"message":"THE )"),
              std::string::npos)
        << outcome.out;
  }
}

}  // namespace
}  // namespace zamborix
