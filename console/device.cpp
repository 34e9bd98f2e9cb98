// The one device of the run, chosen before the program starts.
#include "console/device.h"

#include <cstdio>
#include <cstdlib>

namespace zamborix {

namespace {
Device* CURRENT_DEVICE = nullptr;
}  // namespace

void SET_DEVICE(Device& device) { CURRENT_DEVICE = &device; }

Device& DEVICE() {
  if (CURRENT_DEVICE == nullptr) {
    // A programming error: the program was started without a device.
    std::fputs("zamborix: no terminal device was set before the program ran\n", stderr);
    std::abort();
  }
  return *CURRENT_DEVICE;
}

void END_PROGRAM(int status) {
  DEVICE().end(status);
  std::abort();  // a device's end() does not come back
}

}  // namespace zamborix
