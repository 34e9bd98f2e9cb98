// Shows on the console what the propagation model reports besides its
// status, in the records the original routines wrote.
#pragma once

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

}  // namespace zamborix
