// The checks are written as "not inside the domain" so that a NaN argument
// is reported as well instead of flowing on into printed digits.
#include "console/math_functions.h"

#include <cmath>

#include "console/runtime_errors.h"

namespace zamborix {

namespace {

constexpr float FLOAT_MAX = 3.4028235e38f;

bool is_finite(float x) { return x >= -FLOAT_MAX && x <= FLOAT_MAX; }

}  // namespace

float common_log(float x, const char* place) {
  if (!(x > 0.0f)) fatal_math_error(MATH_ERROR_LOG, place);
  return log10f(x);
}

float square_root(float x, const char* place) {
  if (!(x >= 0.0f)) fatal_math_error(MATH_ERROR_SQRT, place);
  return sqrtf(x);
}

float real_power(float x, float y, const char* place) {
  if (x == 0.0f) return 0.0f;
  if (!(x > 0.0f)) fatal_math_error(MATH_ERROR_POW_NEGATIVE, place);
  const float result = expf(y * logf(x));
  if (!is_finite(result)) fatal_math_error(MATH_ERROR_POW_OVERFLOW, place);
  return result;
}

float absolute_value(float x) { return fabsf(x); }

}  // namespace zamborix
