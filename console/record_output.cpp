// Record output: the format walker, carriage control and the F, E and I
// renderers. All real arithmetic is float, in the order written here; the
// printed digits depend on it.
#include "console/record_output.h"

#include <bit>

#include "console/format_scan.h"
#include "console/text_screen.h"

namespace zamborix {

namespace {

constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;
constexpr uint8_t FORM_FEED = 12;

// Most digits the renderer extracts; later places print as "0".
constexpr int MAX_DIGITS = 17;
// Widest field WRITE_RECORD lays out; wider descriptors are cut to it.
constexpr int MAX_FIELD = 64;

// Writer state shared by all statements.
bool record_start = true;
bool slash_pending = false;

void fill_field(char* out, int from, int to, char c) {
  for (int i = from; i < to; ++i) out[i] = c;
}

// Divides v >= 1 down into [1, 10) in three stages (by 10^25, by 10^5, by
// 10) and adds the powers taken out to `count`.
void reduce_below_ten(float& v, int& count) {
  while (v >= 1e25f) {
    v = v / 1e25f;
    count += 25;
  }
  while (v >= 1e5f) {
    v = v / 1e5f;
    count += 5;
  }
  while (v >= 10.0f) {
    v = v / 10.0f;
    count += 1;
  }
}

// Mantissa in [0.1, 1] and decimal exponent with m = mantissa * 10^exponent,
// for a finite m >= 0. A mantissa of exactly 1 can come out of the small-value
// branch; the rounding step folds it back.
void normalize(float m, float& mantissa, int& exponent) {
  exponent = 0;
  if (m == 0.0f) {
    mantissa = 0.0f;
    return;
  }
  if (m >= 1.0f) {
    reduce_below_ten(m, exponent);
    m = m / 10.0f;
    exponent += 1;
    mantissa = m;
    return;
  }
  if (m >= 0.1f) {
    mantissa = m;
    return;
  }
  int k = 0;
  float r = 1.0f / m;
  if (r > 3.4028235e38f) {
    // A subnormal m has no finite reciprocal: lift it by 10^25 first so the
    // reduction below always ends.
    r = 1.0f / (m * 1e25f);
    k = 25;
  }
  reduce_below_ten(r, k);
  mantissa = 1.0f / r;
  exponent = -k;
}

// Rounds the mantissa at `count` digits and extracts them. `count` is
// capped at MAX_DIGITS; a count of 0 or less still extracts one digit.
// Returns the number of digits written into digit[].
int extract_digits(float mantissa, int& exponent, int count, uint8_t* digit) {
  if (count > MAX_DIGITS) count = MAX_DIGITS;
  mantissa = mantissa + 0.5f * power_of_ten(static_cast<int16_t>(-count));
  if (mantissa >= 1.0f) {
    mantissa = mantissa / 10.0f;
    exponent += 1;
    if (count < MAX_DIGITS) count += 1;
  }
  const int produced = count > 0 ? count : 1;
  for (int i = 0; i < produced; ++i) {
    mantissa = mantissa * 10.0f;
    // When fewer than no digits are printed (n < -1) the rounding term
    // leaves the mantissa above 1; those digits are never laid out, but the
    // conversion must stay defined.
    const int d = mantissa >= 9.0f ? 9 : static_cast<int>(mantissa);
    digit[i] = static_cast<uint8_t>(d);
    mantissa = mantissa - static_cast<float>(d);
  }
  return produced;
}

// The front of a number field: `blanks` blanks and "-" when `negative`.
// Returns the position behind them, or -1 after filling the whole field of
// width w with asterisks when blanks < 0 (the number does not fit).
int lay_out_lead(char* out, int w, int blanks, int negative) {
  if (blanks < 0) {
    fill_field(out, 0, w, '*');
    return -1;
  }
  fill_field(out, 0, blanks, ' ');
  int pos = blanks;
  if (negative) out[pos++] = '-';
  return pos;
}

char digit_char(const uint8_t* digit, int produced, int index) {
  return index < produced ? static_cast<char>('0' + digit[index]) : '0';
}

// Infinity and NaN fill the field with one sign character.
bool render_not_finite(float x, int width, char* out) {
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  if ((bits & 0x7F800000u) != 0x7F800000u) return false;
  char c = '?';
  if ((bits & 0x007FFFFFu) == 0) c = (bits & 0x80000000u) ? '-' : '+';
  fill_field(out, 0, width, c);
  return true;
}

// Negative when the sign bit is set and the value is not zero.
bool is_negative(float x) { return (std::bit_cast<uint32_t>(x) & 0x80000000u) && x != 0.0f; }

void produce(uint8_t byte);

void produce_text(const char* text, int length) {
  for (int i = 0; i < length; ++i) produce(static_cast<uint8_t>(text[i]));
}

// Carriage control of the first byte of a record, and the CR right behind a
// "/" that is written with its LF at once.
void produce(uint8_t byte) {
  if (slash_pending && byte == CR) {
    console_output_byte(CR);
    console_output_byte(LF);
    return;  // the slash flag stays, so the LF that follows is dropped
  }
  if (record_start || slash_pending) {
    record_start = false;
    slash_pending = false;
    switch (byte) {
      case '0':
        console_output_byte(CR);
        console_output_byte(LF);
        break;
      case '1':
        console_output_byte(FORM_FEED);
        break;
      case '-':
        console_output_byte(CR);
        console_output_byte(LF);
        console_output_byte(CR);
        console_output_byte(LF);
        break;
      default:  // blank, "+" and anything else write nothing
        break;
    }
    return;
  }
  console_output_byte(byte);
}

void end_record() {
  produce(CR);
  produce(LF);
}

char to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void render_value(char descriptor, const RecordValue& value, int width, int decimals) {
  char field[MAX_FIELD];
  if (width <= 0) return;
  if (width > MAX_FIELD) width = MAX_FIELD;
  const auto w = static_cast<int16_t>(width);
  const auto d = static_cast<int16_t>(decimals);
  const float real =
      value.kind == RecordValue::REAL ? value.real : static_cast<float>(value.integer);
  if (descriptor == 'F') {
    render_f(real, w, d, field);
  } else if (descriptor == 'E') {
    render_e(real, w, d, field);
  } else if (value.kind == RecordValue::INTEGER) {
    render_i(value.integer, w, field);
  } else {
    fill_field(field, 0, width, '*');  // a real handed to I: no honest digits to show
  }
  produce_text(field, width);
}

}  // namespace

float power_of_ten(int16_t n) {
  int remaining = n < 0 ? -static_cast<int>(n) : static_cast<int>(n);
  float power = 1.0f;
  float square = 10.0f;
  while (remaining > 0) {
    if (remaining & 1) power = power * square;
    remaining >>= 1;
    if (remaining > 0) square = square * square;
  }
  return n < 0 ? 1.0f / power : power;
}

void reset_record_writer() {
  record_start = true;
  slash_pending = false;
}

void render_f(float x, int16_t width, int16_t decimals, char* out) {
  const int w = width;
  if (w <= 0 || out == nullptr) return;
  if (render_not_finite(x, w, out)) return;
  const int d = decimals < 0 ? 0 : decimals;
  const int s = is_negative(x) ? 1 : 0;
  const float m = x < 0.0f ? -x : x;

  if (d == 0 && m < 0.5f) {
    if (w < 2) {
      fill_field(out, 0, w, '*');
      return;
    }
    fill_field(out, 0, w - 2, ' ');
    out[w - 2] = '0';
    out[w - 1] = '.';
    return;
  }

  float mantissa = 0.0f;
  int e = 0;
  normalize(m, mantissa, e);
  uint8_t digit[MAX_DIGITS];
  const int produced = extract_digits(mantissa, e, d + e, digit);

  const int k = e > 0 ? e : 0;
  int pos = lay_out_lead(out, w, w - 1 - s - d - k, s);
  if (pos < 0) return;
  for (int i = 0; i < k; ++i) out[pos++] = digit_char(digit, produced, i);
  out[pos++] = '.';
  int remaining = d;
  for (int place = e; place < 0 && remaining > 0; ++place, --remaining) out[pos++] = '0';
  for (int i = k; remaining > 0; ++i, --remaining) out[pos++] = digit_char(digit, produced, i);
}

void render_e(float x, int16_t width, int16_t decimals, char* out) {
  const int w = width;
  if (w <= 0 || out == nullptr) return;
  if (render_not_finite(x, w, out)) return;
  const int d = decimals < 0 ? 0 : decimals;
  const int s = is_negative(x) ? 1 : 0;
  const float m = x < 0.0f ? -x : x;

  float mantissa = 0.0f;
  int e = 0;
  normalize(m, mantissa, e);
  uint8_t digit[MAX_DIGITS];
  const int produced = extract_digits(mantissa, e, d, digit);

  int pos = lay_out_lead(out, w, (w - 5) - 1 - s - d, s);
  if (pos < 0) return;
  out[pos++] = '.';
  for (int i = 0; i < d; ++i) out[pos++] = digit_char(digit, produced, i);
  out[pos++] = 'E';
  // |e| stays below 50 for any float, so the exponent always fits its four columns.
  render_i(static_cast<int16_t>(e), 4, out + pos);
}

void render_i(int16_t value, int16_t width, char* out) {
  const int w = width;
  if (w <= 0 || out == nullptr) return;
  const int s = value < 0 ? 1 : 0;
  int magnitude = value < 0 ? -static_cast<int>(value) : static_cast<int>(value);
  char reversed[6];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  const int b = w - s - count;
  if (b < 0) {
    fill_field(out, 0, w, '*');
    return;
  }
  fill_field(out, 0, b, ' ');
  int pos = b;
  if (s) out[pos++] = '-';
  while (count > 0) out[pos++] = reversed[--count];
}

void WRITE_RECORD(const char* format, std::initializer_list<RecordValue> values) {
  record_start = true;
  slash_pending = false;
  const RecordValue* next = values.begin();
  const RecordValue* const last = values.end();
  bool format_ended = false;
  int depth = 0;  // inner parentheses are walked through as plain grouping

  const char* p = format == nullptr ? "" : format;
  if (*p == '(') ++p;
  while (*p != '\0' && !format_ended) {
    const char c = *p;
    if (c == ' ' || c == ',') {
      ++p;
      continue;
    }
    if (c == '\'') {
      ++p;
      while (*p != '\0') {
        if (*p == '\'') {
          if (p[1] == '\'') {
            produce('\'');
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        produce(static_cast<uint8_t>(*p));
        ++p;
      }
      continue;
    }
    if (c == '/') {
      end_record();
      slash_pending = true;
      ++p;
      continue;
    }
    if (c == ')') {
      ++p;
      if (depth > 0) {
        --depth;
        continue;
      }
      end_record();
      record_start = true;
      format_ended = true;
      continue;
    }
    if (c == '$') {
      record_start = true;
      format_ended = true;
      continue;
    }
    if (c == '(') {
      ++depth;
      ++p;
      continue;
    }

    const int count = parse_format_count(p);
    const char item = to_upper(*p);
    if (item == 'X') {
      ++p;
      for (int i = 0, n = count < 0 ? 1 : count; i < n; ++i) produce(' ');
    } else if (item == 'H') {
      ++p;
      for (int i = 0; i < count && *p != '\0'; ++i, ++p) produce(static_cast<uint8_t>(*p));
    } else if (item == 'F' || item == 'E' || item == 'I') {
      ++p;
      int width = parse_format_count(p);
      int decimals = 0;
      if (*p == '.') {
        ++p;
        decimals = parse_format_count(p);
        if (decimals < 0) decimals = 0;
      }
      if (width < 0) width = 0;
      for (int r = 0, n = count < 1 ? 1 : count; r < n; ++r) {
        if (next == last) goto statement_end;  // no value left: the statement ends here
        render_value(item, *next, width, decimals);
        ++next;
      }
    } else if (*p != '\0') {
      ++p;  // not an item of this writer: skipped
    }
  }

statement_end:
  if (!format_ended && !record_start) {
    console_output_byte(CR);
    console_output_byte(LF);
  }
}

}  // namespace zamborix
