// Character variables: a text with a capacity fixed at its declaration and
// a current length. The program has two, the command key (capacity 1) and
// the numeric entry field (capacity 12).
//
// Promise: every operation keeps the length within 0..capacity and never
// touches a byte beyond the capacity, whatever its arguments; the bytes
// behind the current length keep whatever they last held.
#pragma once

#include <cstdint>

namespace zamborix {

inline constexpr int16_t CHARVAR_MAX_CAPACITY = 126;

// Only the first `length` bytes of `text` are the variable's value.
struct CharVar {
  int16_t capacity;
  int16_t length;
  uint8_t text[CHARVAR_MAX_CAPACITY];
};

// A character variable of the given capacity (1..CHARVAR_MAX_CAPACITY),
// empty, its text all blanks.
CharVar make_charvar(int16_t capacity);

// The current length, 0..capacity.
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

// The capacity as every operation takes it: one outside
// 0..CHARVAR_MAX_CAPACITY counts as the nearest allowed value (and a length
// outside 0..capacity likewise, in TEXT_LENGTH and the others).
int16_t charvar_capacity(const CharVar& v);

}  // namespace zamborix
