// zamborix overlap: contour protection between a proposed station (the
// site options and its own) and the stations of --other, on terrain. One
// row per pair and way round (text, CSV or JSON); with --output, every
// contour and overlap as a polygon file, or a map on shaded relief.
#pragma once

#include "cli/arguments.h"
#include "cli/commands.h"

namespace zamborix {

CommandEnd run_overlap(const Arguments& arguments, CommandContext& context);

}  // namespace zamborix
