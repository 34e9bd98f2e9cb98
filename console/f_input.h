// The F input conversion: a decimal text read as a 32-bit real, the way an
// "(Fw.d)" read statement takes it.
//
// Promise: pure computation on the bytes given. It reads exactly `width`
// bytes of text[0..length), continued by blanks, and never a byte outside
// text[0..length); any width and length are safe. Blanks are zeros; a
// field without a point has `decimals` implied decimals; a sign or an
// exponent letter behind the first digit or the point starts an exponent
// that runs to the end of the field. Every intermediate is a float.
#pragma once

#include <cstdint>

namespace zamborix {

// The conversion's error codes (their texts are in console/runtime_errors.h).
inline constexpr int16_t F_INPUT_INVALID_CHAR = 210;    // "INVALID CHAR IN NUMBER"
inline constexpr int16_t F_INPUT_PRECISION_LOST = 211;  // "PRECISION LOST ON INPUT"
inline constexpr int16_t F_INPUT_ILLEGAL_WIDTH = 212;   // "ILLEGAL WIDTH FIELD IN FORMAT"

// Bytes are taken as a record takes them (console/record_bytes.h: NUL passed
// over, CR ends the record, LF or form feed skipped at its start and ending
// it elsewhere). Returns 0 and sets `value` (limited to 1e-38..1e38 in
// magnitude, or 0), or returns the error code 210, 211 or 212 and leaves
// `value` unchanged.
int16_t convert_f_input(const uint8_t* text, int16_t length, int16_t width, int16_t decimals,
                        float& value);

}  // namespace zamborix
