// The full-power FM station classes of 47 CFR 73.211: one table of facts
// that the screen's class table and the command line both read.
//
// The class distance is where the 60 dBu F(50,50) contour of the class's
// reference facilities (maximum ERP at the reference HAAT) lies, to 0.1 km
// (77.85 km for B PR/VI); the ERP search looks for the contour there. The
// lower distance bound is the class distance of the next smaller class.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/tvfmfs.h"

namespace zamborix {

struct StationClass {
  char key;                 // the screen's class key ('1'..'9', '0', 'A'); 0: command line only
  const char* name;         // the command line's name ("A", "B1", ..., "A-3KW")
  float erp_max_kw;         // where the search starts
  float reference_haat_m;   // and the lower bound of an entered HAAT
  float class_distance_km;  // the target distance, and the upper bound of an entered one
  float distance_min_km;    // the lower bound of an entered distance
};

// In the order of the command line's tables: A B1 B C3 C2 C1 C0 C A-PRVI
// B1-PRVI B-PRVI A-3KW. C0 has no screen key.
inline constexpr int STATION_CLASS_COUNT = 12;
extern const StationClass STATION_CLASSES[STATION_CLASS_COUNT];

// The class of a command-line name, compared without regard to case.
const StationClass* find_station_class(std::string_view name);

// The upper bound of an entered HAAT, m, for every class: the curves' own.
inline constexpr float HAAT_UPPER_BOUND = CURVES_HAAT_HIGHEST_M;
// The field of the class contour, dBu.
inline constexpr float CONTOUR_FIELD = 60.0f;

// lower <= x <= upper, with the slack of a typed decimal: a number within
// two float steps of a bound (the rounding of the decimal conversion: 77.85
// converts to 77.8500061 while the bound is 77.8499985) is taken as exactly
// that bound. The accepted value, or nothing when x is outside.
std::optional<float> within_bounds(float x, float lower, float upper);

}  // namespace zamborix
