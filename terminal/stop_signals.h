// Stop signals (SIGINT, SIGTERM, SIGHUP): recorded by a handler that does
// nothing else, and turned into an orderly program end by the device that
// is waiting for a key.
#pragma once

namespace zamborix {

// Installs handlers for SIGINT, SIGTERM and SIGHUP that only record the
// signal. They are installed without SA_RESTART, so a read blocked on the
// keyboard returns with EINTR and the device can look at the record.
// SIGPIPE is ignored, so output to a closed pipe fails instead of ending
// the process.
void catch_stop_signals();

// 0 while no stop signal has arrived; otherwise the exit status it asks for,
// 128 + its number (SIGINT 130, SIGTERM 143, SIGHUP 129).
int stop_signal_status();

}  // namespace zamborix
