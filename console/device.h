// The terminal device: the one seam with behaviour, chosen once at start.
// The record runtime reads its keys through it, and every program end goes
// through it.
//
// Three devices stand behind it: the real terminal (ncurses, full screen)
// and the plain pipe (lines from standard input, screens as text on
// standard output), both in terminal/, and the scripted keyboard of the
// tests in tests/support/. Only terminal/ knows about ncurses, escape
// codes, file descriptors or signals.
#pragma once

namespace zamborix {

// read_key result when the keyboard has no more input (end of file).
inline constexpr int KEY_END_OF_INPUT = -1;

class Device {
 public:
  virtual ~Device() = default;
  // Shows the screen: called when the program starts waiting for a line.
  virtual void present() = 0;
  // The next key as a byte 0-255 (Enter is 13, Backspace 8), or
  // KEY_END_OF_INPUT. A device that shows the screen brings it up to date
  // before it blocks.
  virtual int read_key() = 0;
  // Shows the final screen, restores the terminal and ends the process with
  // `status` (the scripted device returns control to the test instead).
  [[noreturn]] virtual void end(int status) = 0;
  // Something a script reading the screens must know, beside them: an entry
  // that was rejected and why, the fatal report that ends the run. One line
  // of text without a line end; the plain device writes it on the error
  // output with the input line number, the others may ignore it.
  virtual void notice(const char* text) { static_cast<void>(text); }
};

// Chooses the device for the run; the device must outlive the run.
void set_device(Device& device);
Device& current_device();

// Program end: every way the program stops goes through here.
[[noreturn]] void end_program(int status);

}  // namespace zamborix
