// The F input conversion of a typed text with "(F10.6)": any bytes, any
// length up to a console line. It returns a value or one of its error codes
// 210, 211, 212, never reads outside the text (the text lives in a buffer of
// exactly its size, so AddressSanitizer sees any read past it), and a failed
// conversion leaves the target alone.
//
// The text is converted twice: in a field of 10, and in a field as wide as
// the text when that is wider, the way the internal read takes a source
// longer than its format.
//
// For a plain decimal text (blanks, digits, at most one point, a sign only
// before the first digit or point) the result is also checked against a
// reference reading in double: blanks are zeros, a text without a point has
// six implied decimals, more than 17 digits stored is error 211.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console/record_input.h"

namespace {

constexpr int16_t DECIMALS = 6;

// The reference reading of a plain decimal text in a field of `width`, or
// false when the text is not plain (then only the general promises hold).
bool reference_conversion(const uint8_t* text, int length, int width, int& code, double& value) {
  bool negative = false;
  bool started = false;  // a digit 1-9 or the point has been read
  bool seen_sign = false;
  bool seen_point = false;
  int stored = 0;
  int after_point = 0;
  double magnitude = 0.0;
  for (int i = 0; i < width; ++i) {
    const uint8_t b = i < length ? text[i] : ' ';
    const bool zero = b == ' ' || b == '0';
    const bool digit = b >= '1' && b <= '9';
    if (zero || digit) {
      if (!started && zero) continue;
      started = true;
      ++stored;
      magnitude = 10.0 * magnitude + (digit ? b - '0' : 0);
      if (seen_point) ++after_point;
    } else if (b == '.') {
      if (seen_point) return false;
      seen_point = true;
      started = true;
    } else if (b == '+' || b == '-') {
      if (started || seen_sign) return false;  // that sign would start an exponent
      seen_sign = true;
      negative = b == '-';
    } else {
      return false;
    }
  }
  if (stored > 17) {
    code = 211;
    return true;
  }
  code = 0;
  value = magnitude / std::pow(10.0, seen_point ? after_point : DECIMALS);
  if (negative) value = -value;
  return true;
}

void check_one(const uint8_t* text, int16_t length, int16_t width) {
  using namespace zamborix;
  const float untouched = -12345.0f;
  float value = untouched;
  const int16_t code = convert_f_input(text, length, width, DECIMALS, value);
  if (code != 0 && code != 210 && code != 211 && code != 212) std::abort();
  if (code != 0 && value != untouched) std::abort();  // a failed conversion writes nothing
  if (code == 0) {
    const float magnitude = std::fabs(value);
    if (!(magnitude == 0.0f || (magnitude >= 1e-38f && magnitude <= 1e38f))) std::abort();
  }

  int expected_code = 0;
  double expected = 0.0;
  if (!reference_conversion(text, length, width, expected_code, expected)) return;
  if (code != expected_code) std::abort();
  if (code != 0) return;
  // Up to 17 digits accumulated one float step at a time: a few float
  // roundings per digit, far below one part in 10^5.
  const double error = std::fabs(static_cast<double>(value) - expected);
  if (error > 1e-5 * std::fabs(expected) + 1e-30) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zamborix;
  if (size > static_cast<size_t>(LINE_MAX_CHARACTERS)) size = LINE_MAX_CHARACTERS;
  std::unique_ptr<uint8_t[]> text(new uint8_t[size]);
  if (size > 0) std::memcpy(text.get(), data, size);
  const auto length = static_cast<int16_t>(size);

  check_one(text.get(), length, 10);
  if (length > 10) check_one(text.get(), length, length);
  return 0;
}
