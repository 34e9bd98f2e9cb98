#include "terminal/plain_device.h"

#include "console/runtime_errors.h"
#include "terminal/screen_text.h"
#include "terminal/stop_signals.h"

#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zamborix {

namespace {

// How long the final screen after a stop signal may wait for room in the
// output before it is given up on, in milliseconds.
constexpr int FINAL_SCREEN_WAIT_MS = 200;

// Screen text of the last present() or end(), kept static: no allocation.
char screen_text[SCREEN_TEXT_CAPACITY];

// One notice or error line; longer texts are cut.
char message_line[512];

// Writes a line to the error output as far as it goes: a blocked or broken
// error output is not waited on once a stop signal has come, nor reported.
void write_message(int fd, const char* text, int length) {
  while (length > 0) {
    const ssize_t written = write(fd, text, static_cast<size_t>(length));
    if (written < 0) {
      if (errno == EINTR && stop_signal_status() == 0) continue;
      return;
    }
    text += written;
    length -= static_cast<int>(written);
  }
}

// The length of the line snprintf made in message_line; a line that was cut
// still ends with its newline.
int clipped(int length) {
  constexpr int CAPACITY = static_cast<int>(sizeof message_line);
  if (length < 0) return 0;
  if (length < CAPACITY) return length;
  message_line[CAPACITY - 2] = '\n';
  return CAPACITY - 1;
}

}  // namespace

void PlainDevice::open() { catch_stop_signals(); }

int PlainDevice::output_failed(int error) {
  output_done_ = true;
  if (error == EPIPE) return EXIT_BROKEN_PIPE;  // the reader has gone: nobody to tell
  const int length = std::snprintf(message_line, sizeof message_line,
                                   "zamborix: cannot write to standard output: %s\n",
                                   std::strerror(error));
  write_message(error_fd_, message_line, clipped(length));
  return EXIT_FATAL_ERROR;
}

// The screen goes out in pieces of at most PIPE_BUF bytes, each after poll()
// has seen room for it, so no write blocks on a pipe and a stop signal that
// comes while the reader is not reading ends the wait at once. After a stop
// signal (the final screen) the wake descriptor is always readable, so the
// wait is a bounded one instead.
int PlainDevice::write_screen(bool final_after_stop) {
  if (output_done_) return 0;
  const char* bytes = screen_text;
  int length = screen_text_utf8(text_screen(), screen_text);
  while (length > 0) {
    const int stop = stop_signal_status();
    if (stop != 0 && !final_after_stop) {
      output_done_ = true;  // the rest of this screen would only be half a screen
      return stop;
    }
    pollfd waits[2] = {
        {.fd = output_fd_, .events = POLLOUT, .revents = 0},
        {.fd = final_after_stop ? -1 : stop_signal_wake_fd(), .events = POLLIN, .revents = 0}};
    const int ready = poll(waits, 2, final_after_stop ? FINAL_SCREEN_WAIT_MS : -1);
    if (ready == 0) {
      output_done_ = true;
      return 0;
    }
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0 && waits[0].revents == 0) continue;  // woken by a signal
    const int piece = length < PIPE_BUF ? length : PIPE_BUF;
    const ssize_t written = write(output_fd_, bytes, static_cast<size_t>(piece));
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return output_failed(errno);
    }
    bytes += written;
    length -= static_cast<int>(written);
  }
  return 0;
}

void PlainDevice::present() {
  const int status = write_screen(false);
  if (status != 0) end_program(status);
}

int PlainDevice::next_byte() {
  while (input_used_ == input_filled_) {
    if (at_end_of_input_) return KEY_END_OF_INPUT;
    const int stop = stop_signal_status();
    if (stop != 0) end_program(stop);
    // Wait for the input or a stop signal. A failing poll() falls through to
    // the read, which then says what is wrong with the input.
    pollfd waits[2] = {{.fd = input_fd_, .events = POLLIN, .revents = 0},
                       {.fd = stop_signal_wake_fd(), .events = POLLIN, .revents = 0}};
    const int ready = poll(waits, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0 && waits[0].revents == 0) continue;  // woken by a signal
    const ssize_t got = read(input_fd_, input_, sizeof input_);
    if (got > 0) {
      input_used_ = 0;
      input_filled_ = static_cast<int>(got);
    } else if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;  // the loop looks at the record, then waits again
    } else {
      // End of file, or an input that can no longer be read: either way no
      // key will ever come, and the program must be told so, not hang. A
      // read error (a closed standard input, a folder) is said first, so
      // that the end of input that follows is not taken for an empty script.
      if (got < 0) {
        const int length = std::snprintf(message_line, sizeof message_line,
                                         "zamborix: cannot read standard input: %s\n",
                                         std::strerror(errno));
        write_message(error_fd_, message_line, clipped(length));
      }
      at_end_of_input_ = true;
    }
  }
  return input_[input_used_++];
}

int PlainDevice::read_key() {
  for (;;) {
    const int stop = stop_signal_status();
    if (stop != 0) end_program(stop);
    const int byte = next_byte();
    if (byte == KEY_END_OF_INPUT) {
      // An end of input inside a line ends that line; at a line start the
      // program is asking for a line that does not exist.
      if (at_line_start_) asked_past_end_ = true;
      at_line_start_ = true;
      return byte;
    }
    const bool after_cr = last_was_cr_;
    last_was_cr_ = byte == '\r';
    if (byte == '\n' && after_cr) continue;  // CR LF is one Enter
    if (at_line_start_) ++line_;
    at_line_start_ = byte == '\n' || byte == '\r';
    return byte == '\n' ? 13 : byte;
  }
}

void PlainDevice::notice(const char* text) {
  const int length =
      asked_past_end_
          ? std::snprintf(message_line, sizeof message_line,
                          "zamborix: end of input after line %d: %s\n", line_, text)
          : std::snprintf(message_line, sizeof message_line, "zamborix: line %d: %s\n", line_,
                          text);
  write_message(error_fd_, message_line, clipped(length));
}

void PlainDevice::end(int status) {
  const int failed = write_screen(stop_signal_status() != 0);
  std::exit(failed != 0 ? failed : status);
}

}  // namespace zamborix
