// What the benchmarks share: the process's peak memory for a counter, and
// synthetic 1-arc-second SRTM tiles for the terrain benchmarks.
#pragma once

#include <sys/resource.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zamborix::bench {

// The process's peak resident memory so far, MB.
inline double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A 1-arc-second SRTM tile: 3601 x 3601 big-endian 16-bit pixels, rows from
// north to south, named by its south-west corner (N45E007.hgt).
inline constexpr int SRTM1_SIDE = 3601;
inline constexpr long long SRTM1_BYTES = 2LL * SRTM1_SIDE * SRTM1_SIDE;

inline std::string srtm1_name(int south, int west) {
  char name[32];
  std::snprintf(name, sizeof name, "N%02dE%03d.hgt", south, west);
  return name;
}

// Writes the tile of south-west corner (south, west) into folder, each
// pixel's metres from elevation(row, column); returns its path.
template <typename Elevation>
std::string write_srtm1_tile(const std::string& folder, int south, int west,
                             Elevation elevation) {
  const std::string path = folder + "/" + srtm1_name(south, west);
  std::ofstream out(path, std::ios::binary);
  std::vector<unsigned char> row(2 * SRTM1_SIDE);
  for (int r = 0; r < SRTM1_SIDE; ++r) {
    for (int c = 0; c < SRTM1_SIDE; ++c) {
      const int v = elevation(r, c);
      row[2 * static_cast<size_t>(c)] = static_cast<unsigned char>((v >> 8) & 0xff);
      row[2 * static_cast<size_t>(c) + 1] = static_cast<unsigned char>(v & 0xff);
    }
    out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
  }
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
  return path;
}

// 1-arc-second tiles of hills from a formula, south-west corners from
// (south_first, west_first) up to but not including (south_end, west_end).
inline void write_hill_tiles(const std::string& folder, int south_first, int south_end,
                             int west_first, int west_end) {
  for (int south = south_first; south < south_end; ++south) {
    for (int west = west_first; west < west_end; ++west) {
      write_srtm1_tile(folder, south, west, [south, west](int r, int c) {
        const double lat = south + 1.0 - r / 3600.0;
        const double lon = west + c / 3600.0;
        return static_cast<int>(600.0 + 400.0 * std::sin(lat * 11.0) * std::cos(lon * 13.0) +
                                120.0 * std::sin(lat * 71.0 + lon * 53.0));
      });
    }
  }
}

}  // namespace zamborix::bench
