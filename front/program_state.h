// The program state: the variables the driver, the class selection and the
// ERP search share for the whole run. They live in static storage; nothing
// is allocated. Units: ERP in kW, distances in km, HAAT in m, fields in dBu.
#pragma once

#include <cstdint>

#include "console/char_var.h"

namespace zamborix {

// The last command key (capacity 1); length 0 after an empty line.
extern CharVar KEY;

// The selected class (written by SELECT_CLASS; DIST_TARGET and HAAT also by
// the distance and HAAT entries).
extern float ERP_MAX;      // kW, where the search starts
extern float DIST_TARGET;  // km, where the 60 dBu contour is sought
extern float HAAT;         // m, the HAAT in force
extern float HAAT_MIN;     // m, class reference HAAT, lower bound of the HAAT entry
extern float DIST_MIN;     // km, lower bound of the distance entry
extern float DIST_MAX;     // km, upper bound of the distance entry (class distance)
extern float FIELD_REF;    // dBu, the contour field

// The evaluator's arguments during the search; ERP ends as the result.
extern float ERP;       // kW
extern float FIELD;     // dBu
extern float DISTANCE;  // km
extern int16_t STATUS;  // evaluator status 0..9

// Fixed evaluator selections, set before the class table is shown.
extern int16_t CHANNEL;  // 265
extern int16_t SWITCH;   // 2: distance to a field
extern int16_t CURVE;    // 0: F(50,50)

// Program-start values: every real 0, every integer 0, KEY empty and blank.
void reset_program_state();

}  // namespace zamborix
