// Coverage on a folder of 1-arc-second SRTM tiles (3 x 3 tiles of 3601 x
// 3601 16-bit pixels around N45-N47 E006-E008, hills from a formula,
// written once into a temporary folder):
//   - one station at 360 radials, the terrain opened afresh each time (what
//     one `zamborix coverage` costs beyond starting the program);
//   - a list of 1,000 stations at 360 radials into a GeoPackage, with 1 job
//     and with every core;
//   - a list of 46, with 1 job and with 8.
// The counter peak_rss_mb is the process's peak resident memory so far.
// Built with the normal build when terrain is, run by hand:
//   build/bench/coverage_bench
// With ZAMBORIX_BENCH_KEEP=folder the tiles and the list are written there
// and kept, to time the program itself on them (/usr/bin/time -v
// build/app/zamborix coverage --stations folder/stations.csv --terrain
// folder/tiles ...).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>

#include "bench/bench_support.h"
#include "cli/coverage_command.h"

namespace {

struct Tiles {
  std::string root;
  std::string folder;
  std::string list;
  std::string small_list;  // the first 46 stations of the list
  bool keep = false;
  Tiles() {
    char pattern[] = "/tmp/zamborix-coverage-bench-XXXXXX";
    const char* kept = std::getenv("ZAMBORIX_BENCH_KEEP");
    keep = kept != nullptr && *kept != '\0';
    root = keep ? std::string(kept) : std::string(mkdtemp(pattern));
    folder = root + "/tiles";
    std::filesystem::create_directories(folder);
    zamborix::bench::write_hill_tiles(folder, 45, 48, 6, 9);
    // 1,000 stations inside the middle tile and its neighbours, far enough
    // from the folder's edge that every radial has terrain.
    list = root + "/stations.csv";
    std::ofstream out(list);
    out << "id,lat,lon,rcagl_m,erp_kw,class\n";
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lat(45.3, 47.7);
    std::uniform_real_distribution<double> lon(6.3, 8.7);
    const char* classes[] = {"A", "B1", "B", "C1"};
    small_list = root + "/stations46.csv";
    std::ofstream small(small_list);
    small << "id,lat,lon,rcagl_m,erp_kw,class\n";
    for (int i = 0; i < 1000; ++i) {
      char line[128];
      std::snprintf(line, sizeof line, "S%d,%.5f,%.5f,%d,%d,%s\n", i, lat(random), lon(random),
                    30 + i % 200, 1 + i % 50, classes[i % 4]);
      out << line;
      if (i < 46) small << line;
    }
  }
  ~Tiles() {
    if (keep) return;
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

const Tiles& tiles() {
  static const Tiles t;
  return t;
}

void OneStation360Radials(benchmark::State& state) {
  const Tiles& t = tiles();
  for (auto _ : state) {
    const zamborix::CommandOutcome o = zamborix::run_command(
        {"coverage", "--lat", "46.5", "--lon", "7.5", "--rcagl", "100", "--terrain", t.folder,
         "--erp", "6", "--format", "json"},
        [] { return std::string(); });
    if (o.status != 0) state.SkipWithError(o.err.c_str());
    benchmark::DoNotOptimize(o.out.data());
  }
  state.counters["peak_rss_mb"] = zamborix::bench::peak_rss_mb();
}
BENCHMARK(OneStation360Radials)->Unit(benchmark::kMillisecond);

// `coverage` of a station list of `stations` rows over a folder, on
// state.range(0) jobs, into a GeoPackage in `root`.
void run_station_list(benchmark::State& state, const std::string& root, const std::string& list,
                      const std::string& folder, int stations) {
  const std::string jobs = std::to_string(state.range(0));
  const std::string output = root + "/coverage.gpkg";
  for (auto _ : state) {
    const zamborix::CommandOutcome o = zamborix::run_command(
        {"coverage", "--stations", list, "--terrain", folder, "--output", output, "--jobs", jobs},
        [] { return std::string(); });
    if (o.status != 0) state.SkipWithError(o.err.c_str());
  }
  state.counters["stations_per_s"] = benchmark::Counter(
      stations * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_rss_mb"] = zamborix::bench::peak_rss_mb();
}

void ThousandStations360Radials(benchmark::State& state) {
  const Tiles& t = tiles();
  run_station_list(state, t.root, t.list, t.folder, 1000);
}
BENCHMARK(ThousandStations360Radials)
    ->Arg(1)
    ->Arg(static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A small list, 46 stations: each worker takes a station at a time, so 8
// jobs share it out evenly (the goal: at least 4 times one job's speed).
void FortySixStations360Radials(benchmark::State& state) {
  const Tiles& t = tiles();
  run_station_list(state, t.root, t.small_list, t.folder, 46);
}
BENCHMARK(FortySixStations360Radials)
    ->Arg(1)
    ->Arg(8)
    ->Repetitions(3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 100 one-arc-second tiles, N40-N49 E000-E009, and 10,000 stations in
// the 8 x 8 inner degrees, sorted by tile (then by latitude), so that each
// tile's rows are read by the stations near it and then left.
struct NationalTiles {
  std::string root;
  std::string folder;
  std::string list;
  NationalTiles() {
    char pattern[] = "/tmp/zamborix-national-bench-XXXXXX";
    root = mkdtemp(pattern);
    folder = root + "/tiles";
    std::filesystem::create_directories(folder);
    zamborix::bench::write_hill_tiles(folder, 40, 50, 0, 10);
    struct Station {
      int tile;
      double lat;
      double lon;
    };
    std::vector<Station> stations;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> lat(41.2, 48.8);
    std::uniform_real_distribution<double> lon(1.2, 8.8);
    for (int i = 0; i < NATIONAL_STATIONS; ++i) {
      const double a = lat(random);
      const double o = lon(random);
      stations.push_back({static_cast<int>(a) * 100 + static_cast<int>(o), a, o});
    }
    std::sort(stations.begin(), stations.end(), [](const Station& x, const Station& y) {
      return x.tile != y.tile ? x.tile < y.tile : x.lat > y.lat;
    });
    list = root + "/stations.csv";
    std::ofstream out(list);
    out << "id,lat,lon,rcagl_m,erp_kw,class\n";
    const char* classes[] = {"A", "B1", "B", "C1"};
    for (size_t i = 0; i < stations.size(); ++i) {
      char line[128];
      std::snprintf(line, sizeof line, "S%zu,%.5f,%.5f,%zu,%zu,%s\n", i, stations[i].lat,
                    stations[i].lon, 30 + i % 200, 1 + i % 50, classes[i % 4]);
      out << line;
    }
  }
  ~NationalTiles() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  static constexpr int NATIONAL_STATIONS = 10000;
};

void NationalList360Radials(benchmark::State& state) {
  static const NationalTiles t;
  run_station_list(state, t.root, t.list, t.folder, NationalTiles::NATIONAL_STATIONS);
}
// One job too, for the scaling (about three minutes).
BENCHMARK(NationalList360Radials)
    ->Arg(1)
    ->Arg(static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
