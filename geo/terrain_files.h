// The engineer's terrain files, scanned once: every raster file of the
// paths given (a file, or a folder of them), its grid, bounds and pixels'
// meaning, found before any answer is given from them. Immutable after the
// scan, so every thread of a run shares one; each thread samples through a
// reader of its own.
//
// Each path is a raster file GDAL reads (GeoTIFF, SRTM .hgt and .hgt.zip,
// IMG, VRT, ...) or a folder of them (its subfolders are not searched).
// Only regular files and folders are looked at. Read through the terrain
// module (geo/geo_module.h), which must be loaded first.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "geo/status.h"
#include "geo/terrain.h"

namespace zamborix {

class TerrainFiles {
 public:
  virtual ~TerrainFiles() = default;
  // Every raster file, in the order they are tried.
  virtual const std::vector<std::string>& paths() const = 0;
  // A reader for one thread: its own open files and caches.
  virtual std::unique_ptr<Terrain> reader() const = 0;
};

// How a run reads its terrain: the bound of each reader's own cache of
// blocks, bytes.
struct TerrainReading {
  size_t cache_bytes = 4u * 1024 * 1024;
};

// The files of `paths`, or the Error naming the first that cannot be used
// (missing, unreadable, not a raster, no georeferencing, a FIFO or device).
Result<std::shared_ptr<const TerrainFiles>> scan_terrain_files(
    const std::vector<std::string>& paths, const TerrainReading& reading = {});

}  // namespace zamborix
