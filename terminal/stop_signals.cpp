#include "terminal/stop_signals.h"

#include <signal.h>

namespace zamborix {

namespace {

volatile sig_atomic_t stop_signal = 0;

void record_stop_signal(int signal_number) {
  if (stop_signal == 0) stop_signal = signal_number;
}

}  // namespace

void catch_stop_signals() {
  struct sigaction action = {};
  action.sa_handler = record_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read must wake up
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  // A reader that closes its end of the pipe early (`zamborix | head`) must
  // not kill the run: writes then fail with EPIPE and are given up on.
  signal(SIGPIPE, SIG_IGN);
}

int stop_signal_status() { return stop_signal == 0 ? 0 : 128 + stop_signal; }

}  // namespace zamborix
