// Inside the terrain module: the scan of the engineer's terrain files with
// GDAL (terrain_scan.cpp) and the readers over it (terrain_reader.cpp),
// behind geo/terrain_files.h.
#pragma once

#include "geo/terrain_files.h"

namespace zamborix {

Result<std::shared_ptr<const TerrainFiles>> scan_raster_terrain_files(
    const std::vector<std::string>& paths, const TerrainFilesOptions& options);

}  // namespace zamborix
