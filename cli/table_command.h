// zamborix table and plot: the ERP searches of each class at each HAAT, as
// rows (written as each one and every one before it is done) or as an SVG
// picture. Both run on --jobs workers and give the same bytes for any
// number of them.
#pragma once

#include "cli/arguments.h"
#include "cli/commands.h"
#include "study/requests.h"

namespace zamborix {

CommandEnd run_table(const Arguments& arguments, CommandContext& context);

// The searches of a table or a plot: each class of --class (default all)
// with the HAATs of --haat (default its reference HAAT and every 100 m
// above) that lie within its bounds; a usage Error when none does.
Result<TableRequest> table_request(const Arguments& arguments);
CommandEnd run_plot(const Arguments& arguments, CommandContext& context);

}  // namespace zamborix
