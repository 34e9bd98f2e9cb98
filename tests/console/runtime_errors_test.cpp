#include "console/runtime_errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console/math_functions.h"
#include "console/record_output.h"
#include "console/scripted_device.h"
#include "console/text_screen.h"

namespace zamborix {
namespace {

std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

const std::string RUNTIME_HEADER = "**** RUNTIME ERROR DETECTED, INFORMATION FOLLOWS.    ****";
const std::string RUNTIME_FOOTER = "**** END RUNTIME ERROR INFORMATION.                  ****";

int16_t reported_code = 0;
int16_t UNIT = 0;

void raise_io_error() {
  WRITE_RECORD("(1X,'text above the report'$");
  fatal_io_error(reported_code, UNIT, "ENTER_NUMBER, converting the typed entry to a number");
}

TEST(FatalReport, LayoutOfAnIoError) {
  struct Case { int16_t code; int16_t unit; const char* message; };
  const Case cases[] = {
      {205, UNIT_CONSOLE, ">>>ENDFILE ON UNIT"},
      {210, UNIT_INTERNAL, ">>>INVALID CHAR IN NUMBER"},
      {211, UNIT_INTERNAL, ">>>PRECISION LOST ON INPUT"},
      {212, UNIT_INTERNAL, ">>>ILLEGAL WIDTH FIELD IN FORMAT"},
      {42, UNIT_CONSOLE, ">>>#42 ILLEGAL FORMAT"},
      {300, UNIT_CONSOLE, ">>>#300 IO ERROR"},
  };
  for (const Case& c : cases) {
    reported_code = c.code;
    UNIT = c.unit;
    ScriptedDevice device("");
    EXPECT_EQ(run_scripted(device, raise_io_error), EXIT_FATAL_ERROR);
    ASSERT_EQ(device.screens().size(), 1u);  // the screen at program end
    const std::vector<std::string>& rows = device.screens()[0];
    EXPECT_EQ(rows[0], padded("text above the report"));  // the report starts on a new line
    EXPECT_EQ(rows[1], padded(RUNTIME_HEADER));
    EXPECT_EQ(rows[2], padded(c.message));
    EXPECT_EQ(rows[3], padded(">>>in ENTER_NUMBER, converting the typed entry to a number"));
    EXPECT_EQ(rows[4], padded(">>>last IO unit to be used: " + std::to_string(c.unit)));
    EXPECT_EQ(rows[5], padded(RUNTIME_FOOTER));
    EXPECT_EQ(text_screen().cursor_column, 0);
    EXPECT_EQ(text_screen().cursor_row, 6);
  }
}

// Each math function outside its domain ends the program with its code and
// no unit line.
float (*math_call)() = nullptr;
void run_math_call() { math_call(); }

TEST(FatalReport, MathFunctionErrors) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  static float argument = 0.0f;
  struct Case { float (*call)(); float x; const char* message; };
  const Case cases[] = {
      {[] { return common_log(argument, "TVFMFS, the dBk of the ERP"); }, 0.0f, ">>>#106 MATH FUNC ERROR"},
      {[] { return common_log(argument, "TVFMFS, the dBk of the ERP"); }, -1.0f, ">>>#106 MATH FUNC ERROR"},
      {[] { return common_log(argument, "TVFMFS, the dBk of the ERP"); }, nan, ">>>#106 MATH FUNC ERROR"},
      {[] { return square_root(argument, "TVFMFS, the dBk of the ERP"); }, -1e-30f, ">>>#107 MATH FUNC ERROR"},
      {[] { return real_power(argument, 0.5f, "TVFMFS, the dBk of the ERP"); }, -2.0f, ">>>#105 MATH FUNC ERROR"},
      {[] { return real_power(argument, 39.0f, "TVFMFS, the dBk of the ERP"); }, 10.0f, ">>>#102 MATH FUNC ERROR"},
      {[] { return real_power(argument, 1e30f, "TVFMFS, the dBk of the ERP"); }, 1e30f, ">>>#102 MATH FUNC ERROR"},
      {[] { return real_power(argument, std::numeric_limits<float>::quiet_NaN(), "TVFMFS, the dBk of the ERP"); },
       2.0f, ">>>#102 MATH FUNC ERROR"},
  };
  for (const Case& c : cases) {
    argument = c.x;
    math_call = c.call;
    ScriptedDevice device("");
    EXPECT_EQ(run_scripted(device, run_math_call), EXIT_FATAL_ERROR) << c.message << " " << c.x;
    const std::vector<std::string>& rows = device.screens().at(0);
    EXPECT_EQ(rows[1], padded(RUNTIME_HEADER));
    EXPECT_EQ(rows[2], padded(c.message)) << c.x;
    EXPECT_EQ(rows[3], padded(">>>in TVFMFS, the dBk of the ERP"));
    EXPECT_EQ(rows[4], padded(RUNTIME_FOOTER));
  }
}

TEST(MathFunctions, ResultsInsideTheirDomains) {
  EXPECT_EQ(common_log(1000.0f, "test"), 3.0f);
  EXPECT_EQ(common_log(1.0f, "test"), 0.0f);
  EXPECT_EQ(square_root(0.0f, "test"), 0.0f);
  EXPECT_EQ(square_root(2.25f, "test"), 1.5f);
  EXPECT_EQ(real_power(0.0f, -1.0f, "test"), 0.0f);  // 0 whatever the exponent
  EXPECT_EQ(real_power(0.0f, 0.0f, "test"), 0.0f);
  EXPECT_EQ(real_power(-0.0f, 2.0f, "test"), 0.0f);
  EXPECT_EQ(real_power(5.0f, 0.0f, "test"), 1.0f);
  EXPECT_FLOAT_EQ(real_power(10.0f, 2.0f, "test"), 100.0f);
  EXPECT_FLOAT_EQ(real_power(10.0f, -3.0f, "test"), 0.001f);
  EXPECT_NEAR(real_power(10.0f, 38.0f, "test"), 1e38f, 1e33f);  // still inside the float range
  EXPECT_EQ(real_power(10.0f, -50.0f, "test"), 0.0f);  // underflow is no error
  EXPECT_EQ(absolute_value(-2.5f), 2.5f);
  EXPECT_FALSE(std::signbit(absolute_value(-0.0f)));
}

void arithmetic_then_go_on() {
  SET_CURSOR(0, 20);
  arithmetic_error("floating overflow.", "FIND_ERP, stepping the ERP");
  WRITE_RECORD("(1X,'still running')");
}

TEST(ArithmeticReport, ReportsAndExecutionGoesOn) {
  ScriptedDevice device("");
  EXPECT_EQ(run_scripted(device, arithmetic_then_go_on), -1);
  // From (0,20) the report's last line end and the record after it scroll
  // the screen up by two rows.
  EXPECT_EQ(screen_row_text(19), padded("**** ARITHMETIC ERROR DETECTED, INFORMATION FOLLOWS. ****"));
  EXPECT_EQ(screen_row_text(20), padded(">>>floating overflow."));
  EXPECT_EQ(screen_row_text(21), padded(">>>in FIND_ERP, stepping the ERP"));
  EXPECT_EQ(screen_row_text(22), padded("**** END ARITHMETIC ERROR INFORMATION.               ****"));
  EXPECT_EQ(screen_row_text(23), padded("still running"));
}

// ---- the scripted keyboard itself ---------------------------------------

void write_and_return() { WRITE_RECORD("(1X,'hello')"); }
void end_with_status_seven() { end_program(7); }

TEST(ScriptedDeviceTest, KeysThenEndOfInputForEver) {
  ScriptedDevice device("a\xFF");
  EXPECT_EQ(device.keys_left(), 2u);
  EXPECT_EQ(device.read_key(), 'a');
  EXPECT_EQ(device.read_key(), 255);  // bytes, never negative
  for (int i = 0; i < 3; ++i) EXPECT_EQ(device.read_key(), KEY_END_OF_INPUT);
  EXPECT_EQ(device.keys_left(), 0u);
}

TEST(ScriptedDeviceTest, RunScriptedStartsFreshAndReturnsTheStatus) {
  SET_CURSOR(40, 12);
  PUT_CHAR_ATTR(64, 'x');
  ScriptedDevice returns("");
  EXPECT_EQ(run_scripted(returns, write_and_return), -1);
  EXPECT_EQ(screen_row_text(0), padded("hello"));
  EXPECT_EQ(screen_row_text(12), padded(""));
  EXPECT_EQ(text_screen().cell[12][40].attribute, 7);
  EXPECT_TRUE(returns.screens().empty());

  ScriptedDevice ends("");
  EXPECT_EQ(run_scripted(ends, end_with_status_seven), 7);
  ASSERT_EQ(ends.screens().size(), 1u);
  EXPECT_EQ(ends.screens()[0].size(), 25u);
  EXPECT_EQ(ends.screens()[0][0], padded(""));  // reset again before the run
  EXPECT_EQ(screen_row_text(25), "");
  EXPECT_EQ(screen_row_text(-1), "");
}

}  // namespace
}  // namespace zamborix
