// The command line's own streams: standard input and output, and a list
// file given by its path, as line streams over their descriptors. Reads and
// writes that a stop signal interrupts look at it (poll_stop_signals), so a
// long run ends between whole lines.
#pragma once

#include <memory>
#include <string>

#include "terminal/line_streams.h"

namespace zamborix {

// main holds a standard descriptor that was closed at start open the wrong
// way round (terminal/standard_descriptors.h), so reading or writing it
// fails here with EBADF as on the closed descriptor.

// The lines of a descriptor, read in blocks with read(2), once, in order:
// a pipe or a FIFO gives every line it carries. `name` says what it is in
// a failure: "standard input", "\"list.csv\"".
class DescriptorInput : public LineSource {
 public:
  DescriptorInput(int fd, std::string name, bool owned);
  ~DescriptorInput() override;
  DescriptorInput(const DescriptorInput&) = delete;
  DescriptorInput& operator=(const DescriptorInput&) = delete;

  Read read_line(std::string& line, size_t most_bytes, bool& too_long) override;
  std::string failure() const override { return failure_; }
  bool has_whole_line() const override {
    return ended_ || buffer_.find('\n', next_) != std::string::npos;
  }

 private:
  bool fill();
  int fd_;
  std::string name_;
  bool owned_;
  std::string buffer_;
  size_t next_ = 0;
  bool ended_ = false;
  std::string failure_;
};

class StandardInput : public DescriptorInput {
 public:
  StandardInput();
};

// The lines of the file at `path` (a regular file, a pipe, a FIFO, a
// device); null and `error` ("a folder, not a file", "cannot be read (No
// such file or directory)") when it cannot be opened.
std::unique_ptr<LineSource> open_line_file(const std::string& path, std::string& error);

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

}  // namespace zamborix
