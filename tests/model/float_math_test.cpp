// The model's checked math functions: their values inside the domains, the
// precision of the real power, and the error code of each argument outside.
#include "model/float_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zamborix {
namespace {

// Values inside the domains. Each is exact in float, so they are checked
// for equality (or to one unit where the library may round).
TEST(FloatMath, ResultsInsideTheirDomains) {
  const auto value = [](MathResult r) {
    EXPECT_EQ(r.error, 0);
    return r.value;
  };
  EXPECT_EQ(value(checked_common_log(1000.0f)), 3.0f);
  EXPECT_EQ(value(checked_common_log(1.0f)), 0.0f);
  EXPECT_EQ(value(checked_square_root(0.0f)), 0.0f);
  EXPECT_EQ(value(checked_square_root(2.25f)), 1.5f);
  EXPECT_EQ(value(checked_real_power(0.0f, -1.0f)), 0.0f);  // 0 whatever the exponent
  EXPECT_EQ(value(checked_real_power(0.0f, 0.0f)), 0.0f);
  EXPECT_EQ(value(checked_real_power(-0.0f, 2.0f)), 0.0f);
  EXPECT_EQ(value(checked_real_power(5.0f, 0.0f)), 1.0f);
  EXPECT_FLOAT_EQ(value(checked_real_power(10.0f, 2.0f)), 100.0f);
  EXPECT_FLOAT_EQ(value(checked_real_power(10.0f, -3.0f)), 0.001f);
  EXPECT_NEAR(value(checked_real_power(10.0f, 38.0f)), 1e38f, 1e33f);  // still inside the float range
  EXPECT_EQ(value(checked_real_power(10.0f, -50.0f)), 0.0f);  // underflow is no error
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

TEST(FloatMath, OutsideTheDomainsAreErrors) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case { MathResult result; int16_t code; const char* call; };
  const Case cases[] = {
      {checked_common_log(0.0f), MATH_ERROR_LOG, "log 0"},
      {checked_common_log(-1.0f), MATH_ERROR_LOG, "log -1"},
      {checked_common_log(nan), MATH_ERROR_LOG, "log NaN"},
      {checked_square_root(-1e-30f), MATH_ERROR_SQRT, "sqrt -1e-30"},
      {checked_square_root(nan), MATH_ERROR_SQRT, "sqrt NaN"},
      {checked_real_power(-2.0f, 0.5f), MATH_ERROR_POW_NEGATIVE, "-2^0.5"},
      {checked_real_power(nan, 1.0f), MATH_ERROR_POW_NEGATIVE, "NaN^1"},
      {checked_real_power(10.0f, 39.0f), MATH_ERROR_POW_OVERFLOW, "10^39"},
      {checked_real_power(1e30f, 1e30f), MATH_ERROR_POW_OVERFLOW, "1e30^1e30"},
      {checked_real_power(10.0f, nan), MATH_ERROR_POW_OVERFLOW, "10^NaN"},
      {checked_real_power(2.0f, nan), MATH_ERROR_POW_OVERFLOW, "2^NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result.error, c.code) << c.call;
    EXPECT_EQ(c.result.value, 0.0f) << c.call;
  }
}

}  // namespace
}  // namespace zamborix
