// The byte rules every input record follows, whether its bytes come from a
// typed console line or from the text of an internal read.
//
// Promise: the same byte in the same position of a record is taken the same
// way by both readers, so a text converted from a typed line reads as the
// line itself did.
#pragma once

#include <cstdint>

namespace zamborix {

inline constexpr uint8_t RECORD_BLANK = 32;
inline constexpr uint8_t RECORD_CR = 13;
inline constexpr uint8_t RECORD_LF = 10;
inline constexpr uint8_t RECORD_FORM_FEED = 12;

enum class RecordByte : uint8_t { PASS_OVER, ENDS_RECORD, DATA_BYTE };

// What byte b is to a record: a NUL is passed over; a CR ends the record;
// an LF or form feed is passed over as the first byte of a statement or
// right behind a CR, and ends the record anywhere else. `after_cr` is the
// reader's last-byte-was-CR flag: set by a byte that ends the record,
// cleared by a data byte, kept by a byte passed over.
inline RecordByte classify_record_byte(uint8_t b, bool first_of_statement, bool& after_cr) {
  if (b == 0) return RecordByte::PASS_OVER;
  if (b == RECORD_CR) {
    after_cr = true;
    return RecordByte::ENDS_RECORD;
  }
  if (b == RECORD_LF || b == RECORD_FORM_FEED) {
    if (first_of_statement || after_cr) return RecordByte::PASS_OVER;
    after_cr = true;
    return RecordByte::ENDS_RECORD;
  }
  after_cr = false;
  return RecordByte::DATA_BYTE;
}

}  // namespace zamborix
