// Record input: the console line with its echo, the byte reader with its
// end-of-record latch, the A transfer and the F input conversion. Static
// storage only; every index into a text is checked against its length.
#include "console/record_input.h"

#include "console/device.h"
#include "console/record_output.h"
#include "console/runtime_errors.h"
#include "console/format_scan.h"
#include "console/text_screen.h"

namespace zamborix {

namespace {

constexpr uint8_t BLANK = 32;
constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;
constexpr uint8_t FORM_FEED = 12;
constexpr uint8_t END_OF_FILE = 26;  // Ctrl-Z
constexpr int16_t LAST_COLUMN = SCREEN_COLUMNS - 1;
constexpr int F_DIGIT_BUFFER = 17;
// Magnitude range of a converted non-zero value.
constexpr float LARGEST_INPUT = 1e38f;
constexpr float SMALLEST_INPUT = 1e-38f;
constexpr int END_OF_RECORD = -1;  // what the byte reader returns for the blank behind a record

// The console line: the typed bytes and their CR, handed out one by one.
uint8_t line_bytes[LINE_MAX_CHARACTERS + 1];
int16_t line_length = 0;  // bytes in line_bytes, the CR included; 0 when none was read
int16_t line_next = 0;    // next byte to hand out; the line is used up at line_length

// Reader state of the console statement in progress.
bool record_ended = false;     // the end-of-record latch
bool last_was_cr = false;      // the last byte taken was a CR (or ended the record like one)
bool statement_first = true;   // no byte delivered yet in this statement

int16_t capacity_of(const CharVar& v) {
  if (v.capacity < 0) return 0;
  if (v.capacity > CHARVAR_MAX_CAPACITY) return CHARVAR_MAX_CAPACITY;
  return v.capacity;
}

int16_t length_of(const CharVar& v) {
  const int16_t capacity = capacity_of(v);
  if (v.length < 0) return 0;
  if (v.length > capacity) return capacity;
  return v.length;
}

int16_t text_length_of(const char* literal) {
  int16_t n = 0;
  if (literal == nullptr) return 0;
  while (literal[n] != '\0' && n < 32767) ++n;
  return n;
}

// ---- console line input -------------------------------------------------

// Takes back the echo of the character that stood on `column`. On the last
// column the cursor never moved past it, so the blank goes where the cursor
// already is.
void erase_echo(int16_t column) {
  if (column == LAST_COLUMN) {
    console_output_byte(BLANK);
    return;
  }
  console_output_byte(8);
  console_output_byte(BLANK);
  console_output_byte(8);
}

// Buffered keyboard input of one line with echo. End of input on an empty
// line stands for a typed Ctrl-Z (not echoed: nothing was typed), so the
// reader raises the end-of-file report instead of waiting for ever.
void read_line() {
  current_device().present();
  const int16_t start_column = text_screen().cursor_column;
  int16_t count = 0;
  for (;;) {
    const int key = current_device().read_key();
    if (key < 0) {
      if (count == 0) line_bytes[count++] = END_OF_FILE;
      break;
    }
    if (key > 255) continue;
    if (key == 13 || key == 10) break;
    if (key == 8 || key == 127) {
      if (count > 0) {
        --count;
        const int column = start_column + count;
        if (column <= LAST_COLUMN) erase_echo(static_cast<int16_t>(column));
      }
      continue;
    }
    if (count >= LINE_MAX_CHARACTERS) continue;
    const auto byte = static_cast<uint8_t>(key);
    const int column = start_column + count;
    line_bytes[count++] = byte;
    if (column > LAST_COLUMN) continue;  // stored, but the echo never wraps
    if (byte < 32) {
      console_output_glyph(byte);
    } else {
      console_output_byte(byte);
    }
  }
  console_output_byte(CR);
  console_output_byte(LF);
  line_bytes[count] = CR;
  line_length = static_cast<int16_t>(count + 1);
  line_next = 0;
}

uint8_t next_line_byte() {
  if (line_next >= line_length) read_line();
  return line_bytes[line_next++];
}

[[noreturn]] void end_of_file_report(const char* place) {
  line_next = line_length;  // the rest of the line goes with the statement
  fatal_io_error(205, UNIT_CONSOLE, place);
}

// The byte rules of every record, console and internal alike: a NUL is
// passed over; a CR ends the record; an LF or form feed is passed over as
// the first byte of a statement or right behind a CR, and ends the record
// anywhere else.
enum RecordByte { PASS_OVER, ENDS_RECORD, DATA_BYTE };

RecordByte classify_record_byte(uint8_t b, bool first_of_statement, bool& after_cr) {
  if (b == 0) return PASS_OVER;
  if (b == CR) {
    after_cr = true;
    return ENDS_RECORD;
  }
  if (b == LF || b == FORM_FEED) {
    if (first_of_statement || after_cr) return PASS_OVER;
    after_cr = true;
    return ENDS_RECORD;
  }
  after_cr = false;
  return DATA_BYTE;
}

// One byte of a console record, or END_OF_RECORD once the record's CR (or a
// line end standing in for it) has been taken.
int next_record_byte(const char* place) {
  if (record_ended) return END_OF_RECORD;
  for (;;) {
    const uint8_t b = next_line_byte();
    switch (classify_record_byte(b, statement_first, last_was_cr)) {
      case PASS_OVER:
        continue;
      case ENDS_RECORD:
        record_ended = true;
        return END_OF_RECORD;
      case DATA_BYTE:
        if (b == END_OF_FILE) end_of_file_report(place);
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
  while (line_next < line_length) {
    const uint8_t b = line_bytes[line_next++];
    if (b == END_OF_FILE) end_of_file_report(place);
  }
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

// ---- F input conversion -------------------------------------------------

// The internal record of a conversion: the text, then blanks for ever. The
// byte rules are the console reader's (classify_record_byte); a Ctrl-Z is an
// ordinary byte here.
struct InternalRecord {
  const uint8_t* text;
  int length;
  int next;
  bool ended;
  bool last_was_cr;
  bool first;
};

uint8_t next_internal_byte(InternalRecord& record) {
  if (record.ended) return BLANK;
  for (;;) {
    if (record.next >= record.length) {
      record.ended = true;
      return BLANK;
    }
    const uint8_t b = record.text[record.next++];
    switch (classify_record_byte(b, record.first, record.last_was_cr)) {
      case PASS_OVER:
        continue;
      case ENDS_RECORD:
        record.ended = true;
        return BLANK;
      case DATA_BYTE:
        record.first = false;
        return b;
    }
  }
}

// The rest of an F field read as an exponent: blanks are zeros, "+" is
// skipped, "-" makes it negative, v = 10 v + digit must stay in 16 bits.
int16_t read_exponent(InternalRecord& record, int count, int& exponent) {
  int value = 0;
  bool negative = false;
  for (int i = 0; i < count; ++i) {
    const uint8_t b = next_internal_byte(record);
    int digit = 0;
    if (b == '+') continue;
    if (b == '-') {
      negative = true;
      continue;
    }
    if (b >= '0' && b <= '9') {
      digit = b - '0';
    } else if (b != BLANK) {
      return 210;
    }
    value = 10 * value + digit;
    if (value > 32767) return 211;
  }
  exponent = negative ? -value : value;
  return 0;
}

enum FState : uint8_t { F_START, F_SIGNED, F_INTEGER, F_FRACTION };

}  // namespace

// ---- character variables ------------------------------------------------

CharVar make_charvar(int16_t capacity) {
  CharVar v;
  if (capacity < 1) capacity = 1;
  if (capacity > CHARVAR_MAX_CAPACITY) capacity = CHARVAR_MAX_CAPACITY;
  v.capacity = capacity;
  v.length = 0;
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
  const int16_t capacity = capacity_of(v);
  v.length = length_of(v);
  if (i <= v.length) {
    v.text[i - 1] = c;
    return;
  }
  while (v.length < i - 1) {
    if (v.length >= capacity) return;
    v.text[v.length++] = BLANK;
  }
  if (v.length >= capacity) return;
  v.text[v.length++] = c;
}

void set_text(CharVar& v, const char* literal) {
  const int16_t capacity = capacity_of(v);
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

bool charvar_equals_text(const CharVar& v, const char* literal) {
  const int16_t n = length_of(v);
  if (n != text_length_of(literal)) return false;
  for (int16_t i = 0; i < n; ++i) {
    if (v.text[i] != static_cast<uint8_t>(literal[i])) return false;
  }
  return true;
}

// ---- read statements ----------------------------------------------------

void reset_record_reader() {
  line_length = 0;
  line_next = 0;
  record_ended = false;
  last_was_cr = false;
  statement_first = true;
}

void READ_RECORD(const char* format, CharVar& target, const char* place) {
  int width = 0;
  if (!parse_a_format(format, width)) fatal_io_error(FORMAT_ERROR_NOT_TAKEN, UNIT_CONSOLE, place);
  const int16_t capacity = capacity_of(target);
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
  const int16_t length = length_of(source);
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

int16_t convert_f_input(const uint8_t* text, int16_t length, int16_t width, int16_t decimals,
                        float& value) {
  InternalRecord record{text, text == nullptr || length < 0 ? 0 : length, 0, false, false, true};
  const int w = width < 0 ? 0 : width;
  const int implied = decimals < 0 ? 0 : decimals;

  uint8_t digit[F_DIGIT_BUFFER];
  int n = 0;
  int point = -1;  // digits stored when the point was read; -1 without a point
  bool negative = false;
  int exponent = 0;
  FState state = F_START;

  for (int i = 0; i < w; ++i) {
    const uint8_t b = next_internal_byte(record);
    const bool zero_or_blank = b == '0' || b == BLANK;
    const bool is_digit = b >= '1' && b <= '9';
    const bool exponent_letter = b == 'D' || b == 'E' || b == 'd' || b == 'e';
    const bool sign = b == '+' || b == '-';

    bool starts_exponent = false;
    if (zero_or_blank || is_digit) {
      if (zero_or_blank && (state == F_START || state == F_SIGNED)) continue;
      if (n >= F_DIGIT_BUFFER) return 211;
      digit[n++] = is_digit ? static_cast<uint8_t>(b - '0') : 0;
      if (state != F_FRACTION) state = F_INTEGER;
    } else if (exponent_letter) {
      starts_exponent = true;
    } else if (sign) {
      if (state == F_START) {
        negative = b == '-';
        state = F_SIGNED;
      } else {
        starts_exponent = true;
      }
    } else if (b == '.') {
      if (state == F_FRACTION) return 210;
      point = n;
      state = F_FRACTION;
    } else if (b == 9 && state == F_SIGNED) {
      continue;  // a tab right after the sign is passed over
    } else {
      return 210;
    }

    if (starts_exponent) {
      if (i == w - 1) return 212;
      const int16_t code = read_exponent(record, w - 1 - i, exponent);
      if (code != 0) return code;
      if (b == '-') exponent = -exponent;
      break;
    }
  }

  int first_significant = 0;
  while (first_significant < n && digit[first_significant] == 0) ++first_significant;
  if (first_significant == n) {
    value = (negative && n > 0) ? -0.0f : 0.0f;
    return 0;
  }

  // Decimal exponent of the digit string read as a whole number, limited so
  // that the value stays between 1e-38 and 1e38: the value lies in
  // [10^(s-1+x), 10^(s+x)) for s significant digits.
  const int after_point = point < 0 ? implied : n - point;
  int x = exponent - after_point;
  const int significant = n - first_significant;
  if (x > 38 - significant) x = 38 - significant;
  if (x < -37 - significant) x = -37 - significant;

  int integer_digits = n;
  if (x < 0) {
    if (n + x >= 0) {
      integer_digits = n + x;
      x = 0;
    } else {
      integer_digits = 0;
      x = n + x;
    }
  }
  float v = 0.0f;
  for (int i = 0; i < integer_digits; ++i) v = 10.0f * v + static_cast<float>(digit[i]);
  float divisor = 10.0f;
  for (int i = integer_digits; i < n; ++i) {
    v = v + static_cast<float>(digit[i]) / divisor;
    divisor = divisor * 10.0f;
  }
  if (x != 0) v = v * power_of_ten(static_cast<int16_t>(x));
  // The limit on the exponent keeps the exact value within 1e-38..1e38; the
  // float sums and the scaling can still round a step beyond it (fifteen
  // nines with the exponent 1000 give 1.00000007e38), so the bounds are
  // applied to the result too.
  if (v > LARGEST_INPUT) v = LARGEST_INPUT;
  if (v < SMALLEST_INPUT) v = SMALLEST_INPUT;
  if (negative) v = -v;
  value = v;
  return 0;
}

}  // namespace zamborix
