// Where a command's input comes from and its output goes: a line at a
// time, so a table or a batch can write each answer as soon as it is known
// and read its input as it comes, holding neither whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zamborix {

// The most bytes of one line that a reader passes over before it gives up
// on the input.
inline constexpr size_t LINE_PASSED_OVER_MOST_BYTES = 16u * 1024 * 1024;

class LineSource {
 public:
  enum class Read { LINE, END, FAILED };
  virtual ~LineSource() = default;
  // The next line into `line`, without its '\n' (the last line may have
  // none), and at most `most_bytes` of it: the rest of a longer line is
  // passed over and `too_long` set, up to LINE_PASSED_OVER_MOST_BYTES; a
  // line longer still (an endless one: /dev/zero) is a failure. END at the
  // end of the input; FAILED when it cannot be read (failure() then says
  // why).
  virtual Read read_line(std::string& line, size_t most_bytes, bool& too_long) = 0;
  // "cannot read standard input: Is a directory", or "".
  virtual std::string failure() const { return ""; }
  // Whether read_line would return without waiting for more input.
  virtual bool has_whole_line() const { return true; }
};

class LineSink {
 public:
  virtual ~LineSink() = default;
  // Whole lines, each ended. false once the output has failed: nothing
  // more can be written (failure() then says why).
  virtual bool write(std::string_view lines) = 0;
  // Sends what is held back; false once the output has failed.
  virtual bool flush() { return true; }
  // The one wording of a failed write: "cannot write to standard output:
  // No space left on device", or "".
  virtual std::string failure() const { return ""; }
};

// The bytes of a string as the input.
class StringLineSource : public LineSource {
 public:
  explicit StringLineSource(std::string text) : text_(std::move(text)) {}
  Read read_line(std::string& line, size_t most_bytes, bool& too_long) override;

 private:
  std::string text_;
  size_t next_ = 0;
};

// The output kept in a string.
class StringLineSink : public LineSink {
 public:
  bool write(std::string_view lines) override {
    text.append(lines);
    return true;
  }
  std::string text;
};

// The wording of every failed write: "cannot write to " + what + ": " +
// the system's text of the error.
std::string write_failure(const std::string& what, int error);

}  // namespace zamborix
