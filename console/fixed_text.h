// A text built piece by piece in a fixed buffer, for the messages the
// program hands to the device (the one-line error report, the notice of a
// rejected entry).
//
// Promise: never allocates, never writes past its buffer, and its text is
// always NUL-terminated; what does not fit is cut.
#pragma once

#include <cstdint>

namespace zamborix {

class FixedText {
 public:
  static constexpr int CAPACITY = 200;  // bytes, the terminating NUL included

  void add(const char* text) {
    if (text == nullptr) return;
    while (*text != '\0') add_char(*text++);
  }
  void add_char(char c) {
    if (length_ + 1 < CAPACITY) text_[length_++] = c;
    text_[length_] = '\0';
  }
  // An integer in decimal, with "-" when negative.
  void add_decimal(int value) {
    char reversed[12];
    int count = 0;
    const bool negative = value < 0;
    long magnitude = negative ? -static_cast<long>(value) : static_cast<long>(value);
    do {
      reversed[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude > 0);
    if (negative) add_char('-');
    while (count > 0) add_char(reversed[--count]);
  }
  // A byte as a script can read it back: printable ASCII as itself, a quote
  // or backslash behind a backslash, anything else as \xNN.
  void add_quoted(uint8_t byte) {
    static constexpr char HEX[] = "0123456789abcdef";
    if (byte == '"' || byte == '\\') add_char('\\');
    if (byte >= 32 && byte < 127) {
      add_char(static_cast<char>(byte));
      return;
    }
    add("\\x");
    add_char(HEX[byte >> 4]);
    add_char(HEX[byte & 15]);
  }
  const char* text() const { return text_; }

 private:
  char text_[CAPACITY] = {};
  int length_ = 0;
};

}  // namespace zamborix
