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

void open_wake_pipe() {
  if (wake_read >= 0) return;
  int ends[2];
  if (pipe(ends) != 0) return;  // without it the devices still poll the record
  for (int fd : ends) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  wake_read = ends[0];
  wake_write = ends[1];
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
