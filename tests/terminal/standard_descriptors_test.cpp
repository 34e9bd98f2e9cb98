// Standard descriptors closed at start: held so that nothing the program
// opens takes their numbers, yet failing on use as the closed ones would.
// Each case runs in a child process (a death test), which may close its own
// standard descriptors and reports what it found through its exit status.
#include <gtest/gtest.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "terminal/standard_descriptors.h"
#include "terminal/stop_signals.h"

namespace zamborix {
namespace {

// Exit statuses of the child: 0 when all held, otherwise which check failed.
enum Finding {
  ALL_HELD = 0,
  NOT_OPEN = 10,      // + the descriptor
  READABLE = 20,      // + the descriptor: a read did not fail with EBADF
  WRITABLE = 30,      // + the descriptor: a write did not fail with EBADF
  LOW_NEW_FILE = 40,  // a file opened afterwards got 0, 1 or 2
  LOW_WAKE_FD = 41,   // the signal pipe got 0, 1 or 2
};

// The child closes the descriptors in `closed` (bits 1 << fd), holds them
// (or not), and checks what the program relies on.
[[noreturn]] void close_and_check(unsigned closed, bool hold) {
  for (int fd = 0; fd <= 2; ++fd) {
    if ((closed & (1u << fd)) != 0) close(fd);
  }
  if (hold) hold_standard_descriptors();
  catch_stop_signals();
  if (stop_signal_wake_fd() <= 2) std::_Exit(LOW_WAKE_FD);
  if (!hold) std::_Exit(ALL_HELD);
  char byte = 'x';
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) std::_Exit(NOT_OPEN + fd);
    if ((closed & (1u << fd)) == 0) continue;
    // A closed input cannot be read; a closed output or error output cannot
    // be written. The other direction of the stand-in does not matter.
    if (fd == 0 && !(read(fd, &byte, 1) < 0 && errno == EBADF)) std::_Exit(READABLE + fd);
    if (fd != 0 && !(write(fd, &byte, 1) < 0 && errno == EBADF)) std::_Exit(WRITABLE + fd);
  }
  const int opened = open("/dev/null", O_RDONLY);
  if (opened <= 2) std::_Exit(LOW_NEW_FILE);
  std::_Exit(ALL_HELD);
}

TEST(StandardDescriptorsDeathTest, ClosedOnesAreHeldAndFailOnUse) {
  // bits of the closed descriptors: 1 input, 2 output, 4 error
  for (unsigned closed : {1u, 2u, 4u, 3u, 5u, 6u, 7u}) {
    EXPECT_EXIT(close_and_check(closed, true), testing::ExitedWithCode(ALL_HELD), "")
        << "closed set " << closed;
  }
}

TEST(StandardDescriptorsDeathTest, OpenOnesAreLeftAlone) {
  EXPECT_EXIT(
      {
        const int before = fcntl(STDOUT_FILENO, F_GETFL);
        hold_standard_descriptors();
        std::_Exit(fcntl(STDOUT_FILENO, F_GETFL) == before ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Even when nothing held them, the signal pipe keeps clear of 0-2: the
// device would otherwise wait on its own pipe for keys.
TEST(StandardDescriptorsDeathTest, SignalPipeAboveThemWithoutHolding) {
  for (unsigned closed : {1u, 2u, 3u, 7u}) {
    EXPECT_EXIT(close_and_check(closed, false), testing::ExitedWithCode(ALL_HELD), "")
        << "closed set " << closed;
  }
}

}  // namespace
}  // namespace zamborix
