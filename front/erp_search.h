// The ERP search and its result panel.
#pragma once

#include <cstdint>

namespace zamborix {

// Finds the ERP (kW) at which the FIELD_REF contour of the F(50,50) curves
// lies at DIST_TARGET for the HAAT in force (search_erp in
// model/erp_search.h, which says how), and shows the result panel.
//
// Reads ERP_MAX, DIST_TARGET, HAAT, FIELD_REF. Writes FIELD (= FIELD_REF),
// ERP (the ERP found), DISTANCE and STATUS (those of the last evaluation).
// What the evaluator reports besides its status is shown as the original
// routine wrote it: the logic-error records, or the fatal math report.
// Screen: row 3 (field and distance sought), row 5 (HAAT, " working" while
// the search runs, then the ERP in F8.3 and the first rounding note), row 6
// (second note) and the status row 22 (yellow on blue for status 0, black on red with the
// evaluator's message otherwise).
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
