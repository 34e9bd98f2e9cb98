// The command line's own process: standard input and output as line
// streams over their descriptors, the stop signals of a long run, and the
// end of a run that is cut short (a signal, a closed pipe).
#pragma once

#include <string>

#include "cli/streams.h"

namespace zamborix {

// main holds a standard descriptor that was closed at start open the wrong
// way round (terminal/standard_descriptors.h), so reading or writing it
// fails here with EBADF as on the closed descriptor.

// Standard input, read in blocks with read(2).
class StandardInput : public LineSource {
 public:
  Read read_line(std::string& line, size_t most_bytes, bool& too_long) override;
  std::string failure() const override { return failure_; }
  bool has_whole_line() const override {
    return ended_ || buffer_.find('\n', next_) != std::string::npos;
  }

 private:
  bool fill();
  std::string buffer_;
  size_t next_ = 0;
  bool ended_ = false;
  std::string failure_;
};

// Standard output, written with write(2) a block of whole lines at a time.
// A closed pipe (EPIPE) ends the process quietly with status 141; a stop
// signal while a block waits to go ends it before the block, or, once part
// of the block is out, after its last line.
class StandardOutput : public LineSink {
 public:
  bool write(std::string_view lines) override;
  bool flush() override;
  std::string failure() const override { return failure_; }

 private:
  std::string held_;
  std::string failure_;
};

// SIGINT, SIGTERM and SIGHUP set a flag instead of ending the process, and
// SIGPIPE is ignored (a closed pipe is seen as EPIPE): for a run that must
// end between whole lines.
void catch_run_stop_signals();

// The stop signal caught, 0 when none.
int pending_stop_signal();

// Ends the process if a stop signal was caught (a RunHooks poll).
void poll_stop_signals();

// Ends the process as `signal` would: the progress line cleared, the
// temporary file of a plot removed, the signal's default action taken
// (status 128 + its number).
[[noreturn]] void end_by_signal(int signal);

// The temporary file that end_by_signal removes; "" for none.
void remove_on_stop(const std::string& path);

}  // namespace zamborix
