// The checks are written as "not inside the domain" so that a NaN argument
// is reported as well instead of flowing on into printed digits.
#include "model/float_math.h"

#include <cmath>

namespace zamborix {

namespace {

constexpr float FLOAT_MAX = 3.4028235e38f;

bool is_finite(float x) { return x >= -FLOAT_MAX && x <= FLOAT_MAX; }

}  // namespace

MathResult checked_common_log(float x) {
  if (!(x > 0.0f)) return {.value = 0.0f, .error = MATH_ERROR_LOG};
  return {.value = log10f(x), .error = 0};
}

MathResult checked_square_root(float x) {
  if (!(x >= 0.0f)) return {.value = 0.0f, .error = MATH_ERROR_SQRT};
  return {.value = sqrtf(x), .error = 0};
}

MathResult checked_real_power(float x, float y) {
  if (x == 0.0f) return {.value = 0.0f, .error = 0};
  if (!(x > 0.0f)) return {.value = 0.0f, .error = MATH_ERROR_POW_NEGATIVE};
  // expf(y * logf(x)) rounds the product to a float first, which costs up
  // to eight units in the last place of a large result (10^5 came out as
  // 100000.06); the library's powf forms exp(y ln x) with the extra
  // precision that needs and is within one unit of the exact value.
  const float result = powf(x, y);
  if (!is_finite(result)) return {.value = 0.0f, .error = MATH_ERROR_POW_OVERFLOW};
  return {.value = result, .error = 0};
}

}  // namespace zamborix
