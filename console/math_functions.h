// Math functions on floats whose domain errors are fatal reports.
#pragma once

namespace zamborix {

inline constexpr short MATH_ERROR_LOG = 106;         // logarithm of a value <= 0
inline constexpr short MATH_ERROR_SQRT = 107;        // square root of a negative value
inline constexpr short MATH_ERROR_POW_NEGATIVE = 105; // negative base of the real power
inline constexpr short MATH_ERROR_POW_OVERFLOW = 102; // real power beyond the float range

// `place` names the calling statement for the fatal report. A NaN argument
// is outside every domain and is reported like a negative one.

// Common logarithm; x <= 0 ends the program with error 106.
float common_log(float x, const char* place);
// Square root; x < 0 ends the program with error 107.
float square_root(float x, const char* place);
// x^y: 0 when x is 0 (whatever y); otherwise exp(y * ln x) in float
// arithmetic. A negative (or NaN) x ends the program with 105, a result
// beyond the float range (infinite or NaN) with 102.
float real_power(float x, float y, const char* place);
float absolute_value(float x);

}  // namespace zamborix
