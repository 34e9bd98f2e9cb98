#include "terminal/temporary_files.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace zamborix {

namespace {

// A slot is claimed (FREE to CLAIMED) by the thread that fills it, and
// READY once its path is whole; only READY slots are removed or matched.
enum SlotState : int { FREE, CLAIMED, READY };

struct Slot {
  std::atomic<int> state{FREE};
  char path[TEMPORARY_PATH_MOST_BYTES];
};

Slot slots[TEMPORARY_FILES_MOST];

}  // namespace

bool register_temporary_file(const std::string& path) {
  if (path.empty() || path.size() >= TEMPORARY_PATH_MOST_BYTES) return false;
  for (Slot& slot : slots) {
    int expected = FREE;
    if (!slot.state.compare_exchange_strong(expected, CLAIMED)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state.store(READY, std::memory_order_release);
    return true;
  }
  return false;
}

void unregister_temporary_file(const std::string& path) {
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) != READY) continue;
    if (std::strcmp(slot.path, path.c_str()) != 0) continue;
    int expected = READY;
    if (slot.state.compare_exchange_strong(expected, CLAIMED)) slot.state.store(FREE);
    return;
  }
}

void remove_temporary_files() {
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == READY) unlink(slot.path);
  }
}

}  // namespace zamborix
