// The error reports are written byte by byte straight to the console output,
// past the record writer, so they show whatever state the writer was in.
#include "console/runtime_errors.h"

#include "console/device.h"
#include "console/text_screen.h"

namespace zamborix {

namespace {

void put_text(const char* text) {
  if (text == nullptr) return;
  for (const char* p = text; *p != '\0'; ++p) console_output_byte(static_cast<uint8_t>(*p));
}

void put_line_end() {
  console_output_byte(13);
  console_output_byte(10);
}

// A fixed text buffer the reports are built in: no allocation at the end.
class ReportText {
 public:
  void add(const char* text) {
    if (text == nullptr) return;
    while (*text != '\0') add_byte(*text++);
  }
  void add_decimal(int value) {
    char reversed[12];
    int count = 0;
    const bool negative = value < 0;
    long magnitude = negative ? -static_cast<long>(value) : static_cast<long>(value);
    do {
      reversed[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude > 0);
    if (negative) add_byte('-');
    while (count > 0) add_byte(reversed[--count]);
  }
  const char* text() const { return text_; }

 private:
  void add_byte(char byte) {
    if (length_ + 1 < static_cast<int>(sizeof text_)) text_[length_++] = byte;
    text_[length_] = '\0';
  }
  char text_[200] = {};
  int length_ = 0;
};

// The message of an error code, as it follows ">>>".
void add_message(ReportText& report, int16_t code) {
  const char* text = io_error_text(code);
  if (text != nullptr) {
    report.add(text);
    return;
  }
  report.add("#");
  report.add_decimal(code);
  if (code >= 100 && code <= 199) {
    report.add(" MATH FUNC ERROR");
  } else if (code < 100) {
    report.add(" ILLEGAL FORMAT");
  } else {
    report.add(" IO ERROR");
  }
}

void put_decimal(int value) {
  ReportText digits;
  digits.add_decimal(value);
  put_text(digits.text());
}

// ">>>" and the message of an error code, with its line end.
void put_message_line(int16_t code) {
  ReportText line;
  line.add(">>>");
  add_message(line, code);
  put_text(line.text());
  put_line_end();
}

// The report in one line for the device (a script reads it on stderr): the
// message and the place, as the ">>>" lines show them.
void tell_fatal_report(int16_t code, const char* place) {
  ReportText notice;
  notice.add("runtime error: ");
  add_message(notice, code);
  notice.add(" in ");
  notice.add(place);
  current_device().notice(notice.text());
}

void put_place_line(const char* place) {
  put_text(">>>in ");
  put_text(place);
  put_line_end();
}

void put_runtime_header() {
  put_line_end();
  put_text("**** RUNTIME ERROR DETECTED, INFORMATION FOLLOWS.    ****");
  put_line_end();
}

void put_runtime_footer() {
  put_text("**** END RUNTIME ERROR INFORMATION.                  ****");
  put_line_end();
}

}  // namespace

const char* io_error_text(int16_t code) {
  switch (code) {
    case 205: return "ENDFILE ON UNIT";
    case 210: return "INVALID CHAR IN NUMBER";
    case 211: return "PRECISION LOST ON INPUT";
    case 212: return "ILLEGAL WIDTH FIELD IN FORMAT";
    default: return nullptr;
  }
}

void fatal_io_error(int16_t code, int16_t unit, const char* place) {
  put_runtime_header();
  put_message_line(code);
  put_place_line(place);
  put_text(">>>last IO unit to be used: ");
  put_decimal(unit);
  put_line_end();
  put_runtime_footer();
  tell_fatal_report(code, place);
  end_program(EXIT_FATAL_ERROR);
}

void fatal_math_error(int16_t code, const char* place) {
  put_runtime_header();
  put_message_line(code);
  put_place_line(place);
  put_runtime_footer();
  tell_fatal_report(code, place);
  end_program(EXIT_FATAL_ERROR);
}

void arithmetic_error(const char* message, const char* place) {
  put_line_end();
  put_text("**** ARITHMETIC ERROR DETECTED, INFORMATION FOLLOWS. ****");
  put_line_end();
  put_text(">>>");
  put_text(message);
  put_line_end();
  put_place_line(place);
  put_text("**** END ARITHMETIC ERROR INFORMATION.               ****");
  put_line_end();
}

}  // namespace zamborix
