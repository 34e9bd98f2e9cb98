#include "front/numeric_entry.h"

#include <optional>

#include "console/char_var.h"
#include "console/record_input.h"
#include "model/station_classes.h"

namespace zamborix {

CharVar ENTRY_BUF = make_charvar(12);

const uint8_t ACCEPTED_CHARS[ACCEPTED_CHAR_COUNT] = {' ', '+', '-', '.', '0', '1', '2',
                                                     '3', '4', '5', '6', '7', '8', '9'};

namespace {

constexpr int16_t FIELD_WIDTH = 10;  // characters the entry format takes
constexpr int16_t BLANK_INDEX = 0;
constexpr int16_t ZERO_INDEX = 4;

constexpr const char* PLACE_READ = "ENTER_NUMBER, reading the typed entry";
constexpr const char* PLACE_CONVERT = "ENTER_NUMBER, converting the typed entry to a number";

}  // namespace

void reset_entry_buf() { ENTRY_BUF = make_charvar(12); }

EntryOutcome ENTER_NUMBER(float& value, float lower, float upper) {
  READ_RECORD("(1A10)", ENTRY_BUF, PLACE_READ);
  const int16_t typed = TEXT_LENGTH(ENTRY_BUF);
  EntryOutcome outcome;
  EntryRejection& rejection = outcome.rejection;
  // Kept before the blanks become zeros and the point is set.
  for (int16_t i = 1; i <= typed && i <= FIELD_WIDTH; ++i) {
    rejection.typed[rejection.typed_length++] = static_cast<uint8_t>(CHAR_AT(ENTRY_BUF, i));
  }
  if (typed == 0) {
    outcome.status = ENTRY_EMPTY;
    return outcome;
  }

  // Count points and digits over the whole field; CHAR_AT is 0 beyond the
  // typed length, so only typed characters count.
  int16_t points = 0;
  int16_t digits = 0;
  int16_t behind_last_digit = 0;
  for (int16_t i = 1; i <= FIELD_WIDTH; ++i) {
    const int16_t c = CHAR_AT(ENTRY_BUF, i);
    if (c == '.') ++points;
    if (c >= '0' && c <= '9') {
      ++digits;
      behind_last_digit = static_cast<int16_t>(i + 1);
    }
  }
  if (digits == 0 || points > 1) {
    rejection.reason = digits == 0 ? EntryRejection::NO_DIGIT : EntryRejection::MORE_THAN_ONE_POINT;
    outcome.status = ENTRY_REJECTED;
    return outcome;
  }

  // A whole number gets its point right behind the last digit: appended
  // when the digit was the last character typed, otherwise replacing the
  // character there (which is therefore never examined below).
  if (points == 0) SET_CHAR_AT(ENTRY_BUF, behind_last_digit, '.');

  // Every typed character must be accepted; blanks become zeros. An
  // appended point lies behind `typed` and is not visited.
  for (int16_t i = 1; i <= typed; ++i) {
    // A blank is turned into the digit zero first, which the comparisons
    // that follow then accept.
    bool char_accepted = false;
    for (int16_t k = 0; k < ACCEPTED_CHAR_COUNT; ++k) {
      if (CHAR_AT(ENTRY_BUF, i) == ACCEPTED_CHARS[k]) {
        if (k == BLANK_INDEX) {
          SET_CHAR_AT(ENTRY_BUF, i, ACCEPTED_CHARS[ZERO_INDEX]);
        } else {
          char_accepted = true;
        }
      }
    }
    if (!char_accepted) {
      rejection.reason = EntryRejection::CHARACTER_NOT_ACCEPTED;
      rejection.character = static_cast<uint8_t>(CHAR_AT(ENTRY_BUF, i));
      outcome.status = ENTRY_REJECTED;
      return outcome;
    }
  }

  // The internal read takes every current character, so a point appended
  // as the eleventh is read too and 0000000150 stays 150 (not 0.000150).
  // A sign behind a digit or the point starts an exponent there and can
  // end the program with the report on unit 100.
  float x = 0.0f;
  READ_TEXT(ENTRY_BUF, "(F10.6)", x, PLACE_CONVERT);
  // A typed bound can convert a float step or two beside the bound itself;
  // within_bounds takes such an entry as the bound.
  const std::optional<float> accepted = within_bounds(x, lower, upper);
  if (!accepted) {
    rejection.reason = EntryRejection::OUTSIDE_BOUNDS;
    outcome.status = ENTRY_REJECTED;
    return outcome;
  }
  value = *accepted;
  outcome.status = ENTRY_ACCEPTED;
  return outcome;
}

}  // namespace zamborix
