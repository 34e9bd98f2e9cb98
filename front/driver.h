// The program driver: the program's main routine and owner of the run.
//
// The program state it shares with the class selection and the search is
// declared in front/program_state.h.
#pragma once

namespace zamborix {

// Runs the whole program: start screen, working screen, command loop. It
// starts from the program-start state (program state and entry buffer
// reset) and does not return: the run ends through end_program, with
// EXIT_NORMAL after Q, or through the console's fatal error report.
[[noreturn]] void run_zamborix();

}  // namespace zamborix
