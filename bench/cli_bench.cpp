// The command line's table and batch, run in this process. Real time,
// since the work is spread over threads.
//   BM_TableEveryMetre: `table --haat 30:1600:1 --jobs N --format csv`
//     (16,301 ERP searches) on N workers (1, 2, 4, 8 and 15, the cores of
//     the README's machine).
//   BM_TableFirstRow: the time from the start of `table --haat
//     30:1600:0.1` (162,902 searches) to its first row: the rows stream.
//   BM_BatchMillionLines, BM_TableMillionRows: a batch of 10^6 lines and a
//     table of 1,030,955 rows written to a sink that only counts, with the
//     process's peak resident memory afterwards (a high-water mark of the
//     whole benchmark program: it stays flat because neither run holds its
//     input or its output).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/bench_support.h"
#include "cli/commands.h"

namespace {

class CountingSink : public zamborix::LineSink {
 public:
  bool write(std::string_view lines) override {
    bytes += lines.size();
    for (char c : lines) lines_seen += c == '\n';
    if (lines_seen >= stop_after) {
      last = std::chrono::steady_clock::now();
      return false;
    }
    return true;
  }
  size_t bytes = 0;
  size_t lines_seen = 0;
  size_t stop_after = SIZE_MAX;
  std::chrono::steady_clock::time_point last;  // when stop_after lines were in
};

// 10^6 one-evaluation lines made as they are read: no input held anywhere.
class GeneratedLines : public zamborix::LineSource {
 public:
  Read read_line(std::string& line, size_t, bool& too_long) override {
    too_long = false;
    if (n_ == 1000000) return Read::END;
    line = "contour --erp " + std::to_string(1 + n_ % 50) + " --haat " +
           std::to_string(30 + n_ % 1500);
    ++n_;
    return Read::LINE;
  }

 private:
  int n_ = 0;
};

void BM_TableFirstRow(benchmark::State& state) {
  for (auto _ : state) {
    CountingSink sink;
    sink.stop_after = 2;  // the title line and the first row
    zamborix::StringLineSource none("");
    const auto start = std::chrono::steady_clock::now();
    zamborix::stream_command({"table", "--haat", "30:1600:0.1"},
                             [&]() -> zamborix::LineSource& { return none; }, sink);
    state.SetIterationTime(std::chrono::duration<double>(sink.last - start).count());
  }
}
BENCHMARK(BM_TableFirstRow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BatchMillionLines(benchmark::State& state) {
  for (auto _ : state) {
    CountingSink sink;
    GeneratedLines lines;
    zamborix::stream_command({"batch", "--format", "csv"},
                             [&]() -> zamborix::LineSource& { return lines; }, sink);
    state.counters["output_lines"] = static_cast<double>(sink.lines_seen);
  }
  state.counters["peak_rss_mb"] = zamborix::bench::peak_rss_mb();
}
BENCHMARK(BM_BatchMillionLines)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_TableMillionRows(benchmark::State& state) {
  for (auto _ : state) {
    CountingSink sink;
    zamborix::StringLineSource none("");
    zamborix::stream_command({"table", "--haat", "30:1600:0.0158", "--format", "csv"},
                             [&]() -> zamborix::LineSource& { return none; }, sink);
    state.counters["output_lines"] = static_cast<double>(sink.lines_seen);
  }
  state.counters["peak_rss_mb"] = zamborix::bench::peak_rss_mb();
}
BENCHMARK(BM_TableMillionRows)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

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
    ->Arg(15)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
