#include "study/parallel.h"

#include <oneapi/tbb/collaborative_call_once.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

namespace zamborix {

namespace {

// How often the calling thread looks up from waiting: to poll for stop
// signals and tell the progress.
constexpr auto PROGRESS_PERIOD = std::chrono::milliseconds(100);

// The progress of one run, told through its hooks.
class Progress {
 public:
  Progress(const ParallelRun& run, size_t total) : run_(run), total_(total) { show(0); }
  ~Progress() {
    if (run_.hooks.progress_done != nullptr) run_.hooks.progress_done();
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void show(size_t done) {
    if (run_.hooks.progress != nullptr) run_.hooks.progress(run_.label, done, total_, run_.results_on_stdout);
  }

 private:
  const ParallelRun& run_;
  size_t total_;
};

std::thread start_std_thread(std::function<void()> work) { return std::thread(std::move(work)); }

// Starts up to `count` workers; those the system refuses are done without.
std::vector<std::thread> start_workers(size_t count, const RunHooks& hooks,
                                       const std::function<void()>& work) {
  std::thread (*start)(std::function<void()>) =
      hooks.start_thread != nullptr ? hooks.start_thread : start_std_thread;
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (size_t t = 0; t < count; ++t) {
    try {
      threads.push_back(start(work));
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones started do the work
    }
  }
  return threads;
}

// What the run's threads and its calling thread share. The pipeline keeps
// the order of the steps of each item; this keeps the ring of slots: an
// item is taken only into a slot whose last item has been delivered.
struct StreamState {
  std::mutex mutex;                // guards everything below but the atomics
  std::condition_variable ready;   // for the calling thread: results in order, or the end
  std::condition_variable room;    // for the taking step: a slot is free, or the run stopped
  size_t window = 1;
  size_t taken = 0;                // items taken: sequence numbers 0 .. taken - 1
  size_t computed = 0;             // the items 0 .. computed - 1 are computed
  size_t delivered = 0;
  bool input_ended = false;
  bool caller_waits = false;       // the calling thread sleeps on `ready`
  bool taker_waits = false;        // the taking step sleeps on `room`
  std::atomic<bool> stopped{false};
  // The compute time of one item in the last chunk, ns: sets the chunk size.
  std::atomic<int64_t> item_ns{0};
  // Per slot, the sequence number of its item, stored by each step once
  // it is done with the slot and loaded by the next step's thread before
  // it touches it. The pipeline orders the steps of an item by
  // synchronization inside the library, which ThreadSanitizer does not
  // see; these make every hand-over of a slot a release and an acquire it
  // does see (on x86-64 a plain store and load).
  std::unique_ptr<std::atomic<size_t>[]> stamps;
};

// A token of the pipeline: the items first .. first + count - 1, taken in
// one go. Eight bytes, so the library passes it by value and keeps no
// copy of its own in memory.
struct Chunk {
  uint64_t first : 56;
  uint64_t count : 8;
};
static_assert(sizeof(Chunk) == sizeof(void*));

// A chunk holds a few items when they are quick to compute, so the
// pipeline's and the ring's costs are paid once for several tiny items,
// and one when they are slow, so no thread sits on a long chunk while
// others have nothing.
constexpr auto CHUNK_TIME = std::chrono::microseconds(200);
constexpr size_t CHUNK_MOST = 32;

size_t chunk_size(const StreamState& s) {
  const int64_t each = s.item_ns.load(std::memory_order_relaxed);
  if (each <= 0) return 1;  // nothing measured yet
  const int64_t fit = std::chrono::nanoseconds(CHUNK_TIME).count() / each;
  return std::clamp<size_t>(static_cast<size_t>(std::max<int64_t>(fit, 1)), 1, CHUNK_MOST);
}

// The first step, serial and in input order: waits for a free slot, then
// takes up to a chunk of items, as many as are free, and more than one
// only while the input holds them already.
Chunk take_chunk(StreamState& s, OrderedStream& stream, tbb::flow_control& control) {
  size_t first = 0;
  size_t free_slots = 0;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.taker_waits = true;
    s.room.wait(lock, [&] {
      return s.stopped || s.input_ended || s.taken < s.delivered + s.window;
    });
    s.taker_waits = false;
    if (s.stopped || s.input_ended) {
      control.stop();
      return {};
    }
    first = s.taken;
    free_slots = s.delivered + s.window - s.taken;
  }
  const size_t most = std::min(chunk_size(s), free_slots);
  size_t count = 0;
  bool ended = false;
  while (count < most && !s.stopped.load(std::memory_order_relaxed)) {
    const size_t slot = (first + count) % s.window;
    if (!stream.take(slot)) {
      ended = true;
      break;
    }
    s.stamps[slot].store(first + count, std::memory_order_release);
    ++count;
    if (!stream.can_take_now()) break;
  }
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.taken += count;
    if (ended) {
      s.input_ended = true;
      if (s.caller_waits) s.ready.notify_one();
    }
  }
  if (count == 0) {
    control.stop();
    return {};
  }
  Chunk chunk;
  chunk.first = first;
  chunk.count = count;
  return chunk;
}

// The middle step, on any number of threads at once.
Chunk compute_chunk(StreamState& s, OrderedStream& stream, Chunk chunk) {
  const auto start = std::chrono::steady_clock::now();
  for (size_t n = chunk.first; n < chunk.first + chunk.count; ++n) {
    const size_t slot = n % s.window;
    (void)s.stamps[slot].load(std::memory_order_acquire);
    // A run that has stopped hands nothing on: its items need no results.
    if (!s.stopped.load(std::memory_order_relaxed)) stream.compute(slot);
    s.stamps[slot].store(n, std::memory_order_release);
  }
  const auto spent = std::chrono::steady_clock::now() - start;
  s.item_ns.store(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count() /
                      static_cast<int64_t>(chunk.count),
                  std::memory_order_relaxed);
  return chunk;
}

// The last step, serial and in input order: the chunk's results are the
// next ones for the calling thread to hand on.
void chunk_computed(StreamState& s, Chunk chunk) {
  std::lock_guard<std::mutex> lock(s.mutex);
  s.computed = chunk.first + chunk.count;
  if (s.caller_waits) s.ready.notify_one();
}

// The calling thread alone: take, compute and deliver one item at a time.
bool run_alone(const ParallelRun& run, size_t total, OrderedStream& stream) {
  Progress progress(run, total);
  for (size_t n = 0;; ++n) {
    if (run.hooks.poll != nullptr) run.hooks.poll();
    progress.show(n);
    if (!stream.take(0)) break;
    stream.compute(0);
    if (!stream.deliver(0) || !stream.flush()) return false;
  }
  return true;
}

}  // namespace

int default_jobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

size_t stream_window(int jobs) { return static_cast<size_t>(std::max(jobs, 1)) * 32 + 64; }

bool run_ordered_stream(const ParallelRun& run, size_t window, size_t total,
                        OrderedStream& stream) {
  const int jobs = std::max(run.jobs, 1);
  StreamState s;
  s.window = std::max<size_t>(window, 1);
  s.stamps = std::make_unique<std::atomic<size_t>[]>(s.window);

  // oneTBB's ordered pipeline over the run's own threads: an arena of
  // `jobs` slots, all kept for threads that join it, so the library starts
  // no thread of its own and there are exactly as many workers as were
  // started (a thread the library cannot start would end the process).
  // The first thread to come runs the pipeline, the others help it until
  // it ends. At most `window` tokens: one item or more each.
  tbb::task_arena arena(jobs, static_cast<unsigned>(jobs));
  arena.initialize();
  tbb::collaborative_once_flag once;
  // Made before the threads start, so each sees it whole.
  const tbb::filter<void, void> steps =
      tbb::make_filter<void, Chunk>(
          tbb::filter_mode::serial_in_order,
          [&](tbb::flow_control& control) { return take_chunk(s, stream, control); }) &
      tbb::make_filter<Chunk, Chunk>(
          tbb::filter_mode::parallel,
          [&](Chunk chunk) { return compute_chunk(s, stream, chunk); }) &
      tbb::make_filter<Chunk, void>(tbb::filter_mode::serial_in_order,
                                    [&](Chunk chunk) { chunk_computed(s, chunk); });
  const auto pipeline = [&] { tbb::parallel_pipeline(s.window, steps); };
  std::vector<std::thread> threads =
      start_workers(static_cast<size_t>(jobs), run.hooks, [&] {
        arena.execute([&] { tbb::collaborative_call_once(once, pipeline); });
      });
  if (threads.empty()) return run_alone(run, total, stream);

  bool completed = true;
  {
    Progress progress(run, total);
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
      const auto finished = [&] { return s.input_ended && s.delivered == s.taken; };
      s.caller_waits = true;
      s.ready.wait_for(lock, PROGRESS_PERIOD,
                       [&] { return s.delivered < s.computed || finished(); });
      s.caller_waits = false;
      if (run.hooks.poll != nullptr) {
        lock.unlock();
        run.hooks.poll();
        lock.lock();
      }
      bool delivered_any = false;
      while (completed && s.delivered < s.computed) {
        const size_t slot = s.delivered % s.window;
        lock.unlock();
        (void)s.stamps[slot].load(std::memory_order_acquire);
        completed = stream.deliver(slot);
        lock.lock();
        ++s.delivered;
        delivered_any = true;
        if (s.taker_waits) s.room.notify_one();
      }
      if (completed && delivered_any) {
        lock.unlock();
        completed = stream.flush();
        lock.lock();
      }
      if (!completed || finished()) break;
      const size_t delivered = s.delivered;
      lock.unlock();
      progress.show(delivered);
      lock.lock();
    }
    s.stopped = true;
    s.room.notify_all();
  }
  for (std::thread& thread : threads) thread.join();
  return completed;
}

void parallel_for(size_t count, const ParallelRun& run, const std::function<void(size_t)>& body) {
  // An ordered stream of indices whose delivery does nothing: each result
  // is already in its caller's place.
  class Indices : public OrderedStream {
   public:
    Indices(size_t count, size_t window, const std::function<void(size_t)>& body)
        : count_(count), index_(window), body_(body) {}
    bool take(size_t slot) override {
      if (next_ == count_) return false;
      index_[slot] = next_++;
      return true;
    }
    void compute(size_t slot) override { body_(index_[slot]); }
    bool deliver(size_t) override { return true; }

   private:
    size_t count_;
    size_t next_ = 0;
    std::vector<size_t> index_;
    const std::function<void(size_t)>& body_;
  };
  if (count == 0) return;
  const size_t window = stream_window(run.jobs);
  Indices indices(count, window, body);
  ParallelRun limited = run;
  limited.jobs = static_cast<int>(std::min(count, static_cast<size_t>(std::max(run.jobs, 1))));
  run_ordered_stream(limited, window, count, indices);
}

}  // namespace zamborix
