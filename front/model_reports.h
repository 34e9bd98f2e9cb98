// Shows on the console what the propagation model reports besides its
// status, in the records the original routines wrote.
#pragma once

#include <cstdint>

#include "model/itplbv.h"
#include "model/tvfmfs.h"

namespace zamborix {

// The argument-check records of ITPLBV for a failed check: the message,
// for a sequence fault the index and value, then the summary of LX, LY
// and N. Writes nothing for InterpolationFault::NONE.
void write_interpolation_report(const InterpolationReport& report);

// NO_CROSSING: the logic-error records of TVFMFS. INTERPOLATION: as
// above. MATH_ERROR: the fatal math-function report, which ends the
// program. NONE: nothing.
void show_model_report(const ModelReport& report);

// The status row's width: every message record writes this many
// characters, so it covers the message before it.
inline constexpr int32_t STATUS_ROW_MESSAGE_WIDTH = 58;

// The record of the status row's message for a status code: the message
// of STATUS_MESSAGES between "** " and " **", padded with blanks to
// STATUS_ROW_MESSAGE_WIDTH (all blanks for status 0), as the format
// "(1X,'...'$"; nullptr for a code outside 0-9. Made when the program is
// compiled, from the model's table.
const char* status_row_format(int16_t status);

}  // namespace zamborix
