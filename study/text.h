// Text that the user gave (a typed word, a cell of a list, a file name), as
// the studies read it and quote it in their messages. A message quotes a
// value as given, at most QUOTE_MOST_BYTES of it; whoever shows the message
// on a terminal makes every byte of it safe to show (cli/user_text.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zamborix {

inline constexpr size_t QUOTE_MOST_BYTES = 80;

// `text` in double quotes, cut after QUOTE_MOST_BYTES bytes (on a UTF-8
// boundary) with "…" added: "KABC-FM", "aaaa…".
std::string in_quotes(std::string_view text);

// A cell without the blanks, tabs and carriage return around it.
std::string trimmed(std::string_view cell);

// The text with its ASCII letters in upper case ("kabc-fm" -> "KABC-FM").
std::string upper(std::string_view text);

// The length of the valid UTF-8 sequence at the start of `bytes` (1 to 4),
// or 0 when it does not start with one (overlong forms, surrogates and code
// points above U+10FFFF are invalid).
size_t utf8_sequence_length(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// A UTF-8 byte-order mark, which a spreadsheet may put before the first
// line of a file; it is not part of that line.
inline constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

}  // namespace zamborix
