// The one set-up every test shares: the state a run of the program starts
// from. Whatever an earlier test left on the screen, in the record writer,
// in the record reader or in the program variables is gone.
#pragma once

namespace zamborix::test {

// Resets the text screen (blank, attribute 7, cursor at 0,0), the record
// writer, the record reader and the program state (front/program_state.h).
void start_fresh();

}  // namespace zamborix::test
