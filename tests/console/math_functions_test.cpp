// The math functions: their fatal reports, their values inside the domain,
// and the checked forms.
#include "console/math_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console/runtime_errors.h"
#include "tests/support/scripted_device.h"

namespace zamborix {
namespace {

std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

const std::string RUNTIME_HEADER = "**** RUNTIME ERROR DETECTED, INFORMATION FOLLOWS.    ****";
const std::string RUNTIME_FOOTER = "**** END RUNTIME ERROR INFORMATION.                  ****";

// Each math function outside its domain ends the program with its code and
// no unit line.
float (*math_call)() = nullptr;
void run_math_call() { math_call(); }

TEST(FatalReport, MathFunctionErrors) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  static float argument = 0.0f;
  struct Case { float (*call)(); float x; const char* message; };
  const Case cases[] = {
      {[] { return common_log(argument, "TVFMFS, the dBk of the ERP"); }, 0.0f, ">>>#106 MATH FUNC ERROR"},
      {[] { return common_log(argument, "TVFMFS, the dBk of the ERP"); }, -1.0f, ">>>#106 MATH FUNC ERROR"},
      {[] { return common_log(argument, "TVFMFS, the dBk of the ERP"); }, nan, ">>>#106 MATH FUNC ERROR"},
      {[] { return square_root(argument, "TVFMFS, the dBk of the ERP"); }, -1e-30f, ">>>#107 MATH FUNC ERROR"},
      {[] { return real_power(argument, 0.5f, "TVFMFS, the dBk of the ERP"); }, -2.0f, ">>>#105 MATH FUNC ERROR"},
      {[] { return real_power(argument, 39.0f, "TVFMFS, the dBk of the ERP"); }, 10.0f, ">>>#102 MATH FUNC ERROR"},
      {[] { return real_power(argument, 1e30f, "TVFMFS, the dBk of the ERP"); }, 1e30f, ">>>#102 MATH FUNC ERROR"},
      {[] { return real_power(argument, std::numeric_limits<float>::quiet_NaN(), "TVFMFS, the dBk of the ERP"); },
       2.0f, ">>>#102 MATH FUNC ERROR"},
  };
  for (const Case& c : cases) {
    argument = c.x;
    math_call = c.call;
    ScriptedDevice device("");
    EXPECT_EQ(run_scripted(device, run_math_call), EXIT_FATAL_ERROR) << c.message << " " << c.x;
    const std::vector<std::string>& rows = device.screens().at(0);
    EXPECT_EQ(rows[1], padded(RUNTIME_HEADER));
    EXPECT_EQ(rows[2], padded(c.message)) << c.x;
    EXPECT_EQ(rows[3], padded(">>>in TVFMFS, the dBk of the ERP"));
    EXPECT_EQ(rows[4], padded(RUNTIME_FOOTER));
  }
}

TEST(MathFunctions, ResultsInsideTheirDomains) {
  EXPECT_EQ(common_log(1000.0f, "test"), 3.0f);
  EXPECT_EQ(common_log(1.0f, "test"), 0.0f);
  EXPECT_EQ(square_root(0.0f, "test"), 0.0f);
  EXPECT_EQ(square_root(2.25f, "test"), 1.5f);
  EXPECT_EQ(real_power(0.0f, -1.0f, "test"), 0.0f);  // 0 whatever the exponent
  EXPECT_EQ(real_power(0.0f, 0.0f, "test"), 0.0f);
  EXPECT_EQ(real_power(-0.0f, 2.0f, "test"), 0.0f);
  EXPECT_EQ(real_power(5.0f, 0.0f, "test"), 1.0f);
  EXPECT_FLOAT_EQ(real_power(10.0f, 2.0f, "test"), 100.0f);
  EXPECT_FLOAT_EQ(real_power(10.0f, -3.0f, "test"), 0.001f);
  EXPECT_NEAR(real_power(10.0f, 38.0f, "test"), 1e38f, 1e33f);  // still inside the float range
  EXPECT_EQ(real_power(10.0f, -50.0f, "test"), 0.0f);  // underflow is no error
  EXPECT_EQ(absolute_value(-2.5f), 2.5f);
  EXPECT_FALSE(std::signbit(absolute_value(-0.0f)));
}

// The real power to full float precision: within one unit in the last
// place of exp(y ln x) formed exactly, over the range the evaluator uses
// (10^(field/20)) and beyond.
// Units in the last place between a float and the exact value.
double ulps_off(float computed, double exact) {
  const float nearest = static_cast<float>(exact);
  const double unit = static_cast<double>(std::nextafter(std::fabs(nearest), INFINITY)) -
                      static_cast<double>(std::fabs(nearest));
  return std::fabs(static_cast<double>(computed) - exact) / unit;
}

TEST(RealPower, WithinOneUnitInTheLastPlace) {
  struct Sweep {
    float base;
    float from;
    float to;
    float step;
  };
  const Sweep sweeps[] = {
      {10.0f, -5.0f, 35.0f, 0.0137f},  // 10^(field/20)
      {2.0f, -120.0f, 120.0f, 0.731f},
      {0.5f, -30.0f, 30.0f, 0.093f},
      {7.3e-3f, -9.0f, 9.0f, 0.0171f},
  };
  for (const Sweep& s : sweeps) {
    for (float y = s.from; y <= s.to; y += s.step) {
      const MathResult r = checked_real_power(s.base, y);
      ASSERT_EQ(r.error, 0) << s.base << "^" << y;
      const double exact = std::pow(static_cast<double>(s.base), static_cast<double>(y));
      ASSERT_LE(ulps_off(r.value, exact), 1.0) << s.base << "^" << y;
    }
  }
  // Whole powers of ten come out exact where the float holds them.
  EXPECT_EQ(checked_real_power(10.0f, 5.0f).value, 100000.0f);
  EXPECT_EQ(checked_real_power(10.0f, 3.0f).value, 1000.0f);
}

TEST(RealPower, DomainAndOverflowAreErrors) {
  EXPECT_EQ(checked_real_power(-2.0f, 0.5f).error, MATH_ERROR_POW_NEGATIVE);
  EXPECT_EQ(checked_real_power(NAN, 1.0f).error, MATH_ERROR_POW_NEGATIVE);
  EXPECT_EQ(checked_real_power(10.0f, 39.0f).error, MATH_ERROR_POW_OVERFLOW);
  EXPECT_EQ(checked_real_power(10.0f, NAN).error, MATH_ERROR_POW_OVERFLOW);
  EXPECT_EQ(checked_real_power(0.0f, -1.0f).error, 0);
  EXPECT_EQ(checked_common_log(0.0f).error, MATH_ERROR_LOG);
  EXPECT_EQ(checked_square_root(-1e-30f).error, MATH_ERROR_SQRT);
}

}  // namespace
}  // namespace zamborix
