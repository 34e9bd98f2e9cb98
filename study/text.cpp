/*
 * Measures, checks and reshapes short pieces of text, leaving the caller's bytes alone.
 * utf8_sequence_length decides what counts as one character; is_valid_utf8 and in_quotes step
 * through a text by its answer, the first giving up at a 0, the second counting it as a single
 * byte so that it still moves on.
 */
#include "study/text.h"

#include <cctype>
#include <cstdint>

namespace zamborix {

std::string in_quotes(std::string_view text) {
  if (text.size() <= QUOTE_MOST_BYTES) return "\"" + std::string(text) + "\"";
  size_t cut = 0;
  while (cut < text.size()) {
    const size_t length = utf8_sequence_length(text.substr(cut));
    const size_t step = length == 0 ? 1 : length;
    // With 79 ASCII bytes and then a two-byte letter, 79 + 2 passes 80, so the cut stays at 79 and
    // the letter is dropped whole.
    if (cut + step > QUOTE_MOST_BYTES) break;
    cut += step;
  }
  return "\"" + std::string(text.substr(0, cut)) + "\xE2\x80\xA6\"";
}

std::string trimmed(std::string_view cell) {
  const size_t first = cell.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  const size_t last = cell.find_last_not_of(" \t\r");
  return std::string(cell.substr(first, last - first + 1));
}

std::string upper(std::string_view text) {
  std::string u(text);
  // toupper is undefined for a negative char, hence the unsigned cast.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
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
  // Must come before byte(1): a sequence cut off by the end of the text is invalid, and nothing
  // past it is read.
  if (bytes.size() < length) return 0;
  if (byte(1) < second_low || byte(1) > second_high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

bool is_valid_utf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = utf8_sequence_length(bytes.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace zamborix
