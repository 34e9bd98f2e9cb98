#include "terminal/terminal_device.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "terminal/code_page_437.h"
#include "terminal/screen_text.h"
#include "terminal/stop_signals.h"
#include "console/runtime_errors.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace zamborix {

namespace {

// How long one wait for a key lasts before the loop looks at the signal
// record again, in milliseconds. Short enough that SIGTERM feels immediate.
constexpr int KEY_WAIT_MS = 200;

// An escape sequence of a function key arrives within this time; a lone
// Escape is handed on after it (milliseconds).
constexpr int ESCAPE_DELAY_MS = 25;

// A wait that ends with no key long before its time, this many times in a
// row, means the keyboard is gone (its terminal hung up without a signal).
constexpr int QUICK_EMPTY_WAITS_LIMIT = 50;

int16_t pc_to_curses_colour(int pc_colour) {
  // PC colour bits are blue 1, green 2, red 4; curses has red 1, blue 4.
  return static_cast<int16_t>(((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2));
}

long milliseconds_now() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) * 1000L + now.tv_nsec / 1000000L;
}

bool keyboard_gone() {
  pollfd keyboard = {.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
  if (poll(&keyboard, 1, 0) < 0) return false;
  return (keyboard.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The screen's rows as lines of text on the normal screen, trailing blanks
// and blank rows at the bottom left out.
void print_rows_as_text(bool ascii) {
  char line[ROW_TEXT_CAPACITY];
  int16_t rows = SCREEN_ROWS;
  while (rows > 0 && screen_row_utf8(text_screen(), static_cast<int16_t>(rows - 1), line, ascii) == 0) {
    --rows;
  }
  for (int16_t row = 0; row < rows; ++row) {
    const int length = screen_row_utf8(text_screen(), row, line, ascii);
    std::fwrite(line, 1, static_cast<size_t>(length), stdout);
    std::fputc('\n', stdout);
  }
}

}  // namespace

int16_t shown_top_row(const TextScreen& screen, int terminal_rows) {
  if (terminal_rows >= SCREEN_ROWS) return 0;
  constexpr int16_t LAST_ROW = SCREEN_ROWS - 1;
  if (screen.cursor_row >= LAST_ROW) return 1;
  // Blank by its characters: the attributes do not count, the command rows
  // are black on light gray even where nothing is written.
  for (const ScreenCell& cell : screen.cell[LAST_ROW]) {
    if (cp437_unicode(cell.character) != 0x20) return 1;
  }
  return 0;
}

TerminalColours terminal_colours(uint8_t attribute, int colour_count) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  TerminalColours colours = {pc_to_curses_colour(foreground & 7), pc_to_curses_colour(background),
                             false};
  if (foreground >= 8) {
    if (colour_count >= 16) {
      colours.foreground = static_cast<int16_t>(colours.foreground + 8);
    } else {
      colours.bold = true;
    }
  }
  return colours;
}

bool TerminalDevice::open() {
  setlocale(LC_ALL, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  for (int byte = 0; byte < 256; ++byte) {
    wchar_t glyph = static_cast<wchar_t>(cp437_unicode(static_cast<uint8_t>(byte)));
    // A glyph the terminal would draw wider or narrower than one cell
    // would shift the rest of its row: use the ASCII stand-in instead.
    if (!utf8_ || wcwidth(glyph) != 1) glyph = static_cast<wchar_t>(cp437_ascii(static_cast<uint8_t>(byte)));
    glyph_[byte] = glyph;
  }

  // Before curses starts, so that curses leaves these signals to us.
  catch_stop_signals();

  // The size always comes from the terminal itself, at the start and after
  // every resize: a COLUMNS or LINES in the environment (a script's, or a
  // shell's from another window) would otherwise pin it, and a real resize
  // would never be seen. curses reads them at the start and on every
  // resize; without them it asks the terminal each time. The switches
  // curses has for this do not do it: use_env(FALSE) takes the terminfo
  // entry's fixed size, and with use_tioctl(TRUE) as well, ncurses 6.4
  // still keeps the first size after a resize. Nothing else in this
  // process reads the two variables, and it starts no other program.
  unsetenv("COLUMNS");
  unsetenv("LINES");
  SCREEN* terminal = newterm(nullptr, stdout, stdin);
  if (terminal == nullptr) return false;
  const char* cursor_address = tigetstr("cup");
  if (cursor_address == nullptr || cursor_address == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(terminal);
    return false;
  }

  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  set_escdelay(ESCAPE_DELAY_MS);
  wtimeout(stdscr, KEY_WAIT_MS);
  if (has_colors() && start_color() == OK && COLORS >= 8) colour_count_ = COLORS;
  curs_set(1);
  fit_to_terminal();
  return true;
}

short TerminalDevice::colour_pair(uint8_t attribute) {
  uint8_t index = attribute & 0x7F;
  if (pair_of_attribute_[index] == 0 && next_pair_ < COLOR_PAIRS) {
    TerminalColours colours = terminal_colours(index, colour_count_);
    if (init_pair(next_pair_, colours.foreground, colours.background) == OK) {
      pair_of_attribute_[index] = next_pair_;
      ++next_pair_;
    }
  }
  return pair_of_attribute_[index];
}

void TerminalDevice::draw_cell(int16_t row, int16_t column, ScreenCell cell) {
  attr_t attributes = A_NORMAL;
  short pair = 0;
  if (colour_count_ > 0) {
    pair = colour_pair(cell.attribute);
    if (terminal_colours(cell.attribute, colour_count_).bold) attributes |= A_BOLD;
  } else {
    // No colours: a light background shows reversed, a bright foreground bold.
    if (((cell.attribute >> 4) & 0x07) == 7) attributes |= A_REVERSE;
    if ((cell.attribute & 0x08) != 0) attributes |= A_BOLD;
  }
  wchar_t text[2] = {glyph_[cell.character], L'\0'};
  cchar_t shown = {};
  setcchar(&shown, text, attributes, pair, nullptr);
  mvwadd_wch(stdscr, row, column, &shown);
}

void TerminalDevice::show_changes() {
  if (too_small_) return;
  const TextScreen& screen = text_screen();
  int16_t cursor_row = screen.cursor_row < 0 ? 0 : screen.cursor_row;
  int16_t cursor_column = screen.cursor_column < 0 ? 0 : screen.cursor_column;
  if (cursor_row >= SCREEN_ROWS) cursor_row = SCREEN_ROWS - 1;
  if (cursor_column >= SCREEN_COLUMNS) cursor_column = SCREEN_COLUMNS - 1;

  const int16_t top_row = shown_top_row(screen, LINES);
  if (top_row != top_row_) {
    top_row_ = top_row;
    shown_valid_ = false;  // every terminal row now shows another screen row
  }
  const int16_t end_row = LINES < SCREEN_ROWS ? static_cast<int16_t>(top_row + LINES) : SCREEN_ROWS;
  for (int16_t row = top_row; row < end_row; ++row) {
    for (int16_t column = 0; column < SCREEN_COLUMNS; ++column) {
      ScreenCell cell = screen.cell[row][column];
      ScreenCell& was = shown_.cell[row][column];
      if (shown_valid_ && was.character == cell.character && was.attribute == cell.attribute) continue;
      draw_cell(static_cast<int16_t>(row - top_row), column, cell);
      was = cell;
    }
  }
  shown_valid_ = true;
  wmove(stdscr, cursor_row - top_row, cursor_column);
  wrefresh(stdscr);
}

void TerminalDevice::fit_to_terminal() {
  too_small_ = LINES < MIN_TERMINAL_ROWS || COLS < SCREEN_COLUMNS;
  shown_valid_ = false;
  werase(stdscr);
  clearok(curscr, TRUE);  // the terminal may have garbled its cells while resizing
  if (!too_small_) {
    curs_set(1);
    show_changes();
    return;
  }
  curs_set(0);
  static char line[128];
  std::snprintf(line, sizeof line, "ZAMBORIX needs a terminal of at least %d columns by %d rows.",
                SCREEN_COLUMNS, MIN_TERMINAL_ROWS);
  mvwaddnstr(stdscr, 0, 0, line, COLS);
  if (LINES > 1) {
    std::snprintf(line, sizeof line, "This one has %d by %d: please make it larger.", COLS, LINES);
    mvwaddnstr(stdscr, 1, 0, line, COLS);
  }
  if (LINES > 2) {
    mvwaddnstr(stdscr, 2, 0, "Keys still count: Q and Enter at the command prompt quit.", COLS);
  }
  wrefresh(stdscr);
}

void TerminalDevice::present() { show_changes(); }

int TerminalDevice::read_key() {
  show_changes();
  int quick_empty_waits = 0;
  for (;;) {
    int stop = stop_signal_status();
    if (stop != 0) end_program(stop);

    long started = milliseconds_now();
    wint_t key = 0;
    int kind = wget_wch(stdscr, &key);
    if (kind == ERR) {
      // A wait that timed out is normal; one that ended at once, with no
      // signal behind it, may be a keyboard that has gone away.
      if (milliseconds_now() - started >= KEY_WAIT_MS / 2) {
        quick_empty_waits = 0;
      } else if (stop_signal_status() == 0 &&
                 (keyboard_gone() || ++quick_empty_waits >= QUICK_EMPTY_WAITS_LIMIT)) {
        end_program(128 + SIGHUP);
      }
      continue;
    }
    quick_empty_waits = 0;

    if (kind == KEY_CODE_YES) {
      if (key == KEY_RESIZE) {
        fit_to_terminal();
        continue;
      }
      if (key == KEY_BACKSPACE) return 8;
      if (key == KEY_ENTER) return 13;
      continue;  // arrows, function keys, mouse: no meaning here
    }

    if (key == 3) end_program(EXIT_INTERRUPTED);  // Ctrl-C
    if (key == L'\r' || key == L'\n') return 13;
    if (key == 127 || key == 8) return 8;
    if (key < 128) return static_cast<int>(key);
    uint8_t byte = cp437_from_unicode(static_cast<char32_t>(key));
    if (byte != 0) return byte;
  }
}

void TerminalDevice::end(int status) {
  if (ending_) std::_Exit(status);  // a second way out while the first runs
  ending_ = true;
  curs_set(1);
  endwin();
  if (status == EXIT_NORMAL) {
    // Leaving full-screen mode brings back what the shell showed before;
    // the program's last screen is a cleared one, so clear that too.
    const char* clear_text = tigetstr("clear");
    if (clear_text != nullptr && clear_text != reinterpret_cast<char*>(-1)) putp(clear_text);
  } else if (status < 128) {
    // A fatal report must stay readable after the full screen is gone.
    print_rows_as_text(!utf8_);
  }
  std::fflush(stdout);
  std::exit(status);
}

}  // namespace zamborix
