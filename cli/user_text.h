// Text shown on a terminal (every stderr line, the text format on stdout)
// made safe to show: control bytes (C0, DEL), the C1 controls U+0080 to
// U+009F, the bidirectional overrides, embeddings, isolates and marks, and
// bytes that are not valid UTF-8 are written as \xNN or \uNNNN, a
// backslash as \\. So a message stays one line of valid UTF-8, no escape
// sequence reaches a terminal, and nothing reorders what follows it.
#pragma once

#include <string>
#include <string_view>

namespace zamborix {

std::string printable_user_text(std::string_view text);

// Lines for a terminal (the text format, stderr): each line made safe as
// above, its line end kept.
std::string terminal_text(std::string_view lines);

}  // namespace zamborix
