#include "console/f_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace zamborix {
namespace {

using namespace std::string_literals;

struct FCase {
  std::string text;
  int16_t code;
  float value;
};

void expect_f_cases(const std::vector<FCase>& cases, int16_t width, int16_t decimals) {
  for (const FCase& c : cases) {
    float value = -12345.0f;
    const int16_t code = convert_f_input(reinterpret_cast<const uint8_t*>(c.text.data()),
                                         static_cast<int16_t>(c.text.size()), width, decimals, value);
    EXPECT_EQ(code, c.code) << "'" << c.text << "'";
    if (c.code == 0) {
      EXPECT_FLOAT_EQ(value, c.value) << "'" << c.text << "'";
    } else {
      EXPECT_EQ(value, -12345.0f) << "an error leaves the value: '" << c.text << "'";
    }
  }
}

TEST(ConvertFInput, TenSixTable) {
  expect_f_cases(
      {
          {"12.5", 0, 12.5f},
          {"125", 0, 1250.0f},  // the blanks behind are zeros with six implied decimals
          {"1 2.", 0, 102.0f},
          {"-5.", 0, -5.0f},
          {".5", 0, 0.5f},
          {"", 0, 0.0f},
          {"          ", 0, 0.0f},
          {"-", 0, 0.0f},
          {"+", 0, 0.0f},
          {"1.5-", 0, 1.5f},  // an exponent of blanks only is 0
          {"1.5-2", 211, 0.0f},
          {"1-2.", 210, 0.0f},
          {"1-50.", 210, 0.0f},
          {"1.2345678-", 212, 0.0f},  // a sign as the tenth byte
          {"123456789E", 212, 0.0f},
          {"0000000150", 0, 0.00015f},
          {"  150.", 0, 150.0f},
          {"00150.", 0, 150.0f},
          {"1600.", 0, 1600.0f},
          {"-150.", 0, -150.0f},
          {"+28.3", 0, 28.3f},
          {"0.000001", 0, 0.000001f},
          {"1.5.0", 210, 0.0f},
          {"1,600", 210, 0.0f},
          {"150m", 210, 0.0f},
          {"    1.5E+1", 0, 15.0f},
          {"   1.5E-01", 0, 0.15f},
          {"     1.5-1", 0, 0.15f},  // a "-" that starts the exponent negates it
          {"     1.5+1", 0, 15.0f},
          {"    1.5D 2", 0, 150.0f},
          {"    1.5e-2", 0, 0.015f},
          {"   1.5E--2", 0, 0.015f},   // started by "E": the "-" inside makes it negative
          {"  1.5E--2", 0, 1.5e-20f},  // the blank that continues the record makes it 20
          {"    1.5--2", 0, 150.0f},   // started by "-": negative, then negated once more
          {"   1.5--2", 0, 1.5e20f},
          {"1E5x", 210, 0.0f},
          {"1E5.", 210, 0.0f},
          {"-\t5.", 0, -5.0f},  // a tab right after the sign is passed over
          {"\t5.", 210, 0.0f},
          {"5\t", 210, 0.0f},
          {"--5", 211, 0.0f},
          {"x", 210, 0.0f},
          {"\x1a", 210, 0.0f},  // Ctrl-Z is an ordinary byte in an internal record
      },
      10, 6);
}

TEST(ConvertFInput, RecordBytesAndOtherFields) {
  // NUL is passed over, CR ends the record, a leading LF or form feed is
  // skipped and one elsewhere ends the record.
  expect_f_cases({{"1\0" "2."s, 0, 12.0f}, {"12\r99", 0, 1200.0f}, {"\n\f12.", 0, 12.0f},
                  {"12\n99", 0, 1200.0f}, {"\r99", 0, 0.0f}},
                 10, 6);
  // The digit buffer holds 17 digits; leading zeros are never stored.
  expect_f_cases({{"12345678901234567", 0, 12345678901234567.0f}}, 17, 0);
  expect_f_cases({{"123456789012345678", 211, 0.0f},
                  {".00000000000000001", 0, 1e-17f},
                  {"000000000000000001", 0, 1.0f}},
                 18, 0);
  expect_f_cases({{".000000000000000001", 211, 0.0f}}, 19, 0);
  // A field wider than its text reads blanks, stored as zeros after a digit.
  expect_f_cases({{"1.", 0, 1.0f}, {"1", 211, 0.0f}, {"  ", 0, 0.0f}}, 18, 0);
  expect_f_cases({{"7", 0, 7.0f}, {"75", 0, 7.0f}, {"-", 0, 0.0f}}, 1, 0);
  expect_f_cases({{"12345", 0, 0.0f}}, 0, 0);
}

TEST(ConvertFInput, NeverReadsBeyondTheLength) {
  const char bytes[] = "1.5xxxxxxxxxxxxx";
  float value = 0.0f;
  EXPECT_EQ(convert_f_input(reinterpret_cast<const uint8_t*>(bytes), 3, 10, 6, value), 0);
  EXPECT_EQ(value, 1.5f);
  EXPECT_EQ(convert_f_input(nullptr, 5, 10, 6, value), 0);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(convert_f_input(reinterpret_cast<const uint8_t*>(bytes), -4, 10, 6, value), 0);
}

TEST(ConvertFInput, ExponentLimits) {
  struct Case { const char* text; int16_t code; };
  const Case cases[] = {{" 1.0E32767", 0}, {" 1.0E32768", 211}, {" 9.9E32767", 0}, {" 1.0E-3276", 0},
                        {" 1.0-32767", 0}, {"    99E999", 0},   {"   1E-999", 0},
                        // Longer sources are read whole, as the internal read does: many
                        // digits summed in float round beyond 1e38 unless the result is bounded.
                        {"999999999999918++++01000", 0}, {"9999999994990.++++++5499", 0}};
  for (const Case& c : cases) {
    float value = 0.0f;
    const auto length = static_cast<int16_t>(std::strlen(c.text));
    const int16_t code = convert_f_input(reinterpret_cast<const uint8_t*>(c.text), length,
                                         std::max<int16_t>(length, 10), 6, value);
    EXPECT_EQ(code, c.code) << c.text;
    if (code == 0) {
      // Limited to 1e-38 .. 1e38: never infinite, never flushed to zero.
      EXPECT_LE(value, 1e38f) << c.text;
      EXPECT_GE(value, 0.99e-38f) << c.text;
    }
  }
}

}  // namespace
}  // namespace zamborix
