// The F, E and I field renderers over any float bit pattern (NaN,
// infinities, subnormals, huge values), any 16-bit integer, and every width
// and decimal count: the field is always exactly its width, made of
// printable characters, nothing is written outside it, and what it shows
// is the value.
//
// Input: 4 bytes of float bits, 2 bytes of integer, a width byte and a
// decimals byte. Widths run from -1 to 64 (0 or less writes nothing),
// decimals from -1 to width - 1 (a negative count counts as 0).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/record_output.h"

namespace {

constexpr int GUARD = 16;
constexpr int WIDEST = 64;
constexpr char FILL_BYTE = '\x7f';

bool all_of(const char* field, int width, char c) {
  for (int i = 0; i < width; ++i) {
    if (field[i] != c) return false;
  }
  return width > 0;
}

// Reads blanks, an optional "-", digits, "." and exactly `decimals` digits
// covering the whole field; false when the field is not of that form.
bool parse_fixed(const char* field, int width, int decimals, double& value, bool& negative,
                 int& integer_digits) {
  int i = 0;
  while (i < width && field[i] == ' ') ++i;
  negative = i < width && field[i] == '-';
  if (negative) ++i;
  double v = 0.0;
  integer_digits = 0;
  while (i < width && field[i] >= '0' && field[i] <= '9') {
    v = 10.0 * v + (field[i++] - '0');
    ++integer_digits;
  }
  if (i >= width || field[i++] != '.') return false;
  double scale = 1.0;
  for (int k = 0; k < decimals; ++k, ++i) {
    if (i >= width || field[i] < '0' || field[i] > '9') return false;
    scale /= 10.0;
    v += (field[i] - '0') * scale;
  }
  if (i != width) return false;
  value = negative ? -v : v;
  return true;
}

// Float digit extraction is good to about six significant digits; the
// places behind that are whatever the float arithmetic leaves.
bool close_enough(double shown, double x, double half_unit) {
  return std::fabs(shown - x) <= half_unit * 1.0001 + 1e-5 * std::fabs(x) + 1e-300;
}

void check_f(float x, int width, int decimals, const char* field) {
  if (width <= 0) return;
  const int d = decimals < 0 ? 0 : decimals;
  if (std::isnan(x)) {
    if (!all_of(field, width, '?')) std::abort();
    return;
  }
  if (std::isinf(x)) {
    if (!all_of(field, width, x > 0 ? '+' : '-')) std::abort();
    return;
  }
  const double m = std::fabs(static_cast<double>(x));
  if (d == 0 && m < 0.5) {
    // The small-value rule: "0." at the right, no sign; a field of one
    // cannot hold it.
    if (width < 2) {
      if (!all_of(field, width, '*')) std::abort();
      return;
    }
    for (int i = 0; i < width - 2; ++i) {
      if (field[i] != ' ') std::abort();
    }
    if (field[width - 2] != '0' || field[width - 1] != '.') std::abort();
    return;
  }
  const bool negative_value = std::signbit(x) && x != 0.0f;
  if (all_of(field, width, '*')) {
    // Too narrow: the sign, the integer digits, the point and d decimals
    // must really need more than the width (give or take a rounding carry).
    const double needed_integer = std::floor(std::log10(m + 0.5 * std::pow(10.0, -d))) + 1.0;
    const double integer_digits = needed_integer > 0.0 ? needed_integer : 0.0;
    const double needed = (negative_value ? 1 : 0) + integer_digits + 1 + d;
    if (needed + 1.0 < width) std::abort();
    return;
  }
  double shown = 0.0;
  bool negative = false;
  int integer_digits = 0;
  if (!parse_fixed(field, width, d, shown, negative, integer_digits)) std::abort();
  if (negative != negative_value) std::abort();
  // No zero before the point of a value below 1: a leading digit is never 0.
  if (integer_digits > 0 && field[width - d - 1 - integer_digits] == '0') std::abort();
  if (!close_enough(shown, static_cast<double>(x), 0.5 * std::pow(10.0, -d))) std::abort();
}

void check_e(float x, int width, int decimals, const char* field) {
  if (width <= 0) return;
  const int d = decimals < 0 ? 0 : decimals;
  if (std::isnan(x)) {
    if (!all_of(field, width, '?')) std::abort();
    return;
  }
  if (std::isinf(x)) {
    if (!all_of(field, width, x > 0 ? '+' : '-')) std::abort();
    return;
  }
  const bool negative_value = std::signbit(x) && x != 0.0f;
  const int needed = 5 + (negative_value ? 1 : 0) + 1 + d;
  if (needed > width) {
    if (!all_of(field, width, '*')) std::abort();
    return;
  }
  // Mantissa part, "E", then the exponent in four columns.
  double mantissa = 0.0;
  bool negative = false;
  int integer_digits = 0;
  if (!parse_fixed(field, width - 5, d, mantissa, negative, integer_digits)) std::abort();
  if (integer_digits != 0 || negative != negative_value) std::abort();
  if (field[width - 5] != 'E') std::abort();
  int i = width - 4;
  while (i < width && field[i] == ' ') ++i;
  const bool exponent_negative = i < width && field[i] == '-';
  if (exponent_negative) ++i;
  if (i >= width) std::abort();
  if (field[i] == '0' && i != width - 1) std::abort();  // no leading zeros
  int exponent = 0;
  for (; i < width; ++i) {
    if (field[i] < '0' || field[i] > '9') std::abort();
    exponent = 10 * exponent + (field[i] - '0');
  }
  if (exponent_negative) exponent = -exponent;
  if (exponent < -50 || exponent > 50) std::abort();
  if (d == 0 || x == 0.0f) {
    if (x == 0.0f && (mantissa != 0.0 || exponent != 0)) std::abort();
    return;
  }
  // A rounded mantissa in [0.1, 1) times its power of ten is the value.
  if (std::fabs(mantissa) < 0.1) std::abort();
  const double shown = mantissa * std::pow(10.0, exponent);
  if (!close_enough(shown, static_cast<double>(x), 0.5 * std::pow(10.0, exponent - d))) std::abort();
}

void check_i(int16_t value, int width, const char* field) {
  if (width <= 0) return;
  int digits = 0;
  for (int v = value < 0 ? -value : value; digits == 0 || v > 0; v /= 10) ++digits;
  const int needed = digits + (value < 0 ? 1 : 0);
  if (needed > width) {
    if (!all_of(field, width, '*')) std::abort();
    return;
  }
  int i = 0;
  while (field[i] == ' ') ++i;
  if (i != width - needed) std::abort();
  const bool negative = field[i] == '-';
  if (negative) ++i;
  long shown = 0;
  for (; i < width; ++i) {
    if (field[i] < '0' || field[i] > '9') std::abort();
    shown = 10 * shown + (field[i] - '0');
  }
  if ((negative ? -shown : shown) != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zamborix;
  if (size < 8) return 0;
  float x;
  std::memcpy(&x, data, sizeof x);
  int16_t integer;
  std::memcpy(&integer, data + 4, sizeof integer);
  const int width = data[6] % (WIDEST + 2) - 1;
  const int decimals = width > 0 ? data[7] % (width + 1) - 1 : data[7] % 4 - 1;

  char buffer[GUARD + WIDEST + GUARD];
  for (int kind = 0; kind < 3; ++kind) {
    std::memset(buffer, FILL_BYTE, sizeof buffer);
    char* field = buffer + GUARD;
    const auto w = static_cast<int16_t>(width);
    const auto d = static_cast<int16_t>(decimals);
    if (kind == 0) render_f(x, w, d, field);
    if (kind == 1) render_e(x, w, d, field);
    if (kind == 2) render_i(integer, w, field);
    const int written = width > 0 ? width : 0;
    for (int i = 0; i < GUARD; ++i) {
      if (buffer[i] != FILL_BYTE || field[written + i] != FILL_BYTE) std::abort();
    }
    for (int i = 0; i < written; ++i) {
      if (field[i] < 32 || field[i] > 126) std::abort();
    }
    if (kind == 0) check_f(x, width, decimals, field);
    if (kind == 1) check_e(x, width, decimals, field);
    if (kind == 2) check_i(integer, width, field);
  }
  return 0;
}
