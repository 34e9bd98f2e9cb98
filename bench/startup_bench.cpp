// What a command costs to start: the built program run as a separate
// process for `erp A`, `--version` and `contour`, which read no terrain
// and write no GIS file, and for a `site` on a small raster, which loads
// the terrain module. Each run's wall time is the benchmark's; the peak
// resident memory of the child (wait4) is the counter peak_rss_mb.
//
// The build without terrain is run side by side when its program is
// named: ZAMBORIX_MINIMAL=build-minimal/app/zamborix build/bench/startup_bench
// The goal: every command that reads no terrain within 1.2 times the
// minimal build's time and memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program with `words`, its output to /dev/null; its peak memory,
// KB, or -1 when it did not end with status 0.
long run_once(const std::string& program, const std::vector<std::string>& words) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> texts{program};
  texts.insert(texts.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

// A 1 x 1 degree raster of flat ground as an SRTM tile of 3 arc-seconds.
const std::string& flat_tile() {
  static const std::string path = [] {
    char folder[] = "/tmp/zamborix-startup-XXXXXX";
    const std::string p = std::string(mkdtemp(folder)) + "/N45E007.hgt";
    std::ofstream out(p, std::ios::binary);
    const std::string row(2 * 1201, '\x01');  // 257 m everywhere
    for (int r = 0; r < 1201; ++r) out << row;
    return p;
  }();
  return path;
}

void startup(benchmark::State& state, const std::string& program,
             const std::vector<std::string>& words) {
  long peak = 0;
  for (auto _ : state) {
    peak = run_once(program, words);
    if (peak < 0) {
      state.SkipWithError("the program did not answer");
      return;
    }
  }
  state.counters["peak_rss_mb"] = static_cast<double>(peak) / 1024.0;
}

void register_program(const std::string& build, const std::string& program, bool terrain) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> commands = {
      {"ErpA", {"erp", "A"}},
      {"Version", {"--version"}},
      {"Contour", {"contour", "--erp", "6", "--haat", "100"}},
  };
  for (const auto& [name, words] : commands) {
    benchmark::RegisterBenchmark(("BM_Startup_" + build + "_" + name).c_str(), startup, program,
                                 words)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  if (terrain) {
    benchmark::RegisterBenchmark(
        ("BM_Startup_" + build + "_SiteOnATile").c_str(), [program](benchmark::State& state) {
          startup(state, program,
                  {"site", "--lat", "45.5", "--lon", "7.5", "--rcagl", "50", "--terrain",
                   flat_tile()});
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_program("Terrain", ZAMBORIX_PROGRAM, ZAMBORIX_TERRAIN_BUILT != 0);
  if (const char* minimal = std::getenv("ZAMBORIX_MINIMAL")) {
    register_program("Minimal", minimal, false);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
