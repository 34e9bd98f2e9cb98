// The read statements: the format texts they take, the byte reader of a
// console record with its end-of-record latch, and the A transfer. Static
// storage only.
#include "console/record_input.h"

#include "console/format_scan.h"
#include "console/record_bytes.h"
#include "console/runtime_errors.h"

namespace zamborix {

namespace {

constexpr int END_OF_RECORD = -1;  // what the byte reader returns for the blank behind a record

// Reader state of the console statement in progress.
bool record_ended = false;     // the end-of-record latch
bool last_was_cr = false;      // the last byte taken was a CR (or ended the record like one)
bool statement_first = true;   // no byte delivered yet in this statement

[[noreturn]] void end_of_file_report(const char* place) {
  drop_console_line();  // the rest of the line goes with the statement
  fatal_io_error(205, UNIT_CONSOLE, place);
}

// One byte of a console record, or END_OF_RECORD once the record's CR (or a
// line end standing in for it) has been taken.
int next_record_byte(const char* place) {
  if (record_ended) return END_OF_RECORD;
  for (;;) {
    const uint8_t b = next_console_byte();
    switch (classify_record_byte(b, statement_first, last_was_cr)) {
      case RecordByte::PASS_OVER:
        continue;
      case RecordByte::ENDS_RECORD:
        record_ended = true;
        return END_OF_RECORD;
      case RecordByte::DATA_BYTE:
        if (b == CONSOLE_END_OF_FILE) end_of_file_report(place);
        statement_first = false;
        return b;
    }
  }
}

// End of a console read statement: the rest of the record goes, and with it
// whatever the line still holds behind a line end that closed the record
// early, so the next statement always starts on a fresh line.
void discard_rest_of_line(const char* place) {
  while (next_record_byte(place) != END_OF_RECORD) {
  }
  if (discard_console_line()) fatal_io_error(205, UNIT_CONSOLE, place);
}

// ---- format texts of the read statements --------------------------------

void skip_blanks(const char*& p) {
  while (*p == ' ') ++p;
}

// "(rAw)" with an optional repeat count r and width w; returns false for any
// other text. A missing width means the whole variable.
bool parse_a_format(const char* format, int& width) {
  const char* p = format == nullptr ? "" : format;
  skip_blanks(p);
  if (*p++ != '(') return false;
  skip_blanks(p);
  parse_format_count(p);
  if (*p != 'A' && *p != 'a') return false;
  ++p;
  width = parse_format_count(p);
  skip_blanks(p);
  return *p == ')';
}

// "(rFw.d)" with an optional repeat count and decimals; false otherwise.
bool parse_f_format(const char* format, int& width, int& decimals) {
  const char* p = format == nullptr ? "" : format;
  skip_blanks(p);
  if (*p++ != '(') return false;
  skip_blanks(p);
  parse_format_count(p);
  if (*p != 'F' && *p != 'f') return false;
  ++p;
  width = parse_format_count(p);
  if (width < 1) return false;
  decimals = 0;
  if (*p == '.') {
    ++p;
    decimals = parse_format_count(p);
    if (decimals < 0) return false;
  }
  skip_blanks(p);
  return *p == ')';
}

}  // namespace

void reset_record_reader() {
  reset_console_line();
  record_ended = false;
  last_was_cr = false;
  statement_first = true;
}

void READ_RECORD(const char* format, CharVar& target, const char* place) {
  int width = 0;
  if (!parse_a_format(format, width)) fatal_io_error(FORMAT_ERROR_NOT_TAKEN, UNIT_CONSOLE, place);
  const int16_t capacity = charvar_capacity(target);
  if (width < 0) width = capacity;

  record_ended = false;
  statement_first = true;
  int16_t stored = 0;
  for (int i = 0; i < width; ++i) {
    const int b = next_record_byte(place);
    if (b == END_OF_RECORD) break;
    if (stored < capacity) target.text[stored++] = static_cast<uint8_t>(b);
  }
  target.length = stored;
  discard_rest_of_line(place);
}

void READ_TEXT(const CharVar& source, const char* format, float& target, const char* place) {
  int width = 0;
  int decimals = 0;
  if (!parse_f_format(format, width, decimals)) {
    fatal_io_error(FORMAT_ERROR_NOT_TAKEN, UNIT_INTERNAL, place);
  }
  const int16_t length = TEXT_LENGTH(source);
  // A source longer than the field is read whole: the numeric entry appends
  // its point as an eleventh character behind ten digits, and that entry must
  // still read as the whole number typed.
  if (length > width) width = length;
  float value = 0.0f;
  const int16_t code = convert_f_input(source.text, length, static_cast<int16_t>(width),
                                       static_cast<int16_t>(decimals), value);
  if (code != 0) fatal_io_error(code, UNIT_INTERNAL, place);
  target = value;
}

}  // namespace zamborix
