/*
 * Serves a string held in memory line by line, and words write failures.
 */
#include "terminal/line_streams.h"

#include <algorithm>
#include <cstring>

namespace zamborix {

LineSource::Read StringLineSource::read_line(std::string& line, size_t most_bytes,
                                             bool& too_long) {
  line.clear();
  too_long = false;
  if (next_ >= text_.size()) return Read::END;
  const size_t end = std::min(text_.find('\n', next_), text_.size());
  const size_t length = end - next_;
  too_long = length > most_bytes;
  line.assign(text_, next_, std::min(length, most_bytes));
  // After a last line without '\n' this is one past the size, hence the >= above: "a\nb" gives 2,
  // then 4.
  next_ = end + 1;
  return Read::LINE;
}

std::string write_failure(const std::string& what, int error) {
  return "cannot write to " + what + ": " + std::strerror(error);
}

}  // namespace zamborix
