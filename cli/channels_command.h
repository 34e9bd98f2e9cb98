// zamborix channels: for every FM channel of a band, whether a station of
// a class may be placed at a site: open, possible only with contour
// protection, or closed, and for a channel that is not open the station
// that limits it and by how many km. Exit 0 when answered, 1 when a record
// was bad, 2 for a usage error.
#pragma once

#include "cli/arguments.h"
#include "cli/commands.h"

namespace zamborix {

CommandEnd run_channels(const Arguments& arguments, CommandContext& context);

}  // namespace zamborix
