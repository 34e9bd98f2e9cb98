/*
 * Reads whole texts into finite numbers with std::from_chars and writes numbers back as decimal
 * text. A reader gives nothing rather than part of a value, so callers need to test only the
 * optional. For erp_rounded, exact_decimal first expands the float to its full decimal value and
 * round_decimal then rounds that text digit by digit. No function here keeps state.
 */
#include "study/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "console/record_output.h"

namespace zamborix {

std::optional<float> parse_real(std::string_view text) {
  float value = 0.0f;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  // Three ways to fail: no number at all or one out of range (error), text left over as in "12kW"
  // (end), and "inf" or "nan", which from_chars accepts and isfinite turns away.
  if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> parse_finite_double(std::string_view text) {
  double value = 0.0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int32_t> parse_whole(std::string_view text) {
  int32_t value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // Text such as "12.5" stops at the point, leaving end short of last, so it is refused rather
  // than cut to 12.
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

std::string shortest_real(float x) {
  if (!std::isfinite(x)) return NO_NUMBER_TEXT;
  // The longest fixed-point text of a float is that of the largest one:
  // 39 digits and a sign; the smallest subnormal needs "0." and 45 places.
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed);
  if (error != std::errc()) return "?";
  return std::string(text, end);
}

std::string erp_printed(float erp_kw) {
  if (!std::isfinite(erp_kw)) return NO_NUMBER_TEXT;
  constexpr int16_t WIDTH = 8;
  char field[WIDTH];
  render_f(erp_kw, WIDTH, 3, field);
  std::string_view digits(field, WIDTH);
  // An all-blank field makes find_first_not_of return npos; the min keeps remove_prefix within the
  // view.
  digits.remove_prefix(std::min(digits.find_first_not_of(' '), digits.size()));
  std::string printed(digits);
  if (printed.starts_with('.')) printed.insert(0, "0");
  if (printed.starts_with("-.")) printed.insert(1, "0");
  return printed;
}

namespace {

// The exact decimal value of a float: at most 39 digits before the point
// and 149 behind it.
std::string exact_decimal(float x) {
  char text[200];
  // With 160 places, more than a float can need, nothing is rounded here. Rounding twice could
  // turn a value just under a half into a half.
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 160);
  if (error != std::errc()) return "?";
  return std::string(text, end);
}

// `exact` rounded to `decimals` places, an exact half away from zero.
std::string round_decimal(const std::string& exact, int decimals) {
  const bool negative = exact.starts_with('-');
  const std::string unsigned_text = negative ? exact.substr(1) : exact;
  const size_t point = unsigned_text.find('.');
  std::string whole = unsigned_text.substr(0, point);
  std::string places = point == std::string::npos ? "" : unsigned_text.substr(point + 1);
  // Padded to one place more than is kept, so the digit that decides the rounding exists even for
  // a text without a point.
  places.resize(std::max(places.size(), static_cast<size_t>(decimals) + 1), '0');
  // One digit is enough: 5 or more is at least a half whatever follows it.
  const bool round_up = places[static_cast<size_t>(decimals)] >= '5';
  std::string digits = whole + places.substr(0, static_cast<size_t>(decimals));
  // The carry runs over the digits with the point taken out. For 9.996 at two decimals, "999"
  // becomes "000", then "1000"; the last two digits are the decimals, giving "10.00".
  if (round_up) {
    size_t i = digits.size();
    for (;;) {
      if (i == 0) {
        digits.insert(0, "1");
        break;
      }
      --i;
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
    }
  }
  const size_t whole_digits = digits.size() - static_cast<size_t>(decimals);
  std::string rounded = digits.substr(0, whole_digits);
  if (decimals > 0) rounded += "." + digits.substr(whole_digits);
  // The sign goes back only if a digit other than zero is left: -0.0004 at three decimals gives
  // "0.000".
  if (negative && rounded.find_first_not_of("0.") != std::string::npos) rounded.insert(0, "-");
  return rounded;
}

}  // namespace

std::string erp_rounded(float erp_kw) {
  if (!std::isfinite(erp_kw)) return NO_NUMBER_TEXT;
  const float magnitude = std::fabs(erp_kw);
  const int decimals = magnitude >= 100.0f ? 0 : magnitude >= 10.0f ? 1 : magnitude >= 1.0f ? 2 : 3;
  return round_decimal(exact_decimal(erp_kw), decimals);
}

std::string metres_text(double m) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", m);
  return std::string_view(text) == "-0.0" ? "0.0" : text;
}

}  // namespace zamborix
