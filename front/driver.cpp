#include "front/driver.h"

#include <cstdint>
#include <initializer_list>

#include "console/char_var.h"
#include "console/device.h"
#include "console/fixed_text.h"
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
// entry keeps the value as it was. The red cells on row 23 cover the two
// bounds (the lower one from column 16) and the six-cell answer field; the
// prompt shows the bounds in the entry's format.
struct EntryLine {
  int16_t lower_bound_cells;   // red cells from column 16
  int16_t upper_bound_column;  // first red cell of the upper bound
  int16_t upper_bound_cells;
  int16_t answer_column;       // first of the six red cells of the answer
  // For the notice of a rejected entry: what is entered, its unit, and the
  // F fields that print the bounds as the prompt shows them.
  const char* quantity;
  const char* unit;
  int16_t lower_field_width;
  int16_t upper_field_width;
  int16_t bound_decimals;
};

// A bound the way the prompt prints it, without the blanks in front or a
// point with no decimals behind it ("600." is 600).
void add_bound(FixedText& notice, float bound, int16_t width, int16_t decimals) {
  char field[16] = {};
  if (width > 15) width = 15;
  render_f(bound, width, decimals, field);
  int16_t start = 0;
  int16_t end = width;
  while (start < end && field[start] == ' ') ++start;
  if (end > start && field[end - 1] == '.') --end;
  for (int16_t i = start; i < end; ++i) notice.add_char(field[i]);
}

// Tells the device why an entry was rejected, for a script that cannot see
// the entry line come back: the characters the entry read and the reason.
void tell_rejection(const EntryLine& line, const EntryRejection& why, float lower, float upper) {
  FixedText notice;
  notice.add("\"");
  for (int16_t i = 0; i < why.typed_length; ++i) notice.add_quoted(why.typed[i]);
  notice.add("\" rejected: ");
  switch (why.reason) {
    case EntryRejection::NO_DIGIT:
      notice.add("it has no digit");
      break;
    case EntryRejection::MORE_THAN_ONE_POINT:
      notice.add("it has more than one point");
      break;
    case EntryRejection::CHARACTER_NOT_ACCEPTED:
      notice.add("\"");
      notice.add_quoted(why.character);
      notice.add("\" is not a digit, blank, sign or point");
      break;
    case EntryRejection::OUTSIDE_BOUNDS:
    case EntryRejection::NONE:
      notice.add("the ");
      notice.add(line.quantity);
      notice.add(" must be ");
      add_bound(notice, lower, line.lower_field_width, line.bound_decimals);
      notice.add(" to ");
      add_bound(notice, upper, line.upper_field_width, line.bound_decimals);
      notice.add(" ");
      notice.add(line.unit);
      break;
  }
  current_device().notice(notice.text());
}

void enter_value(const EntryLine& line, const char* prompt_format,
                 std::initializer_list<RecordValue> bounds, float& value, float lower,
                 float upper) {
  for (;;) {
    PAINT_COMMAND_ROWS();
    PAINT_HILITE(16, 23, line.lower_bound_cells);
    PAINT_HILITE(line.upper_bound_column, 23, line.upper_bound_cells);
    PAINT_HILITE(line.answer_column, 23, 6);
    SET_CURSOR(0, 23);
    WRITE_RECORD(prompt_format, bounds);
    const EntryOutcome entry = ENTER_NUMBER(value, lower, upper);
    if (entry.status != ENTRY_REJECTED) return;
    tell_rejection(line, entry.rejection, lower, upper);
  }
}

// The HAAT entry: from the class reference HAAT to 1600 m (the prompt has
// 1600 as text; F5.0 prints it the same).
void enter_haat() {
  constexpr EntryLine HAAT_LINE = {.lower_bound_cells = 5,
                                   .upper_bound_column = 24,
                                   .upper_bound_cells = 4,
                                   .answer_column = 31,
                                   .quantity = "HAAT",
                                   .unit = "m",
                                   .lower_field_width = 4,
                                   .upper_field_width = 5,
                                   .bound_decimals = 0};
  enter_value(HAAT_LINE, "(1X,'Enter HAAT <M> <',1F4.0,' to 1600>: '$", {HAAT_MIN}, HAAT,
              HAAT_MIN, HAAT_UPPER_BOUND);
}

// The distance entry: the bounds stay those of the class. The prompt says
// <M>, as the original program's did, but the distance is in kilometres.
void enter_distance() {
  constexpr EntryLine DISTANCE_LINE = {.lower_bound_cells = 5,
                                       .upper_bound_column = 25,
                                       .upper_bound_cells = 5,
                                       .answer_column = 32,
                                       .quantity = "distance",
                                       .unit = "km",
                                       .lower_field_width = 5,
                                       .upper_field_width = 5,
                                       .bound_decimals = 1};
  enter_value(DISTANCE_LINE, "(1X,'Enter DIST <M> <',1F5.1,' to ',1F5.1,'>: '$",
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
