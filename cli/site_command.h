// The terrain commands: `zamborix site` (the HAAT of a site from terrain
// files) and `zamborix erp CLASS` with the site options (the ERP at the
// site's HAAT). Without terrain support built in, they say so.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace zamborix {

// The outcome when `words` (the arguments after the program name) is a
// terrain command; nothing when it is another command.
std::optional<CommandOutcome> run_terrain_command(const std::vector<std::string>& words);

}  // namespace zamborix
