// The console line input with its echo. The echo goes through the console
// byte output, so it lands in the text screen like any record.
#include "console/console_line.h"

#include "console/device.h"
#include "console/text_screen.h"

namespace zamborix {

namespace {

constexpr uint8_t BLANK = 32;
constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;
constexpr uint8_t BACKSPACE_ECHO = 8;
constexpr int16_t LAST_COLUMN = SCREEN_COLUMNS - 1;

// The typed bytes and their CR, handed out one by one.
uint8_t line_bytes[LINE_MAX_CHARACTERS + 1];
int16_t line_length = 0;  // bytes in line_bytes, the CR included; 0 when none was read
int16_t line_next = 0;    // next byte to hand out; the line is used up at line_length

// Takes back the echo of the character that stood on `column`. On the last
// column the cursor never moved past it, so the blank goes where the cursor
// already is.
void erase_echo(int16_t column) {
  if (column == LAST_COLUMN) {
    console_output_byte(BLANK);
    return;
  }
  console_output_byte(BACKSPACE_ECHO);
  console_output_byte(BLANK);
  console_output_byte(BACKSPACE_ECHO);
}

// Buffered keyboard input of one line with echo. End of input on an empty
// line stands for a typed Ctrl-Z (not echoed: nothing was typed).
void read_line() {
  current_device().present();
  const int16_t start_column = text_screen().cursor_column;
  int16_t count = 0;
  for (;;) {
    const int key = current_device().read_key();
    if (key < 0) {
      if (count == 0) line_bytes[count++] = CONSOLE_END_OF_FILE;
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

}  // namespace

uint8_t next_console_byte() {
  if (line_next >= line_length) read_line();
  return line_bytes[line_next++];
}

bool discard_console_line() {
  while (line_next < line_length) {
    if (line_bytes[line_next++] == CONSOLE_END_OF_FILE) {
      line_next = line_length;
      return true;
    }
  }
  return false;
}

void drop_console_line() { line_next = line_length; }

void reset_console_line() {
  line_length = 0;
  line_next = 0;
}

}  // namespace zamborix
