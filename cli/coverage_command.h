// zamborix coverage: a station's contour on terrain (one distance per
// radial) as radials on stdout, a polygon file or a map; or the contours of
// a station list, computed in parallel and written in row order.
#pragma once

#include "cli/arguments.h"
#include "cli/commands.h"

namespace zamborix {

CommandEnd run_coverage(const Arguments& arguments, CommandContext& context);

}  // namespace zamborix
