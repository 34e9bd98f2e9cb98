#include "study/parallel.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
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
    if (run_.hooks.progress != nullptr) run_.hooks.progress(run_.label, done, total_);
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
  void (*worker_start)() = hooks.worker_start;
  for (size_t t = 0; t < count; ++t) {
    try {
      threads.push_back(start([worker_start, work] {
        if (worker_start != nullptr) worker_start();
        work();
      }));
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones started do the work
    }
  }
  return threads;
}

struct StreamState {
  std::mutex mutex;                  // guards everything below but `input`
  std::condition_variable ready;     // for the calling thread: a result is done, or the end
  std::condition_variable room;      // for the workers: a slot is free, or the end
  std::mutex input;                  // one take at a time, in input order
  size_t window = 1;
  size_t taken = 0;                  // items taken: sequence numbers 0 .. taken - 1
  size_t delivered = 0;
  bool input_ended = false;
  bool stopped = false;
  std::vector<char> done;            // per slot: computed, not yet delivered
};

// A worker takes a few items at a time when they are quick to compute, so
// the locks are not taken once per tiny item, and one at a time when they
// are slow, so no worker sits on a long queue while others have nothing.
constexpr auto CHUNK_TIME = std::chrono::microseconds(200);
constexpr size_t CHUNK_MOST = 32;

void stream_worker(StreamState& s, OrderedStream& stream) {
  size_t chunk = 1;
  std::vector<size_t> slots;
  slots.reserve(CHUNK_MOST);
  for (;;) {
    slots.clear();
    {
      std::lock_guard<std::mutex> in_order(s.input);
      {
        std::unique_lock<std::mutex> lock(s.mutex);
        s.room.wait(lock, [&] {
          return s.stopped || s.input_ended || s.taken < s.delivered + s.window;
        });
        if (s.stopped || s.input_ended) return;
      }
      for (;;) {
        // Only the worker holding `input` changes `taken`.
        const size_t slot = s.taken % s.window;
        const bool took = stream.take(slot);
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!took) {
          s.input_ended = true;
          s.room.notify_all();
          s.ready.notify_one();
          break;
        }
        ++s.taken;
        slots.push_back(slot);
        if (slots.size() >= chunk || s.stopped || s.taken >= s.delivered + s.window ||
            !stream.can_take_now()) {
          break;
        }
      }
    }
    if (slots.empty()) return;
    const auto start = std::chrono::steady_clock::now();
    for (const size_t slot : slots) stream.compute(slot);
    const auto spent = std::chrono::steady_clock::now() - start;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      bool head = false;
      for (const size_t slot : slots) {
        s.done[slot] = 1;
        head = head || slot == s.delivered % s.window;
      }
      // The calling thread waits only for the head of the line; it takes
      // the results behind it as it goes.
      if (head) s.ready.notify_one();
    }
    const auto each = spent / static_cast<int64_t>(slots.size());
    chunk = each.count() <= 0 ? CHUNK_MOST
                              : std::clamp<size_t>(static_cast<size_t>(CHUNK_TIME / each), 1,
                                                   CHUNK_MOST);
  }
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
  StreamState s;
  s.window = std::max<size_t>(window, 1);
  s.done.assign(s.window, 0);
  std::vector<std::thread> threads = start_workers(
      static_cast<size_t>(std::max(run.jobs, 1)), run.hooks, [&] { stream_worker(s, stream); });
  if (threads.empty()) return run_alone(run, total, stream);

  bool completed = true;
  {
    Progress progress(run, total);
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
      const auto head_done = [&] {
        return s.delivered < s.taken && s.done[s.delivered % s.window] != 0;
      };
      const auto finished = [&] { return s.input_ended && s.delivered == s.taken; };
      s.ready.wait_for(lock, PROGRESS_PERIOD, [&] { return head_done() || finished(); });
      if (run.hooks.poll != nullptr) {
        lock.unlock();
        run.hooks.poll();
        lock.lock();
      }
      bool delivered_any = false;
      while (completed && head_done()) {
        const size_t slot = s.delivered % s.window;
        lock.unlock();
        completed = stream.deliver(slot);
        lock.lock();
        s.done[slot] = 0;
        ++s.delivered;
        delivered_any = true;
        // One slot more: one take more (takes come one at a time).
        s.room.notify_one();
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
