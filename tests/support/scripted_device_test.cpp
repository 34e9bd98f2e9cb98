// The scripted keyboard itself: its keys, and the fresh start and status
// of a scripted run.
#include "tests/support/scripted_device.h"

#include <gtest/gtest.h>

#include <string>

#include "console/device.h"
#include "console/record_output.h"
#include "console/text_screen.h"
#include "tests/support/padded.h"

namespace zamborix {
namespace {

using test::padded;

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
  // SET_CURSOR takes the column first, so the 'x' lands in cell[12][40]. It is left there for
  // run_scripted to clear: row 12 must read blank afterwards and that cell's attribute must be 7,
  // not 64.
  SET_CURSOR(40, 12);
  PUT_CHAR_ATTR(64, 'x');
  ScriptedDevice returns("");
  // -1 means the program returned by itself; a status given to end_program comes back as it is,
  // like the 7 below.
  EXPECT_EQ(run_scripted(returns, write_and_return), -1);
  EXPECT_EQ(screen_row_text(0), padded("hello"));
  EXPECT_EQ(screen_row_text(12), padded(""));
  EXPECT_EQ(text_screen().cell[12][40].attribute, 7);
  EXPECT_TRUE(returns.screens().empty());

  ScriptedDevice ends("");
  EXPECT_EQ(run_scripted(ends, end_with_status_seven), 7);
  // Ending through end_program records one last screen, while the plain return above recorded
  // none.
  ASSERT_EQ(ends.screens().size(), 1u);
  EXPECT_EQ(ends.screens()[0].size(), 25u);
  EXPECT_EQ(ends.screens()[0][0], padded(""));  // reset again before the run
  EXPECT_EQ(screen_row_text(25), "");
  EXPECT_EQ(screen_row_text(-1), "");
}

}  // namespace
}  // namespace zamborix
