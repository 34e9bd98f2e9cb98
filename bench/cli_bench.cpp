// `zamborix table --haat 30:1600:1 --jobs N --format csv`, run in this
// process: the searches on N workers and the CSV of every row. Real time,
// since the work is spread over threads.
#include <benchmark/benchmark.h>

#include <string>

#include "cli/commands.h"

namespace {

void BM_TableEveryMetre(benchmark::State& state) {
  const std::string jobs = std::to_string(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    const zamborix::CommandOutcome outcome =
        zamborix::run_command({"table", "--haat", "30:1600:1", "--jobs", jobs, "--format", "csv"},
                              [] { return std::string(); });
    bytes = outcome.out.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TableEveryMetre)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
