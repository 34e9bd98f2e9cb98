// Inside the terrain module: the engineer's elevation files read with
// GDAL, behind geo/terrain_files.h.
//
// Files of one coordinate system and pixel grid are mosaicked, so a point
// between two tiles is sampled across the seam; files in other coordinate
// systems (or grids) are sampled in their own, tried in the order given.
// Each reader keeps the blocks it has read in a cache of its own, at most
// cache_bytes of pixels as the files store them, the block used longest
// ago dropped first; a sample read from it gives the value GDAL's
// GDALRasterIO gives.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "geo/terrain_files.h"

namespace zamborix {

// The bound of a reader's own block cache, bytes.
inline constexpr size_t RASTER_TERRAIN_CACHE_BYTES = 4u * 1024 * 1024;

Result<std::shared_ptr<const TerrainFiles>> scan_raster_terrain_files(
    const std::vector<std::string>& paths, size_t cache_bytes = RASTER_TERRAIN_CACHE_BYTES);

}  // namespace zamborix
