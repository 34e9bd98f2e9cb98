#include "front/driver.h"

#include <cstdint>
#include <initializer_list>

#include "console/device.h"
#include "console/record_input.h"
#include "console/record_output.h"
#include "console/runtime_errors.h"
#include "console/text_screen.h"
#include "front/class_table.h"
#include "front/erp_search.h"
#include "front/numeric_entry.h"
#include "front/painter.h"
#include "front/program_state.h"
#include "model/station_classes.h"

namespace zamborix {

namespace {

constexpr const char* PLACE_START_WAIT = "the program driver, waiting for Enter at the start screen";
constexpr const char* PLACE_COMMAND_KEY = "the program driver, reading the command key";

void write_title() {
  WRITE_RECORD("(1X,'ZAMBORIX    +++ FIND FullPowerFM Effective Radiated Power at a HAAT +++')");
  WRITE_RECORD("(1X,'           <Based on FMTVFM_M of the FCC LPFM programs.  QKV 7/26/00>')");
}

// The banner: fifteen records from row 5, each text starting with 11
// blanks so it shows from column 11 and ending by column 68, inside the
// box over columns 10-69.
void write_banner() {
  WRITE_RECORD("(1X,'           ZAMBORIX, the FM class ERP finder of the ZAMBORIX project')");
  WRITE_RECORD("(1X,'           This program is free to use, to copy and to share,')");
  WRITE_RECORD("(1X,'           changed or unchanged. It comes as it is, without')");
  WRITE_RECORD("(1X,'           warranty: check its results before you rely on them.')");
  WRITE_RECORD("(1X,'                                                                    ')");
  WRITE_RECORD("(1X,'           Comments, corrections and ideas are welcome.')");
  WRITE_RECORD("(1X,'           Please send them through the issue tracker of')");
  WRITE_RECORD("(1X,'           the ZAMBORIX project, where every report is')");
  WRITE_RECORD("(1X,'           read and answered in the open.')");
  WRITE_RECORD("(1X,'                                                                    ')");
  WRITE_RECORD("(1X,'           ZAMBORIX is based on the subroutine TVFMFS_M that was')");
  WRITE_RECORD("(1X,'           distributed by the FCC in the LPFM rule making downloads.')");
  WRITE_RECORD("(1X,'           The program follows the algorithm in 73.211 by iterating ')");
  WRITE_RECORD("(1X,'           in a loop to find the 60 dBu contour at the distance for ')");
  WRITE_RECORD("(1X,'           Full Power FM Classes A, B, B1, C, C1, C2, and C3.       ')");
}

void show_start_screen() {
  PAINT_SCREEN();
  write_title();
  for (int16_t row = 5; row <= 20; ++row) PAINT_BAR(10, row, 60);
  SET_CURSOR(0, 5);
  write_banner();
  SET_CURSOR(35, 20);
  WRITE_RECORD("(1X,'PRESS <ENTER>'$");
  // Whatever was typed before Enter is not used.
  READ_RECORD("(1A1)", KEY, PLACE_START_WAIT);
}

void show_working_screen() {
  PAINT_SCREEN();
  write_title();
  CURVE = 0;
  SWITCH = 2;
  CHANNEL = 265;
  SET_CURSOR(0, 7);
  write_class_table();
}

// The command line; the cursor ends on column 43, the first red input cell.
void show_command_line() {
  PAINT_COMMAND_ROWS();
  SET_CURSOR(21, 23);
  PUT_CHAR_ATTR(ATTR_HILITE, '#');
  SET_CURSOR(26, 23);
  PUT_CHAR_ATTR(ATTR_HILITE, 'H');
  SET_CURSOR(36, 23);
  PUT_CHAR_ATTR(ATTR_HILITE, 'Q');
  SET_CURSOR(43, 23);
  PUT_CHAR_ATTR(ATTR_HILITE, ' ');
  SET_CURSOR(44, 23);
  PUT_CHAR_ATTR(ATTR_HILITE, ' ');
  SET_CURSOR(0, 23);
  WRITE_RECORD("(79X)");
  SET_CURSOR(0, 23);
  WRITE_RECORD("(1X,'ENTER Station Class <#>, <H>AAT or <Q>UIT: ' $");
}

// One entry line, asked again until the entry is not rejected; an empty
// entry keeps the value as it was. The red cells cover the two bounds
// (the lower one from column 16) and the six-cell answer field; the prompt
// shows the bounds in the entry's format.
struct EntryLine {
  int16_t lower_width;
  int16_t upper_cell;  // first column
  int16_t upper_width;
  int16_t answer_cell;
};

void enter_value(const EntryLine& line, const char* prompt_format,
                 std::initializer_list<RecordValue> bounds, float& value, float lower,
                 float upper) {
  int16_t status = 0;
  do {
    PAINT_COMMAND_ROWS();
    PAINT_HILITE(16, 23, line.lower_width);
    PAINT_HILITE(line.upper_cell, 23, line.upper_width);
    PAINT_HILITE(line.answer_cell, 23, 6);
    SET_CURSOR(0, 23);
    WRITE_RECORD(prompt_format, bounds);
    ENTER_NUMBER(value, lower, upper, status);
  } while (status > 0);
}

// The HAAT entry: from the class reference HAAT to 1600 m.
void enter_haat() {
  enter_value({5, 24, 4, 31}, "(1X,'Enter HAAT <M> <',1F4.0,' to 1600>: '$", {HAAT_MIN},
              HAAT, HAAT_MIN, HAAT_UPPER_BOUND);
}

// The distance entry: the bounds stay those of the class.
void enter_distance() {
  enter_value({5, 25, 5, 32}, "(1X,'Enter DIST <M> <',1F5.1,' to ',1F5.1,'>: '$",
              {DIST_MIN, DIST_MAX}, DIST_TARGET, DIST_MIN, DIST_MAX);
}

bool key_is(const char* upper, const char* lower) {
  return charvar_equals_text(KEY, upper) || charvar_equals_text(KEY, lower);
}

}  // namespace

void run_zamborix() {
  reset_program_state();
  reset_entry_buf();

  show_start_screen();
  show_working_screen();

  // The run starts with class A.
  set_text(KEY, "1");
  SELECT_CLASS();
  FIND_ERP();

  for (;;) {
    show_command_line();
    READ_RECORD("(1A1)", KEY, PLACE_COMMAND_KEY);
    if (key_is("Q", "q")) {
      CLEAR_SCREEN();
      SET_CURSOR(0, 0);
      end_program(EXIT_NORMAL);
    }
    if (key_is("H", "h")) {
      enter_haat();
    } else if (key_is("X", "x")) {
      enter_distance();
    } else {
      // A key that names no class changes nothing: the search runs again
      // with the class, HAAT and distance in force.
      SELECT_CLASS();
    }
    FIND_ERP();
  }
}

}  // namespace zamborix
