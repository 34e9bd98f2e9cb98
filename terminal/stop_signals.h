// Stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT): recorded by a handler that
// does nothing else, and turned into an orderly program end by the device,
// which looks at the record whenever it waits (for a key or for its output).
#pragma once

namespace zamborix {

// Installs handlers for SIGINT, SIGTERM, SIGHUP and SIGQUIT that only record
// the signal and wake the wake descriptor. They are installed without
// SA_RESTART, so a read or write blocked on a terminal returns with EINTR and
// the device can look at the record. SIGPIPE is ignored: a write to a closed
// pipe fails with EPIPE, and the device ends the run through its own end path
// (status 141, see EXIT_BROKEN_PIPE) instead of being killed half way.
void catch_stop_signals();

// 0 while no stop signal has arrived; otherwise the exit status it asks for,
// 128 + its number (SIGINT 130, SIGTERM 143, SIGHUP 129, SIGQUIT 131).
int stop_signal_status();

// A descriptor that becomes readable (and stays so) once a stop signal has
// arrived, for a device to poll() beside its input or output: a signal that
// comes between a look at the record and the wait still ends the wait.
// -1 before catch_stop_signals(), and poll() passes over a negative fd.
// Never 0, 1 or 2, even when those were closed at start.
int stop_signal_wake_fd();

// The status of a run whose output went to a closed pipe: what a shell shows
// for a program ended by SIGPIPE (128 + 13).
inline constexpr int EXIT_BROKEN_PIPE = 141;

}  // namespace zamborix
