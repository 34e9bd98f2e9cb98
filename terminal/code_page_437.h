// Code page 437: the glyph the PC shows for each cell byte, the way back
// from a typed character to a byte, ASCII stand-ins, and UTF-8 encoding.
// Both screen-showing devices draw cells through these tables.
#pragma once

#include <cstdint>

namespace zamborix {

// The character the PC shows for a cell byte, as a Unicode code point.
// Byte 0 shows as a blank, 255 as a no-break space.
char32_t cp437_unicode(uint8_t byte);

// The cell byte whose glyph is `character`, for characters beyond ASCII
// (bytes 128-255 only); 0 when code page 437 has none. The glyphs of the
// control bytes (1-31, 127) are deliberately not mapped back: a typed "→"
// must not arrive as Ctrl-Z, nor "♥" as Ctrl-C.
uint8_t cp437_from_unicode(char32_t character);

// A printable ASCII stand-in for the glyph, for a terminal whose locale is
// not UTF-8: bytes 32-126 are themselves, box drawing becomes + - | =,
// shades and blocks #, accented letters their base letter.
char cp437_ascii(uint8_t byte);

// Writes the UTF-8 form of `character` (at most U+10FFFF) into `out` and
// returns the number of bytes, 1 to 4.
int utf8_encode(char32_t character, char out[4]);

}  // namespace zamborix
