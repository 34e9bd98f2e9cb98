// The class of a station: the first class of its zone whose maximum ERP at
// the station's HAAT it does not exceed. The maxima are the class maxima at
// or below the reference HAAT and, above it, the erp answers (the ERPs
// found, as `zamborix erp CLASS --haat M` prints them), so every case here
// sits on one of those answers or one float step above it, on both sides of
// every class of every zone, and past the ends: below class A's minimum of
// 0.1 kW and above the largest class's maximum.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "study/answers.h"
#include "cli/commands.h"
#include "tests/support/case_name.h"

namespace zamborix {
namespace {

float above(float kw) { return std::nextafter(kw, 1e9f); }
float below(float kw) { return std::nextafter(kw, 0.0f); }

struct ClassCase {
  const char* name;
  Zone zone;
  float haat_m;
  float erp_kw;
  const char* expected;  // nullptr: no class fits
};

// erp answers used below (kW):
//   A at 120 m 4.1841044, 200 m 1.5363035, 350 m 0.47300336, 500 m 0.22640349
//   B1 at 120 m 17.422274, 350 m 1.9577411; B at 350 m 8.844385, 1600 m 0.32128856
//   C3 at 200 m 6.2032385, 500 m 0.86994106, 1600 m 0.07584088
//   C2 at 200 m 28.24476, 500 m 3.6281865; C1 at 500 m 25.487413
//   C0 at 500 m 71.50764, 1600 m 6.0878515; C at 1600 m 13.703365
//   A-PRVI at 500 m 1.1899036; B1-PRVI at 200 m 14.120856, 500 m 1.8995411
//   B-PRVI at 500 m 42.094803
const ClassCase CLASS_CASES[] = {
    // Zone I at 100 m: every class at or below its reference HAAT.
    {"i_100_a_at_minimum", Zone::I, 100.0f, 0.1f, "A"},
    {"i_100_below_a_minimum", Zone::I, 100.0f, below(0.1f), nullptr},
    {"i_100_a_at_maximum", Zone::I, 100.0f, 6.0f, "A"},
    {"i_100_above_a", Zone::I, 100.0f, above(6.0f), "B1"},
    {"i_100_b1_at_maximum", Zone::I, 100.0f, 25.0f, "B1"},
    {"i_100_above_b1", Zone::I, 100.0f, above(25.0f), "B"},
    {"i_100_b_at_maximum", Zone::I, 100.0f, 50.0f, "B"},
    {"i_100_above_b", Zone::I, 100.0f, above(50.0f), nullptr},
    // Zone IA at 120 m: A and B1 above their reference HAAT, B below.
    {"ia_120_a", Zone::IA, 120.0f, 4.1841044f, "A"},
    {"ia_120_above_a", Zone::IA, 120.0f, above(4.1841044f), "B1"},
    {"ia_120_b1", Zone::IA, 120.0f, 17.422274f, "B1"},
    {"ia_120_above_b1", Zone::IA, 120.0f, above(17.422274f), "B"},
    {"ia_120_above_b", Zone::IA, 120.0f, above(50.0f), nullptr},
    // Zone I at 350 m: every class above its reference HAAT.
    {"i_350_a", Zone::I, 350.0f, 0.47300336f, "A"},
    {"i_350_b1", Zone::I, 350.0f, 1.9577411f, "B1"},
    {"i_350_above_b1", Zone::I, 350.0f, above(1.9577411f), "B"},
    {"i_350_b", Zone::I, 350.0f, 8.844385f, "B"},
    {"i_350_above_b", Zone::I, 350.0f, above(8.844385f), nullptr},
    {"i_350_below_a_minimum", Zone::I, 350.0f, 0.0999f, nullptr},
    // At 1600 m class A's maximum (0.023 kW) and B1's (0.076 kW) lie below
    // A's minimum: a 0.1 kW station is class B.
    {"i_1600_minimum_is_b", Zone::I, 1600.0f, 0.1f, "B"},
    {"i_1600_b", Zone::I, 1600.0f, 0.32128856f, "B"},
    {"i_1600_above_b", Zone::I, 1600.0f, above(0.32128856f), nullptr},
    // Zone II: C3 and C2 have the facilities of B1 and B; the order decides.
    {"ii_200_a", Zone::II, 200.0f, 1.5363035f, "A"},
    {"ii_200_above_a", Zone::II, 200.0f, above(1.5363035f), "C3"},
    {"ii_200_c3", Zone::II, 200.0f, 6.2032385f, "C3"},
    {"ii_200_above_c3", Zone::II, 200.0f, above(6.2032385f), "C2"},
    {"ii_200_c2", Zone::II, 200.0f, 28.24476f, "C2"},
    {"ii_200_above_c2", Zone::II, 200.0f, above(28.24476f), "C1"},
    {"ii_200_c1_at_maximum", Zone::II, 200.0f, 100.0f, "C1"},
    {"ii_200_above_c1", Zone::II, 200.0f, above(100.0f), nullptr},
    {"ii_500_a", Zone::II, 500.0f, 0.22640349f, "A"},
    {"ii_500_c3", Zone::II, 500.0f, 0.86994106f, "C3"},
    {"ii_500_c2", Zone::II, 500.0f, 3.6281865f, "C2"},
    {"ii_500_c1", Zone::II, 500.0f, 25.487413f, "C1"},
    {"ii_500_above_c1", Zone::II, 500.0f, above(25.487413f), "C0"},
    {"ii_500_c0", Zone::II, 500.0f, 71.50764f, "C0"},
    {"ii_500_above_c0", Zone::II, 500.0f, above(71.50764f), "C"},
    {"ii_500_c_at_maximum", Zone::II, 500.0f, 100.0f, "C"},
    {"ii_500_above_c", Zone::II, 500.0f, above(100.0f), nullptr},
    {"ii_1600_minimum_is_c2", Zone::II, 1600.0f, 0.1f, "C2"},
    {"ii_1600_c0", Zone::II, 1600.0f, 6.0878515f, "C0"},
    {"ii_1600_above_c0", Zone::II, 1600.0f, above(6.0878515f), "C"},
    {"ii_1600_c", Zone::II, 1600.0f, 13.703365f, "C"},
    {"ii_1600_above_c", Zone::II, 1600.0f, above(13.703365f), nullptr},
    {"ii_1600_below_a_minimum", Zone::II, 1600.0f, below(0.1f), nullptr},
    // Puerto Rico and the Virgin Islands.
    {"prvi_200_a_at_maximum", Zone::PRVI, 200.0f, 6.0f, "A-PRVI"},
    {"prvi_200_above_a", Zone::PRVI, 200.0f, above(6.0f), "B1-PRVI"},
    {"prvi_200_b1", Zone::PRVI, 200.0f, 14.120856f, "B1-PRVI"},
    {"prvi_200_above_b1", Zone::PRVI, 200.0f, above(14.120856f), "B-PRVI"},
    {"prvi_200_b_at_maximum", Zone::PRVI, 200.0f, 50.0f, "B-PRVI"},
    {"prvi_200_above_b", Zone::PRVI, 200.0f, above(50.0f), nullptr},
    {"prvi_500_a", Zone::PRVI, 500.0f, 1.1899036f, "A-PRVI"},
    {"prvi_500_b1", Zone::PRVI, 500.0f, 1.8995411f, "B1-PRVI"},
    {"prvi_500_above_b1", Zone::PRVI, 500.0f, above(1.8995411f), "B-PRVI"},
    {"prvi_500_b", Zone::PRVI, 500.0f, 42.094803f, "B-PRVI"},
    {"prvi_500_above_b", Zone::PRVI, 500.0f, above(42.094803f), nullptr},
    {"prvi_500_below_a_minimum", Zone::PRVI, 500.0f, below(0.1f), nullptr},
};

class CliClass : public testing::TestWithParam<ClassCase> {};

TEST_P(CliClass, IsTheFirstClassOfTheZoneThatFits) {
  const ClassCase& c = GetParam();
  const ClassAnswer answer = answer_class({c.erp_kw, c.haat_m, c.zone});
  if (c.expected == nullptr) {
    EXPECT_EQ(answer.station_class, nullptr) << answer.station_class->name;
    EXPECT_EQ(class_status(answer), 1);
    const std::string message = class_message(answer);
    const bool below_minimum = c.erp_kw < 0.1f;
    EXPECT_NE(message.find(below_minimum ? "BELOW THE MINIMUM OF CLASS A" : "EXCEEDS THE MAXIMUM OF CLASS"),
              std::string::npos)
        << message;
  } else {
    ASSERT_NE(answer.station_class, nullptr);
    EXPECT_STREQ(answer.station_class->name, c.expected);
    EXPECT_EQ(class_status(answer), 0);
    EXPECT_EQ(class_message(answer), "");
  }
  // Every class before the one found is exceeded; the one found fits.
  for (const ZoneClass& z : answer.classes) {
    if (z.station_class == answer.station_class) {
      EXPECT_TRUE(z.fits);
      break;
    }
    EXPECT_FALSE(z.fits) << z.station_class->name;
  }
}

INSTANTIATE_TEST_SUITE_P(Stations, CliClass, testing::ValuesIn(CLASS_CASES),
                         test::CaseName());

TEST(CliClassZones, ListTheirClassesInTheOrderTheClassIsChosen) {
  const auto names = [](Zone zone) {
    std::string joined;
    for (const StationClass* c : zone_classes(zone)) joined += std::string(c->name) + " ";
    return joined;
  };
  EXPECT_EQ(names(Zone::I), "A B1 B ");
  EXPECT_EQ(names(Zone::IA), "A B1 B ");
  EXPECT_EQ(names(Zone::II), "A C3 C2 C1 C0 C ");
  EXPECT_EQ(names(Zone::PRVI), "A-PRVI B1-PRVI B-PRVI ");
}

TEST(CliClassCommand, ExitsWith0WhenAClassFitsAnd1WhenNone) {
  const auto run = [](std::vector<std::string> words) {
    return run_command(words, [] { return std::string(); });
  };
  EXPECT_EQ(run({"class", "--erp", "25", "--haat", "100", "--zone", "ii"}).status, EXIT_ANSWERED);
  const CommandOutcome none = run({"class", "--erp", "101", "--haat", "100", "--zone", "II"});
  EXPECT_EQ(none.status, EXIT_FAILED);
  EXPECT_EQ(none.err, "");
  EXPECT_NE(none.out.find("no class [status 1: "), std::string::npos) << none.out;
}

}  // namespace
}  // namespace zamborix
