#include "console/record_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "tests/support/scripted_device.h"

namespace zamborix {
namespace {

using namespace std::string_literals;

std::string value_of(const CharVar& v) {
  return std::string(reinterpret_cast<const char*>(v.text), static_cast<size_t>(TEXT_LENGTH(v)));
}

CharVar with_text(int16_t capacity, const char* text) {
  CharVar v = make_charvar(capacity);
  set_text(v, text);
  return v;
}

// ---- character variables ------------------------------------------------

TEST(CharVarTest, MakeSetAndRead) {
  CharVar v = make_charvar(12);
  EXPECT_EQ(v.capacity, 12);
  EXPECT_EQ(TEXT_LENGTH(v), 0);
  EXPECT_EQ(v.text[0], ' ');
  set_text(v, "1600 metres high");
  EXPECT_EQ(value_of(v), "1600 metres ");  // cut at the capacity
  EXPECT_EQ(CHAR_AT(v, 1), '1');
  EXPECT_EQ(CHAR_AT(v, 12), ' ');
  EXPECT_EQ(CHAR_AT(v, 0), 0);
  EXPECT_EQ(CHAR_AT(v, 13), 0);
  EXPECT_EQ(CHAR_AT(v, -1), 0);
  set_text(v, "\xE9");
  EXPECT_EQ(CHAR_AT(v, 1), 0xE9);  // codes 0-255, never negative
  EXPECT_EQ(CHAR_AT(v, 2), 0);     // old bytes behind the length are not its value
  EXPECT_EQ(make_charvar(0).capacity, 1);
  EXPECT_EQ(make_charvar(500).capacity, CHARVAR_MAX_CAPACITY);
}

TEST(CharVarTest, SetCharAt) {
  struct Case { int16_t capacity; const char* before; int16_t i; char c; const char* after; };
  const Case cases[] = {
      {12, "150", 0, '.', "150"},          // position 0 does nothing
      {12, "150", -3, '.', "150"},
      {12, "150", 2, '.', "1.0"},          // replace
      {12, "150", 4, '.', "150."},         // append
      {12, "150", 6, '.', "150  ."},       // blanks first
      {12, "", 1, '7', "7"},
      {4, "1234", 5, '.', "1234"},         // full: nothing appended
      {5, "123", 7, '.', "123  "},         // the blanks fill it, the character is dropped
      {11, "0000000150", 11, '.', "0000000150."},
  };
  for (const Case& c : cases) {
    CharVar v = with_text(c.capacity, c.before);
    SET_CHAR_AT(v, c.i, static_cast<uint8_t>(c.c));
    EXPECT_EQ(value_of(v), c.after) << c.before << " at " << c.i;
  }
}

TEST(CharVarTest, EqualityComparesLengthsFirst) {
  CharVar key = make_charvar(1);
  CharVar other = make_charvar(12);
  EXPECT_TRUE(charvar_equal(key, other));  // two empty values
  EXPECT_TRUE(charvar_equals_text(key, ""));
  EXPECT_FALSE(charvar_equals_text(key, " "));
  set_text(key, "q");
  set_text(other, "q");
  EXPECT_TRUE(charvar_equal(key, other));
  EXPECT_TRUE(charvar_equals_text(key, "q"));
  EXPECT_FALSE(charvar_equals_text(key, "Q"));
  EXPECT_FALSE(charvar_equals_text(key, "qq"));
  set_text(other, "q ");
  EXPECT_FALSE(charvar_equal(key, other));
  key.length = 0;  // an empty key keeps its old character but equals no key
  EXPECT_EQ(key.text[0], 'q');
  EXPECT_FALSE(charvar_equals_text(key, "q"));
}

// ---- F input conversion -------------------------------------------------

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

// ---- console line input and READ_RECORD ---------------------------------

// The program under the scripted keyboard: reads LINES lines with FORMAT
// into TARGET from a cursor at (start_column, start_row), keeping each value.
const char* FORMAT = "(1A1)";
int16_t start_column = 0;
int16_t start_row = 0;
int line_count = 1;
CharVar target;
std::vector<std::string> read_values;
int16_t cursor_column_after_first = -1;
int16_t cursor_row_after_first = -1;

void read_lines() {
  SET_CURSOR(start_column, start_row);
  for (int i = 0; i < line_count; ++i) {
    READ_RECORD(FORMAT, target, "the test program, reading a line");
    if (i == 0) {
      cursor_column_after_first = text_screen().cursor_column;
      cursor_row_after_first = text_screen().cursor_row;
    }
    read_values.push_back(value_of(target));
  }
}

class ReadRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FORMAT = "(1A1)";
    start_column = 0;
    start_row = 0;
    line_count = 1;
    target = make_charvar(1);
    read_values.clear();
  }
  // Runs the reader over `keys`; returns the exit status (-1: returned normally).
  int run_keys(const std::string& keys) {
    ScriptedDevice device(keys);
    const int status = run_scripted(device, read_lines);
    presented = device.screens().size();
    return status;
  }
  static std::string row_text(int16_t row) { return screen_row_text(row); }
  size_t presented = 0;
};

TEST_F(ReadRecordTest, OneKeyLines) {
  struct Case { std::string keys; std::string value; };
  const std::vector<Case> cases = {
      {"q\r", "q"},       {"quit\r", "q"},  {"Q\n", "Q"},       {" \r", " "},
      {"\0q\r"s, "q"},    {"ab\bc\r", "a"}, {"\bx\r", "x"},     {"x\b\r", ""},
      {"\fq\r", "q"},     // a form feed at the start of a record is skipped
      {"\x01\r", "\x01"}, {"\xE9\r", "\xE9"},
  };
  for (const Case& c : cases) {
    target = make_charvar(1);
    read_values.clear();
    EXPECT_EQ(run_keys(c.keys), -1);
    ASSERT_EQ(read_values.size(), 1u);
    EXPECT_EQ(read_values[0], c.value) << c.keys;
  }
}

TEST_F(ReadRecordTest, EmptyLineKeepsTheOldCharacter) {
  set_text(target, "7");
  EXPECT_EQ(run_keys("\r"), -1);
  EXPECT_EQ(TEXT_LENGTH(target), 0);
  EXPECT_EQ(target.text[0], '7');
}

TEST_F(ReadRecordTest, TenCharacterField) {
  FORMAT = "(1A10)";
  struct Case { std::string keys; std::string value; };
  const std::vector<Case> cases = {
      {"123456789012\r", "1234567890"}, {"1 2\r", "1 2"}, {"  150\r", "  150"},
      {"\r", ""},                       {"15\f0\r", "15"},  // a form feed inside ends the record
  };
  for (const Case& c : cases) {
    target = make_charvar(12);
    read_values.clear();
    EXPECT_EQ(run_keys(c.keys), -1);
    EXPECT_EQ(read_values.at(0), c.value) << c.keys;
  }
  target = make_charvar(3);  // a narrower variable keeps what fits
  read_values.clear();
  run_keys("123456\r");
  EXPECT_EQ(read_values.at(0), "123");
}

TEST_F(ReadRecordTest, EveryStatementStartsOnAFreshLine) {
  line_count = 3;
  FORMAT = "(1A10)";
  target = make_charvar(12);
  EXPECT_EQ(run_keys("123456789012345\r12\f34\rabc\r"), -1);
  EXPECT_EQ(read_values, (std::vector<std::string>{"1234567890", "12", "abc"}));
  EXPECT_EQ(presented, 3u);  // one present() per line
}

TEST_F(ReadRecordTest, EchoAndCursor) {
  start_column = 43;
  start_row = 23;
  EXPECT_EQ(run_keys("h\r"), -1);
  EXPECT_EQ(row_text(23).substr(42, 3), " h ");
  EXPECT_EQ(cursor_column_after_first, 0);
  EXPECT_EQ(cursor_row_after_first, 24);
  EXPECT_EQ(row_text(0), std::string(80, ' '));  // nothing scrolled
  start_row = 24;  // on the last row the LF scrolls the screen
  EXPECT_EQ(run_keys("h\r"), -1);
  EXPECT_EQ(row_text(23).substr(43, 1), "h");
  EXPECT_EQ(cursor_row_after_first, 24);
}

TEST_F(ReadRecordTest, BackspaceBlanksTheEcho) {
  start_column = 10;
  start_row = 5;
  FORMAT = "(1A10)";
  target = make_charvar(12);
  EXPECT_EQ(run_keys("\b\x7f" "abc\b\x7f" "d\r"), -1);
  EXPECT_EQ(read_values.at(0), "ad");
  EXPECT_EQ(row_text(5).substr(9, 5), " ad  ");
}

TEST_F(ReadRecordTest, ControlBytesEchoAsGlyphs) {
  start_column = 2;
  FORMAT = "(1A10)";
  target = make_charvar(12);
  EXPECT_EQ(run_keys("a\x07\x1b\t\x01\xB0z\r"), -1);
  EXPECT_EQ(read_values.at(0), "a\x07\x1b\t\x01\xB0z");
  EXPECT_EQ(row_text(0).substr(2, 7), "a\x07\x1b\t\x01\xB0z");
  EXPECT_EQ(cursor_row_after_first, 1);
}

TEST_F(ReadRecordTest, LongLinesNeverWrapOrScroll) {
  FORMAT = "(1A126)";
  target = make_charvar(126);
  start_column = 43;
  start_row = 23;
  std::string typed;
  for (int i = 0; i < 130; ++i) typed.push_back(static_cast<char>('A' + i % 26));
  EXPECT_EQ(run_keys(typed + "\r"), -1);
  EXPECT_EQ(read_values.at(0), typed.substr(0, 126));  // the 127th and later are ignored
  EXPECT_EQ(row_text(23).substr(43), typed.substr(0, 37));  // the echo stops at column 79
  EXPECT_EQ(row_text(24), std::string(80, ' '));
  EXPECT_EQ(row_text(0), std::string(80, ' '));
  EXPECT_EQ(cursor_column_after_first, 0);
  EXPECT_EQ(cursor_row_after_first, 24);

  // Backspace over characters that were never echoed leaves the screen; the
  // one on column 79 is blanked where it stood, and the next takes its place.
  const std::string edits = typed.substr(0, 38) + "\b\b" + "Z\r";
  read_values.clear();
  EXPECT_EQ(run_keys(edits), -1);
  EXPECT_EQ(read_values.at(0), typed.substr(0, 36) + "Z");
  EXPECT_EQ(row_text(23).substr(43), typed.substr(0, 36) + "Z");
  read_values.clear();
  EXPECT_EQ(run_keys(typed.substr(0, 37) + "\b\r"), -1);
  EXPECT_EQ(row_text(23).substr(78), std::string(1, typed[35]) + " ");
}

TEST_F(ReadRecordTest, EndOfInputMidLineEndsTheLine) {
  line_count = 2;
  const int status = run_keys("ab");
  EXPECT_EQ(status, 1);  // the second line is empty: end of file
  EXPECT_EQ(read_values, std::vector<std::string>{"a"});
  EXPECT_EQ(row_text(0).substr(0, 3), "ab ");
  EXPECT_EQ(row_text(3), "**** RUNTIME ERROR DETECTED, INFORMATION FOLLOWS.    ****" + std::string(23, ' '));
  EXPECT_EQ(row_text(4).substr(0, 18), ">>>ENDFILE ON UNIT");
}

TEST_F(ReadRecordTest, CtrlZEndsTheProgram) {
  // Reached by the transfer, by the discard of the rest of the line, and
  // standing in for the end of input on an empty line.
  for (const std::string keys : {"\x1a\r", "q\x1a\r", "", "q\x1a"}) {
    read_values.clear();
    EXPECT_EQ(run_keys(keys), 1) << keys;
    EXPECT_TRUE(read_values.empty());
    EXPECT_EQ(row_text(3).substr(0, 18), ">>>ENDFILE ON UNIT") << keys;
    EXPECT_EQ(row_text(4).substr(0, 38), ">>>in the test program, reading a line") << keys;
    EXPECT_EQ(row_text(5).substr(0, 29), ">>>last IO unit to be used: 1") << keys;
  }
}

// ---- internal read ------------------------------------------------------

CharVar source;
float converted = 0.0f;

void convert_source() { READ_TEXT(source, "(F10.6)", converted, "ENTER_NUMBER, converting the typed entry to a number"); }

TEST(ReadText, ConvertsTheFieldAndTheAppendedPoint) {
  struct Case { const char* text; float value; };
  const Case cases[] = {{"150.", 150.0f}, {"0000000150.", 150.0f}, {"1600.", 1600.0f}, {"", 0.0f},
                        {"00150.", 150.0f}, {"28.3", 28.3f}};
  for (const Case& c : cases) {
    source = with_text(12, c.text);
    converted = -1.0f;
    ScriptedDevice device("");
    EXPECT_EQ(run_scripted(device, convert_source), -1) << c.text;
    EXPECT_FLOAT_EQ(converted, c.value) << c.text;
    EXPECT_EQ(value_of(source), c.text);  // the source is not changed
  }
}

TEST(ReadText, ConversionErrorsEndTheProgram) {
  struct Case { const char* text; const char* message; };
  const Case cases[] = {{"1-50.", ">>>INVALID CHAR IN NUMBER"},
                        {"1.5-2", ">>>PRECISION LOST ON INPUT"},
                        {"1.2345678-", ">>>ILLEGAL WIDTH FIELD IN FORMAT"}};
  for (const Case& c : cases) {
    source = with_text(12, c.text);
    converted = -1.0f;
    ScriptedDevice device("");
    EXPECT_EQ(run_scripted(device, convert_source), 1) << c.text;
    EXPECT_EQ(converted, -1.0f);
    EXPECT_EQ(screen_row_text(2).substr(0, std::strlen(c.message)), c.message);
    EXPECT_EQ(screen_row_text(3).substr(0, 58), ">>>in ENTER_NUMBER, converting the typed entry to a number");
    EXPECT_EQ(screen_row_text(4).substr(0, 32), ">>>last IO unit to be used: 100 ");
  }
}

void read_with_bad_format() {
  CharVar key = make_charvar(1);
  READ_RECORD("(I5)", key, "the test program, reading with a wrong format");
}

TEST(ReadRecordFormat, AFormatTheReaderDoesNotTakeIsReported) {
  ScriptedDevice device("1\r");
  EXPECT_EQ(run_scripted(device, read_with_bad_format), 1);
  EXPECT_EQ(screen_row_text(2).substr(0, 20), ">>>#1 ILLEGAL FORMAT");
  EXPECT_EQ(device.keys_left(), 2u);  // reported before any key was read
}

}  // namespace
}  // namespace zamborix
