// Ordered parallel runs: results in input order, whatever the number of
// workers, so the output of a run never depends on --jobs; and a stream
// that hands each result on as soon as it and every one before it are
// done, holding only a bounded window of items at once. The items go
// through oneTBB's parallel_pipeline (an in-order step that takes them, a
// parallel one that computes them, an in-order one that passes them to
// the calling thread), run on the run's own worker threads.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace zamborix {

// How a run starts its worker threads, hears of stop signals and shows its
// progress. The defaults suit a run inside any program; the command line's
// own process passes a poll that ends it on a stop signal and a progress
// line on stderr.
struct RunHooks {
  // Called by the calling thread at least every 100 ms while it waits, and
  // between items when it works alone; it may end the process.
  void (*poll)() = nullptr;
  // Told by the calling thread how many items are delivered (`total` 0
  // when unknown), at the start, at least every 100 ms while it waits and
  // between items, and whether the run's results go to standard output;
  // and told when the run has ended.
  void (*progress)(const char* label, size_t done, size_t total, bool results_on_stdout) = nullptr;
  void (*progress_done)() = nullptr;
  // Starts one worker; nullptr is std::thread. The command line's starts
  // it with the stop signals blocked, so that they interrupt the calling
  // thread's waits; tests pass one that throws std::system_error, as
  // std::thread does when no thread can be had.
  std::thread (*start_thread)(std::function<void()> work) = nullptr;
};

// The workers of a run: jobs counts the worker threads (the calling thread
// hands the results on and tells the progress); `label` names the run in
// the progress ("table", "batch"). A worker that cannot be started is done without: the run goes
// on with those that started, or on the calling thread alone.
struct ParallelRun {
  int jobs = 1;
  const char* label = "";
  RunHooks hooks;
  // Whether the results go to standard output (a table, a batch), or to a
  // file (a plot, the polygons of a station list): on a terminal, the
  // results shown there are the progress.
  bool results_on_stdout = true;
};

// The three steps of an ordered stream. Items live in a ring of `window`
// slots: the item of sequence number n sits in slot n % window from its
// take until its delivery.
class OrderedStream {
 public:
  virtual ~OrderedStream() = default;
  // Reads the next item into `slot`; false at the end of the input. Calls
  // come one at a time, in input order, from any thread; one may block on
  // reading while other items are computed and delivered.
  virtual bool take(size_t slot) = 0;
  // Whether take would return at once (its input holds a whole line
  // already): a worker takes several quick items in a row only then, so no
  // answer waits for input that has not come.
  virtual bool can_take_now() { return true; }
  // Computes the item in `slot`. Several run at once, each on its own slot.
  virtual void compute(size_t slot) = 0;
  // On the calling thread, in input order: hands the result in `slot` on.
  // false ends the run: no item is taken or delivered after it.
  virtual bool deliver(size_t slot) = 0;
  // On the calling thread, once the results that were ready are delivered
  // and before it waits for more. false ends the run as deliver does.
  virtual bool flush() { return true; }
};

// Runs the stream on up to run.jobs workers, at most `window` items taken
// and not yet delivered. `total` is the item count for the progress line,
// 0 when unknown. Returns false when deliver or flush ended the run.
bool run_ordered_stream(const ParallelRun& run, size_t window, size_t total,
                        OrderedStream& stream);

// The window of a run of `jobs` workers: enough items in hand that no
// worker waits on a slow one, few enough that memory stays flat.
size_t stream_window(int jobs);

// Calls body(i) once for every i in [0, count), on the run's workers; body
// must be safe to call from several threads at once and write only its own
// item.
void parallel_for(size_t count, const ParallelRun& run, const std::function<void(size_t)>& body);

// The results of fn(0) ... fn(count - 1), in that order.
template <class T, class Fn>
std::vector<T> ordered_parallel_map(size_t count, const ParallelRun& run, Fn fn) {
  std::vector<T> results(count);
  parallel_for(count, run, [&](size_t i) { results[i] = fn(i); });
  return results;
}

// The default number of jobs: every core.
int default_jobs();

}  // namespace zamborix
