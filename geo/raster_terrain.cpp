#include "geo/raster_terrain.h"

#include "geo/quiet_gdal.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <mutex>
#include <set>
#include <system_error>

namespace zamborix {

namespace {

// GDAL's block cache is one for the process, behind one lock that every
// thread sampling terrain would wait on. Each terrain keeps the blocks it
// samples in its own cache instead (below), so GDAL's holds only what the
// windows of files read through it need (see Layout). Left alone it may
// grow to 5 % of the memory; a GDAL_CACHEMAX the user set wins.
constexpr int64_t BLOCK_CACHE_BYTES = 16LL * 1024 * 1024;
// RASTER_TERRAIN_CACHE_BYTES, the blocks one terrain keeps, counts the
// bytes of pixels as they are kept (a block in the file's type, a window in
// doubles): a site's radials from 3 to 16 km on 1-arc-second rows need
// about 3 MB at any moment (the 420 rows of 7 KB that a radial to the north
// crosses, which the next radial crosses again); 4 MB keeps them.
// Past the bound the unit used longest ago is dropped (a single unit larger
// than the bound is still kept, alone). Each worker of a coverage run owns a
// terrain, so this times the jobs bounds the run's memory for terrain.
//
// GDAL blocks up to this size are kept whole; a file stored in larger
// blocks (one compressed strip for the whole raster, say) is read in
// windows of WINDOW x WINDOW pixels through GDAL's cache.
constexpr size_t MOST_BLOCK_BYTES = 1024u * 1024;
constexpr int WINDOW = 64;
// Open datasets are kept for the next point; past this many the one used
// longest ago is closed, so a folder of a thousand tiles never holds a
// thousand files open.
constexpr size_t MOST_OPEN_DATASETS = 32;

void set_up_gdal() {
  static std::once_flag once;
  std::call_once(once, [] {
    GDALAllRegister();
    if (CPLGetConfigOption("GDAL_CACHEMAX", nullptr) == nullptr) {
      GDALSetCacheMax64(BLOCK_CACHE_BYTES);
    }
  });
}


// The factor from the band's unit to metres; nothing for a unit that is
// not a length this code knows.
std::optional<double> metres_per_unit(const char* unit) {
  std::string u = unit == nullptr ? "" : unit;
  std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return std::tolower(c); });
  if (u.empty() || u == "m" || u == "metre" || u == "metres" || u == "meter" || u == "meters") {
    return 1.0;
  }
  if (u == "ft" || u == "foot" || u == "feet" || u == "international foot") return 0.3048;
  if (u == "us-ft" || u == "ftus" || u == "us survey foot" || u == "us_survey_foot") {
    return 1200.0 / 3937.0;
  }
  return std::nullopt;
}

// Pixels of one tile kept by the terrain: a GDAL block in the file's data
// type (BLOCKS) or a window in doubles (WINDOWS), unit_width pixels a row.
struct Unit {
  size_t tile = 0;  // the tile's index in the terrain, and the unit's in the tile
  size_t slot = 0;
  GDALDataType type = GDT_Float64;
  int width = 0;
  std::vector<unsigned char> bytes;

  double value(int column, int row) const {
    const size_t k = static_cast<size_t>(row) * static_cast<size_t>(width) +
                     static_cast<size_t>(column);
    switch (type) {
      case GDT_Byte: return bytes[k];
      case GDT_UInt16: return load<uint16_t>(k);
      case GDT_Int16: return load<int16_t>(k);
      case GDT_UInt32: return load<uint32_t>(k);
      case GDT_Int32: return load<int32_t>(k);
      case GDT_Float32: return static_cast<double>(load<float>(k));
      default: return load<double>(k);
    }
  }
  template <typename T>
  T load(size_t k) const {
    T v;
    std::memcpy(&v, bytes.data() + k * sizeof(T), sizeof(T));
    return v;
  }
};

// How a file's pixels are read into the terrain's cache.
//   BLOCKS: GDAL's own blocks, read whole by the driver (no GDAL cache, no
//     lock) and kept in the file's data type, which a double holds exactly.
//   WINDOWS: WINDOW x WINDOW pixels at a time through GDALRasterIO into
//     doubles, for files whose blocks are too large or whose data type a
//     double does not hold exactly (GDAL converts it as it always does).
//   DIRECT: each sample through GDALRasterIO, nothing kept, for a VRT,
//     whose pixels are computed from its sources for the window asked for
//     (resampled or scaled in the type asked for), so a larger window is
//     not guaranteed to give the same values as the sample's own.
enum class Layout : uint8_t { BLOCKS, WINDOWS, DIRECT };

// One raster file: what it was found to be when the terrain was opened,
// and its dataset while it is in use.
struct Tile {
  std::string path;      // as the user gave it (or as found in a folder)
  std::string gdal_path; // what GDAL opens (/vsizip/... for a plain zip)
  double geotransform[6] = {};
  int width = 0;
  int height = 0;
  GDALDataType type = GDT_Unknown;
  std::optional<double> nodata;
  double scale = 1.0;    // value in metres = (raw * scale + offset) * metres_per_unit
  double offset = 0.0;
  double to_metres = 1.0;
  std::string wkt;
  // The tile's first pixel in its group's grid.
  int64_t grid_column = 0;
  int64_t grid_row = 0;
  Layout layout = Layout::DIRECT;
  int unit_width = 1;   // the pixels of a cached unit: a GDAL block or a window
  int unit_height = 1;
  int64_t units_across = 1;
  int64_t units_down = 1;
  // Where each unit of the tile is in the terrain's cache (its end when it
  // is not); sized when the tile first keeps a unit, emptied when it keeps
  // none.
  std::vector<std::list<Unit>::iterator> slots;
  size_t cached_units = 0;
  GDALDatasetH dataset = nullptr;
  uint64_t last_use = 0;
  bool used = false;
};

// Tiles of one coordinate system and one pixel grid: a mosaic. A point
// reads the four pixel centres around it in the grid, each from the first
// tile that has data there, so a point between two tiles is interpolated
// across the seam.
struct Group {
  std::vector<size_t> tiles;  // indices into the terrain's tiles, in the order given
  double inverse[6] = {};     // map coordinates to grid pixel coordinates
  OGRSpatialReferenceH srs = nullptr;
  OGRCoordinateTransformationH from_wgs84 = nullptr;  // null: the grid is in WGS84 degrees
  bool geographic = false;
};

bool same_grid(const Tile& reference, const Tile& tile, int64_t& column, int64_t& row) {
  const double* a = reference.geotransform;
  const double* b = tile.geotransform;
  const auto close = [](double x, double y) {
    return std::fabs(x - y) <= 1e-9 * std::max(std::fabs(x), std::fabs(y));
  };
  for (int k : {1, 2, 4, 5}) {
    if (!close(a[k], b[k]) && !(a[k] == 0.0 && b[k] == 0.0)) return false;
  }
  double inverse[6];
  if (!GDALInvGeoTransform(const_cast<double*>(a), inverse)) return false;
  double px = 0.0;
  double py = 0.0;
  GDALApplyGeoTransform(inverse, b[0], b[3], &px, &py);
  const double rx = std::round(px);
  const double ry = std::round(py);
  // A thousandth of a pixel: the origins of SRTM tiles, written as whole
  // degrees less half a pixel, agree far better than that.
  if (std::fabs(px - rx) > 1e-3 || std::fabs(py - ry) > 1e-3) return false;
  column = static_cast<int64_t>(rx);
  row = static_cast<int64_t>(ry);
  return true;
}

class RasterTerrain final : public Terrain {
 public:
  explicit RasterTerrain(size_t cache_bytes) : cache_bytes_(cache_bytes) {}
  RasterTerrain(const RasterTerrain&) = delete;
  RasterTerrain& operator=(const RasterTerrain&) = delete;
  ~RasterTerrain() override {
    for (Tile& tile : tiles_) {
      if (tile.dataset != nullptr) GDALClose(tile.dataset);
    }
    for (Group& group : groups_) {
      if (group.from_wgs84 != nullptr) OCTDestroyCoordinateTransformation(group.from_wgs84);
      if (group.srs != nullptr) OSRDestroySpatialReference(group.srs);
    }
  }

  // Adds a probed tile; false with `error` set when its coordinate system
  // cannot be read.
  bool add(Tile tile, std::string& error) {
    for (Group& group : groups_) {
      const Tile& reference = tiles_[group.tiles.front()];
      int64_t column = 0;
      int64_t row = 0;
      if (!same_grid(reference, tile, column, row)) continue;
      if (tile.wkt != reference.wkt) {
        OGRSpatialReferenceH srs = OSRNewSpatialReference(tile.wkt.c_str());
        const bool same = srs != nullptr && OSRIsSame(srs, group.srs) != 0;
        if (srs != nullptr) OSRDestroySpatialReference(srs);
        if (!same) continue;
      }
      tile.grid_column = column;
      tile.grid_row = row;
      group.tiles.push_back(tiles_.size());
      tiles_.push_back(std::move(tile));
      return true;
    }
    Group group;
    group.srs = OSRNewSpatialReference(tile.wkt.c_str());
    if (group.srs == nullptr) {
      error = "terrain file \"" + tile.path + "\": its coordinate system cannot be read";
      return false;
    }
    OSRSetAxisMappingStrategy(group.srs, OAMS_TRADITIONAL_GIS_ORDER);
    // Only the horizontal part places a pixel: a compound system (NAD83 with
    // NAVD88 heights, as 3DEP's) must not make PROJ look for a geoid model.
    if (OSRIsCompound(group.srs) != 0) OSRStripVertical(group.srs);
    group.geographic = OSRIsGeographic(group.srs) != 0;
    OGRSpatialReferenceH wgs84 = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(wgs84, 4326);
    OSRSetAxisMappingStrategy(wgs84, OAMS_TRADITIONAL_GIS_ORDER);
    if (!(group.geographic && OSRIsSame(wgs84, group.srs) != 0)) {
      group.from_wgs84 = OCTNewCoordinateTransformation(wgs84, group.srs);
    }
    const bool transform_missing = !(group.geographic && OSRIsSame(wgs84, group.srs) != 0) &&
                                   group.from_wgs84 == nullptr;
    OSRDestroySpatialReference(wgs84);
    if (transform_missing) {
      OSRDestroySpatialReference(group.srs);
      error = "terrain file \"" + tile.path +
              "\": no transformation from WGS84 latitude and longitude to its coordinate system";
      return false;
    }
    if (!GDALInvGeoTransform(tile.geotransform, group.inverse)) {
      if (group.from_wgs84 != nullptr) OCTDestroyCoordinateTransformation(group.from_wgs84);
      OSRDestroySpatialReference(group.srs);
      error = "terrain file \"" + tile.path + "\": its georeferencing has no inverse";
      return false;
    }
    group.tiles.push_back(tiles_.size());
    tiles_.push_back(std::move(tile));
    groups_.push_back(group);
    return true;
  }

  Result<std::optional<double>> elevation_m(const GeoPoint& point) override {
    std::optional<double> value = elevation_at(point.lat_deg, point.lon_deg);
    // A block that could not be read leaves a hole that is not in the
    // data: no answer is given from it.
    if (!read_error_.empty()) return Error::failed(read_error_);
    return value;
  }

  std::optional<double> elevation_at(double lat_deg, double lon_deg) {
    if (!std::isfinite(lat_deg) || !std::isfinite(lon_deg)) return std::nullopt;
    for (Group& group : groups_) {
      double x = lon_deg;
      double y = lat_deg;
      if (group.from_wgs84 != nullptr) {
        const QuietGdal quiet;
        double z = 0.0;
        int ok = 0;
        if (!OCTTransformEx(group.from_wgs84, 1, &x, &y, &z, &ok) || ok == 0) continue;
      }
      std::optional<double> value = sample(group, x, y);
      // A grid in degrees that runs past 180 (0 to 360, say) is tried a
      // turn away as well.
      if (!value && group.geographic) value = sample(group, x + 360.0, y);
      if (!value && group.geographic) value = sample(group, x - 360.0, y);
      if (value) return value;
    }
    return std::nullopt;
  }

  std::vector<std::string> sources() const {
    std::vector<std::string> paths;
    for (const Tile& tile : tiles_) paths.push_back(tile.path);
    return paths;
  }

  std::vector<std::string> used_sources() const override {
    std::vector<std::string> paths;
    for (const Tile& tile : tiles_) {
      if (tile.used) paths.push_back(tile.path);
    }
    return paths;
  }

 private:
  // The bilinear value at map coordinates (x, y) of the group's grid.
  std::optional<double> sample(Group& group, double x, double y) {
    double px = 0.0;
    double py = 0.0;
    GDALApplyGeoTransform(group.inverse, x, y, &px, &py);
    // Pixel centres lie at half-integer pixel coordinates.
    px -= 0.5;
    py -= 0.5;
    if (!(std::fabs(px) < 4e15 && std::fabs(py) < 4e15)) return std::nullopt;
    const double c0 = std::floor(px);
    const double r0 = std::floor(py);
    const double fx = px - c0;
    const double fy = py - r0;
    const int64_t column = static_cast<int64_t>(c0);
    const int64_t row = static_cast<int64_t>(r0);
    // On a pixel centre's line the neighbour beyond it has weight 0 and is
    // not needed: a point on the last row of a tile still has a value.
    const int columns = fx == 0.0 ? 1 : 2;
    const int rows = fy == 0.0 ? 1 : 2;
    double v[2][2] = {};
    if (!window(group, column, row, columns, rows, v)) {
      for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
          if (!pixel(group, column + i, row + j, v[j][i])) return std::nullopt;
        }
      }
    }
    if (columns == 1) {
      v[0][1] = v[0][0];
      v[1][1] = v[1][0];
    }
    if (rows == 1) {
      v[1][0] = v[0][0];
      v[1][1] = v[0][1];
    }
    const double top = v[0][0] + (v[0][1] - v[0][0]) * fx;
    const double bottom = v[1][0] + (v[1][1] - v[1][0]) * fx;
    return top + (bottom - top) * fy;
  }

  // The whole window from the first tile that holds it, all data; false
  // when no tile holds it whole or a pixel of it has no data.
  bool window(Group& group, int64_t column, int64_t row, int columns, int rows,
              double (&v)[2][2]) {
    for (size_t index : group.tiles) {
      Tile& tile = tiles_[index];
      const int64_t c = column - tile.grid_column;
      const int64_t r = row - tile.grid_row;
      if (c < 0 || r < 0 || c + columns > tile.width || r + rows > tile.height) continue;
      double raw[4];
      if (!read(index, static_cast<int>(c), static_cast<int>(r), columns, rows, raw)) return false;
      for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
          const std::optional<double> m = metres(tile, raw[j * columns + i]);
          if (!m) return false;
          v[j][i] = *m;
        }
      }
      return true;
    }
    return false;
  }

  // One pixel of the grid from the first tile that has data there.
  bool pixel(Group& group, int64_t column, int64_t row, double& value) {
    for (size_t index : group.tiles) {
      Tile& tile = tiles_[index];
      const int64_t c = column - tile.grid_column;
      const int64_t r = row - tile.grid_row;
      if (c < 0 || r < 0 || c >= tile.width || r >= tile.height) continue;
      double raw = 0.0;
      if (!read(index, static_cast<int>(c), static_cast<int>(r), 1, 1, &raw)) continue;
      const std::optional<double> m = metres(tile, raw);
      if (m) {
        value = *m;
        return true;
      }
    }
    return false;
  }

  std::optional<double> metres(const Tile& tile, double raw) const {
    if (std::isnan(raw)) return std::nullopt;
    if (tile.nodata) {
      // A float band's nodata is compared as the float it is stored as.
      const bool is_nodata = tile.type == GDT_Float32
                                 ? static_cast<float>(raw) == static_cast<float>(*tile.nodata)
                                 : raw == *tile.nodata;
      if (is_nodata) return std::nullopt;
    }
    return (raw * tile.scale + tile.offset) * tile.to_metres;
  }

  // The raw pixel values of a window of the tile, row by row, as
  // GDALRasterIO gives them in doubles; false when the file cannot be read.
  bool read(size_t index, int column, int row, int columns, int rows, double* raw) {
    Tile& tile = tiles_[index];
    if (tile.layout == Layout::DIRECT) {
      const QuietGdal quiet;
      if (tile.dataset == nullptr && !open(tile)) return false;
      tile.last_use = ++clock_;
      GDALRasterBandH band = GDALGetRasterBand(tile.dataset, 1);
      if (GDALRasterIO(band, GF_Read, column, row, columns, rows, raw, columns, rows, GDT_Float64,
                       0, 0) != CE_None) {
        note_read_error(tile);
        return false;
      }
      tile.used = true;
      return true;
    }
    // The window is at most 2 x 2 pixels: the unit of its first pixel and
    // the next unit across or down where it steps over a unit's edge.
    const int ux0 = column / tile.unit_width;
    const int cx0 = column % tile.unit_width;
    const int uy0 = row / tile.unit_height;
    const int cy0 = row % tile.unit_height;
    for (int j = 0; j < rows; ++j) {
      const bool down = cy0 + j >= tile.unit_height;
      const int uy = down ? uy0 + 1 : uy0;
      const int cy = down ? cy0 + j - tile.unit_height : cy0 + j;
      const Unit* unit = nullptr;
      int unit_x = -1;
      for (int i = 0; i < columns; ++i) {
        const bool across = cx0 + i >= tile.unit_width;
        const int ux = across ? ux0 + 1 : ux0;
        const int cx = across ? cx0 + i - tile.unit_width : cx0 + i;
        if (ux != unit_x) {
          unit = cached(index, ux, uy);
          if (unit == nullptr) return false;
          unit_x = ux;
        }
        raw[j * columns + i] = unit->value(cx, cy);
      }
    }
    tile.used = true;
    return true;
  }

  // The unit (ux, uy) of a tile, from the cache or read into it; null when
  // it cannot be read.
  const Unit* cached(size_t index, int64_t ux, int64_t uy) {
    Tile& tile = tiles_[index];
    const auto slot = static_cast<size_t>(uy * tile.units_across + ux);
    if (!tile.slots.empty()) {
      const std::list<Unit>::iterator found = tile.slots[slot];
      if (found != units_.end()) {
        if (found != units_.begin()) units_.splice(units_.begin(), units_, found);
        return &units_.front();
      }
    }
    return fill(index, ux, uy, slot);
  }

  const Unit* fill(size_t index, int64_t ux, int64_t uy, size_t slot) {
    Tile& tile = tiles_[index];
    const QuietGdal quiet;
    if (tile.dataset == nullptr && !open(tile)) return nullptr;
    tile.last_use = ++clock_;
    const bool blocks = tile.layout == Layout::BLOCKS;
    const GDALDataType type = blocks ? tile.type : GDT_Float64;
    const size_t pixel_bytes = static_cast<size_t>(GDALGetDataTypeSizeBytes(type));
    const size_t bytes = static_cast<size_t>(tile.unit_width) *
                         static_cast<size_t>(tile.unit_height) * pixel_bytes;
    // The buffer of a dropped unit is used again: a long run allocates
    // nothing once the cache is full.
    std::vector<unsigned char> buffer;
    while (!units_.empty() && cached_bytes_ + bytes > cache_bytes_) {
      Unit& oldest = units_.back();
      cached_bytes_ -= oldest.bytes.size();
      Tile& owner = tiles_[oldest.tile];
      owner.slots[oldest.slot] = units_.end();
      if (--owner.cached_units == 0) std::vector<std::list<Unit>::iterator>().swap(owner.slots);
      if (buffer.capacity() < bytes) buffer = std::move(oldest.bytes);
      units_.pop_back();
    }
    buffer.resize(bytes);
    GDALRasterBandH band = GDALGetRasterBand(tile.dataset, 1);
    CPLErr error = CE_None;
    if (blocks) {
      error = GDALReadBlock(band, static_cast<int>(ux), static_cast<int>(uy), buffer.data());
    } else {
      // The last windows of a row or column stop at the tile's edge.
      const int64_t x0 = ux * tile.unit_width;
      const int64_t y0 = uy * tile.unit_height;
      const int w = static_cast<int>(std::min<int64_t>(tile.unit_width, tile.width - x0));
      const int h = static_cast<int>(std::min<int64_t>(tile.unit_height, tile.height - y0));
      error = GDALRasterIO(band, GF_Read, static_cast<int>(x0), static_cast<int>(y0), w, h,
                           buffer.data(), w, h, GDT_Float64, static_cast<int>(pixel_bytes),
                           static_cast<int>(pixel_bytes) * tile.unit_width);
    }
    if (error != CE_None) {
      note_read_error(tile);
      return nullptr;
    }
    if (tile.slots.empty()) {
      tile.slots.assign(static_cast<size_t>(tile.units_across * tile.units_down), units_.end());
    }
    units_.push_front(Unit{index, slot, type, tile.unit_width, std::move(buffer)});
    cached_bytes_ += bytes;
    tile.slots[slot] = units_.begin();
    ++tile.cached_units;
    return &units_.front();
  }

  void note_read_error(const Tile& tile) {
    if (read_error_.empty()) {
      read_error_ =
          "terrain file \"" + tile.path + "\": reading failed (" + CPLGetLastErrorMsg() + ")";
    }
  }

  bool open(Tile& tile) {
    if (open_count_ >= MOST_OPEN_DATASETS) {
      Tile* oldest = nullptr;
      for (Tile& t : tiles_) {
        if (t.dataset != nullptr && (oldest == nullptr || t.last_use < oldest->last_use)) {
          oldest = &t;
        }
      }
      GDALClose(oldest->dataset);
      oldest->dataset = nullptr;
      --open_count_;
    }
    tile.dataset = GDALOpenEx(tile.gdal_path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr,
                              nullptr, nullptr);
    if (tile.dataset == nullptr) {
      if (read_error_.empty()) {
        read_error_ = "terrain file \"" + tile.path + "\": cannot be opened any more (" +
                      CPLGetLastErrorMsg() + ")";
      }
      return false;
    }
    ++open_count_;
    return true;
  }

  std::vector<Tile> tiles_;
  std::vector<Group> groups_;
  uint64_t clock_ = 0;
  size_t open_count_ = 0;
  std::string read_error_;
  // The cache: most recently used unit first, found by tile and unit.
  std::list<Unit> units_;
  size_t cached_bytes_ = 0;
  size_t cache_bytes_;
};

bool ends_with(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
  }
  return true;
}

void choose_layout(GDALDatasetH dataset, GDALRasterBandH band, Tile& tile) {
  const char* driver = GDALGetDriverShortName(GDALGetDatasetDriver(dataset));
  if (driver != nullptr && std::strcmp(driver, "VRT") == 0) {
    tile.layout = Layout::DIRECT;
    return;
  }
  int block_width = 0;
  int block_height = 0;
  GDALGetBlockSize(band, &block_width, &block_height);
  // The types a double holds exactly, whose conversion cannot differ from
  // GDAL's own.
  const bool exact = tile.type == GDT_Byte || tile.type == GDT_UInt16 || tile.type == GDT_Int16 ||
                     tile.type == GDT_UInt32 || tile.type == GDT_Int32 ||
                     tile.type == GDT_Float32 || tile.type == GDT_Float64;
  const double block_bytes = static_cast<double>(block_width) * block_height *
                             GDALGetDataTypeSizeBytes(tile.type);
  if (exact && block_width > 0 && block_height > 0 &&
      block_bytes <= static_cast<double>(MOST_BLOCK_BYTES)) {
    tile.layout = Layout::BLOCKS;
    tile.unit_width = block_width;
    tile.unit_height = block_height;
  } else {
    tile.layout = Layout::WINDOWS;
    tile.unit_width = WINDOW;
    tile.unit_height = WINDOW;
  }
  // A tile's index of its units stays small: a file of very many small
  // blocks is read in windows, larger ones for a larger file.
  constexpr int64_t MOST_UNITS = int64_t{1} << 18;
  const auto count = [&tile] {
    tile.units_across = (tile.width + tile.unit_width - 1) / tile.unit_width;
    tile.units_down = (tile.height + tile.unit_height - 1) / tile.unit_height;
    return tile.units_across * tile.units_down;
  };
  if (count() > MOST_UNITS && tile.layout == Layout::BLOCKS) {
    tile.layout = Layout::WINDOWS;
    tile.unit_width = WINDOW;
    tile.unit_height = WINDOW;
  }
  while (count() > MOST_UNITS && tile.unit_width < 1024) {
    tile.unit_width *= 2;
    tile.unit_height *= 2;
  }
  if (count() > MOST_UNITS) tile.layout = Layout::DIRECT;
}

// Opens a file to learn its grid, band and coordinate system, and closes it
// again: a folder of many tiles holds none of them open until it is
// sampled. `sidecars` gets the other files that GDAL reads with it.
// UNPLACED: a raster with no position on the earth (a picture beside the
// tiles of a folder, say); FAULTY: a placed raster that cannot be used.
enum class Probe : uint8_t { RASTER, NOT_RASTER, UNPLACED, FAULTY };

Probe probe(const std::string& path, Tile& tile, std::string& problem,
            std::set<std::string>& sidecars) {
  tile.path = path;
  tile.gdal_path = path;
  GDALDatasetH dataset =
      GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  if (dataset == nullptr && ends_with(path, ".zip")) {
    // A zip of one raster file (an .hgt.zip GDAL opens by itself).
    tile.gdal_path = "/vsizip/" + path;
    dataset = GDALOpenEx(tile.gdal_path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr,
                         nullptr, nullptr);
  }
  if (dataset == nullptr) {
    problem = "not a raster file that GDAL can read";
    return Probe::NOT_RASTER;
  }
  Probe result = Probe::RASTER;
  if (GDALGetRasterCount(dataset) < 1) {
    problem = "a raster without bands";
    result = Probe::NOT_RASTER;
  } else if (GDALGetGeoTransform(dataset, tile.geotransform) != CE_None) {
    problem = "no georeferencing (no position of its pixels on the earth)";
    result = Probe::UNPLACED;
  } else {
    const char* wkt = GDALGetProjectionRef(dataset);
    tile.wkt = wkt == nullptr ? "" : wkt;
    if (tile.wkt.empty()) {
      problem = "no coordinate system";
      result = Probe::UNPLACED;
    }
  }
  if (result == Probe::RASTER) {
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    tile.width = GDALGetRasterXSize(dataset);
    tile.height = GDALGetRasterYSize(dataset);
    tile.type = GDALGetRasterDataType(band);
    int has = 0;
    const double nodata = GDALGetRasterNoDataValue(band, &has);
    if (has != 0) tile.nodata = nodata;
    has = 0;
    const double scale = GDALGetRasterScale(band, &has);
    if (has != 0 && scale != 0.0) tile.scale = scale;
    has = 0;
    const double offset = GDALGetRasterOffset(band, &has);
    if (has != 0) tile.offset = offset;
    const char* unit = GDALGetRasterUnitType(band);
    const std::optional<double> factor = metres_per_unit(unit);
    if (!factor) {
      problem = std::string("elevations in an unknown unit \"") + unit + "\"";
      result = Probe::FAULTY;
    } else {
      tile.to_metres = *factor;
    }
    if (GDALDataTypeIsComplex(tile.type) != 0) {
      problem = "complex pixel values, not elevations";
      result = Probe::FAULTY;
    }
    choose_layout(dataset, band, tile);
  }
  char** files = GDALGetFileList(dataset);
  for (char** f = files; f != nullptr && *f != nullptr; ++f) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(*f, ec);
    const std::filesystem::path self = std::filesystem::weakly_canonical(path, ec);
    if (p != self) sidecars.insert(p.string());
  }
  CSLDestroy(files);
  GDALClose(dataset);
  return result;
}

// The regular files of a folder, in name order. Subfolders are not
// searched: a folder given by mistake (a home folder, /) costs one listing,
// not a walk through everything below it.
std::vector<std::string> folder_files(const std::string& folder, std::string& error) {
  std::vector<std::string> files;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code type_ec;
    if (it->is_regular_file(type_ec)) files.push_back(it->path().string());
  }
  if (ec) {
    error = "terrain folder \"" + folder + "\": cannot be read (" + ec.message() + ")";
    return {};
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string missing_or_unreadable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    const int e = errno;
    return "terrain file \"" + path + "\": " +
           (e == ENOENT ? std::string("not found") : "cannot be read (" +
                                                         std::string(std::strerror(e)) + ")");
  }
  std::fclose(f);
  return "";
}

struct OpenedTerrain {
  std::unique_ptr<RasterTerrain> terrain;  // null on error
  std::string error;
};

OpenedTerrain open_raster_terrain(const std::vector<std::string>& paths, size_t cache_bytes) {
  set_up_gdal();
  const QuietGdal quiet;
  auto terrain = std::make_unique<RasterTerrain>(cache_bytes);
  const auto fail = [](std::string error) { return OpenedTerrain{nullptr, std::move(error)}; };
  if (paths.empty()) return fail("no terrain file given");
  for (const std::string& path : paths) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) {
      std::string error;
      const std::vector<std::string> files = folder_files(path, error);
      if (!error.empty()) return fail(error);
      std::vector<Tile> found;
      std::set<std::string> sidecars;
      for (const std::string& file : files) {
        // GDAL's own side files are never elevations of their own.
        if (ends_with(file, ".aux.xml") || ends_with(file, ".ovr") || ends_with(file, ".msk")) {
          continue;
        }
        Tile tile;
        std::string problem;
        const Probe p = probe(file, tile, problem, sidecars);
        // A picture in the folder is not terrain; a placed raster that
        // cannot be used is an error, not a silent gap.
        if (p == Probe::FAULTY) return fail("terrain file \"" + file + "\": " + problem);
        if (p == Probe::RASTER) found.push_back(std::move(tile));
      }
      size_t added = 0;
      for (Tile& tile : found) {
        std::error_code canonical_ec;
        if (sidecars.count(std::filesystem::weakly_canonical(tile.path, canonical_ec).string())) {
          continue;
        }
        if (!terrain->add(std::move(tile), error)) return fail(error);
        ++added;
      }
      if (added == 0) return fail("terrain folder \"" + path + "\": holds no georeferenced raster file");
      continue;
    }
    if (!std::filesystem::is_regular_file(status)) {
      const std::string error = missing_or_unreadable(path);
      return fail(error.empty() ? "terrain file \"" + path + "\": not a file or a folder" : error);
    }
    if (const std::string error = missing_or_unreadable(path); !error.empty()) return fail(error);
    Tile tile;
    std::string problem;
    std::set<std::string> sidecars;
    if (probe(path, tile, problem, sidecars) != Probe::RASTER) {
      return fail("terrain file \"" + path + "\": " + problem);
    }
    std::string error;
    if (!terrain->add(std::move(tile), error)) return fail(error);
  }
  return {std::move(terrain), ""};
}

// A terrain whose files could be scanned but not opened again: every
// sample says why.
class UnopenedTerrain final : public Terrain {
 public:
  explicit UnopenedTerrain(std::string why) : why_(std::move(why)) {}
  Result<std::optional<double>> elevation_m(const GeoPoint&) override {
    return Error::failed(why_);
  }
  std::vector<std::string> used_sources() const override { return {}; }

 private:
  std::string why_;
};

class RasterTerrainFiles final : public TerrainFiles {
 public:
  RasterTerrainFiles(std::vector<std::string> given, std::vector<std::string> paths,
                     size_t cache_bytes)
      : given_(std::move(given)), paths_(std::move(paths)), cache_bytes_(cache_bytes) {}
  const std::vector<std::string>& paths() const override { return paths_; }
  std::unique_ptr<Terrain> reader() const override {
    OpenedTerrain opened = open_raster_terrain(given_, cache_bytes_);
    if (!opened.terrain) return std::make_unique<UnopenedTerrain>(opened.error);
    return std::move(opened.terrain);
  }

 private:
  std::vector<std::string> given_;
  std::vector<std::string> paths_;
  size_t cache_bytes_;
};

}  // namespace

Result<std::shared_ptr<const TerrainFiles>> scan_raster_terrain_files(
    const std::vector<std::string>& paths, size_t cache_bytes) {
  OpenedTerrain opened = open_raster_terrain(paths, cache_bytes);
  if (!opened.terrain) return Error::failed(opened.error);
  return std::shared_ptr<const TerrainFiles>(
      std::make_shared<RasterTerrainFiles>(paths, opened.terrain->sources(), cache_bytes));
}

}  // namespace zamborix
