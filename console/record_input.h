// Formatted record input: the console line input with its echo, character
// variables, the A transfer and the F input conversion.
#pragma once

#include <cstdint>

namespace zamborix {

// Most characters a console line holds (its buffer is 127 bytes with the CR).
inline constexpr int16_t LINE_MAX_CHARACTERS = 126;
inline constexpr int16_t CHARVAR_MAX_CAPACITY = 126;

// A character variable: a capacity fixed at its declaration, a current
// length 0..capacity, and the text. Only the first `length` bytes are its
// value; the bytes behind them keep whatever they last held.
struct CharVar {
  int16_t capacity;
  int16_t length;
  uint8_t text[CHARVAR_MAX_CAPACITY];
};

// A character variable of the given capacity (1..CHARVAR_MAX_CAPACITY),
// empty, its text all blanks.
CharVar make_charvar(int16_t capacity);

int16_t TEXT_LENGTH(const CharVar& v);
// Code 0-255 of the character at position i (1-based); 0 when i is 0 or
// beyond the current length.
int16_t CHAR_AT(const CharVar& v, int16_t i);
// Puts c at position i: 0 does nothing; up to the length replaces; length+1
// appends; further out appends blanks up to i-1 first. Nothing is appended
// once the length has reached the capacity.
void SET_CHAR_AT(CharVar& v, int16_t i, uint8_t c);
// Assignment of a literal: text and length (cut at the capacity).
void set_text(CharVar& v, const char* literal);
// Equality: lengths first, then byte by byte.
bool charvar_equal(const CharVar& a, const CharVar& b);
bool charvar_equals_text(const CharVar& v, const char* literal);

// One read statement on the console with "(1A1)" or "(1A10)" (any "(rAw)"
// is taken): reads a typed line, stores up to w bytes in `target` (its length
// becomes the number stored, 0 on an empty line, the bytes behind it keep
// their old values) and discards the rest of the line, so every statement
// starts on a fresh line.
// The line: current_device().present() once, then keys. Printable bytes and bytes
// above 127 echo at the cursor, other control bytes echo as glyphs; at most
// 126 are kept; Backspace (8 or 127) removes the last one and blanks its
// echo; Enter (13 or 10) echoes CR and then LF, so the cursor ends on column
// 0 of the next row. The echo never wraps: characters beyond column 79 are
// kept but not shown. End of input ends a line that has characters and
// stands for a Ctrl-Z on an empty one.
// In the record a NUL is passed over, a form feed ends it (one at its start
// is skipped), and a Ctrl-Z (byte 26) that the reader or the discard reaches
// ends the program with the "ENDFILE ON UNIT" report on unit 1; `place`
// names the statement for that report. Any other format is reported as
// "#1 ILLEGAL FORMAT" before a key is read.
void READ_RECORD(const char* format, CharVar& target, const char* place);

// Internal read with "(F10.6)" (any "(Fw.d)" is taken): converts the first
// current-length bytes of `source` (continued by blanks) into a float; a
// source longer than w is read whole, so ten digits with the point appended
// behind them read as the number typed. A conversion error ends the program
// with the error report on unit 100 and leaves `target`; `place` names the
// statement. The source is not changed.
void READ_TEXT(const CharVar& source, const char* format, float& target, const char* place);

// The F input conversion itself, for tests and fuzzing: reads exactly
// `width` bytes of text[0..length) continued by blanks, with `decimals`
// implied decimals, taking bytes as a record does (NUL passed over, CR ends
// the record, LF or form feed skipped at its start and ending it elsewhere).
// Never reads outside text[0..length); any width and length are safe.
// Returns 0 and sets `value` (limited to 1e-38..1e38 in magnitude, or 0), or
// returns the error code 210, 211 or 212 and leaves `value` unchanged.
int16_t convert_f_input(const uint8_t* text, int16_t length, int16_t width, int16_t decimals,
                        float& value);

// Program-start state of the reader (no line pending).
void reset_record_reader();

}  // namespace zamborix
