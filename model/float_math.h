// The model's math functions on floats, checked.
//
// They are pure: they return the value and, outside the domain, the error
// code instead, so any caller (any thread) can decide what an error means.
// The evaluator hands a code on in its ModelReport; the interactive
// program then ends with the fatal math-function report of that code
// (front/model_reports), the command line says it in words.
#pragma once

#include <cstdint>

namespace zamborix {

inline constexpr int16_t MATH_ERROR_LOG = 106;          // logarithm of a value <= 0
inline constexpr int16_t MATH_ERROR_SQRT = 107;         // square root of a negative value
inline constexpr int16_t MATH_ERROR_POW_NEGATIVE = 105; // negative base of the real power
inline constexpr int16_t MATH_ERROR_POW_OVERFLOW = 102; // real power beyond the float range

// A value, or the math error code (0 when the value is good). A NaN
// argument is outside every domain and is reported like a negative one.
struct MathResult {
  float value;
  int16_t error;
};

// Common logarithm; x <= 0 is error 106.
MathResult checked_common_log(float x);
// Square root; x < 0 is error 107.
MathResult checked_square_root(float x);
// x^y: 0 when x is 0 (whatever y); otherwise exp(y * ln x) to within one
// unit in the last place of the float result. A negative (or NaN) x is
// error 105, a result beyond the float range (infinite or NaN) error 102.
MathResult checked_real_power(float x, float y);

}  // namespace zamborix
