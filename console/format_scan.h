// Scanning the counts and widths written in a format text, shared by the
// record output and the record input.
#pragma once

namespace zamborix {

inline bool IS_FORMAT_DIGIT(char c) { return c >= '0' && c <= '9'; }

// The unsigned decimal count at p, saturating at 32767 (the largest 16-bit
// count); -1 when no digit stands at p. Moves p behind the digits.
inline int PARSE_FORMAT_COUNT(const char*& p) {
  if (!IS_FORMAT_DIGIT(*p)) return -1;
  int value = 0;
  while (IS_FORMAT_DIGIT(*p)) {
    value = value * 10 + (*p - '0');
    if (value > 32767) value = 32767;
    ++p;
  }
  return value;
}

}  // namespace zamborix
