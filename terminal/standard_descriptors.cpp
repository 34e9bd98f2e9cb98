#include "terminal/standard_descriptors.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace zamborix {

void hold_standard_descriptors() {
  // Lowest first: open() returns the lowest free number, so /dev/null lands
  // on the closed descriptor being held as long as those below it are open.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (held < 0) return;
    if (held != fd) {
      // Not expected (a lower number was free, and was held before), but
      // never leave the wrong descriptor taken.
      dup2(held, fd);
      close(held);
    }
  }
}

}  // namespace zamborix
