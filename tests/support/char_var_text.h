// Character variables as test values: the text of one, and one made from a
// literal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/char_var.h"

namespace zamborix::test {

// The current value of v (its first TEXT_LENGTH bytes).
inline std::string value_of(const CharVar& v) {
  return std::string(reinterpret_cast<const char*>(v.text), static_cast<size_t>(TEXT_LENGTH(v)));
}

// A character variable of `capacity` holding `text` (cut at the capacity).
inline CharVar with_text(int16_t capacity, const char* text) {
  CharVar v = make_charvar(capacity);
  set_text(v, text);
  return v;
}

}  // namespace zamborix::test
