// An ordered parallel map: results in input order, whatever the number of
// workers, so the output of a run never depends on --jobs.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace zamborix {

// The workers of a run: jobs counts the threads (the calling thread waits
// and, on a terminal, shows the progress line); `label` names the run in
// that line ("table", "batch").
struct ParallelRun {
  int jobs = 1;
  const char* label = "";
};

// Calls body(i) once for every i in [0, count). Up to `jobs` threads take
// the next index from a shared counter, so a slow item holds up no other.
// body must be safe to call from several threads at once; each call may
// write only its own item.
void parallel_for(size_t count, const ParallelRun& run, const std::function<void(size_t)>& body);

// The results of fn(0) ... fn(count - 1), in that order, computed on the
// run's threads into storage made before they start.
template <class T, class Fn>
std::vector<T> ordered_parallel_map(size_t count, const ParallelRun& run, Fn fn) {
  std::vector<T> results(count);
  parallel_for(count, run, [&](size_t i) { results[i] = fn(i); });
  return results;
}

// The default number of jobs: every core.
int default_jobs();

}  // namespace zamborix
