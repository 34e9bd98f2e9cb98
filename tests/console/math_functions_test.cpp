// The real power to full float precision: within one unit in the last
// place of exp(y ln x) formed exactly, over the range the evaluator uses
// (10^(field/20) for fields from -100 to +700 dBu) and beyond.
#include "console/math_functions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zamborix {
namespace {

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
