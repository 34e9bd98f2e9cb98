// The checks are written as "not inside the domain" so that a NaN argument
// is reported as well instead of flowing on into printed digits.
#include "console/math_functions.h"

#include <cmath>

#include "console/runtime_errors.h"

namespace zamborix {

namespace {

constexpr float FLOAT_MAX = 3.4028235e38f;

bool is_finite(float x) { return x >= -FLOAT_MAX && x <= FLOAT_MAX; }

float or_fatal(MathResult result, const char* place) {
  if (result.error != 0) fatal_math_error(result.error, place);
  return result.value;
}

}  // namespace

MathResult checked_common_log(float x) {
  if (!(x > 0.0f)) return {0.0f, MATH_ERROR_LOG};
  return {log10f(x), 0};
}

MathResult checked_square_root(float x) {
  if (!(x >= 0.0f)) return {0.0f, MATH_ERROR_SQRT};
  return {sqrtf(x), 0};
}

MathResult checked_real_power(float x, float y) {
  if (x == 0.0f) return {0.0f, 0};
  if (!(x > 0.0f)) return {0.0f, MATH_ERROR_POW_NEGATIVE};
  // expf(y * logf(x)) rounds the product to a float first, which costs up
  // to eight units in the last place of a large result (10^5 came out as
  // 100000.06); the library's powf forms exp(y ln x) with the extra
  // precision that needs and is within one unit of the exact value.
  const float result = powf(x, y);
  if (!is_finite(result)) return {0.0f, MATH_ERROR_POW_OVERFLOW};
  return {result, 0};
}

float common_log(float x, const char* place) { return or_fatal(checked_common_log(x), place); }

float square_root(float x, const char* place) { return or_fatal(checked_square_root(x), place); }

float real_power(float x, float y, const char* place) {
  return or_fatal(checked_real_power(x, y), place);
}

float absolute_value(float x) { return fabsf(x); }

}  // namespace zamborix
