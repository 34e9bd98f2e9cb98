// The engineer's elevation files as a Terrain, read with GDAL.
//
// Each path is a raster file of any format GDAL reads (GeoTIFF, SRTM .hgt
// and .hgt.zip, IMG, VRT, ...) or a folder, all of whose raster files are
// used (its subfolders are not searched; files GDAL reads beside a raster,
// such as .aux.xml or .ovr, are not rasters of their own). Files of one
// coordinate system and pixel grid are mosaicked, so a point between two
// tiles is sampled across the seam; files in other coordinate systems (or
// grids) are sampled in their own, tried in the order given. Each file is
// opened once to learn its grid and closed again; it is opened for good
// when first sampled (at most 32 at once), and only the blocks that are
// sampled are read. The object keeps the blocks it has read in a cache of
// its own, at most 4 MB of pixels as the files store them, the block used
// longest ago dropped first; a sample read from it gives the value GDAL's
// GDALRasterIO gives. A VRT is read through GDALRasterIO sample by sample,
// and files stored in blocks larger than 1 MB in windows through GDAL's
// block cache (16 MB for the process unless GDAL_CACHEMAX says otherwise).
//
// One object serves one thread: GDAL datasets and the cache are not shared
// between threads, and no thread waits on another while it samples.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "geo/terrain.h"

namespace zamborix {

struct OpenedTerrain {
  std::unique_ptr<Terrain> terrain;  // null on error
  std::string error;  // one line naming the file: missing, unreadable, not a raster
};

// The bound of a terrain's own block cache, bytes.
inline constexpr size_t RASTER_TERRAIN_CACHE_BYTES = 4u * 1024 * 1024;

OpenedTerrain open_raster_terrain(const std::vector<std::string>& paths,
                                  size_t cache_bytes = RASTER_TERRAIN_CACHE_BYTES);

}  // namespace zamborix
