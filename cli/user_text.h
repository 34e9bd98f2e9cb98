// What the user typed, made safe to quote in a message: control bytes,
// DEL and bytes that are not valid UTF-8 are written as \xNN, a backslash
// as \\, so a message stays one line of valid UTF-8 and no escape
// sequence reaches a terminal.
#pragma once

#include <string>
#include <string_view>

namespace zamborix {

std::string printable_user_text(std::string_view typed);

// The length of the valid UTF-8 sequence at the start of `bytes` (1 to 4),
// or 0 when it does not start with one (overlong forms, surrogates and code
// points above U+10FFFF are invalid).
size_t utf8_sequence_length(std::string_view bytes);

// A cell of a file the user wrote (a pattern, a station list) without the
// blanks, tabs and carriage return around it.
std::string trimmed(std::string_view cell);

}  // namespace zamborix
