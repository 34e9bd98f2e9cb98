// ZAMBORIX: without arguments it picks the device once and runs the
// interactive program; every way that run ends goes through end_program,
// which the device turns into the exit. With arguments it runs one command
// of the command line (cli/) and returns its exit status. Either way the
// standard descriptors are held first, so that nothing the program opens
// takes the number of one that was closed.
#include <unistd.h>

#include <cstdio>

#include "cli/commands.h"
#include "console/device.h"
#include "front/driver.h"
#include "terminal/plain_device.h"
#include "terminal/standard_descriptors.h"
#include "terminal/terminal_device.h"

int main(int argc, char** argv) {
  zamborix::hold_standard_descriptors();
  if (argc > 1) return zamborix::run_command_line(argc, argv);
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
