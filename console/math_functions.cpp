// The checks are written as "not inside the domain" so that a NaN argument
// is reported as well instead of flowing on into printed digits.
#include "console/math_functions.h"

#include <cmath>

#include "console/runtime_errors.h"

namespace zamborix {

namespace {

constexpr float FLOAT_MAX = 3.4028235e38f;

bool IS_FINITE(float x) { return x >= -FLOAT_MAX && x <= FLOAT_MAX; }

}  // namespace

float COMMON_LOG(float x, const char* place) {
  if (!(x > 0.0f)) FATAL_MATH_ERROR(MATH_ERROR_LOG, place);
  return log10f(x);
}

float SQUARE_ROOT(float x, const char* place) {
  if (!(x >= 0.0f)) FATAL_MATH_ERROR(MATH_ERROR_SQRT, place);
  return sqrtf(x);
}

float REAL_POWER(float x, float y, const char* place) {
  if (x == 0.0f) return 0.0f;
  if (!(x > 0.0f)) FATAL_MATH_ERROR(MATH_ERROR_POW_NEGATIVE, place);
  const float result = expf(y * logf(x));
  if (!IS_FINITE(result)) FATAL_MATH_ERROR(MATH_ERROR_POW_OVERFLOW, place);
  return result;
}

float ABSOLUTE_VALUE(float x) { return fabsf(x); }

}  // namespace zamborix
