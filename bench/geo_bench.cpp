// A site's HAAT from terrain, at every scale, beside its floor. Each file
// is written by the benchmark into a temporary folder the first time a
// benchmark needs it:
//   - a 1-arc-second SRTM tile (3601 x 3601 16-bit pixels, a ramp), alone
//     and among 99 others (sparse files: flat 0 m, no disk);
//   - the same ground as a GeoTIFF in GDAL's default DEFLATE layout (one
//     row a strip);
//   - folders of 10 and 1,500 SRTM tiles (the site's among sparse ones);
//   - a 1.66 GB uncompressed GeoTIFF of 28800 x 28800 pixels in a 1.7 MB
//     zip, and a 38 KB sparse GeoTIFF of 200000 x 200000 pixels in 64-row
//     strips;
//   - a folder of 100 distinct 1-arc-second tiles (2.6 GB) and 200
//     stations in it.
// Each HAAT run scans the terrain afresh (scan_terrain_files looks at
// every file of the folder), so the figure is what one `zamborix site`
// costs beyond starting the program. Counters: peak_rss_mb, the process's
// peak resident memory so far; read_mb, the bytes the kernel read into the
// page cache for the station's files (their pages evicted first, counted
// with mincore after one run, so mapped and read files count alike);
// footprint_mb, the bytes of the rows the station's points need (two rows
// a point, from the benchmark's own arithmetic); syscall_read_mb, the bytes
// passed through read() calls in a run (/proc/self/io).
//   build/bench/geo_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <cpl_conv.h>
#include <cpl_string.h>
#include <fcntl.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "geo/geodesic.h"
#include "study/site_haat.h"
#include "geo/terrain_files.h"

namespace {

using zamborix::bench::SRTM1_BYTES;
using zamborix::bench::SRTM1_SIDE;

const zamborix::GeoPoint SITE{45.5, 7.5};

// The benchmark's folder, removed with everything in it at exit.
struct Root {
  std::string path;
  Root() {
    char pattern[] = "/tmp/zamborix-geo-bench-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~Root() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
const std::string& root() {
  static const Root r;
  return r.path;
}

int ramp(int r, int c) { return 200 + (c + r) % 800; }

void sparse_tile(const std::string& path, long long bytes) {
  std::ofstream(path).close();
  std::filesystem::resize_file(path, static_cast<uintmax_t>(bytes));
}

// A folder of the site's ramp tile N45E007 and count - 1 sparse SRTM tiles
// around it, named ahead of it and after it.
std::string folder_of(int count) {
  const std::string folder = root() + "/tiles" + std::to_string(count);
  if (std::filesystem::exists(folder)) return folder;
  std::filesystem::create_directories(folder);
  zamborix::bench::write_srtm1_tile(folder, 45, 7, ramp);
  int made = 1;
  for (int south = 0; south < 60 && made < count; ++south) {
    for (int west = 0; west < 60 && made < count; ++west) {
      if (south == 45 && west == 7) continue;
      sparse_tile(folder + "/" + zamborix::bench::srtm1_name(south, west), SRTM1_BYTES);
      ++made;
    }
  }
  return folder;
}

std::string one_tile() { return folder_of(1); }

// The site's tile as GDAL's default DEFLATE GeoTIFF: one row a strip.
std::string deflate_tile() {
  const std::string folder = root() + "/deflate";
  if (std::filesystem::exists(folder)) return folder;
  std::filesystem::create_directories(folder);
  GDALAllRegister();
  GDALDatasetH hgt = GDALOpen((one_tile() + "/N45E007.hgt").c_str(), GA_ReadOnly);
  char compress[] = "COMPRESS=DEFLATE";
  char* options[] = {compress, nullptr};
  GDALClose(GDALCreateCopy(GDALGetDriverByName("GTiff"), (folder + "/N45E007.tif").c_str(), hgt,
                           FALSE, options, nullptr, nullptr));
  GDALClose(hgt);
  return folder;
}

void set_wgs84(GDALDatasetH ds, const double (&gt)[6]) {
  double g[6];
  std::copy(gt, gt + 6, g);
  GDALSetGeoTransform(ds, g);
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(srs, 4326);
  char* wkt = nullptr;
  OSRExportToWkt(srs, &wkt);
  GDALSetProjection(ds, wkt);
  CPLFree(wkt);
  OSRDestroySpatialReference(srs);
}

// 28800 x 28800 pixels of 100 m over 40-48 N, 3-11 E (3600 a degree), an
// uncompressed GeoTIFF of 1.66 GB, zipped (deflate) to 1.7 MB.
std::string zipped_huge_tiff() {
  const std::string zip = root() + "/huge.zip";
  if (std::filesystem::exists(zip)) return zip;
  GDALAllRegister();
  const std::string tif = root() + "/huge.tif";
  constexpr int SIDE = 28800;
  GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), tif.c_str(), SIDE, SIDE, 1, GDT_Int16,
                               nullptr);
  set_wgs84(ds, {3.0, 8.0 / SIDE, 0.0, 48.0, 0.0, -8.0 / SIDE});
  std::vector<int16_t> row(SIDE, 100);
  GDALRasterBandH band = GDALGetRasterBand(ds, 1);
  for (int r = 0; r < SIDE; ++r) {
    if (GDALRasterIO(band, GF_Write, 0, r, SIDE, 1, row.data(), SIDE, 1, GDT_Int16, 0, 0) != CE_None) {
      throw std::runtime_error("cannot write " + tif);
    }
  }
  GDALClose(ds);
  void* handle = CPLCreateZip(zip.c_str(), nullptr);
  if (handle == nullptr || CPLCreateFileInZip(handle, "huge.tif", nullptr) != CE_None) {
    throw std::runtime_error("cannot write " + zip);
  }
  std::ifstream in(tif, std::ios::binary);
  std::vector<char> chunk(1 << 24);
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<int>(in.gcount());
    if (got > 0 && CPLWriteFileInZip(handle, chunk.data(), got) != CE_None) {
      throw std::runtime_error("cannot write " + zip);
    }
  }
  CPLCloseFileInZip(handle);
  CPLCloseZip(handle);
  std::filesystem::remove(tif);
  return zip;
}

// 200000 x 200000 pixels over 40-50 N, 0-10 E in 64-row strips, none
// written: every pixel reads as 0 m.
std::string sparse_huge_tiff() {
  const std::string tif = root() + "/sparse.tif";
  if (std::filesystem::exists(tif)) return tif;
  GDALAllRegister();
  constexpr int SIDE = 200000;
  char sparse[] = "SPARSE_OK=TRUE";
  char strips[] = "BLOCKYSIZE=64";
  char* options[] = {sparse, strips, nullptr};
  GDALDatasetH ds = GDALCreate(GDALGetDriverByName("GTiff"), tif.c_str(), SIDE, SIDE, 1, GDT_Int16,
                               options);
  set_wgs84(ds, {0.0, 10.0 / SIDE, 0.0, 50.0, 0.0, -10.0 / SIDE});
  GDALClose(ds);
  return tif;
}

// The bytes of the files under `path` now in the page cache.
double resident_mb(const std::string& path) {
  std::vector<std::string> files;
  if (std::filesystem::is_directory(path)) {
    for (const auto& e : std::filesystem::directory_iterator(path)) files.push_back(e.path().string());
  } else {
    files.push_back(path);
  }
  double bytes = 0.0;
  const long page = sysconf(_SC_PAGESIZE);
  for (const std::string& f : files) {
    const int fd = open(f.c_str(), O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size == 0) {
      if (fd >= 0) close(fd);
      continue;
    }
    void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    std::vector<unsigned char> in((static_cast<size_t>(st.st_size) + static_cast<size_t>(page) - 1) /
                                  static_cast<size_t>(page));
    if (map != MAP_FAILED && mincore(map, static_cast<size_t>(st.st_size), in.data()) == 0) {
      for (unsigned char b : in) bytes += (b & 1) ? static_cast<double>(page) : 0.0;
    }
    if (map != MAP_FAILED) munmap(map, static_cast<size_t>(st.st_size));
    close(fd);
  }
  return bytes / 1e6;
}

void evict(const std::string& path) {
  std::vector<std::string> files;
  if (std::filesystem::is_directory(path)) {
    for (const auto& e : std::filesystem::directory_iterator(path)) files.push_back(e.path().string());
  } else {
    files.push_back(path);
  }
  for (const std::string& f : files) {
    const int fd = open(f.c_str(), O_RDONLY);
    if (fd < 0) continue;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  }
}

double syscall_read_bytes() {
  std::ifstream io("/proc/self/io");
  std::string key;
  double value = 0.0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0.0;
}

zamborix::SiteHaat haat_of(const std::string& path, int radials, benchmark::State& state) {
  auto files = zamborix::scan_terrain_files({path});
  if (!files) {
    state.SkipWithError(files.error().message.c_str());
    return {};
  }
  std::unique_ptr<zamborix::Terrain> terrain = (*files)->reader();
  auto h = zamborix::site_haat(*terrain, SITE, {zamborix::AntennaHeight::Reference::AGL, 100.0},
                               radials, {});
  if (!h) {
    state.SkipWithError(h.error().message.c_str());
    return {};
  }
  return *h;
}

// The rows a station's points read on a grid of `per_degree` pixels a
// degree whose pixel centres lie on whole multiples of a pixel (SRTM),
// `row_bytes` each: two rows a point, counted once.
double footprint_mb(int radials, double per_degree, double row_bytes) {
  std::set<long long> rows;
  for (int i = 0; i < radials; ++i) {
    const zamborix::GeodesicLine line(SITE, 360.0 * i / radials);
    for (int k = 0; k <= 130; ++k) {
      const double km = k == 130 ? 16.0 : 3.0 + 13.0 * k / 130;
      const double y = -line.at(km * 1000.0).lat_deg * per_degree;
      rows.insert(static_cast<long long>(std::floor(y)));
      rows.insert(static_cast<long long>(std::floor(y)) + 1);
    }
  }
  return static_cast<double>(rows.size()) * row_bytes / 1e6;
}

// One HAAT run on `path`, timed; then once with the files' pages evicted,
// to count what the kernel reads for it.
void haat_bench(benchmark::State& state, const std::string& path, double per_degree,
                double row_bytes) {
  const int radials = static_cast<int>(state.range(0));
  double haat = 0.0;
  double syscall = 0.0;
  for (auto _ : state) {
    const double before = syscall_read_bytes();
    haat = haat_of(path, radials, state).haat_m.value_or(-1.0);
    syscall = syscall_read_bytes() - before;
    benchmark::DoNotOptimize(haat);
  }
  evict(path);
  const double cached = resident_mb(path);
  haat_of(path, radials, state);
  state.counters["read_mb"] = resident_mb(path) - cached;
  state.counters["syscall_read_mb"] = syscall / 1e6;
  if (per_degree > 0.0) state.counters["footprint_mb"] = footprint_mb(radials, per_degree, row_bytes);
  state.counters["haat_m"] = haat;
  state.counters["peak_rss_mb"] = zamborix::bench::peak_rss_mb();
}

constexpr double SRTM1_ROW_BYTES = 2.0 * SRTM1_SIDE;

void BM_SiteHaatOneTile(benchmark::State& state) {
  haat_bench(state, one_tile(), 3600.0, SRTM1_ROW_BYTES);
}
void BM_SiteHaatDeflateStrips(benchmark::State& state) {
  haat_bench(state, deflate_tile(), 3600.0, SRTM1_ROW_BYTES);
}
void BM_SiteHaatFolderOfHundred(benchmark::State& state) {
  haat_bench(state, folder_of(100), 3600.0, SRTM1_ROW_BYTES);
}
void BM_SiteHaatZippedHugeGeoTiff(benchmark::State& state) {
  haat_bench(state, zipped_huge_tiff(), 0.0, 0.0);
}
void BM_SiteHaatSparseHugeStrips(benchmark::State& state) {
  haat_bench(state, sparse_huge_tiff(), 0.0, 0.0);
}
BENCHMARK(BM_SiteHaatOneTile)->Arg(8)->Arg(360)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteHaatDeflateStrips)->Arg(8)->Arg(360)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteHaatFolderOfHundred)->Arg(8)->Arg(360)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteHaatZippedHugeGeoTiff)->Arg(8)->Arg(360)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteHaatSparseHugeStrips)->Arg(8)->Arg(360)->Unit(benchmark::kMillisecond);

// The floor of a station's HAAT: the same points placed by the geodesic
// and read bilinearly from the tile's pixels already in memory as native
// integers, with no file, no index and no nodata.
void BM_Floor(benchmark::State& state) {
  const int radials = static_cast<int>(state.range(0));
  std::vector<int16_t> pixels(static_cast<size_t>(SRTM1_SIDE) * SRTM1_SIDE);
  for (int r = 0; r < SRTM1_SIDE; ++r) {
    for (int c = 0; c < SRTM1_SIDE; ++c) {
      pixels[static_cast<size_t>(r) * SRTM1_SIDE + static_cast<size_t>(c)] =
          static_cast<int16_t>(ramp(r, c));
    }
  }
  for (auto _ : state) {
    double total = 0.0;
    for (int i = 0; i < radials; ++i) {
      const zamborix::GeodesicLine line(SITE, 360.0 * i / radials);
      double sum = 0.0;
      for (int k = 0; k <= 130; ++k) {
        const double km = k == 130 ? 16.0 : 3.0 + 13.0 * k / 130;
        const zamborix::GeoPoint p = line.at(km * 1000.0);
        const double px = (p.lon_deg - 7.0) * 3600.0;
        const double py = (46.0 - p.lat_deg) * 3600.0;
        const double c0 = std::floor(px);
        const double r0 = std::floor(py);
        const size_t at = static_cast<size_t>(r0) * SRTM1_SIDE + static_cast<size_t>(c0);
        const double fx = px - c0;
        const double fy = py - r0;
        const double top = pixels[at] + (pixels[at + 1] - pixels[at]) * fx;
        const double bottom = pixels[at + SRTM1_SIDE] +
                              (pixels[at + SRTM1_SIDE + 1] - pixels[at + SRTM1_SIDE]) * fx;
        sum += top + (bottom - top) * fy;
      }
      total += sum / 131.0;
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_Floor)->Arg(8)->Arg(360)->Unit(benchmark::kMillisecond);

// The HAAT alone: the scan and the reader kept, the tile's pages in memory.
void BM_SiteHaatKeptReader(benchmark::State& state) {
  const int radials = static_cast<int>(state.range(0));
  auto files = zamborix::scan_terrain_files({one_tile()});
  std::unique_ptr<zamborix::Terrain> terrain = (*files)->reader();
  for (auto _ : state) {
    auto h = zamborix::site_haat(*terrain, SITE, {zamborix::AntennaHeight::Reference::AGL, 100.0},
                                 radials, {});
    benchmark::DoNotOptimize(h);
  }
}
BENCHMARK(BM_SiteHaatKeptReader)->Arg(8)->Arg(360)->Unit(benchmark::kMillisecond);

// Scanning a folder of N SRTM tiles: what the folder adds to every run.
void BM_ScanFolder(benchmark::State& state) {
  const std::string folder = folder_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto files = zamborix::scan_terrain_files({folder});
    if (!files) state.SkipWithError(files.error().message.c_str());
    benchmark::DoNotOptimize(files);
  }
}
BENCHMARK(BM_ScanFolder)->Arg(10)->Arg(1500)->Unit(benchmark::kMillisecond);

// One sample in the site's tile of a folder of N tiles, a reader kept: the
// index finds the tile whatever the folder holds.
void BM_SampleInFolder(benchmark::State& state) {
  auto files = zamborix::scan_terrain_files({folder_of(static_cast<int>(state.range(0)))});
  std::unique_ptr<zamborix::Terrain> terrain = (*files)->reader();
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> d(-0.1, 0.1);
  std::vector<zamborix::GeoPoint> points(4096);
  for (auto& p : points) p = {SITE.lat_deg + d(random), SITE.lon_deg + d(random)};
  size_t k = 0;
  for (auto _ : state) {
    auto z = terrain->elevation_m(points[k++ & 4095]);
    benchmark::DoNotOptimize(z);
  }
}
BENCHMARK(BM_SampleInFolder)->Arg(10)->Arg(1500);

// 100 distinct 1-arc-second tiles (40-49 N, 0-9 E, hills from a formula)
// and 200 stations inside them, the HAAT of each at 8 and 360 radials, on
// 1 to 15 threads, each with its own reader of one scan (made in the run).
std::string hundred_real_tiles() {
  const std::string folder = root() + "/real100";
  if (std::filesystem::exists(folder)) return folder;
  std::filesystem::create_directories(folder);
  std::vector<std::thread> writers;
  std::atomic<int> next{0};
  for (unsigned w = 0; w < std::max(1u, std::thread::hardware_concurrency()); ++w) {
    writers.emplace_back([&] {
      for (int t = next++; t < 100; t = next++) {
        const int south = 40 + t / 10;
        const int west = t % 10;
        zamborix::bench::write_srtm1_tile(folder, south, west, [=](int r, int c) {
          const double lat = south + 1.0 - r / 3600.0;
          const double lon = west + c / 3600.0;
          return static_cast<int>(600.0 + 400.0 * std::sin(lat * 11.0) * std::cos(lon * 13.0) +
                                  120.0 * std::sin(lat * 71.0 + lon * 53.0));
        });
      }
    });
  }
  for (std::thread& w : writers) w.join();
  return folder;
}

void BM_ManyStations(benchmark::State& state) {
  const std::string folder = hundred_real_tiles();
  const int radials = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  constexpr int STATIONS = 200;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> lat(40.3, 49.7);
  std::uniform_real_distribution<double> lon(0.3, 9.7);
  std::vector<zamborix::GeoPoint> sites(STATIONS);
  for (auto& s : sites) s = {lat(random), lon(random)};
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto files = zamborix::scan_terrain_files({folder});
    if (!files) {
      state.SkipWithError(files.error().message.c_str());
      return;
    }
    std::atomic<int> next{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
      pool.emplace_back([&] {
        std::unique_ptr<zamborix::Terrain> terrain = (*files)->reader();
        for (int s = next++; s < STATIONS; s = next++) {
          auto h = zamborix::site_haat(*terrain, sites[static_cast<size_t>(s)],
                                       {zamborix::AntennaHeight::Reference::AGL, 100.0}, radials, {});
          if (!h || !h->haat_m) ++failed;
        }
      });
    }
    for (std::thread& t : pool) t.join();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failed > 0) state.SkipWithError("a station without a HAAT");
  }
  state.counters["ms_per_station"] =
      1000.0 * seconds / (STATIONS * static_cast<double>(state.iterations()));
  state.counters["peak_rss_mb"] = zamborix::bench::peak_rss_mb();
}
BENCHMARK(BM_ManyStations)
    ->Args({8, 1})
    ->Args({360, 1})
    ->Args({360, 4})
    ->Args({360, 15})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
