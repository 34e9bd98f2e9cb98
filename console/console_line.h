// The typed console line: the keyboard read one whole line at a time, with
// its echo at the cursor, and handed out one byte at a time.
//
// Promise: a new line is read only when a byte is asked for and the line
// before is used up; before it reads, the device is shown the screen once.
// After Enter the cursor stands on column 0 of the row below the line. A
// line holds at most LINE_MAX_CHARACTERS typed bytes, then its CR. Static
// storage only: nothing is allocated.
#pragma once

#include <cstdint>

namespace zamborix {

// Most characters a console line holds (its buffer is 127 bytes with the CR).
inline constexpr int16_t LINE_MAX_CHARACTERS = 126;

// Ctrl-Z: end of file when a reader takes it from a console line.
inline constexpr uint8_t CONSOLE_END_OF_FILE = 26;

// The next byte of the line; the last byte of every line is its CR.
// Reading a line: current_device().present() once, then keys. Printable
// bytes and bytes above 127 echo at the cursor, other control bytes echo as
// glyphs; at most 126 are kept; Backspace (8 or 127) removes the last one
// and blanks its echo; Enter (13 or 10) echoes CR and then LF. The echo
// never wraps: characters beyond column 79 are kept but not shown. End of
// input ends a line that has characters and stands for a Ctrl-Z on an empty
// one (so the reader reports end of file instead of waiting for ever).
uint8_t next_console_byte();

// Passes over whatever the line still holds. Returns true when a Ctrl-Z was
// among those bytes; the line is used up either way.
bool discard_console_line();

// Uses the line up without looking at the rest of it.
void drop_console_line();

// Program-start state: no line pending.
void reset_console_line();

}  // namespace zamborix
