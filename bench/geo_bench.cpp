// A site's HAAT from terrain: 8 and 360 radials on a 1-arc-second SRTM
// tile (3601 x 3601 16-bit pixels, 26 MB), opened alone or as one of a
// folder of a hundred such tiles. The tiles are written once into a
// temporary folder: the site's tile with a ramp of values, the others as
// sparse files (all zeros, valid ground) that take no disk.
//
// Each run opens the terrain afresh (open_raster_terrain looks at every
// file of the folder), so the figure is what one `zamborix site` costs
// beyond starting the program. The counter peak_rss_mb is the process's
// peak resident memory so far.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "geo/terrain_files.h"
#include "study/site_haat.h"

namespace {

struct Tiles {
  std::string root;
  std::string one;     // a folder holding the site's tile alone
  std::string folder;  // the site's tile and 99 others around it
  Tiles() {
    char pattern[] = "/tmp/zamborix-geo-bench-XXXXXX";
    root = mkdtemp(pattern);
    one = root + "/one";
    folder = root + "/hundred";
    std::filesystem::create_directories(one);
    std::filesystem::create_directories(folder);
    // N45E007: a ramp, so every block differs.
    const std::string site_tile = zamborix::bench::write_srtm1_tile(
        one, 45, 7, [](int r, int c) { return 200 + (c + r) % 800; });
    std::filesystem::create_hard_link(site_tile, folder + "/" + zamborix::bench::srtm1_name(45, 7));
    for (int south = 40; south < 50; ++south) {
      for (int west = 2; west < 12; ++west) {
        if (south == 45 && west == 7) continue;
        const std::string path = folder + "/" + zamborix::bench::srtm1_name(south, west);
        std::ofstream(path).close();
        std::filesystem::resize_file(path, static_cast<uintmax_t>(zamborix::bench::SRTM1_BYTES));
      }
    }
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

void site_haat_bench(benchmark::State& state, bool hundred) {
  const std::string path = hundred ? tiles().folder : tiles().one;
  const int radials = static_cast<int>(state.range(0));
  const zamborix::GeoPoint site{45.5, 7.5};
  double haat = 0.0;
  for (auto _ : state) {
    zamborix::Result<std::shared_ptr<const zamborix::TerrainFiles>> files =
        zamborix::scan_terrain_files({path});
    if (!files) {
      state.SkipWithError(files.error().message.c_str());
      return;
    }
    const std::unique_ptr<zamborix::Terrain> terrain = (*files)->reader();
    const zamborix::SiteHaat h = *zamborix::site_haat(
        *terrain, site, {zamborix::AntennaHeight::Reference::AGL, 100.0}, radials, {});
    haat = h.haat_m.value_or(-1.0);
    benchmark::DoNotOptimize(haat);
  }
  state.counters["haat_m"] = haat;
  state.counters["peak_rss_mb"] = zamborix::bench::peak_rss_mb();
}

void BM_SiteHaatOneTile(benchmark::State& state) { site_haat_bench(state, false); }
void BM_SiteHaatFolderOfHundred(benchmark::State& state) { site_haat_bench(state, true); }

BENCHMARK(BM_SiteHaatOneTile)->Arg(8)->Arg(360)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteHaatFolderOfHundred)->Arg(8)->Arg(360)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
