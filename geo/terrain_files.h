// The engineer's terrain files, read with GDAL: scanned once, then read by
// any number of threads, each through a reader of its own.
//
// Each path is a raster file (GeoTIFF, SRTM .hgt and .hgt.zip, IMG, VRT,
// ...; any georeferenced raster GDAL reads, in any coordinate system PROJ
// knows) or a folder, whose files directly in it are looked at (its
// subfolders are not searched):
//   - a file GDAL opens as a georeferenced raster is terrain;
//   - GDAL's side files (.aux.xml, .ovr, .msk, world files, .prj, ...),
//     plainly non-raster files (text, checksums, documents), pictures
//     without georeferencing, zips without a raster in them, subfolders
//     and files another raster of the folder reads as its own part (the
//     tiles of a VRT) are passed over;
//   - any other file is an error naming it when it cannot be read, is
//     empty or is not a regular file, or when it has a raster's extension
//     (.hgt, .tif, .img, .vrt, .dem, .bil, .flt, .asc, .dt2, a .zip with
//     a raster in it, ...) and GDAL cannot open it as a georeferenced
//     raster: a folder of terrain is taken whole or not at all.
// Only regular, non-empty files are ever opened (checked with stat before,
// and fstat after, an open that cannot block): a FIFO, a device or a
// socket given as terrain is an error, never a read that hangs.
//
// The scan learns every file's grid, bounds, type, nodata, scale and unit,
// checks that they are finite and plausible, groups the files of one
// coordinate system and pixel grid into a mosaic, and indexes each
// mosaic's tiles, and the mosaics, by position. SRTM tiles named by their
// corner (N45E007.hgt) and of an SRTM size (1201 or 3601 pixels square)
// are placed from their name and size without being opened; GDAL still
// decides what such a file is when a reader first needs it, and it is then
// read straight from the file's mapped pages (the page cache is shared by
// every reader). Other files are opened once by GDAL at the scan, several
// at a time, and closed.
//
// A point's elevation is the bilinear interpolation of the four pixel
// centres around it, in the grid of the tile that holds them (so no other
// tile of the folder changes it), taken across the seam of two tiles of a
// mosaic; files in other grids are tried in scan order, and the first
// with data at a point answers.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "geo/status.h"
#include "geo/terrain.h"

namespace zamborix {

struct TerrainFilesOptions {
  // The pixels one reader keeps, bytes as the files store them: GDAL's
  // blocks (or windows of files stored in huge blocks), the one used
  // longest ago dropped first. A station's HAAT reads its points in
  // latitude order, so each block is decoded once whatever this is; the
  // bound matters to readers that sample in any order (a map's relief).
  size_t reader_cache_bytes = 16u * 1024 * 1024;
  // GDAL's blocks up to this size are read whole; a file stored in larger
  // blocks (a strip 200,000 pixels wide) is read in windows where it is
  // uncompressed, and decoded a block at a time where it is not.
  size_t whole_block_bytes = 4u * 1024 * 1024;
  // GDAL datasets one reader keeps open at most.
  size_t reader_open_files = 32;
  // Threads that open files at the scan (0: as many as the machine has
  // cores, at most 8).
  int scan_threads = 0;
};

// The engineer's terrain files scanned once: every file's grid, bounds,
// type, nodata, scale and an index of tiles by position. Immutable after
// the scan; shared read-only by every thread of a run.
class TerrainFiles {
 public:
  virtual ~TerrainFiles() = default;
  virtual const std::vector<std::string>& paths() const = 0;  // every raster file, in scan order
  virtual std::unique_ptr<Terrain> reader() const = 0;          // one per thread
};

// An Error names the path and says why: not found, cannot be read, not a
// regular file or a folder, empty, not a raster GDAL can read, a
// georeferencing or scale that is not finite or plausible, a coordinate
// system with no transformation from WGS84, a folder without terrain.
Result<std::shared_ptr<const TerrainFiles>> scan_terrain_files(
    const std::vector<std::string>& paths, const TerrainFilesOptions& options = {});

}  // namespace zamborix
