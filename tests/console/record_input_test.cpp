#include "console/record_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "tests/support/char_var_text.h"
#include "tests/support/scripted_device.h"

namespace zamborix {
namespace {

using namespace std::string_literals;
using test::value_of;
using test::with_text;

// ---- console line input and READ_RECORD ---------------------------------

// The program under the scripted keyboard: reads line_count lines with read_format
// into target from a cursor at (start_column, start_row), keeping each value.
const char* read_format = "(1A1)";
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
    READ_RECORD(read_format, target, "the test program, reading a line");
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
    read_format = "(1A1)";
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
  read_format = "(1A10)";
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
  read_format = "(1A10)";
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
  read_format = "(1A10)";
  target = make_charvar(12);
  EXPECT_EQ(run_keys("\b\x7f" "abc\b\x7f" "d\r"), -1);
  EXPECT_EQ(read_values.at(0), "ad");
  EXPECT_EQ(row_text(5).substr(9, 5), " ad  ");
}

TEST_F(ReadRecordTest, ControlBytesEchoAsGlyphs) {
  start_column = 2;
  read_format = "(1A10)";
  target = make_charvar(12);
  EXPECT_EQ(run_keys("a\x07\x1b\t\x01\xB0z\r"), -1);
  EXPECT_EQ(read_values.at(0), "a\x07\x1b\t\x01\xB0z");
  EXPECT_EQ(row_text(0).substr(2, 7), "a\x07\x1b\t\x01\xB0z");
  EXPECT_EQ(cursor_row_after_first, 1);
}

TEST_F(ReadRecordTest, LongLinesNeverWrapOrScroll) {
  read_format = "(1A126)";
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
