/*
 * Rewrites text so that a terminal shows it without acting on it. printable_user_text walks the
 * bytes, asks utf8_sequence_length for the length of the character at hand and copies or escapes
 * it; code_point and is_hidden_control decide on valid UTF-8. terminal_text applies it line by
 * line.
 */
#include "cli/user_text.h"

#include <cstdint>

#include "study/text.h"

namespace zamborix {

namespace {

constexpr char HEX[] = "0123456789abcdef";

// The code point of a valid UTF-8 sequence.
uint32_t code_point(std::string_view sequence) {
  // The inner cast keeps a signed char from being sign-extended: 0xC2 must stay 0xC2. Bytes C2 9B
  // then give (2 << 6) | 0x1B = 0x9B.
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(sequence[i])); };
  switch (sequence.size()) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) |
                    (b(3) & 0x3F);
  }
}

// Characters that move or reorder the text around them on a terminal.
bool is_hidden_control(uint32_t c) {
  return (c >= 0x80 && c <= 0x9F) ||    // C1 controls (U+009B is a CSI)
         c == 0x061C ||                  // Arabic letter mark
         c == 0x200E || c == 0x200F ||   // left-to-right and right-to-left marks
         (c >= 0x202A && c <= 0x202E) || // embeddings and overrides
         (c >= 0x2066 && c <= 0x2069);   // isolates
}

}  // namespace

std::string printable_user_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<uint8_t>(text[i]);
    const size_t length = utf8_sequence_length(text.substr(i));
    // Doubled so that a backslash in the input can't be mistaken for the start of an escape.
    if (b == '\\') {
      out += "\\\\";
      ++i;
    } else if (length == 0 || b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += HEX[b >> 4];
      out += HEX[b & 0x0F];
      // Moves by one byte, so a valid character right after a bad byte is still recognised.
      ++i;
    } else if (const uint32_t c = code_point(text.substr(i, length)); is_hidden_control(c)) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(c >> shift) & 0x0F];
      i += length;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string terminal_text(std::string_view lines) {
  std::string out;
  out.reserve(lines.size());
  size_t start = 0;
  while (start < lines.size()) {
    const size_t end = lines.find('\n', start);
    if (end == std::string_view::npos) {
      out += printable_user_text(lines.substr(start));
      break;
    }
    // The line end is left out of the call, which would write it as \x0a.
    out += printable_user_text(lines.substr(start, end - start));
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace zamborix
