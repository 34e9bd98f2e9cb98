// The error reports are written byte by byte straight to the console output,
// past the record writer, so they show whatever state the writer was in.
#include "console/runtime_errors.h"

#include "console/device.h"
#include "console/text_screen.h"

namespace zamborix {

namespace {

void PUT_TEXT(const char* text) {
  if (text == nullptr) return;
  for (const char* p = text; *p != '\0'; ++p) CONSOLE_OUTPUT_BYTE(static_cast<uint8_t>(*p));
}

void PUT_LINE_END() {
  CONSOLE_OUTPUT_BYTE(13);
  CONSOLE_OUTPUT_BYTE(10);
}

void PUT_DECIMAL(int value) {
  char reversed[12];
  int count = 0;
  const bool negative = value < 0;
  long magnitude = negative ? -static_cast<long>(value) : static_cast<long>(value);
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (negative) CONSOLE_OUTPUT_BYTE('-');
  while (count > 0) CONSOLE_OUTPUT_BYTE(static_cast<uint8_t>(reversed[--count]));
}

// ">>>" and the message of an error code, with its line end.
void PUT_MESSAGE_LINE(int16_t code) {
  PUT_TEXT(">>>");
  const char* text = IO_ERROR_TEXT(code);
  if (text != nullptr) {
    PUT_TEXT(text);
  } else {
    CONSOLE_OUTPUT_BYTE('#');
    PUT_DECIMAL(code);
    if (code >= 100 && code <= 199) {
      PUT_TEXT(" MATH FUNC ERROR");
    } else if (code < 100) {
      PUT_TEXT(" ILLEGAL FORMAT");
    } else {
      PUT_TEXT(" IO ERROR");
    }
  }
  PUT_LINE_END();
}

void PUT_PLACE_LINE(const char* place) {
  PUT_TEXT(">>>in ");
  PUT_TEXT(place);
  PUT_LINE_END();
}

void PUT_RUNTIME_HEADER() {
  PUT_LINE_END();
  PUT_TEXT("**** RUNTIME ERROR DETECTED, INFORMATION FOLLOWS.    ****");
  PUT_LINE_END();
}

void PUT_RUNTIME_FOOTER() {
  PUT_TEXT("**** END RUNTIME ERROR INFORMATION.                  ****");
  PUT_LINE_END();
}

}  // namespace

const char* IO_ERROR_TEXT(int16_t code) {
  switch (code) {
    case 205: return "ENDFILE ON UNIT";
    case 210: return "INVALID CHAR IN NUMBER";
    case 211: return "PRECISION LOST ON INPUT";
    case 212: return "ILLEGAL WIDTH FIELD IN FORMAT";
    default: return nullptr;
  }
}

void FATAL_IO_ERROR(int16_t code, int16_t unit, const char* place) {
  PUT_RUNTIME_HEADER();
  PUT_MESSAGE_LINE(code);
  PUT_PLACE_LINE(place);
  PUT_TEXT(">>>last IO unit to be used: ");
  PUT_DECIMAL(unit);
  PUT_LINE_END();
  PUT_RUNTIME_FOOTER();
  END_PROGRAM(EXIT_FATAL_ERROR);
}

void FATAL_MATH_ERROR(int16_t code, const char* place) {
  PUT_RUNTIME_HEADER();
  PUT_MESSAGE_LINE(code);
  PUT_PLACE_LINE(place);
  PUT_RUNTIME_FOOTER();
  END_PROGRAM(EXIT_FATAL_ERROR);
}

void ARITHMETIC_ERROR(const char* message, const char* place) {
  PUT_LINE_END();
  PUT_TEXT("**** ARITHMETIC ERROR DETECTED, INFORMATION FOLLOWS. ****");
  PUT_LINE_END();
  PUT_TEXT(">>>");
  PUT_TEXT(message);
  PUT_LINE_END();
  PUT_PLACE_LINE(place);
  PUT_TEXT("**** END ARITHMETIC ERROR INFORMATION.               ****");
  PUT_LINE_END();
}

}  // namespace zamborix
