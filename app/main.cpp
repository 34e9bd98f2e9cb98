// ZAMBORIX: picks the device once and runs the program. Every way the run
// ends goes through end_program, which the device turns into the exit.
#include <unistd.h>

#include <cstdio>

#include "console/device.h"
#include "terminal/plain_device.h"
#include "terminal/terminal_device.h"
#include "front/driver.h"

int main() {
  static zamborix::TerminalDevice terminal;
  static zamborix::PlainDevice plain;
  bool on_terminal = isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
  if (on_terminal && terminal.open()) {
    zamborix::set_device(terminal);
  } else {
    if (on_terminal) {
      std::fputs("zamborix: this terminal cannot be driven full screen (check TERM); "
                 "showing the screens as plain text.\n", stderr);
    }
    plain.open();
    zamborix::set_device(plain);
  }
  zamborix::run_zamborix();
}
