#include "terminal/stop_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace zamborix {

namespace {

volatile sig_atomic_t stop_signal = 0;
// The self-pipe: the handler writes one byte into wake_write, and it is
// never read, so wake_read stays readable for the rest of the run.
int wake_read = -1;
int wake_write = -1;

void record_stop_signal(int signal_number) {
  if (stop_signal == 0) stop_signal = signal_number;
  if (wake_write >= 0) {
    const int saved_errno = errno;
    const char byte = 1;
    // Non-blocking: a full pipe already wakes every poll.
    [[maybe_unused]] ssize_t ignored = write(wake_write, &byte, 1);
    errno = saved_errno;
  }
}

// A descriptor of the pipe moved to a number above 2, so that it never
// stands in for a standard descriptor that was closed at start (the device
// would then wait on its own pipe for keys, or write its screens into it).
// -1 when it cannot be moved; the descriptor given is closed either way.
int above_standard_descriptors(int fd) {
  if (fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

void open_wake_pipe() {
  if (wake_read >= 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the devices still poll the record
  const int read_end = above_standard_descriptors(ends[0]);
  const int write_end = above_standard_descriptors(ends[1]);
  if (read_end < 0 || write_end < 0) {
    if (read_end >= 0) close(read_end);
    if (write_end >= 0) close(write_end);
    return;
  }
  // O_NONBLOCK belongs to the open pipe, so a moved descriptor keeps it.
  wake_read = read_end;
  wake_write = write_end;
}

}  // namespace

void catch_stop_signals() {
  open_wake_pipe();
  struct sigaction action = {};
  action.sa_handler = record_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read or write must wake up
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGQUIT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

int stop_signal_status() { return stop_signal == 0 ? 0 : 128 + stop_signal; }

int stop_signal_wake_fd() { return wake_read; }

}  // namespace zamborix
