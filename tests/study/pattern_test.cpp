// Patterns as engineers have them: the same pattern in every form a file
// may take gives the same points, and each form has its mistake that names
// its line.
#include "study/pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zamborix {
namespace {

// 36 relative fields every 10 degrees: 1 at 0, 0.5 at 180, between them
// 1 - k/36 for k tens of degrees from north, written as typed.
std::string tabulated_value(int k) {
  // Folds the western half onto the eastern: k = 27 (270 degrees) counts as 9 steps from north, so
  // the field is 1 - 9/36 and the text "0.7500".
  const int from_north = k <= 18 ? k : 36 - k;
  const double field = 1.0 - from_north / 36.0;
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", field);
  return text;
}

std::string tabulation(const char* between) {
  std::string text;
  for (int k = 0; k < 36; ++k) text += (k == 0 ? "" : between) + tabulated_value(k);
  return text + "\n";
}

// Each text is parsed and held against a three-point reference, then the tabulation is checked
// against the strings it was built from.
TEST(Pattern, EveryFormOfTheSamePatternGivesTheSamePoints) {
  // The pairs form of the reference pattern: 0 1, 90 0.5, 270 0.5.
  const AntennaPattern reference = *AntennaPattern::parse("0,1\n90,0.5\n270,0.5\n", "r.csv");
  // 0.5 is -6.0205999... dB: 20 log10(0.5), by hand.
  const std::string half_db = "-6.020599913279624";
  struct Case {
    const char* name;
    std::string text;
    PatternUnit unit;
  };
  const Case cases[] = {
      {"tabs and a header", "azimuth\trelative_field\n0\t1\n90\t0.5\n270\t0.5\n",
       PatternUnit::FROM_FILE},
      {"blanks, the first line 0 1 is data", "0 1\n90   0.5\n270 0.5\n", PatternUnit::FROM_FILE},
      {"semicolons and a 360 row equal to 0", "0;1\n90;0.5\n270;0.5\n360;1\n",
       PatternUnit::FROM_FILE},
      {"dB named by the header", "Azimuth (deg), Relative dB\n0,0\n90," + half_db + "\n270," +
                                     half_db + "\n", PatternUnit::FROM_FILE},
      {"dB by the caller", "0 0\n90 " + half_db + "\n270 " + half_db + "\n", PatternUnit::DB},
      {"a header of any name for the caller's dB", "azimuth,value\n0,0\n90," + half_db +
                                                        "\n270," + half_db + "\n",
       PatternUnit::DB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file name is the same for all cases, so only the text and the unit can tell the forms
    // apart.
    const Result<AntennaPattern> p = AntennaPattern::parse(c.text, "p.txt", c.unit);
    ASSERT_TRUE(p) << p.error().message;
    // Must stop here on a mismatch, since the loop indexes both lists. It also shows that the 360
    // row adds no fourth point.
    ASSERT_EQ(p->points().size(), reference.points().size());
    for (size_t i = 0; i < reference.points().size(); ++i) {
      EXPECT_EQ(p->points()[i].azimuth_deg, reference.points()[i].azimuth_deg);
      // dB goes through a power of ten in float: within a float's step.
      EXPECT_NEAR(p->points()[i].relative_field, reference.points()[i].relative_field, 1e-6f);
    }
  }

  // The 10-degree tabulation, on one line, one value a line, and with a
  // minimum added between its values.
  for (const std::string& text : {tabulation(","), tabulation("\n"), tabulation(" "),
                                  tabulation("\n") + "185,0.48\n"}) {
    SCOPED_TRACE(text.substr(0, 40));
    const Result<AntennaPattern> p = AntennaPattern::parse(text, "t.txt");
    ASSERT_TRUE(p) << p.error().message;
    // No tabulated value ends in 185, so this finds only the appended row.
    const bool added = text.find("185,") != std::string::npos;
    ASSERT_EQ(p->points().size(), added ? 37u : 36u);
    for (int k = 0; k < 36; ++k) {
      // The added 185 sorts between 180 (k = 18) and 190 (k = 19) and takes index 19, so later
      // values move up one: k = 19 is at 20.
      const size_t i = static_cast<size_t>(k) + (added && k > 18 ? 1 : 0);
      EXPECT_EQ(p->points()[i].azimuth_deg, 10.0 * k);
      // Exact equality holds against the typed text, not the formula: k = 1 is typed 0.9722, while
      // 35/36 is 0.97222...
      EXPECT_EQ(p->points()[i].relative_field, std::stof(tabulated_value(k)));
    }
    if (added) {
      EXPECT_EQ(p->points()[19].azimuth_deg, 185.0);
      // The added minimum itself is returned; a line drawn from 0.5 at 180 to 0.5278 at 190 would
      // give about 0.514.
      EXPECT_EQ(p->relative_field(185.0), 0.48f);
    }
  }
}

TEST(Pattern, EachFormsMistakeNamesItsLine) {
  struct Case {
    const char* name;
    std::string text;
    PatternUnit unit;
    // A fragment to be found anywhere in the message, which may say more.
    const char* expected;
  };
  // The short tabulation is cut by searching backwards from before the final newline, which finds
  // the end of value 35 and keeps 35 whole lines. The added 180 row contradicts k = 18, typed
  // 0.5000. As for -1000 dB, 10^(-1000/20) is 1e-50, too small for a float.
  const Case cases[] = {
      {"a first line that is no header", "az,gain\n0,1\n",
       PatternUnit::FROM_FILE, "line 1: \"az,gain\" is neither a header"},
      {"a 360 row unlike the 0 row", "0 1\n90 0.5\n360 0.9\n", PatternUnit::FROM_FILE,
       "line 3: the row at 360 degrees gives 0.9, but the row at 0 (line 1) gives 1"},
      {"dB above 0", "0,0\n90,3\n", PatternUnit::DB, "line 2: value 3 dB is above 0 dB"},
      {"dB below any field", "0,0\n90,-1000\n", PatternUnit::DB,
       "line 2: value -1000 dB is no field at all"},
      {"dB read as a field", "0,0\n90,-3\n", PatternUnit::FROM_FILE,
       "line 1: relative field 0 is outside (0, 1] (a value in dB? give --pattern-unit db"},
      {"a header against the caller's unit", "azimuth,dB\n0,0\n", PatternUnit::FIELD,
       "line 1: the header names dB, but --pattern-unit field is given"},
      {"a maximum that is not 0 dB", "0,-1\n90,-3\n", PatternUnit::DB,
       "the greatest value is -1 dB, not 0 dB (line 1): a pattern is relative to its maximum"},
      {"a tabulation short of 36", tabulation("\n").substr(0, tabulation("\n").rfind('\n', tabulation("\n").size() - 2) + 1),
       PatternUnit::FROM_FILE, "line 35: 35 values of a 10-degree tabulation, not 36"},
      {"an added row against the tabulation", tabulation("\n") + "180,0.4\n",
       PatternUnit::FROM_FILE, "line 37: azimuth 180 gives 0.4, but the tabulation gives 0.5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<AntennaPattern> p = AntennaPattern::parse(c.text, "p.txt", c.unit);
    // Asserted first because the checks below read the error, which a successful parse would not
    // hold.
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().kind, Error::Kind::USAGE);
    EXPECT_NE(p.error().message.find(c.expected), std::string::npos) << p.error().message;
  }
}

}  // namespace
}  // namespace zamborix
