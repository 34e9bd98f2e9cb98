// zamborix spacing: the 73.207 spacing of a proposed site to every
// full-power station on a related channel (text, CSV, JSON or GeoJSON);
// or, with --proposals, of a list of proposed sites, computed in parallel
// and written in input order. Exit 0 when every spacing is met, 1 when any
// is not (or a record or a proposal is bad), 2 for a usage error.
#pragma once

#include "cli/arguments.h"
#include "cli/commands.h"

namespace zamborix {

CommandEnd run_spacing(const Arguments& arguments, CommandContext& context);

}  // namespace zamborix
