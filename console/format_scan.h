// Scanning the counts and widths written in a format text, shared by the
// record output and the record input.
#pragma once

namespace zamborix {

inline bool is_format_digit(char c) { return c >= '0' && c <= '9'; }

// The unsigned decimal count at p, saturating at 32767 (the largest 16-bit
// count); -1 when no digit stands at p. Moves p behind the digits.
inline int parse_format_count(const char*& p) {
  if (!is_format_digit(*p)) return -1;
  int value = 0;
  while (is_format_digit(*p)) {
    value = value * 10 + (*p - '0');
    if (value > 32767) value = 32767;
    ++p;
  }
  return value;
}

}  // namespace zamborix
