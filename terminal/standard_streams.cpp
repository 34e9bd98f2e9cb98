/*
 * Turns descriptors into lines and collects output lines into blocks. Input bytes go from read(2)
 * into a buffer that read_line cuts at newlines, calling fill only once the buffer is used up.
 * Output gathers in held_ until it reaches WRITE_BLOCK or flush is called, so a run must flush at
 * its end. The first output failure is kept and refuses all later writes.
 */
#include "terminal/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "terminal/stop_signals.h"

namespace zamborix {

namespace {

constexpr size_t READ_BLOCK = 64 * 1024;
constexpr size_t WRITE_BLOCK = 64 * 1024;

}  // namespace

DescriptorInput::DescriptorInput(int fd, std::string name, bool owned)
    : fd_(fd), name_(std::move(name)), owned_(owned) {}

DescriptorInput::~DescriptorInput() {
  if (owned_ && fd_ >= 0) close(fd_);
}

StandardInput::StandardInput() : DescriptorInput(STDIN_FILENO, "standard input", false) {}

bool DescriptorInput::fill() {
  char block[READ_BLOCK];
  for (;;) {
    const ssize_t n = read(fd_, block, sizeof block);
    if (n > 0) {
      // read_line has already copied or passed over everything before next_, so the buffer never
      // grows beyond one block.
      buffer_.erase(0, next_);
      next_ = 0;
      buffer_.append(block, static_cast<size_t>(n));
      return true;
    }
    // The end counts as success: read_line still has to hand out a last line that lacks its
    // newline.
    if (n == 0) {
      ended_ = true;
      return true;
    }
    if (errno == EINTR) {
      poll_stop_signals();
      continue;
    }
    failure_ = "cannot read " + name_ + ": " + std::strerror(errno);
    return false;
  }
}

LineSource::Read DescriptorInput::read_line(std::string& line, size_t most_bytes,
                                            bool& too_long) {
  line.clear();
  too_long = false;
  size_t passed_over = 0;
  for (;;) {
    const size_t end = buffer_.find('\n', next_);
    const size_t available = (end == std::string::npos ? buffer_.size() : end) - next_;
    if (!too_long) {
      // With most_bytes 5, "abcdefgh" and its newline give "abcde", too_long set and 3 bytes
      // passed over; the next call starts on the following line.
      const size_t keep = std::min(available, most_bytes - line.size());
      line.append(buffer_, next_, keep);
      if (keep < available) {
        too_long = true;
        passed_over = available - keep;
      }
    } else {
      passed_over += available;
    }
    if (passed_over > LINE_PASSED_OVER_MOST_BYTES) {
      failure_ = "cannot read " + name_ + ": a line of more than " +
                 std::to_string(LINE_PASSED_OVER_MOST_BYTES) + " bytes without its end";
      return Read::FAILED;
    }
    if (end != std::string::npos) {
      next_ = end + 1;
      return Read::LINE;
    }
    next_ = buffer_.size();
    if (ended_) {
      // An empty line ended by a newline has already returned LINE above, so END means that no
      // bytes were left.
      return line.empty() && !too_long ? Read::END : Read::LINE;
    }
    if (!fill()) return Read::FAILED;
    if (ended_ && next_ == buffer_.size() && line.empty() && !too_long) return Read::END;
  }
}

std::unique_ptr<LineSource> open_line_file(const std::string& path, std::string& error) {
  struct stat status {};
  // open() with O_RDONLY succeeds on a folder and only read() would fail. If stat itself fails,
  // open() below supplies the reason.
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    error = "a folder, not a file";
    return nullptr;
  }
  int fd = -1;
  do {
    // A FIFO waits here for its writer; a stop signal ends the wait.
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd == -1 && errno == EINTR) poll_stop_signals();
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) {
    error = std::string("cannot be read (") + std::strerror(errno) + ")";
    return nullptr;
  }
  return std::make_unique<DescriptorInput>(fd, "\"" + path + "\"", true);
}

// True may mean only that the lines are held; their failure then shows in a later write or flush.
bool StandardOutput::write(std::string_view lines) {
  if (!failure_.empty()) return false;
  held_.append(lines);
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
  // A signal that came in mid-block is acted on here, once the whole block is out.
  if (sent > 0) poll_stop_signals();
  return true;
}

}  // namespace zamborix
