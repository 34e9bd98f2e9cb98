#include "cli/svg_text.h"

#include <cstdio>

#include "study/text.h"

namespace zamborix {

std::string svg_number(double x, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, x);
  return text;
}

std::string svg_escaped(const std::string& s) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t length = utf8_sequence_length(std::string_view(s).substr(i));
    // XML holds neither control characters (but tab) nor bytes that are
    // not UTF-8: they are shown as \xNN, so the picture stays well formed.
    if (length == 0 || (b < 0x20 && b != '\t')) {
      out += "\\x";
      out += HEX[b >> 4];
      out += HEX[b & 0x0F];
      ++i;
      continue;
    }
    switch (b) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.append(s, i, length);
    }
    i += length;
  }
  return out;
}

}  // namespace zamborix
