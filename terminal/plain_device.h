// The plain device stands in for the terminal when standard input or
// standard output is not a terminal (a pipe, a file, a script):
//   keys:     the bytes of the input, one per read_key(); a newline is Enter
//             (13), and CR LF counts as one Enter; end of file is
//             KEY_END_OF_INPUT, on every call from then on. An input that
//             cannot be read (closed, a folder) ends the same way, after
//             one line on the error output naming the error:
//             "zamborix: cannot read standard input: <error>".
//   present(): the screen as exactly 25 lines of text on the output, each
//             row's cells as their code page 437 glyphs in UTF-8, trailing
//             blanks removed, no escape codes.
//   notice(): one line on the error output, "zamborix: line N: <text>", N
//             being the input lines read so far (a last line without its
//             line end counts); "zamborix: end of input after line N: ..."
//             once the program has asked for a line the input no longer has.
//   end():    the final screen the same way, then the process exits with
//             the status.
// Stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) end the run through
// end_program with 130, 143, 129 and 131 whether the device waits for a key
// or for its output to drain: every wait is a poll() that the signal's wake
// descriptor ends. The final screen after a stop signal is written only as
// far as the output takes it within a short wait, and not at all when the
// signal cut a screen short. A byte 3 in the input is data here, not Ctrl-C.
//
// A failed write ends the run at once, and nothing more goes to the output:
// a closed pipe (EPIPE) quietly with EXIT_BROKEN_PIPE (141), any other error
// (a full disk) with status 1 and one line on the error output naming it.
//
// Nothing here allocates: row texts are built in fixed buffers.
#pragma once

#include <cstdint>

#include "console/device.h"
#include "console/text_screen.h"

namespace zamborix {

class PlainDevice final : public Device {
 public:
  // Keys are read from `input_fd`, screens written to `output_fd`, notices
  // and write errors to `error_fd`.
  explicit PlainDevice(int input_fd = 0, int output_fd = 1, int error_fd = 2)
      : input_fd_(input_fd), output_fd_(output_fd), error_fd_(error_fd) {}

  // Installs the stop-signal handlers; call once before the run.
  void open();

  void present() override;
  int read_key() override;
  void notice(const char* text) override;
  [[noreturn]] void end(int status) override;

 private:
  int next_byte();
  // Writes the screen to the output; 0 when it all went, otherwise the
  // status the run must end with (a stop signal's, or a failed write's).
  int write_screen(bool final_after_stop);
  int output_failed(int error);

  int input_fd_;
  int output_fd_;
  int error_fd_;
  unsigned char input_[512] = {};
  int input_used_ = 0;
  int input_filled_ = 0;
  bool at_end_of_input_ = false;
  bool last_was_cr_ = false;
  int line_ = 0;                    // input line of the last key handed out
  bool at_line_start_ = true;       // the next key starts line line_ + 1
  bool asked_past_end_ = false;     // end of input handed out at a line start
  bool output_done_ = false;        // a write failed or a screen was cut short
};

}  // namespace zamborix
