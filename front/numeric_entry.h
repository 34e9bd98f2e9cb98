// Numeric field entry: one typed line read as a plain decimal number and
// checked against two bounds.
#pragma once

#include <cstdint>

#include "console/char_var.h"

namespace zamborix {

// The typed field (capacity 12: ten characters read, one appended point,
// one to spare).
extern CharVar ENTRY_BUF;

// The characters an entry may contain, in this order: blank, "+", "-", ".",
// "0".."9". The blank (first) is replaced by the digit zero (fifth).
inline constexpr int16_t ACCEPTED_CHAR_COUNT = 14;
extern const uint8_t ACCEPTED_CHARS[ACCEPTED_CHAR_COUNT];

// The status of an entry, as ENTER_NUMBER returns it.
inline constexpr int16_t ENTRY_EMPTY = -1;     // the line was empty; value unchanged
inline constexpr int16_t ENTRY_ACCEPTED = 0;   // value = the number entered
inline constexpr int16_t ENTRY_REJECTED = 1;   // value unchanged; the caller asks again

// Why an entry was rejected, and the characters it read as they were typed
// (before the blanks become zeros and the point is set), for a notice.
struct EntryRejection {
  enum Reason : uint8_t {
    NONE,                    // the entry was empty or accepted
    NO_DIGIT,
    MORE_THAN_ONE_POINT,
    CHARACTER_NOT_ACCEPTED,  // `character` is the first one found
    OUTSIDE_BOUNDS,
  };
  Reason reason = NONE;
  uint8_t character = 0;
  int16_t typed_length = 0;  // 0..10
  uint8_t typed[10] = {};
};

struct EntryOutcome {
  int16_t status = ENTRY_EMPTY;  // ENTRY_EMPTY, ENTRY_ACCEPTED or ENTRY_REJECTED
  EntryRejection rejection;
};

// Reads one line at the cursor (its first ten characters count), converts
// it and checks lower <= x <= upper; a number within two float steps of a
// bound (the rounding of the decimal conversion) is taken as exactly that
// bound. Writes `value` only when the entry is accepted; the outcome says
// what became of the entry. Rejected: no digit, more than one point, a
// character that is not accepted, or a number outside the bounds.
// Blanks count as zeros; an entry without a point is a whole number (the
// character right behind its last digit becomes the point). A sign behind
// a digit or the point starts an exponent in the conversion and can end
// the program with the error report on unit 100.
EntryOutcome ENTER_NUMBER(float& value, float lower, float upper);

// Program-start value of ENTRY_BUF: empty, all blanks.
void reset_entry_buf();

}  // namespace zamborix
