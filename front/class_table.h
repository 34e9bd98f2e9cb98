// The station classes the user chooses from by key, and the class table
// printed on the working screen. The facts of each class are those of
// model/station_classes.h; this file keeps what the screen shows of them.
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

}  // namespace zamborix
