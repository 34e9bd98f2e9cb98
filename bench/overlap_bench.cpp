// Contour protection on 1-arc-second SRTM tiles (2 x 2 tiles of 3601 x
// 3601 16-bit pixels, N46-N47 E007-E008, hills from a formula, written once
// into a temporary folder), the whole `zamborix overlap` in the process,
// the terrain scanned afresh each time:
//   - one pair at 360 radials per contour (read at 720 for the check);
//   - the proposal against 20 stations around it, on 1 job and on every
//     core;
//   - the same stations as a CSV list among 30,000 records out of reach,
//     the other stations chosen by --short-spaced (15 of the 20 are short
//     of their Table 1 distance), on 1 job.
// Built with the normal build when terrain is, run by hand:
//   build/bench/overlap_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "cli/commands.h"

namespace {

struct Tiles {
  std::string root;
  std::string folder;
  Tiles() {
    char pattern[] = "/tmp/zamborix-overlap-bench-XXXXXX";
    root = mkdtemp(pattern);
    folder = root + "/tiles";
    std::filesystem::create_directories(folder);
    zamborix::bench::write_hill_tiles(folder, 46, 48, 7, 9);
  }
  ~Tiles() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

const Tiles& tiles() {
  static const Tiles t;
  return t;
}

// `count` stations on a ring 30 to 70 km around the proposal: co-, first-,
// second- and third-adjacent to its channel 250 in turn, every other at
// its class maximum. Class maximum for C1 and C2 (on these hills a hilltop
// site stands too high above its surroundings for a lower reference HAAT);
// A and C3 at their own facilities, 3 kW 50 m above the ground.
struct Ring {
  int index;
  double lat;
  double lon;
  const char* station_class;
  int channel;
  bool own;
};
std::vector<Ring> ring(int count) {
  const char* classes[] = {"C1", "A", "C2", "C3"};
  std::vector<Ring> stations;
  for (int i = 0; i < count; ++i) {
    const double azimuth = 2.0 * 3.14159265358979 * i / count;
    const double km = 30.0 + 40.0 * (i % 5) / 4.0;
    const double lat = 47.0 + km / 111.2 * std::cos(azimuth);
    const double lon = 8.0 + km / (111.2 * std::cos(47.0 * 3.14159265358979 / 180.0)) *
                                 std::sin(azimuth);
    stations.push_back({i, lat, lon, classes[i % 4], 250 + i % 4, i % 2 != 0});
  }
  return stations;
}

// The proposal, class A on channel 250 at the middle of the four tiles,
// against the ring of `count` stations as --other.
std::vector<std::string> words(int count, int jobs) {
  std::vector<std::string> w{"overlap", "--id", "WPRO", "--lat", "47", "--lon", "8", "--rcagl",
                             "60", "--terrain", tiles().folder, "--erp", "6", "--class", "A",
                             "--channel", "250", "--jobs", std::to_string(jobs), "--format",
                             "csv"};
  for (const Ring& r : ring(count)) {
    char other[200];
    std::snprintf(other, sizeof other, "id=S%d,lat=%.5f,lon=%.5f,class=%s,channel=%d%s", r.index,
                  r.lat, r.lon, r.station_class, r.channel, r.own ? ",erp=3,rcagl=50" : "");
    w.push_back("--other");
    w.push_back(other);
  }
  return w;
}

// The ring of 20 as a CSV list in WGS84, after 30,000 records spread over
// North America, far out of their reach.
std::string station_list() {
  static const std::string path = [] {
    const std::string p = tiles().root + "/stations.csv";
    std::ofstream list(p);
    list << "call,lat,lon,channel,class,erp_kw,rcagl_m\n";
    std::mt19937 random(25);
    std::uniform_real_distribution<double> lat(25.0, 49.0);
    std::uniform_real_distribution<double> lon(-124.0, -67.0);
    std::uniform_int_distribution<int> channel(201, 300);
    for (int i = 0; i < 30000; ++i) {
      list << "K" << i << "," << lat(random) << "," << lon(random) << "," << channel(random)
           << ",C2,,\n";
    }
    char line[200];
    for (const Ring& r : ring(20)) {
      std::snprintf(line, sizeof line, "S%d,%.5f,%.5f,%d,%s,%s\n", r.index, r.lat, r.lon,
                    r.channel, r.station_class, r.own ? "3,50" : ",");
      list << line;
    }
    return p;
  }();
  return path;
}

void run_words(benchmark::State& state, const std::vector<std::string>& w) {
  for (auto _ : state) {
    const zamborix::CommandOutcome o = zamborix::run_command(w, [] { return std::string(); });
    // Status 1 is a verdict (an overlap), not a failure.
    if (o.status > 1 || !o.err.empty()) state.SkipWithError(o.err.c_str());
    benchmark::DoNotOptimize(o.out.data());
  }
  state.counters["peak_rss_mb"] = zamborix::bench::peak_rss_mb();
  // Two rows a pair, after the header.
  const zamborix::CommandOutcome o = zamborix::run_command(w, [] { return std::string(); });
  state.counters["pairs"] = static_cast<double>(std::count(o.out.begin(), o.out.end(), '\n') - 1) / 2.0;
}

void run(benchmark::State& state, int count, int jobs) { run_words(state, words(count, jobs)); }

void OnePair360Radials(benchmark::State& state) { run(state, 1, 1); }
BENCHMARK(OnePair360Radials)->Unit(benchmark::kMillisecond)->UseRealTime();

void TwentyStations360Radials(benchmark::State& state) {
  run(state, 20, static_cast<int>(state.range(0)));
}
BENCHMARK(TwentyStations360Radials)
    ->Arg(1)
    ->Arg(static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void ShortSpacedFromAList360Radials(benchmark::State& state) {
  std::vector<std::string> w = words(0, 1);
  w.insert(w.end(), {"--stations", station_list(), "--short-spaced"});
  run_words(state, w);
}
BENCHMARK(ShortSpacedFromAList360Radials)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
