// Reading and writing reals: whole-text parsing, the shortest float text,
// the screen's printed ERP and the rounding of the screen's note.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "study/numbers.h"

namespace zamborix {
namespace {

struct ParseCase {
  const char* text;
  bool accepted;
  float value;
};

TEST(CliNumbers, ParseRealTakesOnlyAWholeFiniteNumber) {
  const ParseCase cases[] = {
      {"60", true, 60.0f},        {"-5", true, -5.0f},         {"1e2", true, 100.0f},
      {".5", true, 0.5f},         {"5.", true, 5.0f},          {"77.85", true, 77.85f},
      {"", false, 0.0f},          {" 5", false, 0.0f},         {"5 ", false, 0.0f},
      {"100m", false, 0.0f},      {"1e", false, 0.0f},         {"inf", false, 0.0f},
      {"-infinity", false, 0.0f}, {"nan", false, 0.0f},        {"1e50", false, 0.0f},
      {"0x10", false, 0.0f},      {"1,5", false, 0.0f},        {"--5", false, 0.0f},
  };
  for (const ParseCase& c : cases) {
    const std::optional<float> x = parse_real(c.text);
    EXPECT_EQ(x.has_value(), c.accepted) << '"' << c.text << '"';
    if (x && c.accepted) {
      EXPECT_EQ(*x, c.value) << '"' << c.text << '"';
    }
  }
}

TEST(CliNumbers, ParseWholeTakesOnlyAWholeNumber) {
  EXPECT_EQ(parse_whole("265"), 265);
  EXPECT_EQ(parse_whole("-3"), -3);
  for (const char* bad : {"", "26.5", "265x", " 265", "1e2", "99999999999"}) {
    EXPECT_FALSE(parse_whole(bad).has_value()) << '"' << bad << '"';
  }
}

struct TextCase {
  float x;
  const char* text;
};

TEST(CliNumbers, ShortestRealReadsBackAsTheSameFloat) {
  const TextCase cases[] = {
      {28.294931f, "28.294931"}, {100.0f, "100"},        {0.1f, "0.1"},
      {91.8f, "91.8"},           {1e6f, "1000000"},      {-1.399437f, "-1.399437"},
      {1e-7f, "0.0000001"},      {30.649828f, "30.649828"}, {0.0f, "0"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(shortest_real(c.x), c.text);
    EXPECT_EQ(parse_real(shortest_real(c.x)), c.x) << c.text;
  }
}

TEST(CliNumbers, ErpPrintedIsTheScreensF83WithALeadingZero) {
  const TextCase cases[] = {
      {0.07584088f, "0.076"}, {30.649828f, "30.650"}, {99.824005f, "99.824"},
      {6.0049996f, "6.005"},  {0.0004f, "0.000"},     {1234.5f, "1234.500"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(erp_printed(c.x), c.text) << c.x;
}

// The pattern is chosen by the ERP before rounding, so a value just below
// a pattern's edge rounds up into the next decade in its own pattern. The
// float's exact value is rounded: 30.65f is 30.6499996..., an exact half
// (1.125, 10.25, 100.5) goes up.
TEST(CliNumbers, ErpRoundedFollowsThePatternOfTheErp) {
  const TextCase cases[] = {
      {30.6498f, "30.6"},   {30.649828f, "30.6"}, {30.65f, "30.6"},   {99.824005f, "99.8"},
      {9.996f, "10.00"},    {9.994f, "9.99"},     {99.96f, "100.0"},  {99.94f, "99.9"},
      {0.9996f, "1.000"},   {0.9994f, "0.999"},   {100.0f, "100"},    {100.5f, "101"},
      {245.49f, "245"},     {1.125f, "1.13"},     {10.25f, "10.3"},   {0.07584088f, "0.076"},
      {0.0004f, "0.000"},   {6.0049996f, "6.00"}, {1.0f, "1.00"},     {10.0f, "10.0"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(erp_rounded(c.x), c.text) << c.x;
}

// No printer of a real ever writes "inf" or "nan".
TEST(CliNumbers, ARealThatIsNotFiniteIsWrittenAsNoNumber) {
  for (const float bad : {HUGE_VALF, -HUGE_VALF, std::nanf("")}) {
    EXPECT_EQ(shortest_real(bad), "(no number)");
    EXPECT_EQ(erp_printed(bad), "(no number)");
    EXPECT_EQ(erp_rounded(bad), "(no number)");
  }
}

}  // namespace
}  // namespace zamborix
