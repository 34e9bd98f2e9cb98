/*
 * Resets the state that outlives a single test; run_scripted calls it before each program it runs.
 */
#include "tests/support/fresh_start.h"

#include "console/record_input.h"
#include "console/record_output.h"
#include "console/text_screen.h"
#include "front/program_state.h"

namespace zamborix::test {

void start_fresh() {
  reset_screen();
  reset_record_writer();
  reset_record_reader();
  reset_program_state();
}

}  // namespace zamborix::test
