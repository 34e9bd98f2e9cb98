#include "terminal/plain_device.h"

#include "terminal/screen_text.h"
#include "terminal/stop_signals.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace zamborix {

namespace {

// Writes all `length` bytes, retrying after interruptions. A closed or
// broken output is given up on silently: there is nobody left to tell.
void write_all(int fd, const char* bytes, int length) {
  while (length > 0) {
    ssize_t written = write(fd, bytes, static_cast<size_t>(length));
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd wait_for = {fd, POLLOUT, 0};
        poll(&wait_for, 1, 1000);
        continue;
      }
      return;
    }
    bytes += written;
    length -= static_cast<int>(written);
  }
}

// Screen text of the last present() or end(), kept static: no allocation.
char screen_text[SCREEN_TEXT_CAPACITY];

}  // namespace

void PlainDevice::open() { catch_stop_signals(); }

void PlainDevice::present() {
  int length = screen_text_utf8(text_screen(), screen_text);
  write_all(output_fd_, screen_text, length);
}

int PlainDevice::next_byte() {
  while (input_used_ == input_filled_) {
    if (at_end_of_input_) return KEY_END_OF_INPUT;
    ssize_t got = read(input_fd_, input_, sizeof input_);
    if (got > 0) {
      input_used_ = 0;
      input_filled_ = static_cast<int>(got);
    } else if (got < 0 && errno == EINTR) {
      int stop = stop_signal_status();
      if (stop != 0) end_program(stop);
    } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking input (left so by whoever set it up): wait for it.
      pollfd wait_for = {input_fd_, POLLIN, 0};
      poll(&wait_for, 1, 1000);
    } else {
      // End of file, or an input that can no longer be read: either way no
      // key will ever come, and the program must be told so, not hang.
      at_end_of_input_ = true;
    }
  }
  return input_[input_used_++];
}

int PlainDevice::read_key() {
  for (;;) {
    int stop = stop_signal_status();
    if (stop != 0) end_program(stop);
    int byte = next_byte();
    if (byte == KEY_END_OF_INPUT) return byte;
    bool after_cr = last_was_cr_;
    last_was_cr_ = byte == '\r';
    if (byte == '\n') {
      if (after_cr) continue;  // CR LF is one Enter
      return 13;
    }
    return byte;
  }
}

void PlainDevice::end(int status) {
  present();
  std::exit(status);
}

}  // namespace zamborix
