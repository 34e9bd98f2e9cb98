// A reader of scanned terrain files: one per thread. It opens the files it
// needs when it first needs them, maps raw SRTM tiles, keeps the blocks it
// reads from other files in a cache of its own, and interpolates.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <fcntl.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>

#include "geo/terrain_tiles.h"

namespace zamborix::terrain_detail {

namespace {

// Pixels of one tile kept by a reader: a GDAL block or a window, in the
// type `type`, `width` pixels a row.
struct Unit {
  uint32_t tile = 0;
  uint64_t slot = 0;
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

struct UnitKey {
  uint32_t tile;
  uint64_t slot;
  bool operator==(const UnitKey& o) const { return tile == o.tile && slot == o.slot; }
};
struct UnitKeyHash {
  size_t operator()(const UnitKey& k) const {
    return std::hash<uint64_t>()(k.slot * 0x9E3779B97F4A7C15ull ^ k.tile);
  }
};

std::string value_text(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

class Reader final : public Terrain {
 public:
  explicit Reader(std::shared_ptr<const ScannedFiles> files)
      : files_(std::move(files)), tiles_(files_->tiles.size()), groups_(files_->groups.size()) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() override {
    for (TileState& t : tiles_) {
      if (t.dataset != nullptr) GDALClose(t.dataset);
    }
    for (GroupState& g : groups_) {
      if (g.from_wgs84 != nullptr) OCTDestroyCoordinateTransformation(g.from_wgs84);
    }
  }

  Result<std::optional<double>> elevation_m(const GeoPoint& point) override {
    if (!std::isfinite(point.lat_deg) || !std::isfinite(point.lon_deg)) {
      return std::optional<double>();
    }
    for (uint32_t g : *remembered(files_->groups_by_position, point.lon_deg, point.lat_deg,
                                  groups_bucket_)) {
      const Group& group = files_->groups[g];
      double x = point.lon_deg;
      double y = point.lat_deg;
      if (!group.wgs84) {
        Result<OGRCoordinateTransformationH> transform = from_wgs84(g);
        if (!transform) return transform.error();
        const QuietGdal quiet;
        double z = 0.0;
        int ok = 0;
        if (!OCTTransformEx(*transform, 1, &x, &y, &z, &ok) || ok == 0) continue;
      }
      Result<std::optional<double>> value = sample(g, x, y);
      // A grid in degrees that runs past 180 (0 to 360, say) is tried a
      // turn away as well.
      for (const double turn : {360.0, -360.0}) {
        if (!value || *value || !group.geographic) break;
        value = sample(g, x + turn, y);
      }
      if (!value || *value) return value;
    }
    return std::optional<double>();
  }

  std::vector<std::string> used_sources() const override {
    std::vector<std::string> paths;
    for (size_t t = 0; t < tiles_.size(); ++t) {
      if (tiles_[t].used) paths.push_back(files_->tiles[t].path);
    }
    return paths;
  }

  std::vector<std::string> warnings() const override { return warnings_; }

 private:
  struct TileState {
    GDALDatasetH dataset = nullptr;
    uint64_t last_use = 0;
    const unsigned char* map = nullptr;  // HGT: the file's bytes, mapped for the run
    bool used = false;
    bool warned = false;
  };
  // The last bucket an index was asked for: the next point is nearly
  // always in it.
  struct KeptBucket {
    bool set = false;
    int64_t bx = 0;
    int64_t by = 0;
    const std::vector<uint32_t>* items = nullptr;
  };
  struct GroupState {
    OGRCoordinateTransformationH from_wgs84 = nullptr;
    KeptBucket bucket;
  };

  static const std::vector<uint32_t>* remembered(const BucketIndex& index, double x, double y,
                                                 KeptBucket& kept) {
    int64_t bx = 0;
    int64_t by = 0;
    if (!index.bucket(x, y, bx, by)) return index.everywhere();
    if (!kept.set || kept.bx != bx || kept.by != by) {
      kept = {true, bx, by, index.items(bx, by)};
    }
    return kept.items;
  }

  // Map coordinates to pixel coordinates by a geotransform's inverse.
  static void apply(const double* t, double x, double y, double& px, double& py) {
    px = t[0] + x * t[1] + y * t[2];
    py = t[3] + x * t[4] + y * t[5];
  }

  // The bilinear value at map coordinates (x, y) of group g.
  Result<std::optional<double>> sample(uint32_t g, double x, double y) {
    const Group& group = files_->groups[g];
    double rx = 0.0;
    double ry = 0.0;
    apply(group.reference_inverse, x, y, rx, ry);
    if (!(std::fabs(rx) < 1e15 && std::fabs(ry) < 1e15)) return std::optional<double>();
    const std::vector<uint32_t>& candidates =
        *remembered(group.index, rx - 0.5, ry - 0.5, groups_[g].bucket);
    // The point in each tile's own pixels: its four centres and weights
    // come from the tile that holds them, whatever other tiles there are.
    struct Place {
      int64_t column, row;
      double fx, fy;
      int columns, rows;
    };
    const auto place = [&](const Tile& tile) {
      double px = 0.0;
      double py = 0.0;
      apply(tile.inverse, x, y, px, py);
      // Pixel centres lie at half-integer pixel coordinates.
      px -= 0.5;
      py -= 0.5;
      const double c0 = std::floor(px);
      const double r0 = std::floor(py);
      Place p{static_cast<int64_t>(c0), static_cast<int64_t>(r0), px - c0, py - r0, 2, 2};
      // On a pixel centre's line the neighbour beyond it has weight 0 and
      // is not needed: a point on the last row of a tile still has a value.
      if (p.fx == 0.0) p.columns = 1;
      if (p.fy == 0.0) p.rows = 1;
      return p;
    };
    const auto inside = [](const Tile& tile, int64_t c, int64_t r) {
      return c >= 0 && r >= 0 && c < tile.width && r < tile.height;
    };
    double v[2][2] = {};
    // The whole window from the first tile that holds it, when all of it
    // has data there.
    for (uint32_t t : candidates) {
      const Tile& tile = files_->tiles[t];
      const Place p = place(tile);
      if (!inside(tile, p.column, p.row) ||
          !inside(tile, p.column + p.columns - 1, p.row + p.rows - 1)) {
        continue;
      }
      double raw[4];
      if (Status s = read_window(t, p.column, p.row, p.columns, p.rows, raw); !s) return s.error();
      bool all = true;
      for (int j = 0; j < p.rows && all; ++j) {
        for (int i = 0; i < p.columns && all; ++i) {
          const std::optional<double> m = metres(t, raw[j * p.columns + i]);
          if (m) v[j][i] = *m;
          all = m.has_value();
        }
      }
      if (all) {
        tiles_[t].used = true;
        return bilinear(v, p.fx, p.fy, p.columns, p.rows);
      }
      break;
    }
    // Else each pixel from the first tile that has data there, placed from
    // the first tile that holds the window's first pixel.
    for (uint32_t anchor : candidates) {
      const Tile& tile = files_->tiles[anchor];
      const Place p = place(tile);
      if (!inside(tile, p.column, p.row)) continue;
      uint32_t from[4] = {};
      for (int j = 0; j < p.rows; ++j) {
        for (int i = 0; i < p.columns; ++i) {
          const int64_t gc = tile.grid_column + p.column + i;
          const int64_t gr = tile.grid_row + p.row + j;
          std::optional<double> m;
          for (uint32_t t : candidates) {
            const Tile& other = files_->tiles[t];
            const int64_t c = gc - other.grid_column;
            const int64_t r = gr - other.grid_row;
            if (!inside(other, c, r)) continue;
            double raw = 0.0;
            if (Status s = read_window(t, c, r, 1, 1, &raw); !s) return s.error();
            m = metres(t, raw);
            if (m) {
              from[j * 2 + i] = t;
              break;
            }
          }
          if (!m) return std::optional<double>();
          v[j][i] = *m;
        }
      }
      for (int j = 0; j < p.rows; ++j) {
        for (int i = 0; i < p.columns; ++i) tiles_[from[j * 2 + i]].used = true;
      }
      return bilinear(v, p.fx, p.fy, p.columns, p.rows);
    }
    return std::optional<double>();
  }

  static std::optional<double> bilinear(double (&v)[2][2], double fx, double fy, int columns,
                                        int rows) {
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

  // A raw pixel value in metres; nothing for nodata, a value that is not
  // finite or one outside the plausible range (said once per file).
  std::optional<double> metres(uint32_t t, double raw) {
    const Tile& tile = files_->tiles[t];
    if (std::isnan(raw)) return std::nullopt;
    if (tile.nodata) {
      // A float band's nodata is compared as the float it is stored as.
      const bool is_nodata = tile.type == GDT_Float32
                                 ? static_cast<float>(raw) == static_cast<float>(*tile.nodata)
                                 : raw == *tile.nodata;
      if (is_nodata) return std::nullopt;
    }
    const double m =
        tile.raw_is_metres ? raw : (raw * tile.scale + tile.offset) * tile.to_metres;
    if (!(m >= TERRAIN_LOWEST_M && m <= TERRAIN_HIGHEST_M)) {
      implausible(t, m);
      return std::nullopt;
    }
    return m;
  }

  // Said once per file: its pixels outside the plausible range.
  [[gnu::cold]] void implausible(uint32_t t, double m) {
    if (std::isnan(m) || tiles_[t].warned) return;
    tiles_[t].warned = true;
    warnings_.push_back(file_label(files_->tiles[t].path) + ": pixels of " + value_text(m) +
                        " m, outside the plausible -500 to 9000 m, taken as no data");
  }

  // The raw values of a window of a tile, row by row, as GDALRasterIO
  // gives them in doubles; an Error when the file cannot be read.
  Status read_window(uint32_t t, int64_t column, int64_t row, int columns, int rows,
                     double* raw) {
    const Tile& tile = files_->tiles[t];
    TileState& state = tiles_[t];
    switch (tile.layout) {
      case Layout::HGT: {
        if (state.map == nullptr) {
          if (Status s = map_hgt(t); !s) return s;
        }
        for (int j = 0; j < rows; ++j) {
          const unsigned char* p =
              state.map + 2 * (static_cast<size_t>(row + j) * static_cast<size_t>(tile.width) +
                               static_cast<size_t>(column));
          for (int i = 0; i < columns; ++i) {
            const auto u = static_cast<uint16_t>((p[2 * i] << 8) | p[2 * i + 1]);
            raw[j * columns + i] = static_cast<int16_t>(u);
          }
        }
        return {};
      }
      case Layout::DIRECT: {
        if (Status s = open_dataset(t); !s) return s;
        const QuietGdal quiet;
        GDALRasterBandH band = GDALGetRasterBand(state.dataset, 1);
        if (GDALRasterIO(band, GF_Read, static_cast<int>(column), static_cast<int>(row), columns,
                         rows, raw, columns, rows, GDT_Float64, 0, 0) != CE_None) {
          return read_failed(tile);
        }
        return {};
      }
      case Layout::BLOCKS:
      case Layout::WINDOWS:
        for (int j = 0; j < rows; ++j) {
          for (int i = 0; i < columns; ++i) {
            const int64_t c = column + i;
            const int64_t r = row + j;
            const int64_t ux = c / tile.unit_width;
            const int64_t uy = r / tile.unit_height;
            Result<const Unit*> unit = cached(t, static_cast<uint64_t>(uy * tile.units_across + ux));
            if (!unit) return unit.error();
            raw[j * columns + i] = (*unit)->value(static_cast<int>(c - ux * tile.unit_width),
                                                  static_cast<int>(r - uy * tile.unit_height));
          }
        }
        return {};
    }
    return {};
  }

  Error read_failed(const Tile& tile) const {
    return Error::failed(file_label(tile.path) + ": cannot be read" + gdal_reason());
  }

  // The unit `slot` of a tile, from the cache or read into it.
  Result<const Unit*> cached(uint32_t t, uint64_t slot) {
    if (last_ != nullptr && last_->tile == t && last_->slot == slot) return last_;
    const auto found = where_.find(UnitKey{t, slot});
    if (found != where_.end()) {
      if (found->second != units_.begin()) units_.splice(units_.begin(), units_, found->second);
      last_ = &units_.front();
      return last_;
    }
    return fill(t, slot);
  }

  Result<const Unit*> fill(uint32_t t, uint64_t slot) {
    const Tile& tile = files_->tiles[t];
    if (Status s = open_dataset(t); !s) return s.error();
    const QuietGdal quiet;
    const size_t pixel_bytes = static_cast<size_t>(GDALGetDataTypeSizeBytes(tile.type));
    const size_t bytes = static_cast<size_t>(tile.unit_width) *
                         static_cast<size_t>(tile.unit_height) * pixel_bytes;
    // The buffer of a dropped unit is used again: a long run allocates
    // nothing once the cache is full. A unit larger than the bound is
    // still kept, alone.
    std::vector<unsigned char> buffer;
    while (!units_.empty() && cached_bytes_ + bytes > files_->options.reader_cache_bytes) {
      Unit& oldest = units_.back();
      cached_bytes_ -= oldest.bytes.size();
      where_.erase(UnitKey{oldest.tile, oldest.slot});
      if (buffer.capacity() < bytes) buffer = std::move(oldest.bytes);
      units_.pop_back();
    }
    last_ = nullptr;
    buffer.resize(bytes);
    GDALRasterBandH band = GDALGetRasterBand(tiles_[t].dataset, 1);
    const auto ux = static_cast<int64_t>(slot % static_cast<uint64_t>(tile.units_across));
    const auto uy = static_cast<int64_t>(slot / static_cast<uint64_t>(tile.units_across));
    CPLErr error = CE_None;
    if (tile.layout == Layout::BLOCKS) {
      error = GDALReadBlock(band, static_cast<int>(ux), static_cast<int>(uy), buffer.data());
    } else {
      // The last windows of a row or column stop at the tile's edge.
      const int64_t x0 = ux * tile.unit_width;
      const int64_t y0 = uy * tile.unit_height;
      const int w = static_cast<int>(std::min<int64_t>(tile.unit_width, tile.width - x0));
      const int h = static_cast<int>(std::min<int64_t>(tile.unit_height, tile.height - y0));
      if (tile.tiff && never_written(band, tile, x0, y0, w, h)) {
        // GDAL reads a block the file never wrote as the nodata value, or
        // 0 without one: the same without reading (or allocating) the block.
        const double fill = tile.nodata.value_or(0.0);
        GDALCopyWords(&fill, GDT_Float64, 0, buffer.data(), tile.type,
                      static_cast<int>(pixel_bytes), static_cast<int>(bytes / pixel_bytes));
      } else {
        const char* before = CPLGetThreadLocalConfigOption("GTIFF_DIRECT_IO", nullptr);
        const std::string kept = before == nullptr ? "" : before;
        if (tile.direct_io) CPLSetThreadLocalConfigOption("GTIFF_DIRECT_IO", "YES");
        error = GDALRasterIO(band, GF_Read, static_cast<int>(x0), static_cast<int>(y0), w, h,
                             buffer.data(), w, h, tile.type, static_cast<int>(pixel_bytes),
                             static_cast<int>(pixel_bytes) * tile.unit_width);
        if (tile.direct_io) {
          CPLSetThreadLocalConfigOption("GTIFF_DIRECT_IO", before == nullptr ? nullptr : kept.c_str());
        }
      }
    }
    if (error != CE_None) return read_failed(tile);
    units_.push_front(Unit{t, slot, tile.type, tile.unit_width, std::move(buffer)});
    cached_bytes_ += bytes;
    where_[UnitKey{t, slot}] = units_.begin();
    last_ = &units_.front();
    return last_;
  }

  // True when every GDAL block under the window is one the TIFF never
  // wrote (a sparse file).
  static bool never_written(GDALRasterBandH band, const Tile& tile, int64_t x0, int64_t y0, int w,
                            int h) {
    if (tile.block_width <= 0 || tile.block_height <= 0) return false;
    for (int64_t by = y0 / tile.block_height; by <= (y0 + h - 1) / tile.block_height; ++by) {
      for (int64_t bx = x0 / tile.block_width; bx <= (x0 + w - 1) / tile.block_width; ++bx) {
        char item[64];
        std::snprintf(item, sizeof item, "BLOCK_OFFSET_%lld_%lld", static_cast<long long>(bx),
                      static_cast<long long>(by));
        if (GDALGetMetadataItem(band, item, "TIFF") != nullptr) return false;
      }
    }
    return true;
  }

  Status open_dataset(uint32_t t) {
    TileState& state = tiles_[t];
    state.last_use = ++clock_;
    if (state.dataset != nullptr) return {};
    const Tile& tile = files_->tiles[t];
    if (open_count_ >= files_->options.reader_open_files) {
      TileState* oldest = nullptr;
      for (TileState& s : tiles_) {
        if (s.dataset != nullptr && (oldest == nullptr || s.last_use < oldest->last_use)) oldest = &s;
      }
      if (oldest != nullptr) {
        GDALClose(oldest->dataset);
        oldest->dataset = nullptr;
        --open_count_;
      }
      // The cached units of a closed file stay: they are its pixels still.
    }
    const QuietGdal quiet;
    state.dataset = GDALOpenEx(tile.gdal_path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                               nullptr, nullptr, nullptr);
    if (state.dataset == nullptr) {
      return Error::failed(file_label(tile.path) + ": cannot be opened any more" +
                           gdal_reason());
    }
    if (GDALGetRasterXSize(state.dataset) != tile.width ||
        GDALGetRasterYSize(state.dataset) != tile.height || GDALGetRasterCount(state.dataset) < 1) {
      GDALClose(state.dataset);
      state.dataset = nullptr;
      return Error::failed(file_label(tile.path) + ": changed since the terrain was scanned");
    }
    ++open_count_;
    return {};
  }

  // A raw SRTM tile's bytes, mapped once for the run when the first reader
  // needs them and GDAL has said it is the tile its name and size
  // promised: the SRTMHGT driver, its grid, Int16 pixels. A failure is
  // this call's answer; the next call tries again.
  Status map_hgt(uint32_t t) {
    const Tile& tile = files_->tiles[t];
    SharedMap& shared = files_->maps[t];
    const std::lock_guard<std::mutex> hold(shared.lock);
    if (shared.bytes == nullptr) {
      if (Status s = map_checked(tile, shared); !s) return s;
    }
    tiles_[t].map = shared.bytes;
    return {};
  }

  static Status map_checked(const Tile& tile, SharedMap& shared) {
    {
      const QuietGdal quiet;
      GDALDatasetH dataset = GDALOpenEx(tile.gdal_path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                        nullptr, nullptr, nullptr);
      if (dataset == nullptr) {
        return Error::failed(file_label(tile.path) + ": cannot be opened any more" +
                             gdal_reason());
      }
      const char* driver = GDALGetDriverShortName(GDALGetDatasetDriver(dataset));
      double geotransform[6] = {};
      const bool georeferenced = GDALGetGeoTransform(dataset, geotransform) == CE_None;
      int has_nodata = 0;
      const bool same =
          driver != nullptr && std::strcmp(driver, "SRTMHGT") == 0 && georeferenced &&
          std::memcmp(geotransform, tile.geotransform, sizeof geotransform) == 0 &&
          GDALGetRasterXSize(dataset) == tile.width && GDALGetRasterYSize(dataset) == tile.height &&
          GDALGetRasterCount(dataset) == 1 &&
          GDALGetRasterDataType(GDALGetRasterBand(dataset, 1)) == GDT_Int16 &&
          GDALGetRasterNoDataValue(GDALGetRasterBand(dataset, 1), &has_nodata) == -32768.0 &&
          has_nodata != 0;
      GDALClose(dataset);
      if (!same) {
        return Error::failed(file_label(tile.path) +
                             ": GDAL does not read it as the SRTM tile its name and size say");
      }
    }
    const size_t bytes = 2 * static_cast<size_t>(tile.width) * static_cast<size_t>(tile.height);
    const int fd = ::open(tile.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      return Error::failed(file_label(tile.path) + ": cannot be read (" + std::strerror(errno) + ")");
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) != bytes) {
      ::close(fd);
      return Error::failed(file_label(tile.path) + ": changed since the terrain was scanned");
    }
    void* map = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
    const int map_errno = errno;
    ::close(fd);
    if (map == MAP_FAILED) {
      return Error::failed(file_label(tile.path) + ": cannot be mapped (" +
                           std::strerror(map_errno) + ")");
    }
    // The kernel reads only the pages sampled, not the 128 KB around each:
    // a station needs about 40 % of each row it crosses.
    ::madvise(map, bytes, MADV_RANDOM);
    shared.bytes = static_cast<const unsigned char*>(map);
    shared.size = bytes;
    return {};
  }

  // The group's transformation from WGS84, made when the reader first
  // needs it: PROJ's objects serve one thread.
  Result<OGRCoordinateTransformationH> from_wgs84(uint32_t g) {
    GroupState& state = groups_[g];
    if (state.from_wgs84 != nullptr) return state.from_wgs84;
    const QuietGdal quiet;
    OGRSpatialReferenceH wgs84 = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(wgs84, 4326);
    OSRSetAxisMappingStrategy(wgs84, OAMS_TRADITIONAL_GIS_ORDER);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(files_->groups[g].wkt.c_str());
    if (srs != nullptr) {
      OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
      state.from_wgs84 = OCTNewCoordinateTransformation(wgs84, srs);
      OSRDestroySpatialReference(srs);
    }
    OSRDestroySpatialReference(wgs84);
    if (state.from_wgs84 == nullptr) {
      return Error::failed(file_label(files_->tiles[files_->groups[g].tiles.front()].path) +
                           ": no transformation from WGS84 latitude and longitude to its "
                           "coordinate system");
    }
    return state.from_wgs84;
  }

  std::shared_ptr<const ScannedFiles> files_;
  std::vector<TileState> tiles_;
  std::vector<GroupState> groups_;
  std::vector<std::string> warnings_;
  KeptBucket groups_bucket_;
  uint64_t clock_ = 0;
  size_t open_count_ = 0;
  // The cache: most recently used unit first, found by tile and unit.
  std::list<Unit> units_;
  std::unordered_map<UnitKey, std::list<Unit>::iterator, UnitKeyHash> where_;
  const Unit* last_ = nullptr;
  size_t cached_bytes_ = 0;
};

}  // namespace

std::unique_ptr<Terrain> make_reader(std::shared_ptr<const ScannedFiles> files) {
  return std::make_unique<Reader>(std::move(files));
}

}  // namespace zamborix::terrain_detail
