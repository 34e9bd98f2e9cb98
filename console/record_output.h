// Formatted record output on the console (unit 1).
//
// WRITE_RECORD runs one write statement: it lays out the format's items
// (nX, 'literal', nH text, Fw.d, Ew.d, Iw, ",", "/", ")" and a closing "$")
// with the values given, and sends every byte through carriage control to
// console_output_byte. The first byte of each record is carriage control
// (blank: nothing, "0": CR LF, "1": form feed, "+": nothing, "-": CR LF CR LF,
// other: dropped). A record ends with CR LF; a format closed by "$" ends
// without one and leaves the cursor behind its last byte.
//
// Numbers are rendered by the system's own algorithms in float arithmetic
// (never printf): right-justified, no zero before the point of a value
// below 1, asterisks when the field is too narrow.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace zamborix {

struct RecordValue {
  enum Kind : uint8_t { REAL, INTEGER };
  Kind kind;
  float real;
  int16_t integer;

  RecordValue(float r) : kind(REAL), real(r), integer(0) {}
  RecordValue(int16_t i) : kind(INTEGER), real(0.0f), integer(i) {}
  RecordValue(int i) : kind(INTEGER), real(0.0f), integer(static_cast<int16_t>(i)) {}
  RecordValue(double) = delete;  // every real of the program is a float
};

// One write statement on the console. The values are consumed in the order
// of the data descriptors (F and E take reals, I takes integers; an integer
// given to F or E prints as its real value, a real given to I as asterisks).
// When the values run out at a data descriptor the statement ends there, with
// CR LF if a record is open. Items this writer does not know are skipped, and
// the walk never passes the format's terminating NUL.
void WRITE_RECORD(const char* format, std::initializer_list<RecordValue> values = {});

// Program-start state of the writer (record-start flag set, slash flag clear).
void reset_record_writer();

// Field renderers. Each writes exactly `width` bytes into `out` (no
// terminator) and touches nothing else; the formats use widths 1..64 and
// decimals 0..(width-1). Any float renders: infinities as "+" or "-", NaN
// as "?" across the field; a negative decimal count counts as 0; a width of
// 0 or less writes nothing. At most 17 digits are extracted; places behind
// them print as "0".
void render_f(float x, int16_t width, int16_t decimals, char* out);
void render_e(float x, int16_t width, int16_t decimals, char* out);
void render_i(int16_t value, int16_t width, char* out);

// 10^n formed by repeated squaring of 10 over the bits of |n|, and its
// reciprocal for a negative n (infinity and 0 beyond the float range). The
// renderers round with it and the F input conversion scales with it.
float power_of_ten(int16_t n);

}  // namespace zamborix
