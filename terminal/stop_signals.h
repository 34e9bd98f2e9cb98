// Stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT), for the screen and the
// command line alike: one handler, installed once, and one way for a run to
// end by them.
//
// The handler records the signal and wakes the wake descriptor. What
// happens next depends on how the process is running:
//   - recorded (the default): the run goes on until it looks at the
//     record: the devices of the screen whenever they wait, a long command
//     (a table, a batch, a station list) between whole lines. It then ends
//     through end_by_signal, or through the device's own end path.
//   - at once (end_at_once_on_stop(true)): for a command with nothing to
//     finish between lines, the handler itself removes the temporary files
//     (terminal/temporary_files.h), clears the progress line and ends the
//     process as the signal's default action does.
// Either way no temporary file is left and every file being replaced keeps
// its old contents. SIGPIPE is ignored: a write to a closed pipe fails with
// EPIPE, and the writer ends the run through its own path (status 141).
#pragma once

#include <functional>
#include <thread>

namespace zamborix {

// Installs the handler (once; later calls do nothing more). It is installed
// without SA_RESTART, so a read or write blocked on a terminal or a pipe
// returns with EINTR and the caller can look at the record.
void catch_stop_signals();

// Whether a stop signal ends the process at once (see above); false by
// default. A long run that ends between whole lines turns it off while it
// runs.
void end_at_once_on_stop(bool at_once);

// While one of these is alive a stop signal is recorded, so that a long run
// ends between whole lines at its next poll; afterwards it ends the
// process at once again, if it did so before.
class EndBetweenLines {
 public:
  EndBetweenLines();
  ~EndBetweenLines();
  EndBetweenLines(const EndBetweenLines&) = delete;
  EndBetweenLines& operator=(const EndBetweenLines&) = delete;

 private:
  bool before_;
};

// 0 while no stop signal has arrived; otherwise the exit status it asks for,
// 128 + its number (SIGINT 130, SIGTERM 143, SIGHUP 129, SIGQUIT 131).
int stop_signal_status();

// A descriptor that becomes readable (and stays so) once a stop signal has
// arrived, for a device to poll() beside its input or output: a signal that
// comes between a look at the record and the wait still ends the wait.
// -1 before catch_stop_signals(), and poll() passes over a negative fd.
// Never 0, 1 or 2, even when those were closed at start.
int stop_signal_wake_fd();

// Starts a thread (a worker of a parallel run) with the stop signals
// blocked from its first instruction: they are blocked on the calling
// thread while the new one is made, which inherits the mask, then
// unblocked again. So they go only to the thread that waits on input and
// output and interrupt its waits. Throws std::system_error as std::thread
// does when no thread can be had.
std::thread start_thread_without_stop_signals(std::function<void()> work);

// Ends the process through end_by_signal if a stop signal was recorded.
// Any thread may call it.
void poll_stop_signals();

// Ends the process as `signal` would: the temporary files removed, the
// progress line cleared, stderr flushed, the signal's default action taken
// (status 128 + its number).
[[noreturn]] void end_by_signal(int signal);

// The status of a run whose output went to a closed pipe: what a shell shows
// for a program ended by SIGPIPE (128 + 13).
inline constexpr int EXIT_BROKEN_PIPE = 141;

}  // namespace zamborix
