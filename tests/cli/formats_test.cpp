// Every field of every command in every format: the whole output of one
// command line, byte for byte. Reals are the shortest text of the float
// (JSON numbers included: 28.294931, never 28.29493141174316), erp_printed
// and erp_rounded are strings, a missing value is an empty CSV cell and a
// JSON null.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands.h"

namespace zamborix {
namespace {

struct FormatCase {
  const char* name;
  std::vector<std::string> words;
  int status;
  const char* out;
};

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
    {"field_beyond_curves_json",
     {"field", "--erp", "100", "--haat", "600", "--distance", "400", "--format", "json"}, 0,
     R"({"erp_kw":100,"haat_m":600,"distance_km":400,"channel":265,"curve":50,)"
     R"("field_dbu":-1.399437,"status":2,"message":"DISTANCE EXCEEDS GREATEST VALUE ON )"
     R"(CURVES.","estimate":false})"
     "\n"},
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
    {"haat_none_fits_text", {"haat", "a", "--erp", "1000000"}, 1,
     "Class A, 1000000 kW: no HAAT from 30 to 1600 m keeps the 60 dBu contour within 28.3 km\n"},
    {"haat_none_fits_csv", {"haat", "a", "--erp", "1000000", "--format", "csv"}, 1,
     "class,erp_kw,haat_m,distance_km,status,message\n"
     "A,1000000,,,1,NO HAAT FROM 30 TO 1600 METERS KEEPS THE CONTOUR WITHIN THE CLASS "
     "DISTANCE.\n"},
    {"haat_none_fits_json", {"haat", "a", "--erp", "1000000", "--format", "json"}, 1,
     R"({"class":"A","erp_kw":1000000,"haat_m":null,"distance_km":null,"status":1,)"
     R"("message":"NO HAAT FROM 30 TO 1600 METERS KEEPS THE CONTOUR WITHIN THE CLASS )"
     R"(DISTANCE."})"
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

class CliFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(CliFormats, WritesEveryFieldOfTheAnswer) {
  const FormatCase& c = GetParam();
  const CommandOutcome outcome = run_command(c.words, [] { return std::string(); });
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.out, c.out);
  EXPECT_EQ(outcome.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CliFormats, testing::ValuesIn(FORMAT_CASES),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zamborix
