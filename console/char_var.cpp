// Character variables. Every index into a text is checked against the
// variable's capacity and length.
#include "console/char_var.h"

namespace zamborix {

namespace {

constexpr uint8_t BLANK = 32;

// Null counts as empty text. Counting stops at 32767, the largest int16_t, so n can't overflow.
int16_t text_length_of(const char* literal) {
  int16_t n = 0;
  if (literal == nullptr) return 0;
  while (literal[n] != '\0' && n < 32767) ++n;
  return n;
}

// Reads a stored length outside the range as the nearest bound without changing `v`: capacity 5
// and length 9 give 5.
int16_t length_of(const CharVar& v) {
  const int16_t capacity = charvar_capacity(v);
  if (v.length < 0) return 0;
  if (v.length > capacity) return capacity;
  return v.length;
}

}  // namespace

int16_t charvar_capacity(const CharVar& v) {
  if (v.capacity < 0) return 0;
  if (v.capacity > CHARVAR_MAX_CAPACITY) return CHARVAR_MAX_CAPACITY;
  return v.capacity;
}

CharVar make_charvar(int16_t capacity) {
  CharVar v;
  if (capacity < 1) capacity = 1;
  if (capacity > CHARVAR_MAX_CAPACITY) capacity = CHARVAR_MAX_CAPACITY;
  v.capacity = capacity;
  v.length = 0;
  // Blanks the whole array, not just the first `capacity` bytes.
  for (int16_t i = 0; i < CHARVAR_MAX_CAPACITY; ++i) v.text[i] = BLANK;
  return v;
}

int16_t TEXT_LENGTH(const CharVar& v) { return length_of(v); }

int16_t CHAR_AT(const CharVar& v, int16_t i) {
  if (i < 1 || i > length_of(v)) return 0;
  return v.text[i - 1];
}

void SET_CHAR_AT(CharVar& v, int16_t i, uint8_t c) {
  if (i < 1) return;
  const int16_t capacity = charvar_capacity(v);
  // Stores the bounded length, so the appends below start from an index inside `text`.
  v.length = length_of(v);
  if (i <= v.length) {
    v.text[i - 1] = c;
    return;
  }
  // With length 2, capacity 12 and i = 5, two blanks bring the length to 4 and c lands in text[4].
  // With capacity 3 the length stops at 3 after one blank and c is dropped.
  while (v.length < i - 1) {
    if (v.length >= capacity) return;
    v.text[v.length++] = BLANK;
  }
  if (v.length >= capacity) return;
  v.text[v.length++] = c;
}

void set_text(CharVar& v, const char* literal) {
  const int16_t capacity = charvar_capacity(v);
  int16_t n = 0;
  if (literal != nullptr) {
    while (n < capacity && literal[n] != '\0') {
      v.text[n] = static_cast<uint8_t>(literal[n]);
      ++n;
    }
  }
  v.length = n;
}

bool charvar_equal(const CharVar& a, const CharVar& b) {
  const int16_t n = length_of(a);
  if (n != length_of(b)) return false;
  for (int16_t i = 0; i < n; ++i) {
    if (a.text[i] != b.text[i]) return false;
  }
  return true;
}

// A null literal equals an empty variable: both lengths are 0 and the loop never reads it.
bool charvar_equals_text(const CharVar& v, const char* literal) {
  const int16_t n = length_of(v);
  if (n != text_length_of(literal)) return false;
  for (int16_t i = 0; i < n; ++i) {
    if (v.text[i] != static_cast<uint8_t>(literal[i])) return false;
  }
  return true;
}

}  // namespace zamborix
