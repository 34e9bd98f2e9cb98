/*
 * Hands the indices of a run to worker threads through a shared counter, while the calling thread
 * sleeps and wakes at intervals to redraw a progress line on stderr. The last worker to finish
 * wakes the caller through a mutex-guarded count. The caller then joins the threads and erases the
 * line.
 */
#include "cli/parallel.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace zamborix {

namespace {

// A run shows its progress on stderr once it has taken this long, and only
// when stderr is a terminal; the line is cleared when the run ends.
constexpr auto PROGRESS_DELAY = std::chrono::milliseconds(500);
constexpr auto PROGRESS_PERIOD = std::chrono::milliseconds(100);

class ProgressLine {
 public:
  ProgressLine(const char* label, size_t total)
      : label_(label), total_(total), enabled_(isatty(STDERR_FILENO) == 1) {}

  void show(size_t done) {
    if (!enabled_) return;
    const std::string line = "\rzamborix: " + std::string(label_) + " " + std::to_string(done) +
                             " of " + std::to_string(total_) + " (" +
                             std::to_string(total_ == 0 ? 100 : done * 100 / total_) + "%)";
    // Keeps the longest text written, less the carriage return, so that clear() blanks all of it.
    width_ = std::max(width_, line.size() - 1);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  }

  void clear() {
    if (width_ == 0) return;
    const std::string blank = "\r" + std::string(width_, ' ') + "\r";
    std::fputs(blank.c_str(), stderr);
    std::fflush(stderr);
  }

 private:
  const char* label_;
  size_t total_;
  bool enabled_;
  size_t width_ = 0;
};

}  // namespace

int default_jobs() {
  // The library may return 0 when it cannot tell the number of cores.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

void parallel_for(size_t count, const ParallelRun& run, const std::function<void(size_t)>& body) {
  std::atomic<size_t> next{0};
  std::atomic<size_t> done{0};
  std::mutex mutex;
  std::condition_variable all_done;
  size_t workers_left = 0;

  auto work = [&] {
    for (;;) {
      // The increment is atomic, so no two workers get the same index. Relaxed order is enough
      // because join() makes what body wrote visible to the caller.
      const size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count) break;
      body(i);
      done.fetch_add(1, std::memory_order_relaxed);
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (--workers_left == 0) all_done.notify_one();
  };

  // Five items with 8 jobs start 5 threads; a jobs value below 1 counts as 1.
  const size_t thread_count =
      std::min(count, static_cast<size_t>(std::max(run.jobs, 1)));
  if (thread_count == 0) return;
  // Set before any thread starts, since a worker that finds no index left decrements it at once.
  workers_left = thread_count;
  std::vector<std::thread> threads;
  threads.reserve(thread_count);
  for (size_t t = 0; t < thread_count; ++t) threads.emplace_back(work);

  ProgressLine progress(run.label, count);
  const auto start = std::chrono::steady_clock::now();
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (!all_done.wait_for(lock, PROGRESS_PERIOD, [&] { return workers_left == 0; })) {
      if (std::chrono::steady_clock::now() - start >= PROGRESS_DELAY) {
        progress.show(done.load(std::memory_order_relaxed));
      }
    }
  }
  // The threads use this function's locals by reference, so they must end before it returns.
  for (std::thread& thread : threads) thread.join();
  progress.clear();
}

}  // namespace zamborix
