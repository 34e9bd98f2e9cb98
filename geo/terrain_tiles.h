// Inside geo/ only: what a scan of terrain files found (terrain_scan.cpp),
// shared read-only by the readers that sample it (terrain_reader.cpp).
#pragma once

#include <gdal.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "geo/quiet_gdal.h"
#include "geo/terrain_files.h"

namespace zamborix::terrain_detail {

// How a tile's pixels are read.
//   HGT: a raw SRTM tile, mapped and read in place (big-endian Int16).
//   BLOCKS: GDAL's own blocks, read whole by the driver (GDALReadBlock, no
//     GDAL cache and no lock) and kept in the reader's cache in the file's
//     type, which a double holds exactly.
//   WINDOWS: windows of unit_width x unit_height pixels through
//     GDALRasterIO, for files stored in blocks too large to read whole for
//     a few pixels (a 64-row strip 200,000 pixels wide); uncompressed TIFF
//     windows are read straight from the file (GTIFF_DIRECT_IO), and
//     windows inside blocks the file never wrote (a sparse TIFF) are filled
//     without reading. Types a double does not hold exactly come as
//     doubles.
//   DIRECT: each sample through GDALRasterIO, nothing kept: a VRT, whose
//     pixels are computed for the window asked for.
enum class Layout : uint8_t { HGT, BLOCKS, WINDOWS, DIRECT };

struct Tile {
  std::string path;       // as given, or as found in a folder
  std::string gdal_path;  // what GDAL opens (/vsizip/... for a plain zip)
  // From GDAL, or for an SRTM tile placed by its name the grid GDAL gives
  // such a tile (checked against GDAL's when the tile is first read).
  double geotransform[6] = {};
  double inverse[6] = {};  // map coordinates to the tile's own pixel coordinates
  bool placed_by_name = false;
  int width = 0;
  int height = 0;
  GDALDataType type = GDT_Unknown;  // of the pixels as kept (BLOCKS, WINDOWS)
  std::optional<double> nodata;
  double scale = 1.0;  // metres = (raw * scale + offset) * to_metres
  double offset = 0.0;
  double to_metres = 1.0;
  bool raw_is_metres = true;  // scale 1, offset 0, metres: the raw value is the elevation
  std::string wkt;
  Layout layout = Layout::BLOCKS;
  int unit_width = 1;  // a cached unit: GDAL's block, or a window
  int unit_height = 1;
  int64_t units_across = 1;
  // WINDOWS of an uncompressed TIFF: read with GTIFF_DIRECT_IO.
  bool direct_io = false;
  // WINDOWS of a TIFF: GDAL's own block size, to find blocks never written.
  int block_width = 0;
  int block_height = 0;
  bool tiff = false;
  size_t group = 0;
  // The tile's first pixel in its group's reference grid.
  int64_t grid_column = 0;
  int64_t grid_row = 0;
};

// Items placed by their rectangles (in any unit) and found by a point,
// in the order they were added: a hash of square buckets. An item that
// would fill too many buckets is kept in a list for every point instead.
class BucketIndex {
 public:
  void set_bucket_size(double size) { size_ = size; }
  void add(uint32_t item, double x0, double y0, double x1, double y1);
  // Call once every item is added: merges the items kept for every point
  // into each bucket, in order.
  void finish();
  // The items whose rectangles may hold (x, y), in order; never null.
  const std::vector<uint32_t>* at(double x, double y) const;
  // The same in two steps, for a caller that keeps the last bucket: the
  // bucket of (x, y) (false when it is too far for one), and its items.
  bool bucket(double x, double y, int64_t& bx, int64_t& by) const;
  const std::vector<uint32_t>* items(int64_t bx, int64_t by) const;
  const std::vector<uint32_t>* everywhere() const { return &everywhere_; }

 private:
  static uint64_t key(int64_t bx, int64_t by) {
    return (static_cast<uint64_t>(bx) << 32) ^ static_cast<uint64_t>(by & 0xffffffff);
  }
  double size_ = 1.0;
  std::unordered_map<uint64_t, std::vector<uint32_t>> buckets_;
  std::vector<uint32_t> everywhere_;
};

// Tiles of one coordinate system and one pixel grid: a mosaic.
struct Group {
  std::string wkt;  // the horizontal coordinate system
  bool wgs84 = false;       // the grid is in WGS84 degrees: no transformation
  bool geographic = false;  // the grid is in degrees: tried a turn away too
  double reference_inverse[6] = {};  // map coordinates to the first tile's pixels
  std::vector<uint32_t> tiles;       // in scan order
  BucketIndex index;                 // tiles by reference pixel, one pixel around each
};

// A raw SRTM tile's mapped bytes, shared by every reader of a run: one
// mapping, so a page one worker has touched is there for all. Made when a
// reader first needs the tile (under its own lock, taken once per tile
// and reader, never per sample), unmapped with the scan.
struct SharedMap {
  std::mutex lock;
  const unsigned char* bytes = nullptr;
  size_t size = 0;
};

struct ScannedFiles {
  ScannedFiles() = default;
  ScannedFiles(const ScannedFiles&) = delete;
  ScannedFiles& operator=(const ScannedFiles&) = delete;
  ~ScannedFiles();
  std::vector<std::string> paths;
  std::vector<Tile> tiles;
  std::vector<Group> groups;
  BucketIndex groups_by_position;  // groups by WGS84 longitude and latitude
  TerrainFilesOptions options;
  std::unique_ptr<SharedMap[]> maps;  // one a tile
};

// The reader of terrain_reader.cpp over files scanned by terrain_scan.cpp.
std::unique_ptr<Terrain> make_reader(std::shared_ptr<const ScannedFiles> files);

// GDAL registered and its block cache bounded, once for the process.
void set_up_gdal();

// GDAL's last message on this thread in brackets after a space, or "".
std::string gdal_reason();

// The quoted path as errors name it: terrain file "a.tif".
std::string file_label(const std::string& path);

}  // namespace zamborix::terrain_detail
