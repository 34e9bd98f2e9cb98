// The one device of the run, chosen before the program starts.
#include "console/device.h"

#include <cstdio>
#include <cstdlib>

namespace zamborix {

namespace {
Device* chosen_device = nullptr;
}  // namespace

void set_device(Device& device) { chosen_device = &device; }

Device& current_device() {
  if (chosen_device == nullptr) {
    // A programming error: the program was started without a device.
    std::fputs("zamborix: no terminal device was set before the program ran\n", stderr);
    std::abort();
  }
  return *chosen_device;
}

void end_program(int status) {
  current_device().end(status);
  std::abort();  // a device's end() does not come back
}

}  // namespace zamborix
