// zamborix site: the HAAT of a site from terrain files, with every radial.
#pragma once

#include "cli/arguments.h"
#include "cli/commands.h"

namespace zamborix {

CommandEnd run_site(const Arguments& arguments, CommandContext& context);

}  // namespace zamborix
