// The plain device: keys from a byte stream, the screen as 25 text lines.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "terminal/plain_device.h"
#include "terminal/screen_text.h"
#include "terminal/stop_signals.h"
#include "console/text_screen.h"

namespace zamborix {
namespace {

TextScreen blank_screen() {
  TextScreen screen = {};
  for (auto& row : screen.cell) {
    for (ScreenCell& cell : row) cell = ScreenCell{' ', 30};
  }
  return screen;
}

// Changes characters only and leaves the attributes. The caller keeps column plus length within
// the 80 columns. The length comes from the string, so NUL bytes inside it are written too.
void put_text(TextScreen& screen, int row, int column, const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    screen.cell[row][column + static_cast<int>(i)].character = static_cast<uint8_t>(bytes[i]);
  }
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  // start stands one past the last newline, so it equals the size only when the text ends in a
  // newline. "a\n\nb\n" gives a, an empty line and b.
  EXPECT_EQ(start, text.size()) << "text after the last newline";
  return lines;
}

std::string screen_text(const TextScreen& screen) {
  // The buffer is shared between calls; copying it into a string with the returned length keeps
  // earlier results intact.
  static char out[SCREEN_TEXT_CAPACITY];
  return std::string(out, static_cast<size_t>(screen_text_utf8(screen, out)));
}

TEST(ScreenText, TwentyFiveLinesOfGlyphsWithoutTrailingBlanks) {
  TextScreen screen = blank_screen();
  put_text(screen, 0, 1, "ZAMBORIX    +++");
  put_text(screen, 5, 0, "\xC9\xCD\xBB");          // box corner, double line
  put_text(screen, 7, 3, std::string("a\0b", 3));  // NUL shows as a blank
  put_text(screen, 9, 79, "\x1A");                 // last column, control glyph
  // Five bytes at columns 70 to 74. NULs mixed with a space still count as trailing blanks, so
  // only the x is left on the line.
  put_text(screen, 12, 70, std::string("x\0\0 \0", 5));
  std::vector<std::string> lines = split_lines(screen_text(screen));
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], " ZAMBORIX    +++");
  EXPECT_EQ(lines[5], "╔═╗");
  EXPECT_EQ(lines[7], "   a b");
  EXPECT_EQ(lines[9], std::string(79, ' ') + "→");
  EXPECT_EQ(lines[12], std::string(70, ' ') + "x");
  EXPECT_EQ(lines[24], "");
}

TEST(ScreenText, WidestScreenFillsTheBufferExactly) {
  TextScreen screen = blank_screen();
  for (auto& row : screen.cell) {
    for (ScreenCell& cell : row) cell.character = 0xB0;  // three UTF-8 bytes each
  }
  std::string text = screen_text(screen);
  // 25 rows of 80 glyphs at 3 bytes, plus a newline each: 25 * (240 + 1) = 6025 bytes.
  EXPECT_EQ(text.size(), static_cast<size_t>(SCREEN_TEXT_CAPACITY));
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

// A pipe whose write end the test feeds and whose read end the device reads.
struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    read_end = ends[0];
    write_end = ends[1];
  }
  ~Pipe() {
    close_write();
    if (read_end >= 0) close(read_end);
  }
  // Marks the end as closed, so that the destructor after drain() does not close the same number
  // again, which another file may hold by then.
  void close_write() {
    if (write_end >= 0) close(write_end);
    write_end = -1;
  }
  // Nothing reads while this writes, so the bytes must fit in the pipe or the call blocks; the
  // longest input here is 2002 bytes.
  void feed(const std::string& bytes) {
    EXPECT_EQ(write(write_end, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string drain() {
    // read() returns 0 only when no write end is open; without this close the loop would wait for
    // ever.
    close_write();
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = read(read_end, chunk, sizeof chunk)) > 0;) {
      text.append(chunk, static_cast<size_t>(got));
    }
    return text;
  }
};

TEST(PlainDevice, KeysFromTheInput) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<int> keys;
  };
  const int end = KEY_END_OF_INPUT;
  // After a CR the device drops one LF, so CR LF gives a single 13, while LF CR gives two. Bytes
  // 26 and 3 arrive as keys, not as end of file or an interrupt.
  const Case cases[] = {
      {"newline is Enter", "7\nq\n", {'7', 13, 'q', 13, end}},
      {"CR LF is one Enter", "h\r\n\r\n", {'h', 13, 13, end}},
      {"lone CR is Enter", "a\rb", {'a', 13, 'b', end}},
      {"LF CR is two", "\n\r", {13, 13, end}},
      {"bytes as they are", std::string("\x1a\x03\x08\x7f\xff\0", 6), {26, 3, 8, 127, 255, 0, end}},
      {"end of input stays", "", {end, end, end}},
  };
  for (const Case& c : cases) {
    Pipe input;
    input.feed(c.input);
    input.close_write();
    PlainDevice device(input.read_end, STDOUT_FILENO);
    std::vector<int> keys;
    for (size_t i = 0; i < c.keys.size(); ++i) keys.push_back(device.read_key());
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

TEST(PlainDevice, LongInputCrossesTheReadBuffer) {
  Pipe input;
  std::string line(2000, 'x');
  input.feed(line + "\r\n");
  input.close_write();
  PlainDevice device(input.read_end, STDOUT_FILENO);
  for (size_t i = 0; i < line.size(); ++i) ASSERT_EQ(device.read_key(), 'x') << i;
  EXPECT_EQ(device.read_key(), 13);
  EXPECT_EQ(device.read_key(), KEY_END_OF_INPUT);
}

// A notice names the input line of the last key read; once the program has
// asked for a line past the end of the input, it says so.
TEST(PlainDevice, NoticeNamesTheInputLine) {
  struct Case {
    const char* name;
    std::string input;
    int keys_read;
    const char* line;
  };
  const Case cases[] = {
      {"nothing read yet", "7\n", 0, "zamborix: line 0: told\n"},
      {"inside line 1", "7\n", 1, "zamborix: line 1: told\n"},
      {"the Enter of line 4", "\n7\nh\n500\n", 7, "zamborix: line 4: told\n"},
      {"CR LF is one line end", "\r\n7\r\n", 3, "zamborix: line 2: told\n"},
      {"a last line without its end", "\n12", 4, "zamborix: line 2: told\n"},
      {"asked past the end", "\n12", 5, "zamborix: end of input after line 2: told\n"},
      {"empty input", "", 1, "zamborix: end of input after line 0: told\n"},
  };
  for (const Case& c : cases) {
    Pipe input;
    input.feed(c.input);
    input.close_write();
    Pipe errors;
    PlainDevice device(input.read_end, STDOUT_FILENO, errors.write_end);
    for (int i = 0; i < c.keys_read; ++i) device.read_key();
    device.notice("told");
    EXPECT_EQ(errors.drain(), c.line) << c.name;
  }
}

// An input that cannot be read (here write-only, as a closed standard input
// is held) ends like an empty one, after one line naming the error.
TEST(PlainDevice, UnreadableInputIsSaidThenEnds) {
  const int input = open("/dev/null", O_WRONLY);
  ASSERT_GE(input, 0);
  Pipe errors;
  PlainDevice device(input, STDOUT_FILENO, errors.write_end);
  EXPECT_EQ(device.read_key(), KEY_END_OF_INPUT);
  EXPECT_EQ(device.read_key(), KEY_END_OF_INPUT);
  device.notice("told");
  close(input);
  EXPECT_EQ(errors.drain(),
            "zamborix: cannot read standard input: Bad file descriptor\n"
            "zamborix: end of input after line 0: told\n");
}

TEST(PlainDevice, PresentWritesTheScreenAsText) {
  reset_screen();
  SET_CURSOR(3, 4);
  PUT_CHAR_ATTR(116, 'H');
  Pipe output;
  PlainDevice device(STDIN_FILENO, output.write_end);
  device.present();
  device.present();
  std::vector<std::string> lines = split_lines(output.drain());
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(lines[4], "   H");
  EXPECT_EQ(lines[25 + 4], "   H");
}

TEST(PlainDeviceDeathTest, EndWritesTheFinalScreenAndExitsWithTheStatus) {
  reset_screen();
  SET_CURSOR(0, 24);
  PUT_CHAR_ATTR(7, '*');
  Pipe output;
  PlainDevice device(STDIN_FILENO, output.write_end);
  // end() does not return, so it runs in a child process. The child inherits the pipe, and its
  // screen is read here after it has exited.
  EXPECT_EXIT(device.end(1), testing::ExitedWithCode(1), "");
  std::vector<std::string> lines = split_lines(output.drain());
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[24], "*");
}

// A stop signal must wake a read that is blocked on an input that never
// comes, and end the run with 128 + the signal's number.
TEST(PlainDeviceDeathTest, StopSignalWakesABlockedRead) {
  // The pipe's write end stays open, so read_key() blocks rather than seeing the end of input.
  // Status 99 would mean that it returned; SIGTERM, 15, must give 143.
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    EXPECT_EXIT(
        {
          static Pipe input;  // nothing is ever fed
          static PlainDevice device(input.read_end, open("/dev/null", O_WRONLY));
          catch_stop_signals();
          set_device(device);
          pthread_t reader = pthread_self();
          std::thread([reader, signal_number] {
            // Gives the reader time to block in read_key() before the signal is sent.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Aimed at the reading thread; a signal to the whole process could be taken by this
            // one and leave the read blocked.
            pthread_kill(reader, signal_number);
          }).detach();
          device.read_key();
          std::exit(99);
        },
        testing::ExitedWithCode(128 + signal_number), "")
        << "signal " << signal_number;
  }
}

}  // namespace
}  // namespace zamborix
