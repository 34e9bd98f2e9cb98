// Formatted record output on the console (unit 1).
//
// WRITE_RECORD runs one write statement: it lays out the format's items
// (nX, 'literal', nH text, Fw.d, Ew.d, Iw, ",", "/", ")" and a closing "$")
// with the values given, and sends every byte through carriage control to
// CONSOLE_OUTPUT_BYTE. The first byte of each record is carriage control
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
// of the data descriptors (F and E take reals, I takes integers).
void WRITE_RECORD(const char* format, std::initializer_list<RecordValue> values = {});

// Program-start state of the writer (record-start flag set, slash flag clear).
void RESET_RECORD_WRITER();

// Field renderers. Each writes exactly `width` bytes into `out` (no
// terminator). Width 1..64, decimals 0..(width-1).
void RENDER_F(float x, int16_t width, int16_t decimals, char* out);
void RENDER_E(float x, int16_t width, int16_t decimals, char* out);
void RENDER_I(int16_t value, int16_t width, char* out);

}  // namespace zamborix
