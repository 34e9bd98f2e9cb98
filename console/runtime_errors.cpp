// The error reports are written byte by byte straight to the console output,
// past the record writer, so they show whatever state the writer was in.
#include "console/runtime_errors.h"

#include "console/device.h"
#include "console/fixed_text.h"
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

// The message of an error code, as it follows ">>>".
void add_message(FixedText& report, int16_t code) {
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
  FixedText digits;
  digits.add_decimal(value);
  put_text(digits.text());
}

// ">>>" and the message of an error code, with its line end.
void put_message_line(int16_t code) {
  FixedText line;
  line.add(">>>");
  add_message(line, code);
  put_text(line.text());
  put_line_end();
}

// The report in one line for the device (a script reads it on stderr): the
// message and the place, as the ">>>" lines show them.
void tell_fatal_report(int16_t code, const char* place) {
  FixedText notice;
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
