// The plain device stands in for the terminal when standard input or
// standard output is not a terminal (a pipe, a file, a script):
//   keys:     the bytes of the input, one per read_key(); a newline is Enter
//             (13), and CR LF counts as one Enter; end of file is
//             KEY_END_OF_INPUT, on every call from then on.
//   present(): the screen as exactly 25 lines of text on the output, each
//             row's cells as their code page 437 glyphs in UTF-8, trailing
//             blanks removed, no escape codes.
//   end():    the final screen the same way, then the process exits with
//             the status.
// SIGINT, SIGTERM and SIGHUP end the run through end_program with 130, 143
// and 129 as soon as the device waits for a key (at once if it is waiting).
// A byte 3 in the input is data here, not Ctrl-C.
//
// Nothing here allocates: row texts are built in fixed buffers.
#pragma once

#include <cstdint>

#include "console/device.h"
#include "console/text_screen.h"

namespace zamborix {

class PlainDevice final : public Device {
 public:
  // Keys are read from `input_fd`, screens written to `output_fd`.
  explicit PlainDevice(int input_fd = 0, int output_fd = 1)
      : input_fd_(input_fd), output_fd_(output_fd) {}

  // Installs the stop-signal handlers; call once before the run.
  void open();

  void present() override;
  int read_key() override;
  [[noreturn]] void end(int status) override;

 private:
  int next_byte();

  int input_fd_;
  int output_fd_;
  unsigned char input_[512] = {};
  int input_used_ = 0;
  int input_filled_ = 0;
  bool at_end_of_input_ = false;
  bool last_was_cr_ = false;
};

}  // namespace zamborix
