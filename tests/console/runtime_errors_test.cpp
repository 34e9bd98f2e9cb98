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

std::string PADDED(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

const std::string RUNTIME_HEADER = "**** RUNTIME ERROR DETECTED, INFORMATION FOLLOWS.    ****";
const std::string RUNTIME_FOOTER = "**** END RUNTIME ERROR INFORMATION.                  ****";

int16_t CODE = 0;
int16_t UNIT = 0;

void RAISE_IO_ERROR() {
  WRITE_RECORD("(1X,'text above the report'$");
  FATAL_IO_ERROR(CODE, UNIT, "ENTER_NUMBER, converting the typed entry to a number");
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
    CODE = c.code;
    UNIT = c.unit;
    ScriptedDevice device("");
    EXPECT_EQ(RUN_SCRIPTED(device, RAISE_IO_ERROR), EXIT_FATAL_ERROR);
    ASSERT_EQ(device.screens().size(), 1u);  // the screen at program end
    const std::vector<std::string>& rows = device.screens()[0];
    EXPECT_EQ(rows[0], PADDED("text above the report"));  // the report starts on a new line
    EXPECT_EQ(rows[1], PADDED(RUNTIME_HEADER));
    EXPECT_EQ(rows[2], PADDED(c.message));
    EXPECT_EQ(rows[3], PADDED(">>>in ENTER_NUMBER, converting the typed entry to a number"));
    EXPECT_EQ(rows[4], PADDED(">>>last IO unit to be used: " + std::to_string(c.unit)));
    EXPECT_EQ(rows[5], PADDED(RUNTIME_FOOTER));
    EXPECT_EQ(SCREEN().cursor_column, 0);
    EXPECT_EQ(SCREEN().cursor_row, 6);
  }
}

// Each math function outside its domain ends the program with its code and
// no unit line.
float (*MATH_CALL)() = nullptr;
void RUN_MATH_CALL() { MATH_CALL(); }

TEST(FatalReport, MathFunctionErrors) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  static float argument = 0.0f;
  struct Case { float (*call)(); float x; const char* message; };
  const Case cases[] = {
      {[] { return COMMON_LOG(argument, "TVFMFS, the dBk of the ERP"); }, 0.0f, ">>>#106 MATH FUNC ERROR"},
      {[] { return COMMON_LOG(argument, "TVFMFS, the dBk of the ERP"); }, -1.0f, ">>>#106 MATH FUNC ERROR"},
      {[] { return COMMON_LOG(argument, "TVFMFS, the dBk of the ERP"); }, nan, ">>>#106 MATH FUNC ERROR"},
      {[] { return SQUARE_ROOT(argument, "TVFMFS, the dBk of the ERP"); }, -1e-30f, ">>>#107 MATH FUNC ERROR"},
      {[] { return REAL_POWER(argument, 0.5f, "TVFMFS, the dBk of the ERP"); }, -2.0f, ">>>#105 MATH FUNC ERROR"},
      {[] { return REAL_POWER(argument, 39.0f, "TVFMFS, the dBk of the ERP"); }, 10.0f, ">>>#102 MATH FUNC ERROR"},
      {[] { return REAL_POWER(argument, 1e30f, "TVFMFS, the dBk of the ERP"); }, 1e30f, ">>>#102 MATH FUNC ERROR"},
      {[] { return REAL_POWER(argument, std::numeric_limits<float>::quiet_NaN(), "TVFMFS, the dBk of the ERP"); },
       2.0f, ">>>#102 MATH FUNC ERROR"},
  };
  for (const Case& c : cases) {
    argument = c.x;
    MATH_CALL = c.call;
    ScriptedDevice device("");
    EXPECT_EQ(RUN_SCRIPTED(device, RUN_MATH_CALL), EXIT_FATAL_ERROR) << c.message << " " << c.x;
    const std::vector<std::string>& rows = device.screens().at(0);
    EXPECT_EQ(rows[1], PADDED(RUNTIME_HEADER));
    EXPECT_EQ(rows[2], PADDED(c.message)) << c.x;
    EXPECT_EQ(rows[3], PADDED(">>>in TVFMFS, the dBk of the ERP"));
    EXPECT_EQ(rows[4], PADDED(RUNTIME_FOOTER));
  }
}

TEST(MathFunctions, ResultsInsideTheirDomains) {
  EXPECT_EQ(COMMON_LOG(1000.0f, "test"), 3.0f);
  EXPECT_EQ(COMMON_LOG(1.0f, "test"), 0.0f);
  EXPECT_EQ(SQUARE_ROOT(0.0f, "test"), 0.0f);
  EXPECT_EQ(SQUARE_ROOT(2.25f, "test"), 1.5f);
  EXPECT_EQ(REAL_POWER(0.0f, -1.0f, "test"), 0.0f);  // 0 whatever the exponent
  EXPECT_EQ(REAL_POWER(0.0f, 0.0f, "test"), 0.0f);
  EXPECT_EQ(REAL_POWER(-0.0f, 2.0f, "test"), 0.0f);
  EXPECT_EQ(REAL_POWER(5.0f, 0.0f, "test"), 1.0f);
  EXPECT_FLOAT_EQ(REAL_POWER(10.0f, 2.0f, "test"), 100.0f);
  EXPECT_FLOAT_EQ(REAL_POWER(10.0f, -3.0f, "test"), 0.001f);
  EXPECT_NEAR(REAL_POWER(10.0f, 38.0f, "test"), 1e38f, 1e33f);  // still inside the float range
  EXPECT_EQ(REAL_POWER(10.0f, -50.0f, "test"), 0.0f);  // underflow is no error
  EXPECT_EQ(ABSOLUTE_VALUE(-2.5f), 2.5f);
  EXPECT_FALSE(std::signbit(ABSOLUTE_VALUE(-0.0f)));
}

void ARITHMETIC_THEN_GO_ON() {
  SET_CURSOR(0, 20);
  ARITHMETIC_ERROR("floating overflow.", "FIND_ERP, stepping the ERP");
  WRITE_RECORD("(1X,'still running')");
}

TEST(ArithmeticReport, ReportsAndExecutionGoesOn) {
  ScriptedDevice device("");
  EXPECT_EQ(RUN_SCRIPTED(device, ARITHMETIC_THEN_GO_ON), -1);
  // From (0,20) the report's last line end and the record after it scroll
  // the screen up by two rows.
  EXPECT_EQ(SCREEN_ROW_TEXT(19), PADDED("**** ARITHMETIC ERROR DETECTED, INFORMATION FOLLOWS. ****"));
  EXPECT_EQ(SCREEN_ROW_TEXT(20), PADDED(">>>floating overflow."));
  EXPECT_EQ(SCREEN_ROW_TEXT(21), PADDED(">>>in FIND_ERP, stepping the ERP"));
  EXPECT_EQ(SCREEN_ROW_TEXT(22), PADDED("**** END ARITHMETIC ERROR INFORMATION.               ****"));
  EXPECT_EQ(SCREEN_ROW_TEXT(23), PADDED("still running"));
}

// ---- the scripted keyboard itself ---------------------------------------

void WRITE_AND_RETURN() { WRITE_RECORD("(1X,'hello')"); }
void END_WITH_STATUS_SEVEN() { END_PROGRAM(7); }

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
  EXPECT_EQ(RUN_SCRIPTED(returns, WRITE_AND_RETURN), -1);
  EXPECT_EQ(SCREEN_ROW_TEXT(0), PADDED("hello"));
  EXPECT_EQ(SCREEN_ROW_TEXT(12), PADDED(""));
  EXPECT_EQ(SCREEN().cell[12][40].attribute, 7);
  EXPECT_TRUE(returns.screens().empty());

  ScriptedDevice ends("");
  EXPECT_EQ(RUN_SCRIPTED(ends, END_WITH_STATUS_SEVEN), 7);
  ASSERT_EQ(ends.screens().size(), 1u);
  EXPECT_EQ(ends.screens()[0].size(), 25u);
  EXPECT_EQ(ends.screens()[0][0], PADDED(""));  // reset again before the run
  EXPECT_EQ(SCREEN_ROW_TEXT(25), "");
  EXPECT_EQ(SCREEN_ROW_TEXT(-1), "");
}

}  // namespace
}  // namespace zamborix
