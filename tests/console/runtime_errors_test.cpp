/*
 * Provokes I/O, math and arithmetic errors inside scripted programs and checks, row by row, the
 * report each leaves on the text screen. A fatal report ends the program with EXIT_FATAL_ERROR,
 * while an arithmetic report lets it go on. The fatal tests store a case's numbers in file-level
 * variables, then hand run_scripted a function that raises the error from them. They read the
 * screen the device kept at program end; the arithmetic test reads the live text screen.
 */
#include "console/runtime_errors.h"

#include <gtest/gtest.h>

#include <string>

#include "console/record_output.h"
#include "console/text_screen.h"
#include "tests/support/padded.h"
#include "tests/support/scripted_device.h"

namespace zamborix {
namespace {

using test::padded;

const std::string RUNTIME_HEADER = "**** RUNTIME ERROR DETECTED, INFORMATION FOLLOWS.    ****";
const std::string RUNTIME_FOOTER = "**** END RUNTIME ERROR INFORMATION.                  ****";

// The functions given to run_scripted take no arguments, so a case passes its numbers through
// these two. Set them before the run, or the report shows those of the previous case.
int16_t reported_code = 0;
int16_t reported_unit = 0;

void raise_io_error() {
  WRITE_RECORD("(1X,'text above the report'$");
  fatal_io_error(reported_code, reported_unit, "ENTER_NUMBER, converting the typed entry to a number");
}

TEST(FatalReport, LayoutOfAnIoError) {
  // `message` is the whole row with its leading >>>. The notice sent to the device lacks those
  // three characters, so the check below cuts them: code 205 gives "runtime error: ENDFILE ON UNIT
  // in ...".
  struct Case { int16_t code; int16_t unit; std::string message; };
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
    reported_unit = c.unit;
    ScriptedDevice device("");
    EXPECT_EQ(run_scripted(device, raise_io_error), EXIT_FATAL_ERROR);
    // An ASSERT, because the next line indexes screen 0, which an empty vector does not have.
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
    // The device is told the message and the place in one line.
    EXPECT_EQ(device.notices(), std::vector<std::string>{"runtime error: " + c.message.substr(3) +
                                                         " in ENTER_NUMBER, converting the typed "
                                                         "entry to a number"});
  }
}

// A math error: the code's message and the place, and no unit line.
void raise_math_error() { fatal_math_error(reported_code, "TVFMFS, decibels above 1 kW"); }

// Nothing is written before the error here, yet the header is expected on row 1: the report moves
// down a line even from column 0.
TEST(FatalReport, LayoutOfAMathError) {
  struct Case { int16_t code; std::string message; };
  const Case cases[] = {
      {106, ">>>#106 MATH FUNC ERROR"},  // logarithm
      {107, ">>>#107 MATH FUNC ERROR"},  // square root
      {105, ">>>#105 MATH FUNC ERROR"},  // negative base of a power
      {102, ">>>#102 MATH FUNC ERROR"},  // power beyond the float range
  };
  for (const Case& c : cases) {
    reported_code = c.code;
    ScriptedDevice device("");
    EXPECT_EQ(run_scripted(device, raise_math_error), EXIT_FATAL_ERROR) << c.message;
    const std::vector<std::string>& rows = device.screens().at(0);
    EXPECT_EQ(rows[1], padded(RUNTIME_HEADER));
    EXPECT_EQ(rows[2], padded(c.message));
    EXPECT_EQ(rows[3], padded(">>>in TVFMFS, decibels above 1 kW"));
    EXPECT_EQ(rows[4], padded(RUNTIME_FOOTER));
  }
}

void arithmetic_then_go_on() {
  SET_CURSOR(0, 20);
  arithmetic_error("floating overflow.", "FIND_ERP, stepping the ERP");
  WRITE_RECORD("(1X,'still running')");
}

TEST(ArithmeticReport, ReportsAndExecutionGoesOn) {
  ScriptedDevice device("");
  // -1 stands for a program that returned by itself, which it can do only if arithmetic_error
  // returns to its caller.
  EXPECT_EQ(run_scripted(device, arithmetic_then_go_on), -1);
  // From (0,20) the report's last line end and the record after it scroll
  // the screen up by two rows.
  EXPECT_EQ(screen_row_text(19), padded("**** ARITHMETIC ERROR DETECTED, INFORMATION FOLLOWS. ****"));
  // This row was 22 before the two scrolls: the report leaves row 20 for a new line, so its header
  // starts on 21 and its footer on 24.
  EXPECT_EQ(screen_row_text(20), padded(">>>floating overflow."));
  EXPECT_EQ(screen_row_text(21), padded(">>>in FIND_ERP, stepping the ERP"));
  EXPECT_EQ(screen_row_text(22), padded("**** END ARITHMETIC ERROR INFORMATION.               ****"));
  EXPECT_EQ(screen_row_text(23), padded("still running"));
}

}  // namespace
}  // namespace zamborix
