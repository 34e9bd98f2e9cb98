#include "terminal/stop_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "terminal/progress_line.h"
#include "terminal/temporary_files.h"

namespace zamborix {

namespace {

volatile sig_atomic_t stop_signal = 0;
std::atomic<bool> at_once{false};
// The self-pipe: the handler writes one byte into wake_write, and it is
// never read, so wake_read stays readable for the rest of the run.
int wake_read = -1;
int wake_write = -1;
bool installed = false;

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Ends the process with the signal's default action. In a handler the
// signal is blocked until the handler returns, so it is unblocked first.
[[noreturn]] void take_default_action(int signal_number) {
  ::signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);
}

void on_stop_signal(int signal_number) {
  if (stop_signal == 0) stop_signal = signal_number;
  if (at_once.load()) {
    remove_temporary_files();
    clear_progress_line();
    take_default_action(signal_number);
  }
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
  if (installed) return;
  installed = true;
  open_wake_pipe();
  struct sigaction action = {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  // One stop signal at a time: a second one waits until the first is
  // handled, so the files are removed once and the first signal decides.
  for (const int s : STOP_SIGNALS) sigaddset(&action.sa_mask, s);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read or write must wake up
  for (const int s : STOP_SIGNALS) sigaction(s, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

void end_at_once_on_stop(bool end_at_once) {
  at_once.store(end_at_once);
  // A signal recorded before the switch is not left waiting for a poll
  // that may never come.
  if (end_at_once && stop_signal != 0) end_by_signal(stop_signal);
}

std::thread start_thread_without_stop_signals(std::function<void()> work) {
  sigset_t stop;
  sigemptyset(&stop);
  for (const int s : STOP_SIGNALS) sigaddset(&stop, s);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &stop, &before);
  // Restores the caller's mask whether or not the thread could be made.
  struct Restore {
    const sigset_t& mask;
    ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{before};
  return std::thread(std::move(work));
}

EndBetweenLines::EndBetweenLines() : before_(at_once.exchange(false)) {}

EndBetweenLines::~EndBetweenLines() { end_at_once_on_stop(before_); }

int stop_signal_status() { return stop_signal == 0 ? 0 : 128 + stop_signal; }

int stop_signal_wake_fd() { return wake_read; }

void poll_stop_signals() {
  if (stop_signal != 0) end_by_signal(stop_signal);
}

void end_by_signal(int signal_number) {
  remove_temporary_files();
  clear_progress_line();
  std::fflush(stderr);
  take_default_action(signal_number);
}

}  // namespace zamborix
