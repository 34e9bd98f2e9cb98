// The real-terminal device: the screen model shown full screen through
// ncurses, keys read raw. Used when standard input and output are both
// terminals.
//
// What it promises:
//   - The terminal is written only in present(), in read_key() before it
//     waits, and in end(); painting never shows half done. Only cells that
//     changed since the last update are sent.
//   - Attributes show as their PC colours (16 colours when the terminal has
//     them, else 8 with bold for a bright foreground); cell bytes as their
//     code page 437 glyphs, or ASCII stand-ins when the locale is not UTF-8.
//   - Keys: printable bytes as themselves; Enter (CR, LF, keypad Enter) 13;
//     Backspace (KEY_BACKSPACE, 127, 8) 8; other control bytes as they are,
//     so Ctrl-Z arrives as 26; a typed non-ASCII character as its code page
//     437 byte, or not at all when it has none; arrow and function keys are
//     ignored. Ctrl-C ends the run with status 130.
//   - An 80x24 terminal shows screen rows 0-23 while row 24 is blank and
//     the cursor is not on it, and rows 1-24 otherwise (while a fatal report
//     scrolls); the cursor lands on its cell in either view. A terminal
//     smaller than 80x24 shows a message instead of the screen until it
//     grows; keys still go to the program meanwhile (none is lost, Q and
//     Enter at the command prompt quit), and any resize redraws the whole
//     screen from the model. The size is always the terminal's own, read
//     again on every resize: COLUMNS and LINES do not override it.
//   - SIGINT, SIGTERM and SIGHUP end the run with 130, 143 and 129; the
//     handlers only record the signal, and the key loop, which wakes up at
//     least every 200 ms, acts on it. A keyboard that has gone away (its
//     terminal closed) ends the run like SIGHUP, never a busy loop.
//   - end(): the terminal is back in its normal mode (canonical input, echo,
//     visible cursor, default colours). Status 0 leaves a cleared screen
//     with the cursor at the top left; a fatal status (1-127) leaves the
//     final screen's rows printed as text, so an error report stays
//     readable; a signal status leaves the screen as the shell had it.
#pragma once

#include <cstdint>

#include "console/device.h"
#include "console/text_screen.h"

namespace zamborix {

// Terminal colour numbers (the curses order: 0 black, 1 red, 2 green,
// 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white; 8-15 their bright forms)
// that show a PC attribute byte. `colour_count` is the number of colours the
// terminal has: with 16 or more a bright PC foreground (8-15) is a bright
// colour; with fewer it is the base colour drawn bold. The blink bit is
// ignored; backgrounds are never bright.
struct TerminalColours {
  int16_t foreground;
  int16_t background;
  bool bold;
};
TerminalColours terminal_colours(uint8_t attribute, int colour_count);

// The fewest terminal rows the screen can be shown in: row 24 is blank
// except while a fatal report scrolls, so 24 rows show all that matters.
inline constexpr int MIN_TERMINAL_ROWS = SCREEN_ROWS - 1;

// The screen row shown on the terminal's first row: 0 on a terminal of 25
// rows or more; on one of 24, 0 while row 24 shows only blanks and the
// cursor is not on it, 1 otherwise.
int16_t shown_top_row(const TextScreen& screen, int terminal_rows);

class TerminalDevice final : public Device {
 public:
  // Takes over the terminal: locale, full screen, raw keys, colours.
  // Returns false, with the terminal as it was, when curses cannot drive
  // this terminal (unknown TERM, no cursor addressing).
  bool open();

  void present() override;
  int read_key() override;
  [[noreturn]] void end(int status) override;

 private:
  void show_changes();
  void fit_to_terminal();
  void draw_cell(int16_t row, int16_t column, ScreenCell cell);
  short colour_pair(uint8_t attribute);

  TextScreen shown_ = {};      // what the terminal shows now
  bool shown_valid_ = false;   // false: the next update sends every cell
  bool too_small_ = false;     // the size message is up instead of the screen
  int16_t top_row_ = 0;        // the screen row on the terminal's first row
  bool ending_ = false;
  int colour_count_ = 0;       // 0: no colours, attributes as bold/reverse
  short pair_of_attribute_[128] = {};
  short next_pair_ = 1;
  wchar_t glyph_[256] = {};    // what each cell byte is drawn as
  bool utf8_ = false;          // the locale's character set is UTF-8
};

}  // namespace zamborix
