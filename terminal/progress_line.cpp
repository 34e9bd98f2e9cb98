#include "terminal/progress_line.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

namespace zamborix {

namespace {

constexpr auto PROGRESS_DELAY = std::chrono::milliseconds(500);
constexpr auto PROGRESS_PERIOD = std::chrono::milliseconds(100);

// The width of the line on stderr now, 0 when none is shown. Atomic, so a
// signal handler may read and clear it.
std::atomic<size_t> shown_width{0};

// When the run being shown began (its first show_progress), and when the
// line was last drawn; only the showing thread uses them.
bool run_started = false;
std::chrono::steady_clock::time_point run_start;
std::chrono::steady_clock::time_point last_drawn;

void write_all(const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t n = write(STDERR_FILENO, bytes, length);
    if (n <= 0) return;  // a progress line is never worth waiting for
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

}  // namespace

void show_progress(const char* label, size_t done, size_t total, bool results_on_stdout) {
  const auto now = std::chrono::steady_clock::now();
  if (!run_started) {
    run_started = true;
    run_start = now;
    last_drawn = {};
  }
  if (now - run_start < PROGRESS_DELAY || now - last_drawn < PROGRESS_PERIOD) return;
  static const bool stderr_is_terminal = isatty(STDERR_FILENO) == 1;
  static const bool stdout_is_terminal = isatty(STDOUT_FILENO) == 1;
  if (!stderr_is_terminal || (results_on_stdout && stdout_is_terminal)) return;
  last_drawn = now;
  std::string line = "\rzamborix: " + std::string(label) + " " + std::to_string(done);
  if (total != 0) {
    line += " of " + std::to_string(total) + " (" + std::to_string(done * 100 / total) + "%)";
  } else {
    line += " answered";
  }
  const size_t width = line.size() - 1;
  const size_t before = shown_width.load();
  if (width < before) line += std::string(before - width, ' ');
  shown_width.store(std::max(width, before));
  write_all(line.data(), line.size());
}

void clear_progress_line() {
  run_started = false;
  erase_progress_line();
}

void erase_progress_line() {
  size_t width = shown_width.exchange(0);
  if (width == 0) return;
  static constexpr char BLANKS[] =
      "                                                                                ";
  write_all("\r", 1);
  while (width > 0) {
    const size_t n = width < sizeof BLANKS - 1 ? width : sizeof BLANKS - 1;
    write_all(BLANKS, n);
    width -= n;
  }
  write_all("\r", 1);
}

}  // namespace zamborix
