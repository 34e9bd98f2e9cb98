// Allocation studies on a synthetic list of 30,000 records in the FCC FM
// Query's text export (NAD27), spread over the lower 48 states the way the
// FCC's list is (about three in four full-power, the rest translators and
// LPFM), written once into a temporary folder:
//   - BM_Read30000Records: reading the list and gathering its stations
//     behind the spatial index (what every spacing and channels command
//     does first);
//   - BM_Channels100AtOneSite: one site's 100 channels, on one core;
//   - BM_Proposals1000/jobs:J: spacing --proposals of 1,000 sites against
//     the list, the whole command (its read of the list included), on J
//     jobs, CSV into memory.
// Built with the normal build, run by hand:
//   build/bench/allocation_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "cli/commands.h"
#include "study/allocation_stations.h"
#include "study/spacing.h"

namespace {

void dms(std::FILE* out, double x, const char* positive, const char* negative) {
  const char* h = x >= 0.0 ? positive : negative;
  x = std::abs(x);
  const int d = static_cast<int>(x);
  const int m = static_cast<int>((x - d) * 60.0);
  const double s = (x - d - m / 60.0) * 3600.0;
  std::fprintf(out, "%s |%-3d |%-2d |%4.1f |", h, d, m, s < 59.95 ? s : 59.9);
}

struct Lists {
  std::string root;
  std::string stations;
  std::string proposals;
  Lists() {
    char pattern[] = "/tmp/zamborix-allocation-bench-XXXXXX";
    root = mkdtemp(pattern);
    stations = root + "/fcc-fm.txt";
    proposals = root + "/proposals.csv";
    std::mt19937 random(23);
    std::uniform_real_distribution<double> lat(25.0, 49.0);
    std::uniform_real_distribution<double> lon(-124.0, -67.0);
    std::uniform_int_distribution<int> channel(201, 300);
    const char* classes[] = {"A", "B1", "B", "C3", "C2", "C1", "C0", "C"};
    std::FILE* out = std::fopen(stations.c_str(), "w");
    for (int i = 0; i < 30000; ++i) {
      const int ch = channel(random);
      const char* service = i % 4 == 3 ? (i % 8 == 3 ? "FL" : "FX") : "FM";
      std::fprintf(out,
                   "|K%05d    |%.1f  MHz  |%s  |%d |ND  |-   |%s  |-   |LIC |CITY      |KS |US "
                   "|BLH-1 |6.0    kW  |6.0    kW  |100.0   |100.0   |%d      |",
                   i, 87.9 + 0.2 * (ch - 200), service, ch, service[1] == 'M' ? classes[i % 8] : "D",
                   100000 + i);
      dms(out, lat(random), "N", "S");
      dms(out, lon(random), "E", "W");
      std::fprintf(out, "LICENSEE %d |\n", i);
    }
    std::fclose(out);
    std::ofstream p(proposals);
    p << "id,lat,lon,class,channel\n";
    for (int i = 0; i < 1000; ++i) {
      p << "P" << i << "," << lat(random) << "," << lon(random) << "," << classes[i % 8] << ","
        << channel(random) << "\n";
    }
  }
  ~Lists() { std::filesystem::remove_all(root); }
};

const Lists& lists() {
  static const Lists l;
  return l;
}

zamborix::AllocationStations gathered() {
  zamborix::Result<zamborix::AllocationStations> s = zamborix::gather_allocation_stations(
      {lists().stations}, zamborix::Datum::NAD27,
      [](const zamborix::RecordProblem&) { return true; });
  if (!s) std::abort();
  return std::move(*s);
}

void BM_Read30000Records(benchmark::State& state) {
  lists();
  for (auto _ : state) {
    zamborix::AllocationStations s = gathered();
    benchmark::DoNotOptimize(s.studied().size());
  }
}
BENCHMARK(BM_Read30000Records)->Unit(benchmark::kMillisecond);

void BM_Channels100AtOneSite(benchmark::State& state) {
  const zamborix::AllocationStations s = gathered();
  for (auto _ : state) {
    const std::vector<zamborix::ChannelAnswer> answers = zamborix::study_channels(
        s, {{39.0, -95.0}, zamborix::AllocationClass::C3, std::nullopt}, 201, 300);
    benchmark::DoNotOptimize(answers.data());
  }
}
BENCHMARK(BM_Channels100AtOneSite)->Unit(benchmark::kMicrosecond);

void BM_Proposals1000(benchmark::State& state) {
  lists();
  const std::string jobs = std::to_string(state.range(0));
  for (auto _ : state) {
    const zamborix::CommandOutcome o = zamborix::run_command(
        {"spacing", "--proposals", lists().proposals, "--datum", "NAD27", "--stations",
         lists().stations, "--jobs", jobs, "--format", "csv"},
        [] { return std::string(); });
    benchmark::DoNotOptimize(o.out.size());
  }
}
BENCHMARK(BM_Proposals1000)->ArgName("jobs")->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
