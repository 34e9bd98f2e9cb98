// The F input conversion: a four-state reader over the field's bytes, then
// the value formed from the stored digits in float arithmetic.
#include "console/f_input.h"

#include "console/record_bytes.h"
#include "console/record_output.h"

namespace zamborix {

namespace {

constexpr uint8_t BLANK = RECORD_BLANK;
constexpr uint8_t TAB = 9;
constexpr int F_DIGIT_BUFFER = 17;
// Magnitude range of a converted non-zero value.
constexpr float LARGEST_INPUT = 1e38f;
constexpr float SMALLEST_INPUT = 1e-38f;

// The internal record of a conversion: the text, then blanks for ever. A
// Ctrl-Z is an ordinary byte here.
struct InternalRecord {
  const uint8_t* text;
  int length;
  int next;
  bool ended;
  bool last_was_cr;
  bool first;
};

uint8_t next_internal_byte(InternalRecord& record) {
  if (record.ended) return BLANK;
  for (;;) {
    if (record.next >= record.length) {
      record.ended = true;
      return BLANK;
    }
    const uint8_t b = record.text[record.next++];
    switch (classify_record_byte(b, record.first, record.last_was_cr)) {
      case RecordByte::PASS_OVER:
        continue;
      case RecordByte::ENDS_RECORD:
        record.ended = true;
        return BLANK;
      case RecordByte::DATA_BYTE:
        record.first = false;
        return b;
    }
  }
}

// The rest of an F field read as an exponent: blanks are zeros, "+" is
// skipped, "-" makes it negative, v = 10 v + digit must stay in 16 bits.
int16_t read_exponent(InternalRecord& record, int count, int& exponent) {
  int value = 0;
  bool negative = false;
  for (int i = 0; i < count; ++i) {
    const uint8_t b = next_internal_byte(record);
    int digit = 0;
    if (b == '+') continue;
    if (b == '-') {
      negative = true;
      continue;
    }
    if (b >= '0' && b <= '9') {
      digit = b - '0';
    } else if (b != BLANK) {
      return F_INPUT_INVALID_CHAR;
    }
    value = 10 * value + digit;
    if (value > 32767) return F_INPUT_PRECISION_LOST;
  }
  exponent = negative ? -value : value;
  return 0;
}

enum FState : uint8_t { F_START, F_SIGNED, F_INTEGER, F_FRACTION };

}  // namespace

int16_t convert_f_input(const uint8_t* text, int16_t length, int16_t width, int16_t decimals,
                        float& value) {
  InternalRecord record{.text = text,
                        .length = text == nullptr || length < 0 ? 0 : length,
                        .next = 0,
                        .ended = false,
                        .last_was_cr = false,
                        .first = true};
  const int w = width < 0 ? 0 : width;
  const int implied = decimals < 0 ? 0 : decimals;

  uint8_t digit[F_DIGIT_BUFFER];
  int n = 0;
  int point = -1;  // digits stored when the point was read; -1 without a point
  bool negative = false;
  int exponent = 0;
  FState state = F_START;

  for (int i = 0; i < w; ++i) {
    const uint8_t b = next_internal_byte(record);
    const bool zero_or_blank = b == '0' || b == BLANK;
    const bool is_digit = b >= '1' && b <= '9';
    const bool exponent_letter = b == 'D' || b == 'E' || b == 'd' || b == 'e';
    const bool sign = b == '+' || b == '-';

    bool starts_exponent = false;
    if (zero_or_blank || is_digit) {
      if (zero_or_blank && (state == F_START || state == F_SIGNED)) continue;
      if (n >= F_DIGIT_BUFFER) return F_INPUT_PRECISION_LOST;
      digit[n++] = is_digit ? static_cast<uint8_t>(b - '0') : 0;
      if (state != F_FRACTION) state = F_INTEGER;
    } else if (exponent_letter) {
      starts_exponent = true;
    } else if (sign) {
      if (state == F_START) {
        negative = b == '-';
        state = F_SIGNED;
      } else {
        starts_exponent = true;
      }
    } else if (b == '.') {
      if (state == F_FRACTION) return F_INPUT_INVALID_CHAR;
      point = n;
      state = F_FRACTION;
    } else if (b == TAB && state == F_SIGNED) {
      continue;  // a tab right after the sign is passed over
    } else {
      return F_INPUT_INVALID_CHAR;
    }

    if (starts_exponent) {
      if (i == w - 1) return F_INPUT_ILLEGAL_WIDTH;
      const int16_t code = read_exponent(record, w - 1 - i, exponent);
      if (code != 0) return code;
      if (b == '-') exponent = -exponent;
      break;
    }
  }

  int first_significant = 0;
  while (first_significant < n && digit[first_significant] == 0) ++first_significant;
  if (first_significant == n) {
    value = (negative && n > 0) ? -0.0f : 0.0f;
    return 0;
  }

  // Decimal exponent of the digit string read as a whole number, limited so
  // that the value stays between 1e-38 and 1e38: the value lies in
  // [10^(s-1+x), 10^(s+x)) for s significant digits.
  const int after_point = point < 0 ? implied : n - point;
  int x = exponent - after_point;
  const int significant = n - first_significant;
  if (x > 38 - significant) x = 38 - significant;
  if (x < -37 - significant) x = -37 - significant;

  int integer_digits = n;
  if (x < 0) {
    if (n + x >= 0) {
      integer_digits = n + x;
      x = 0;
    } else {
      integer_digits = 0;
      x = n + x;
    }
  }
  float v = 0.0f;
  for (int i = 0; i < integer_digits; ++i) v = 10.0f * v + static_cast<float>(digit[i]);
  float divisor = 10.0f;
  for (int i = integer_digits; i < n; ++i) {
    v = v + static_cast<float>(digit[i]) / divisor;
    divisor = divisor * 10.0f;
  }
  if (x != 0) v = v * power_of_ten(static_cast<int16_t>(x));
  // The limit on the exponent keeps the exact value within 1e-38..1e38; the
  // float sums and the scaling can still round a step beyond it (fifteen
  // nines with the exponent 1000 give 1.00000007e38), so the bounds are
  // applied to the result too.
  if (v > LARGEST_INPUT) v = LARGEST_INPUT;
  if (v < SMALLEST_INPUT) v = SMALLEST_INPUT;
  if (negative) v = -v;
  value = v;
  return 0;
}

}  // namespace zamborix
