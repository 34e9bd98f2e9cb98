/*
 * Plays a key script through run_scripted on a SnapshotDevice, then gathers the device's records
 * and the screen, which the finished run leaves in place.
 */
#include "tests/support/program_run.h"

#include "front/driver.h"

namespace zamborix::test {

ProgramRun run_routine(std::string_view keys, void (*routine)()) {
  SnapshotDevice device(keys);
  ProgramRun run;
  run.status = run_scripted(device, routine);
  run.waits = device.snapshots;
  run.final_screen = text_screen();
  run.notices = device.notices();
  return run;
}

ProgramRun run_program(std::string_view keys) { return run_routine(keys, [] { run_zamborix(); }); }

}  // namespace zamborix::test
