/*
 * Reads standard input and writes standard output through buffers, and ends a run that a signal
 * cuts short. The signal handler only records the signal's number; the process ends later, where
 * the read and write loops poll for it. Those loops look when a call comes back with EINTR, and
 * output looks again after a block is out. Output is held until a block has gathered, so a caller
 * must flush after its last write. The first write failure is kept and further output is refused.
 */
#include "cli/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/parallel.h"

namespace zamborix {

namespace {

constexpr size_t READ_BLOCK = 64 * 1024;
constexpr size_t WRITE_BLOCK = 64 * 1024;

// A handler may interrupt any instruction, so it does no more than store to this type. A later
// signal overwrites an earlier one.
volatile std::sig_atomic_t caught_signal = 0;

// The file a plot is writing before it takes the target's name.
std::string stop_removes;

extern "C" void note_stop_signal(int signal) { caught_signal = signal; }

}  // namespace

bool StandardInput::fill() {
  char block[READ_BLOCK];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, block, sizeof block);
    if (n > 0) {
      buffer_.erase(0, next_);
      next_ = 0;
      buffer_.append(block, static_cast<size_t>(n));
      return true;
    }
    if (n == 0) {
      ended_ = true;
      return true;
    }
    if (errno == EINTR) {
      poll_stop_signals();
      continue;
    }
    failure_ = std::string("cannot read standard input: ") + std::strerror(errno);
    return false;
  }
}

LineSource::Read StandardInput::read_line(std::string& line, size_t most_bytes, bool& too_long) {
  line.clear();
  too_long = false;
  for (;;) {
    const size_t end = buffer_.find('\n', next_);
    const size_t available = (end == std::string::npos ? buffer_.size() : end) - next_;
    if (!too_long) {
      // With most_bytes 5, "abcdefgh" gives "abcde" and too_long, and the rest is skipped up to
      // the newline; exactly five bytes are not too long.
      const size_t keep = std::min(available, most_bytes - line.size());
      line.append(buffer_, next_, keep);
      if (keep < available) too_long = true;
    }
    if (end != std::string::npos) {
      next_ = end + 1;
      return Read::LINE;
    }
    next_ = buffer_.size();
    // A last line without a newline still counts as a line; the call after it gives END.
    if (ended_) {
      return line.empty() && !too_long ? Read::END : Read::LINE;
    }
    if (!fill()) return Read::FAILED;
    if (ended_ && next_ == buffer_.size() && line.empty() && !too_long) return Read::END;
  }
}

bool StandardOutput::write(std::string_view lines) {
  if (!failure_.empty()) return false;
  held_.append(lines);
  // True may mean only that the bytes are held, not that they were written.
  return held_.size() < WRITE_BLOCK || flush();
}

bool StandardOutput::flush() {
  if (!failure_.empty()) return false;
  size_t sent = 0;
  while (sent < held_.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, held_.data() + sent, held_.size() - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      // Nothing of the block is out yet: stop before it. Part of it is
      // out: finish its last line first.
      if (sent == 0) poll_stop_signals();
      continue;
    }
    if (n < 0 && errno == EPIPE) end_by_signal(SIGPIPE);
    failure_ = write_failure("standard output", n < 0 ? errno : EIO);
    held_.clear();
    return false;
  }
  held_.clear();
  if (sent > 0) poll_stop_signals();
  return true;
}

void catch_run_stop_signals() {
  struct sigaction action {};
  action.sa_handler = note_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns EINTR
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

int pending_stop_signal() { return caught_signal; }

void poll_stop_signals() {
  if (caught_signal != 0) end_by_signal(caught_signal);
}

void remove_on_stop(const std::string& path) { stop_removes = path; }

void end_by_signal(int signal) {
  clear_progress_line();
  if (!stop_removes.empty()) unlink(stop_removes.c_str());
  std::fflush(stderr);
  // SIGPIPE may be ignored and the stop signals have a handler, so the default action must be
  // back, and the signal unblocked, before raise can end the process. _exit is the fallback:
  // SIGINT (2) would give 130.
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

}  // namespace zamborix
