// The program driver: the program's main routine and owner of the run.
#pragma once

namespace zamborix {

// Runs the whole program: start screen, working screen, command loop. It
// does not return: the run ends through END_PROGRAM.
[[noreturn]] void RUN_ZAMBORIX();

}  // namespace zamborix
