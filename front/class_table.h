// The station classes of 47 CFR 73.211 that the user chooses from, and the
// class table printed on the working screen.
#pragma once

#include <cstdint>

namespace zamborix {

// Loads the class that KEY names ("1".."9", "0", "A" or "a"; one character,
// exact match) into ERP_MAX, DIST_TARGET, DIST_MAX, HAAT, HAAT_MIN,
// DIST_MIN and FIELD_REF, and writes the class label record at (0,3),
// leaving the cursor at (0,4). Any other KEY (empty, blank, "B", ...)
// changes nothing and writes nothing.
void SELECT_CLASS();

// Writes the fifteen records of the printed class table from the cursor
// on, one per row (rows 7-21 when the cursor stands at (0,7)); each record
// starts at the cursor column and ends with CR LF.
void write_class_table();

// The class values, one row per key, in the order the keys are compared.
struct StationClass {
  char key;                  // upper case for "A"; "a" matches it too
  const char* label_format;  // the label record written on row 3
  float erp_max;             // kW
  float class_distance;      // km: DIST_TARGET and DIST_MAX
  float reference_haat;      // m: HAAT and HAAT_MIN
  float distance_min;        // km: DIST_MIN
};

inline constexpr int16_t STATION_CLASS_COUNT = 11;
extern const StationClass STATION_CLASSES[STATION_CLASS_COUNT];

}  // namespace zamborix
