// A text padded with blanks to a width, 80 by default: how a line of text
// reads in a row of the text screen, which every test compares rows with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zamborix::test {

// `text` followed by blanks up to `width` characters; a longer text comes
// back whole, so the comparison that follows shows it.
inline std::string padded(std::string_view text, size_t width = 80) {
  std::string row(text);
  if (row.size() < width) row.append(width - row.size(), ' ');
  return row;
}

}  // namespace zamborix::test
