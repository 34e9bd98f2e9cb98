// libFuzzer target: any bytes as a terrain file in a folder of its own,
// scanned, sampled at a few points and used for a site's HAAT. The first
// byte picks the file's kind:
//   0  a GeoTIFF (t.tif), the bytes as they are;
//   1  an SRTM tile (N45E007.hgt): the bytes repeated to the 2,884,802 of
//      a 3-arc-second tile, so the tile is placed by its name and mapped;
//   2  the same bytes cut short, a tile of the wrong size;
//   3  an ESRI ASCII grid (t.asc), text GDAL parses.
// The next 32 bytes, when there, are two points (latitude, longitude as
// doubles) sampled besides fixed ones. Whatever the bytes, the scan either
// fails with a message or gives a reader whose answers are finite and
// plausible elevations, no data or an Error; nothing crashes or hangs.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "study/site_haat.h"
#include "geo/terrain_scan.h"

namespace {

std::string g_folder;

void check(const zamborix::Result<std::optional<double>>& z) {
  if (z && *z) {
    const double m = **z;
    if (!(m >= zamborix::TERRAIN_LOWEST_M && m <= zamborix::TERRAIN_HIGHEST_M)) std::abort();
  } else if (!z && z.error().message.empty()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/zamborix-fuzz-terrain-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  g_folder = pattern;
  // The folder goes when the fuzzer ends (libFuzzer leaves by exit()).
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const int kind = data[0] % 4;
  std::vector<double> extra;
  for (size_t k = 1; k + 8 <= size && extra.size() < 4; k += 8) {
    double v = 0.0;
    std::memcpy(&v, data + k, sizeof v);
    extra.push_back(v);
  }
  const std::vector<char> bytes(data + 1, data + size);
  const char* names[] = {"t.tif", "N45E007.hgt", "N45E007.hgt", "t.asc"};
  const std::string path = g_folder + "/" + names[kind];
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (kind == 1 && !bytes.empty()) {
      constexpr size_t TILE = 2u * 1201 * 1201;
      for (size_t written = 0; written < TILE;) {
        const size_t n = std::min(bytes.size(), TILE - written);
        out.write(bytes.data(), static_cast<std::streamsize>(n));
        written += n;
      }
    } else {
      const size_t n = kind == 2 ? std::min<size_t>(bytes.size(), 2u * 1201 * 1201 - 2) : bytes.size();
      out.write(bytes.data(), static_cast<std::streamsize>(n));
    }
  }
  const auto files = zamborix::scan_raster_terrain_files({g_folder}, {});
  if (files) {
    std::unique_ptr<zamborix::Terrain> terrain = (*files)->reader();
    std::vector<zamborix::GeoPoint> points = {{45.5, 7.5}, {45.0, 7.0}, {46.0, 8.0}, {0.0, 0.0},
                                              {89.9, -179.9}, {-45.2, 170.3}};
    if (extra.size() >= 2) points.push_back({extra[0], extra[1]});
    if (extra.size() >= 4) points.push_back({extra[2], extra[3]});
    for (const zamborix::GeoPoint& p : points) check(terrain->elevation_m(p));
    zamborix::RadialSampling sampling;
    sampling.points = 50;
    const auto haat = zamborix::site_haat(*terrain, {45.5, 7.5},
                                          {zamborix::AntennaHeight::Reference::AMSL, 500.0}, 4,
                                          sampling);
    if (haat && haat->haat_m && !std::isfinite(*haat->haat_m)) std::abort();
    for (const std::string& w : terrain->warnings()) {
      if (w.find(path) == std::string::npos) std::abort();
    }
  } else if (files.error().message.empty()) {
    std::abort();
  }
  std::filesystem::remove(path);
  return 0;
}
