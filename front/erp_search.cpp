#include "front/erp_search.h"

#include "console/record_output.h"
#include "console/text_screen.h"
#include "front/painter.h"
#include "front/program_state.h"
#include "model/tvfmfs.h"

namespace zamborix {

namespace {

// The 32-bit reals nearest 0.1, 0.01, 0.001 and 0.0001 kW. The trial ERP
// moves by one of them at a time, in float, so it carries the rounding of
// every step before it.
constexpr float STEP_1 = 0.1f;
constexpr float STEP_2 = 0.01f;
constexpr float STEP_3 = 0.001f;
constexpr float STEP_4 = 0.0001f;

int32_t evaluations = 0;

void evaluate() {
  TVFMFS(ERP, HAAT, CHANNEL, FIELD, DISTANCE, SWITCH, CURVE, STATUS);
  ++evaluations;
}

// Steps down until the contour lies inside the target. A trial ERP of 0 or
// below would get status 6 and no new distance, so the stage could never
// end; there the stage ends at the last positive ERP it evaluated, as if
// the contour lay inside the target (a vanishing ERP has its contour at the
// antenna). ERP, DISTANCE and STATUS are then those of that evaluation.
void step_down_until_inside(float step) {
  for (;;) {
    evaluate();
    if (DISTANCE < DIST_TARGET) return;
    const float trial = ERP - step;
    if (!(trial > 0.0f)) return;
    ERP = trial;
  }
}

// Steps up until the contour lies beyond the target; `or_at` lets a
// distance equal to the target end the stage (the last stage only).
void step_up_until_beyond(float step, bool or_at) {
  for (;;) {
    evaluate();
    if (DISTANCE > DIST_TARGET) return;
    if (or_at && DISTANCE == DIST_TARGET) return;
    ERP = ERP + step;
  }
}

void write_status_message() {
  // Every message is 58 characters, padded with blanks, so it covers the
  // message before it; a code outside 0-9 writes nothing.
  switch (STATUS) {
    case 0:
      WRITE_RECORD("(1X,'                                                          '$");
      break;
    case 1:
      WRITE_RECORD("(1X,'** FREE SPACE EQUATION USED TO FIND REQUESTED ARGUMENT. **'$");
      break;
    case 2:
      WRITE_RECORD("(1X,'** DISTANCE EXCEEDS GREATEST VALUE ON CURVES. **          '$");
      break;
    case 3:
      WRITE_RECORD("(1X,'** INVALID CHANNEL NUMBER. **                             '$");
      break;
    case 4:
      WRITE_RECORD("(1X,'** INVALID CURVE SELECTED. **                             '$");
      break;
    case 5:
      WRITE_RECORD("(1X,'** INVALID SWITCH VALUE. **                               '$");
      break;
    case 6:
      WRITE_RECORD("(1X,'** ERP LESS THAN OR EQUAL TO 0 KILOWATTS. **              '$");
      break;
    case 7:
      WRITE_RECORD("(1X,'** HAAT LESS THAN 30 METERS, SET TO 30 METERS. **         '$");
      break;
    case 8:
      WRITE_RECORD("(1X,'** HAAT EXCEEDS 1600 METERS, SET TO 1600 METERS. **       '$");
      break;
    case 9:
      WRITE_RECORD("(1X,'** INVALID \"DISTANCE\" VALUE FOR SWITCH = 1. **            '$");
      break;
    default:
      break;
  }
}

}  // namespace

void show_status_row() {
  const int16_t attribute = STATUS == 0 ? ATTR_SCREEN : ATTR_ALERT;
  for (int16_t column = 0; column < SCREEN_COLUMNS; ++column) {
    SET_CURSOR(column, 22);
    PUT_CHAR_ATTR(attribute, ' ');
  }
  SET_CURSOR(0, 22);
  write_status_message();
}

int32_t last_search_evaluations() { return evaluations; }

void FIND_ERP() {
  FIELD = FIELD_REF;
  DISTANCE = DIST_TARGET;
  ERP = ERP_MAX;

  // The values sought, not the contour found: row 3 shows the target.
  SET_CURSOR(37, 3);
  WRITE_RECORD("(1X,' Field<dBu> = ',1F6.1 $", {FIELD});
  SET_CURSOR(58, 3);
  WRITE_RECORD("(1X,'  Dist<km> = ',1F6.2 $", {DISTANCE});
  PAINT_BAR(10, 5, 9);
  SET_CURSOR(0, 5);
  WRITE_RECORD("(1X,'HAAT<m> = ',1F7.2 $", {HAAT});
  SET_CURSOR(37, 5);
  WRITE_RECORD("(1X,' working'$");

  // Each stage after the first starts with a call at the ERP where the
  // stage before ended. Only the last stage ends on a distance equal to the
  // target.
  evaluations = 0;
  step_down_until_inside(STEP_1);
  step_up_until_beyond(STEP_2, false);
  step_down_until_inside(STEP_3);
  step_up_until_beyond(STEP_4, true);

  PAINT_BAR(37, 5, 10);
  SET_CURSOR(22, 5);
  WRITE_RECORD("(1X,'   Power<kw> = ',1F8.3 $", {ERP});
  SET_CURSOR(48, 5);
  WRITE_RECORD("(1X,'+ Round according to 73.212 +')");
  SET_CURSOR(48, 6);
  WRITE_RECORD("(1X,'+ ###., ##.#, #.##, or .### +')");
  show_status_row();
}

}  // namespace zamborix
