// The ordered stream on items of the size of a coverage station: each item
// is a chain of dependent float multiply-adds, about 30 ms of CPU on the
// machine of the README's figures, with no memory traffic and no lock, so
// the run's time is the items' CPU time spread over the jobs plus what the
// stream itself costs (taking, ordering, handing on, workers that wait).
//   BM_StationSizedItems/jobs:J/items:N: N items on J jobs. The counter
//   items_per_s, set beside the one-job run's, gives the scaling: 15 jobs
//   can at best go 15 times as fast.
// Built with the normal build, run by hand:
//   build/bench/parallel_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "study/parallel.h"

namespace {

// About 30 ms on one core of the README's machine (a 15-core AMD EPYC).
constexpr int ITEM_STEPS = 16'000'000;

float station_sized_work(size_t item) {
  float x = 1.0f + static_cast<float>(item % 7) * 0.001f;
  for (int k = 0; k < ITEM_STEPS; ++k) x = x * 0.9999999f + 1e-7f;
  return x;
}

class StationSizedItems : public zamborix::OrderedStream {
 public:
  StationSizedItems(size_t count, size_t window) : count_(count), item_(window), result_(window) {}

  bool take(size_t slot) override {
    if (next_ == count_) return false;
    item_[slot] = next_++;
    return true;
  }
  void compute(size_t slot) override { result_[slot] = station_sized_work(item_[slot]); }
  bool deliver(size_t slot) override {
    checksum += result_[slot];
    ++delivered;
    return true;
  }

  float checksum = 0.0f;
  size_t delivered = 0;

 private:
  size_t count_;
  size_t next_ = 0;
  std::vector<size_t> item_;
  std::vector<float> result_;
};

void BM_StationSizedItems(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  const auto count = static_cast<size_t>(state.range(1));
  for (auto _ : state) {
    const size_t window = zamborix::stream_window(jobs);
    StationSizedItems stream(count, window);
    zamborix::run_ordered_stream({jobs, "bench", {}}, window, count, stream);
    if (stream.delivered != count) state.SkipWithError("not every item was delivered");
    benchmark::DoNotOptimize(stream.checksum);
  }
  state.counters["items_per_s"] = benchmark::Counter(
      static_cast<double>(count) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StationSizedItems)
    ->ArgNames({"jobs", "items"})
    ->Args({1, 200})
    ->Args({15, 1000})
    ->Args({15, 10000})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
