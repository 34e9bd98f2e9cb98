#include "cli/user_text.h"

#include <cstdint>

namespace zamborix {

std::string trimmed(std::string_view cell) {
  const size_t first = cell.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  const size_t last = cell.find_last_not_of(" \t\r");
  return std::string(cell.substr(first, last - first + 1));
}

size_t utf8_sequence_length(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint8_t second_low = 0x80;
  uint8_t second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;   // overlong
    if (lead == 0xED) second_high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;   // overlong
    if (lead == 0xF4) second_high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  if (byte(1) < second_low || byte(1) > second_high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

std::string printable_user_text(std::string_view typed) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  out.reserve(typed.size());
  size_t i = 0;
  while (i < typed.size()) {
    const auto b = static_cast<uint8_t>(typed[i]);
    const size_t length = utf8_sequence_length(typed.substr(i));
    if (b == '\\') {
      out += "\\\\";
      ++i;
    } else if (length == 0 || b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += HEX[b >> 4];
      out += HEX[b & 0x0F];
      ++i;
    } else {
      out.append(typed.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace zamborix
