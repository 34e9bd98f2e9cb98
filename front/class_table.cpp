#include "front/class_table.h"

#include "console/char_var.h"
#include "console/record_output.h"
#include "console/text_screen.h"
#include "front/program_state.h"
#include "model/station_classes.h"

namespace zamborix {

namespace {

// The label record of each screen key, written on row 3. Every label ends
// in blanks, so a shorter label fully covers a longer one (class A's label
// is one character shorter than the rest).
struct ClassLabel {
  char key;  // upper case for "A"; "a" matches it too
  const char* label_format;
};

const ClassLabel CLASS_LABELS[] = {
    {'1', "(1X,'FM Class = A       ')"},
    {'2', "(1X,'FM Class = B1       ')"},
    {'3', "(1X,'FM Class = B        ')"},
    {'4', "(1X,'FM Class = C3       ')"},
    {'5', "(1X,'FM Class = C2       ')"},
    {'6', "(1X,'FM Class = C1       ')"},
    {'7', "(1X,'FM Class = C        ')"},
    {'8', "(1X,'FM Class = A  PR/VI ')"},
    {'9', "(1X,'FM Class = B1 PR/VI ')"},
    {'0', "(1X,'FM Class = B  PR/VI ')"},
    {'A', "(1X,'FM Class = A  (3KW) ')"},
};

bool key_names(char class_key) {
  if (TEXT_LENGTH(KEY) != 1) return false;
  const int16_t key = CHAR_AT(KEY, 1);
  if (key == class_key) return true;
  return class_key == 'A' && key == 'a';
}

void load_class(const StationClass& station_class, const char* label_format) {
  ERP_MAX = station_class.erp_max_kw;
  DIST_TARGET = station_class.class_distance_km;
  HAAT = station_class.reference_haat_m;
  HAAT_MIN = station_class.reference_haat_m;
  FIELD_REF = CONTOUR_FIELD;
  DIST_MIN = station_class.distance_min_km;
  DIST_MAX = DIST_TARGET;
  SET_CURSOR(0, 3);
  WRITE_RECORD(label_format);
}

}  // namespace

void SELECT_CLASS() {
  // Every key is compared, even after a match; the keys differ, so at most
  // one class is loaded. Classes without a screen key are never named.
  for (const StationClass& station_class : STATION_CLASSES) {
    if (station_class.key == '\0' || !key_names(station_class.key)) continue;
    for (const ClassLabel& label : CLASS_LABELS) {
      if (label.key == station_class.key) load_class(station_class, label.label_format);
    }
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
