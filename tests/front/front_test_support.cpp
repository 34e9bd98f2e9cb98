/*
 * Runs a routine, or the whole program, on scripted keys and returns its exit status, the device's
 * snapshots and the last screen.
 */
#include "tests/front/front_test_support.h"

#include "front/driver.h"

namespace zamborix::test {

ProgramRun RUN_ROUTINE(std::string_view keys, void (*routine)()) {
  SnapshotDevice device(keys);
  ProgramRun run;
  run.status = RUN_SCRIPTED(device, routine);
  run.waits = device.snapshots;
  run.final_screen = SCREEN();
  return run;
}

ProgramRun RUN_PROGRAM(std::string_view keys) { return RUN_ROUTINE(keys, [] { RUN_ZAMBORIX(); }); }

}  // namespace zamborix::test
