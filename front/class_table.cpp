#include "front/class_table.h"

#include "console/record_input.h"
#include "console/record_output.h"
#include "console/text_screen.h"
#include "front/program_state.h"

namespace zamborix {

// Every label ends in blanks, so a shorter label fully covers a longer one
// on row 3 (class A's label is one character shorter than the rest).
// DIST_MIN is the class distance of the class one step smaller (14 km for
// A and A 3KW).
const StationClass STATION_CLASSES[STATION_CLASS_COUNT] = {
    {'1', "(1X,'FM Class = A       ')", 6.0f, 28.3f, 100.0f, 14.0f},
    {'2', "(1X,'FM Class = B1       ')", 25.0f, 39.1f, 100.0f, 28.3f},
    {'3', "(1X,'FM Class = B        ')", 50.0f, 52.2f, 150.0f, 39.1f},
    {'4', "(1X,'FM Class = C3       ')", 25.0f, 39.1f, 100.0f, 28.3f},
    {'5', "(1X,'FM Class = C2       ')", 50.0f, 52.2f, 150.0f, 39.1f},
    {'6', "(1X,'FM Class = C1       ')", 100.0f, 72.3f, 299.0f, 52.2f},
    {'7', "(1X,'FM Class = C        ')", 100.0f, 91.8f, 600.0f, 72.3f},
    {'8', "(1X,'FM Class = A  PR/VI ')", 6.0f, 41.8f, 240.0f, 28.3f},
    {'9', "(1X,'FM Class = B1 PR/VI ')", 25.0f, 46.0f, 150.0f, 41.8f},
    {'0', "(1X,'FM Class = B  PR/VI ')", 50.0f, 77.85f, 472.0f, 46.0f},
    {'A', "(1X,'FM Class = A  (3KW) ')", 3.0f, 24.2f, 100.0f, 14.0f},
};

namespace {

constexpr float CONTOUR_FIELD = 60.0f;  // dBu, the same for every class

bool key_names(const StationClass& station_class) {
  if (TEXT_LENGTH(KEY) != 1) return false;
  const int16_t key = CHAR_AT(KEY, 1);
  if (key == station_class.key) return true;
  return station_class.key == 'A' && key == 'a';
}

void load_class(const StationClass& station_class) {
  ERP_MAX = station_class.erp_max;
  DIST_TARGET = station_class.class_distance;
  HAAT = station_class.reference_haat;
  HAAT_MIN = station_class.reference_haat;
  FIELD_REF = CONTOUR_FIELD;
  DIST_MIN = station_class.distance_min;
  DIST_MAX = DIST_TARGET;
  SET_CURSOR(0, 3);
  WRITE_RECORD(station_class.label_format);
}

}  // namespace

void SELECT_CLASS() {
  // Every key is compared, even after a match; the keys differ, so at most
  // one class is loaded.
  for (const StationClass& station_class : STATION_CLASSES) {
    if (key_names(station_class)) load_class(station_class);
  }
}

void write_class_table() {
  WRITE_RECORD("(1X,'73.211(a)(b) FM Power and Antenna height requirements.                       ')");
  WRITE_RECORD("(1X,'                                                           ')");
  WRITE_RECORD("(1X,'FM Class  ERP(kw) min   max    dBk    Reference HAAT(m)    Dist(km) to 1 mv/m')");
  WRITE_RECORD("(1X,'<1>  A            0.1    6.0   7.8              100                   28     ')");
  WRITE_RECORD("(1X,'<2>  B1           6.0   25.0  14.0              100                   39     ')");
  WRITE_RECORD("(1X,'<3>  B           25.0   50.0  17.0              150                   52     ')");
  WRITE_RECORD("(1X,'<4>  C3           6.0   25.0  14.0              100                   39     ')");
  WRITE_RECORD("(1X,'<5>  C2          25.0   50.0  17.0              150                   52     ')");
  WRITE_RECORD("(1X,'<6>  C1          50.0  100.0  20.0              299                   72     ')");
  WRITE_RECORD("(1X,'<7>  C          100.0  100.0  20.0              600                   92     ')");
  WRITE_RECORD("(1X,'<8>  A  PR/VI     0.1    6.0   7.8              240                   42     ')");
  WRITE_RECORD("(1X,'<9>  B1 PR/VI     6.0   25.0  14.0              150                   46     ')");
  WRITE_RECORD("(1X,'<0>  B  PR/VI    25.0   50.0  17.0              472                   78     ')");
  WRITE_RECORD("(1X,'<A>  A  (3KW)     0.1    3.0   4.8              100                   24     ')");
  WRITE_RECORD("(1X,'<X>  73.211(c) Case of less than max power at less than class contour dist.  ')");
}

}  // namespace zamborix
