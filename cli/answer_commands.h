// The commands with one answer each, which a batch line may also be (but
// class): their arguments read into a request of the curves, answered by
// the studies, and given back as a row and a text. erp and class take the
// site options in place of --haat: the site's HAAT from terrain is then the
// question's, with the same rules, digits and status as the same HAAT
// typed.
#pragma once

#include "cli/arguments.h"
#include "cli/commands.h"

namespace zamborix {

LineAnswer erp_answer(const Arguments& arguments, const CommandContext& context);
LineAnswer contour_answer(const Arguments& arguments, const CommandContext& context);
LineAnswer field_answer(const Arguments& arguments, const CommandContext& context);
LineAnswer haat_answer(const Arguments& arguments, const CommandContext& context);
LineAnswer class_answer(const Arguments& arguments, const CommandContext& context);

}  // namespace zamborix
