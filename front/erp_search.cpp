#include "front/erp_search.h"

#include "console/record_output.h"
#include "console/text_screen.h"
#include "front/painter.h"
#include "front/program_state.h"
#include "front/model_reports.h"
#include "model/erp_search.h"

namespace zamborix {

namespace {

int32_t evaluations = 0;

// The code's message from the one table of them (nothing for a code
// outside 0-9).
void write_status_message() {
  const char* format = status_row_format(STATUS);
  if (format != nullptr) WRITE_RECORD(format);
}

}  // namespace

void show_status_row() {
  const int16_t attribute = STATUS == 0 ? ATTR_SCREEN : ATTR_ALERT;
  paint_row(22, attribute);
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

  // The search always runs on channel 265, distance to a field, F(50,50):
  // the values the driver keeps in CHANNEL, SWITCH and CURVE.
  const ErpSearchResult found = search_erp({.erp_max_kw = ERP_MAX,
                                            .distance_km = DIST_TARGET,
                                            .haat_m = HAAT,
                                            .field_dbu = FIELD_REF});
  evaluations = found.evaluations;
  ERP = found.erp_kw;
  DISTANCE = found.distance_km;
  STATUS = static_cast<int16_t>(found.status);
  // What the evaluator reported along the way, in the order it happened:
  // each evaluation without a crossing, then a math error, which ends the
  // program.
  ModelReport no_crossing;
  no_crossing.fault = ModelFault::NO_CROSSING;
  for (int32_t i = 0; i < found.no_crossings; ++i) show_model_report(no_crossing);
  if (found.report.fault == ModelFault::MATH_ERROR) show_model_report(found.report);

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
