// The ERP search and its result panel.
#pragma once

#include <cstdint>

namespace zamborix {

// Finds the ERP (kW) at which the FIELD_REF contour of the F(50,50) curves
// lies at DIST_TARGET for the HAAT in force, and shows the result panel.
//
// Reads ERP_MAX, DIST_TARGET, HAAT, FIELD_REF, CHANNEL, SWITCH, CURVE.
// Writes FIELD, DISTANCE and ERP (the result); TVFMFS writes DISTANCE and
// STATUS (the status of the last evaluation). Screen: row 3 (field and
// distance sought), row 5 (HAAT, " working" while the search runs, then the
// ERP in F8.3 and the first rounding note), row 6 (second note) and the
// status row 22 (yellow on blue for status 0, black on red with the
// evaluator's message otherwise).
//
// Four stages step the trial ERP from ERP_MAX by the float steps 0.1f
// (down), 0.01f (up), 0.001f (down) and 0.0001f (up) until the contour
// crosses the target. A down-stepping stage never passes an ERP of 0 or
// below to the evaluator: it ends at the last positive ERP it evaluated,
// so every search ends with a positive ERP and a real evaluation.
void FIND_ERP();

// The status row 22 for STATUS: every cell a blank, attribute 30 (yellow on
// blue) for status 0 and 64 (black on red) otherwise, then from (0,22) the
// 58-character message of the code (58 blanks for 0; nothing for a code
// outside 0-9). The cursor stays on row 22 behind the message.
void show_status_row();

// Counts the evaluator calls of the last search (for tests and the
// benchmark; it has no effect on the search).
int32_t last_search_evaluations();

}  // namespace zamborix
