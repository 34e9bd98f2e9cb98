// The terrain's own block cache against GDAL read pixel by pixel: random
// points on a mosaic of files stored in three ways (strips, small tiles and
// one compressed strip larger than a cached block may be), with nodata
// holes, a seam between two files and a column two files share with
// different values, must give the same double, bit for bit, whatever the
// bound of the cache.
#include <cpl_string.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_srs_api.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "geo/terrain_files.h"
#include "tests/geo/test_rasters.h"

namespace zamborix {
namespace {

constexpr double PER_DEGREE = 1200.0;
constexpr double WEST = 6.0;
constexpr double NORTH = 46.0;

struct FileCase {
  const char* name;
  int column;  // the first pixel in the mosaic's grid
  int row;
  int width;
  int height;
  GDALDataType type;
  std::vector<const char*> options;  // GTiff creation options
};

// Rough ground with holes: a few hundred metres of hills, a nodata pixel
// every so often and a nodata block, and a value that differs by file where
// two files share a column.
std::optional<double> ground(int file, int column, int row) {
  if ((column * 7 + row * 13) % 97 == 0) return std::nullopt;
  if (column % 211 > 200 && row % 173 > 160) return std::nullopt;
  return 400.0 + 3.25 * ((column * 31 + row * 17) % 151) - 0.5 * row + 17.0 * file;
}

void write_file(const std::string& path, const FileCase& f, int index) {
  GDALDriverH driver = GDALGetDriverByName("GTiff");
  std::vector<char*> options;
  for (const char* o : f.options) options.push_back(const_cast<char*>(o));
  options.push_back(nullptr);
  GDALDatasetH ds = GDALCreate(driver, path.c_str(), f.width, f.height, 1, f.type, options.data());
  if (ds == nullptr) throw std::runtime_error("cannot create " + path);
  double gt[6] = {WEST + f.column / PER_DEGREE, 1 / PER_DEGREE, 0.0, NORTH - f.row / PER_DEGREE,
                  0.0, -1 / PER_DEGREE};
  GDALSetGeoTransform(ds, gt);
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(srs, 4326);
  char* wkt = nullptr;
  OSRExportToWkt(srs, &wkt);
  GDALSetProjection(ds, wkt);
  CPLFree(wkt);
  OSRDestroySpatialReference(srs);
  GDALRasterBandH band = GDALGetRasterBand(ds, 1);
  GDALSetRasterNoDataValue(band, test::NODATA);
  std::vector<double> values(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
  for (int r = 0; r < f.height; ++r) {
    for (int c = 0; c < f.width; ++c) {
      values[static_cast<size_t>(r) * static_cast<size_t>(f.width) + static_cast<size_t>(c)] =
          ground(index, f.column + c, f.row + r).value_or(test::NODATA);
    }
  }
  if (GDALRasterIO(band, GF_Write, 0, 0, f.width, f.height, values.data(), f.width, f.height,
                   GDT_Float64, 0, 0) != CE_None) {
    throw std::runtime_error("cannot write " + path);
  }
  GDALClose(ds);
}

// The elevation as the mosaic's rule gives it, each pixel read alone by
// GDALRasterIO: the four pixel centres around the point from the first
// file that holds them all with data, else each from the first file that
// has data there.
class DirectMosaic {
 public:
  DirectMosaic(const std::vector<std::string>& paths, const std::vector<FileCase>& files)
      : files_(files) {
    for (const std::string& p : paths) {
      datasets_.push_back(GDALOpen(p.c_str(), GA_ReadOnly));
    }
    double gt[6];
    GDALGetGeoTransform(datasets_.front(), gt);
    if (!GDALInvGeoTransform(gt, inverse_)) throw std::runtime_error("no inverse");
  }
  ~DirectMosaic() {
    for (GDALDatasetH d : datasets_) GDALClose(d);
  }
  DirectMosaic(const DirectMosaic&) = delete;
  DirectMosaic& operator=(const DirectMosaic&) = delete;

  std::optional<double> elevation(double lat, double lon) const {
    double px = 0.0;
    double py = 0.0;
    GDALApplyGeoTransform(const_cast<double*>(inverse_), lon, lat, &px, &py);
    px -= 0.5;
    py -= 0.5;
    const double c0 = std::floor(px);
    const double r0 = std::floor(py);
    const double fx = px - c0;
    const double fy = py - r0;
    // In the first file's pixels; the mosaic's grid is offset by its origin.
    const int column = static_cast<int>(c0) + files_.front().column;
    const int row = static_cast<int>(r0) + files_.front().row;
    const int columns = fx == 0.0 ? 1 : 2;
    const int rows = fy == 0.0 ? 1 : 2;
    double v[2][2] = {};
    if (!whole(column, row, columns, rows, v)) {
      for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
          std::optional<double> p;
          for (size_t f = 0; f < files_.size() && !p; ++f) p = pixel(f, column + i, row + j);
          if (!p) return std::nullopt;
          v[j][i] = *p;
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

 private:
  bool holds(size_t f, int column, int row) const {
    const FileCase& file = files_[f];
    return column >= file.column && row >= file.row && column < file.column + file.width &&
           row < file.row + file.height;
  }
  std::optional<double> pixel(size_t f, int column, int row) const {
    if (!holds(f, column, row)) return std::nullopt;
    double raw = 0.0;
    GDALRasterBandH band = GDALGetRasterBand(datasets_[f], 1);
    if (GDALRasterIO(band, GF_Read, column - files_[f].column, row - files_[f].row, 1, 1, &raw, 1,
                     1, GDT_Float64, 0, 0) != CE_None) {
      throw std::runtime_error("cannot read");
    }
    const bool nodata = files_[f].type == GDT_Float32
                            ? static_cast<float>(raw) == static_cast<float>(test::NODATA)
                            : raw == test::NODATA;
    if (nodata) return std::nullopt;
    return raw;
  }
  bool whole(int column, int row, int columns, int rows, double (&v)[2][2]) const {
    for (size_t f = 0; f < files_.size(); ++f) {
      if (!holds(f, column, row) || !holds(f, column + columns - 1, row + rows - 1)) continue;
      for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
          const std::optional<double> p = pixel(f, column + i, row + j);
          if (!p) return false;
          v[j][i] = *p;
        }
      }
      return true;
    }
    return false;
  }

  std::vector<FileCase> files_;
  std::vector<GDALDatasetH> datasets_;
  double inverse_[6] = {};
};

TEST(RasterTerrainCache, RandomPointsGiveWhatGdalGivesPixelByPixel) {
  GDALAllRegister();
  test::TempFolder folder;
  const std::vector<FileCase> files = {
      // 16-bit strips of 3 rows.
      {"strips.tif", 0, 0, 400, 300, GDT_Int16, {"BLOCKYSIZE=3"}},
      // East of it, sharing its last column: 32-bit floats in 16 x 16
      // tiles, the last ones cut by the edge.
      {"tiled.tif", 399, 0, 250, 300, GDT_Float32,
       {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16"}},
      // South of both, a seam with no shared row: one compressed strip of
      // 1.3 MB, read in windows.
      {"one_strip.tif", 0, 300, 649, 1000, GDT_Int16, {"COMPRESS=DEFLATE", "BLOCKYSIZE=1000"}},
  };
  std::vector<std::string> paths;
  for (size_t f = 0; f < files.size(); ++f) {
    paths.push_back(folder.file(files[f].name));
    write_file(paths.back(), files[f], static_cast<int>(f));
  }
  const DirectMosaic direct(paths, files);

  // The whole cache, and one so small that units are dropped all the time.
  for (const size_t cache_bytes : {TerrainReading{}.cache_bytes, size_t{40000}}) {
    SCOPED_TRACE(cache_bytes);
    OpenedTerrain opened = open_raster_terrain(paths, cache_bytes);
    ASSERT_NE(opened.terrain, nullptr) << opened.error;
    std::mt19937_64 random(16);
    // Over the mosaic and a little beyond its edges.
    std::uniform_real_distribution<double> lon(WEST - 0.005, WEST + 660 / PER_DEGREE);
    std::uniform_real_distribution<double> lat(NORTH - 1310 / PER_DEGREE, NORTH + 0.005);
    int with_data = 0;
    int mismatches = 0;
    for (int k = 0; k < 40000; ++k) {
      const double la = lat(random);
      const double lo = lon(random);
      const std::optional<double> expected = direct.elevation(la, lo);
      const std::optional<double> got = opened.terrain->elevation_m(la, lo);
      if (expected) ++with_data;
      if (got.has_value() != expected.has_value() ||
          (got && std::memcmp(&*got, &*expected, sizeof(double)) != 0)) {
        if (++mismatches <= 5) {
          ADD_FAILURE() << "at " << la << ", " << lo << ": "
                        << (got ? std::to_string(*got) : "none") << " instead of "
                        << (expected ? std::to_string(*expected) : "none");
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
    // Most points have data, and holes and the outside take some away.
    EXPECT_GT(with_data, 30000);
    EXPECT_LT(with_data, 39000);
    EXPECT_EQ(opened.terrain->used_sources(), paths);
    EXPECT_EQ(opened.terrain->read_error(), "");
  }
}

}  // namespace
}  // namespace zamborix
