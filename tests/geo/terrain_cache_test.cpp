// Every way a reader takes pixels (GDAL's blocks kept in its cache, huge
// compressed blocks decoded whole, windows read straight from huge
// uncompressed strips, blocks a sparse TIFF never wrote, SRTM tiles mapped
// in place, a VRT through GDAL) against GDAL read pixel by pixel: random
// points on a mosaic of files stored in those ways, with nodata holes, a
// seam between two files and a column two files share with different
// values, must give the same double, bit for bit, whatever the bound of
// the cache and whatever the order of the points.
#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <array>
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
// Blocks past this size count as huge, so that small files take the ways
// of huge ones.
constexpr size_t WHOLE_BLOCK_BYTES = 64 * 1024;

struct FileCase {
  const char* name;
  int column;  // the first pixel in the mosaic's grid
  int row;
  int width;
  int height;
  GDALDataType type;
  std::vector<std::string> options;  // GTiff creation options
  bool sparse = false;  // only rows 100 to 199 written
};

// Rough ground with holes: a few hundred metres of hills, a nodata pixel
// every so often and a nodata block, and a value that differs by file where
// two files share a column.
std::optional<double> ground(int file, int column, int row) {
  if ((column * 7 + row * 13) % 97 == 0) return std::nullopt;
  if (column % 211 > 200 && row % 173 > 160) return std::nullopt;
  return 400.0 + 3.25 * ((column * 31 + row * 17) % 151) - 0.5 * row + 17.0 * file;
}

// The elevation as the mosaic's rule gives it, each pixel read alone by
// GDALRasterIO: the four pixel centres around the point, placed in the
// grid of the first file that holds them all, from that file when all
// have data; else each from the first file with data there, placed in the
// grid of the first file that holds the first of them.
class DirectMosaic {
 public:
  DirectMosaic(const std::vector<std::string>& paths, const std::vector<FileCase>& files)
      : files_(files) {
    for (const std::string& p : paths) {
      datasets_.push_back(GDALOpen(p.c_str(), GA_ReadOnly));
      double gt[6];
      GDALGetGeoTransform(datasets_.back(), gt);
      inverses_.emplace_back();
      if (!GDALInvGeoTransform(gt, inverses_.back().data())) throw std::runtime_error("no inverse");
    }
  }
  ~DirectMosaic() {
    for (GDALDatasetH d : datasets_) GDALClose(d);
  }
  DirectMosaic(const DirectMosaic&) = delete;
  DirectMosaic& operator=(const DirectMosaic&) = delete;

  std::optional<double> elevation(double lat, double lon) const {
    for (size_t f = 0; f < files_.size(); ++f) {
      const Place p = place(f, lat, lon);
      if (!holds(f, p.column, p.row) || !holds(f, p.column + p.columns - 1, p.row + p.rows - 1)) {
        continue;
      }
      double v[2][2] = {};
      bool all = true;
      for (int j = 0; j < p.rows && all; ++j) {
        for (int i = 0; i < p.columns && all; ++i) {
          const std::optional<double> z = pixel(f, p.column + i, p.row + j);
          all = z.has_value();
          if (z) v[j][i] = *z;
        }
      }
      if (all) return bilinear(v, p);
      break;
    }
    for (size_t anchor = 0; anchor < files_.size(); ++anchor) {
      const Place p = place(anchor, lat, lon);
      if (!holds(anchor, p.column, p.row)) continue;
      double v[2][2] = {};
      for (int j = 0; j < p.rows; ++j) {
        for (int i = 0; i < p.columns; ++i) {
          std::optional<double> z;
          for (size_t f = 0; f < files_.size() && !z; ++f) z = pixel(f, p.column + i, p.row + j);
          if (!z) return std::nullopt;
          v[j][i] = *z;
        }
      }
      return bilinear(v, p);
    }
    return std::nullopt;
  }

 private:
  // The point's first pixel centre in the mosaic's columns and rows, as
  // placed by file f's own grid, and its weights.
  struct Place {
    int column, row;
    double fx, fy;
    int columns, rows;
  };
  Place place(size_t f, double lat, double lon) const {
    double px = 0.0;
    double py = 0.0;
    GDALApplyGeoTransform(const_cast<double*>(inverses_[f].data()), lon, lat, &px, &py);
    px -= 0.5;
    py -= 0.5;
    const double c0 = std::floor(px);
    const double r0 = std::floor(py);
    Place p{static_cast<int>(c0) + files_[f].column, static_cast<int>(r0) + files_[f].row,
            px - c0, py - r0, 2, 2};
    if (p.fx == 0.0) p.columns = 1;
    if (p.fy == 0.0) p.rows = 1;
    return p;
  }
  static double bilinear(double (&v)[2][2], const Place& p) {
    if (p.columns == 1) {
      v[0][1] = v[0][0];
      v[1][1] = v[1][0];
    }
    if (p.rows == 1) {
      v[1][0] = v[0][0];
      v[1][1] = v[0][1];
    }
    const double top = v[0][0] + (v[0][1] - v[0][0]) * p.fx;
    const double bottom = v[1][0] + (v[1][1] - v[1][0]) * p.fx;
    return top + (bottom - top) * p.fy;
  }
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

  std::vector<FileCase> files_;
  std::vector<GDALDatasetH> datasets_;
  std::vector<std::array<double, 6>> inverses_;
};

void write_file(const std::string& path, const FileCase& f, int index) {
  test::RasterFormat format;
  format.type = f.type;
  format.options = f.options;
  test::write_raster(path,
                     {WEST + f.column / PER_DEGREE, NORTH - f.row / PER_DEGREE, 1 / PER_DEGREE,
                      1 / PER_DEGREE, f.width, f.height},
                     [&](int c, int r) -> std::optional<double> {
                       if (f.sparse && (r < 100 || r >= 200)) return std::nullopt;
                       return ground(index, f.column + c, f.row + r);
                     },
                     format);
}

// The bits of two answers, or both none.
bool same(const std::optional<double>& a, const std::optional<double>& b) {
  return a.has_value() == b.has_value() && (!a || std::memcmp(&*a, &*b, sizeof(double)) == 0);
}

TEST(TerrainCache, RandomPointsGiveWhatGdalGivesPixelByPixel) {
  GDALAllRegister();
  // GDAL's own cache, which the pixel-by-pixel reference reads through,
  // holds every file here.
  CPLSetConfigOption("GDAL_CACHEMAX", "256");
  test::TempFolder folder;
  const std::vector<FileCase> files = {
      // 16-bit strips of 3 rows: GDAL's blocks, kept whole.
      {"strips.tif", 0, 0, 400, 300, GDT_Int16, {"BLOCKYSIZE=3"}},
      // East of it, sharing its last column: 32-bit floats in 16 x 16
      // tiles, the last ones cut by the edge.
      {"tiled.tif", 399, 0, 250, 300, GDT_Float32, {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16"}},
      // South of both, a seam with no shared row: one compressed strip of
      // 254 KB, decoded whole.
      {"one_strip.tif", 0, 300, 649, 200, GDT_Int16, {"COMPRESS=DEFLATE", "BLOCKYSIZE=200"}},
      // Uncompressed strips of 127 KB: windows read straight from the file.
      {"raw_strips.tif", 0, 500, 649, 400, GDT_Int16, {"BLOCKYSIZE=100"}},
      // The same, with only its second strip written: the others are read
      // as nodata without being read at all.
      {"sparse.tif", 0, 900, 649, 400, GDT_Int16, {"BLOCKYSIZE=100", "SPARSE_OK=TRUE"}, true},
  };
  std::vector<std::string> paths;
  for (size_t f = 0; f < files.size(); ++f) {
    paths.push_back(folder.file(files[f].name));
    write_file(paths.back(), files[f], static_cast<int>(f));
  }
  const DirectMosaic direct(paths, files);

  // Over the mosaic and a little beyond its edges.
  std::mt19937_64 random(16);
  std::uniform_real_distribution<double> lon(WEST - 0.005, WEST + 660 / PER_DEGREE);
  std::uniform_real_distribution<double> lat(NORTH - 1310 / PER_DEGREE, NORTH + 0.005);
  std::vector<GeoPoint> points(30000);
  for (GeoPoint& p : points) p = {lat(random), lon(random)};
  std::vector<std::optional<double>> expected;
  int with_data = 0;
  for (const GeoPoint& p : points) {
    expected.push_back(direct.elevation(p.lat_deg, p.lon_deg));
    if (expected.back()) ++with_data;
  }
  // Most points have data, and holes, the sparse strips and the outside
  // take some away.
  EXPECT_GT(with_data, 20000);
  EXPECT_LT(with_data, 27000);

  // The whole cache, and one so small that units are dropped all the time;
  // the points at random and along the rows.
  std::vector<size_t> along_rows(points.size());
  for (size_t k = 0; k < points.size(); ++k) along_rows[k] = k;
  std::sort(along_rows.begin(), along_rows.end(),
            [&](size_t a, size_t b) { return points[a].lat_deg > points[b].lat_deg; });
  struct Run {
    const char* name;
    size_t cache_bytes;
    bool sorted;
    size_t count;
  };
  for (const Run& run : {Run{"16 MB, at random", size_t{16} << 20, false, points.size()},
                         Run{"40 KB, at random", 40000, false, 8000},
                         Run{"40 KB, along the rows", 40000, true, points.size()}}) {
    SCOPED_TRACE(run.name);
    TerrainFilesOptions options;
    options.reader_cache_bytes = run.cache_bytes;
    options.whole_block_bytes = WHOLE_BLOCK_BYTES;
    std::unique_ptr<Terrain> terrain = test::open_terrain(paths, options);
    int mismatches = 0;
    for (size_t n = 0; n < run.count; ++n) {
      const size_t k = run.sorted ? along_rows[n] : n;
      const std::optional<double> got = test::elevation(*terrain, points[k].lat_deg, points[k].lon_deg);
      if (!same(got, expected[k]) && ++mismatches <= 5) {
        ADD_FAILURE() << "at " << points[k].lat_deg << ", " << points[k].lon_deg << ": "
                      << (got ? std::to_string(*got) : "none") << " instead of "
                      << (expected[k] ? std::to_string(*expected[k]) : "none");
      }
    }
    EXPECT_EQ(mismatches, 0);
    if (run.count == points.size()) {
      EXPECT_EQ(terrain->used_sources(), paths);
    }
    EXPECT_TRUE(terrain->warnings().empty());
  }
  CPLSetConfigOption("GDAL_CACHEMAX", nullptr);
}

// A mapped SRTM tile and a VRT, each against its own pixels read by GDAL.
TEST(TerrainCache, MappedSrtmTilesAndVrtsGiveWhatGdalGives) {
  GDALAllRegister();
  test::TempFolder folder;
  const auto rough = [](int c, int r) -> std::optional<double> {
    if ((c * 7 + r * 13) % 97 == 0) return std::nullopt;
    return 100.0 + (c * 31 + r * 17) % 1500;
  };
  const std::string hgt = test::write_hgt(folder.path(), 44, 6, rough);
  const std::string tif = folder.file("under.tif");
  test::write_geotiff(tif, {8.0, 45.0, 1 / PER_DEGREE, 1 / PER_DEGREE, 600, 600}, 4326, rough);
  const std::string vrt = folder.file("over.vrt");
  GDALDatasetH source = GDALOpen(tif.c_str(), GA_ReadOnly);
  GDALClose(GDALCreateCopy(GDALGetDriverByName("VRT"), vrt.c_str(), source, FALSE, nullptr,
                           nullptr, nullptr));
  GDALClose(source);
  struct One {
    std::string path;
    double west, north, span;
  };
  for (const One& one : {One{hgt, 6.0, 45.0, 1.0}, One{vrt, 8.0, 45.0, 0.5}}) {
    SCOPED_TRACE(one.path);
    GDALDatasetH ds = GDALOpen(one.path.c_str(), GA_ReadOnly);
    double gt[6];
    double inverse[6];
    GDALGetGeoTransform(ds, gt);
    ASSERT_TRUE(GDALInvGeoTransform(gt, inverse));
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    const int width = GDALGetRasterXSize(ds);
    const int height = GDALGetRasterYSize(ds);
    const auto pixel = [&](int c, int r) -> std::optional<double> {
      double raw = 0.0;
      if (GDALRasterIO(band, GF_Read, c, r, 1, 1, &raw, 1, 1, GDT_Float64, 0, 0) != CE_None) {
        throw std::runtime_error("cannot read");
      }
      if (raw == test::NODATA) return std::nullopt;
      return raw;
    };
    std::unique_ptr<Terrain> terrain = test::open_terrain({one.path});
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int mismatches = 0;
    for (int k = 0; k < 5000; ++k) {
      const double lat = one.north - one.span * u(random);
      const double lon = one.west + one.span * u(random);
      double px = 0.0;
      double py = 0.0;
      GDALApplyGeoTransform(inverse, lon, lat, &px, &py);
      px -= 0.5;
      py -= 0.5;
      const int c = static_cast<int>(std::floor(px));
      const int r = static_cast<int>(std::floor(py));
      const double fx = px - c;
      const double fy = py - r;
      std::optional<double> expected;
      if (c >= 0 && r >= 0 && c + 1 < width && r + 1 < height) {
        const auto a = pixel(c, r), b = pixel(c + 1, r), d = pixel(c, r + 1), e = pixel(c + 1, r + 1);
        if (a && b && d && e) {
          const double top = *a + (*b - *a) * fx;
          const double bottom = *d + (*e - *d) * fx;
          expected = top + (bottom - top) * fy;
        }
      }
      const std::optional<double> got = test::elevation(*terrain, lat, lon);
      if (!same(got, expected) && c + 1 < width && r + 1 < height && ++mismatches <= 5) {
        ADD_FAILURE() << "at " << lat << ", " << lon;
      }
    }
    EXPECT_EQ(mismatches, 0);
    GDALClose(ds);
  }
}

}  // namespace
}  // namespace zamborix
