// The engineer's raster files as terrain: bilinear sampling of pixel
// centres, nodata, mosaics across seams, SRTM tiles plain and zipped, a UTM
// GeoTIFF, folders, and the errors that name the file.
#include "geo/terrain_files.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_srs_api.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/geo/test_rasters.h"

namespace zamborix {
namespace {

using test::Grid;
using test::TempFolder;

std::unique_ptr<TestTerrain> open_or_fail(const std::vector<std::string>& paths) {
  OpenedTerrain opened = open_raster_terrain(paths);
  EXPECT_EQ(opened.error, "");
  EXPECT_NE(opened.terrain, nullptr);
  return std::move(opened.terrain);
}

// 1200 pixels a degree (3 arc-seconds), an integer plane of the pixel's
// column and row: bilinear sampling reproduces the plane anywhere between
// pixel centres.
constexpr double PER_DEGREE = 1200.0;
double plane(double column, double row) { return 1000.0 + 3.0 * column - 2.0 * row; }
test::PixelValue plane_pixels(int column_offset = 0) {
  return [=](int c, int r) -> std::optional<double> { return plane(c + column_offset, r); };
}

struct PointCase {
  const char* name;
  double lat;
  double lon;
  bool has_data;
};

TEST(RasterTerrain, BilinearSamplingReproducesAnIntegerPlane) {
  TempFolder folder;
  const std::string path = folder.file("plane.tif");
  // West edge 6 degrees, north edge 46 degrees, a quarter degree square.
  test::write_geotiff(path, {6.0, 46.0, 1 / PER_DEGREE, 1 / PER_DEGREE, 300, 300}, 4326,
                      plane_pixels());
  std::unique_ptr<TestTerrain> terrain = open_or_fail({path});
  const PointCase cases[] = {
      {"inside", 45.9, 6.1, true},
      {"on a pixel centre", 46.0 - 100.5 / PER_DEGREE, 6.0 + 20.5 / PER_DEGREE, true},
      {"on the last row of centres", 46.0 - 299.5 / PER_DEGREE, 6.1, true},
      {"between the last centre and the edge", 46.0 - 299.8 / PER_DEGREE, 6.1, false},
      {"north of the raster", 46.01, 6.1, false},
      {"east of the raster", 45.9, 6.26, false},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<double> z = terrain->elevation_m(c.lat, c.lon);
    ASSERT_EQ(z.has_value(), c.has_data);
    if (!z) continue;
    const double column = (c.lon - 6.0) * PER_DEGREE - 0.5;
    const double row = (46.0 - c.lat) * PER_DEGREE - 0.5;
    EXPECT_NEAR(*z, plane(column, row), 1e-7);
  }
  EXPECT_EQ(terrain->sources(), std::vector<std::string>{path});
  EXPECT_EQ(terrain->read_error(), "");
}

TEST(RasterTerrain, ANodataPixelTakesAwayEveryPointThatReadsIt) {
  TempFolder folder;
  const std::string path = folder.file("hole.tif");
  // One nodata pixel at column 10, row 10.
  test::write_geotiff(path, {6.0, 46.0, 1 / PER_DEGREE, 1 / PER_DEGREE, 30, 30}, 4326,
                      [](int c, int r) -> std::optional<double> {
                        if (c == 10 && r == 10) return std::nullopt;
                        return 250.0;
                      });
  std::unique_ptr<TestTerrain> terrain = open_or_fail({path});
  const auto at = [&](double column, double row) {
    return terrain->elevation_m(46.0 - (row + 0.5) / PER_DEGREE, 6.0 + (column + 0.5) / PER_DEGREE);
  };
  EXPECT_FALSE(at(10.0, 10.0));  // the pixel itself
  EXPECT_FALSE(at(9.5, 9.5));    // the four around (9..10, 9..10)
  EXPECT_FALSE(at(10.9, 10.1));
  EXPECT_EQ(at(11.0, 10.5), 250.0);  // on column 11's line: column 10 is not read
  EXPECT_EQ(at(8.5, 8.5), 250.0);
}

TEST(RasterTerrain, TilesOfOneGridAreSampledAcrossTheSeam) {
  TempFolder folder;
  // Two GeoTIFFs side by side, no pixel shared: a point between the last
  // column of centres of the west tile and the first of the east tile reads
  // both.
  test::write_geotiff(folder.file("a_west.tif"),
                      {6.0, 46.0, 1 / PER_DEGREE, 1 / PER_DEGREE, 300, 300}, 4326,
                      plane_pixels());
  test::write_geotiff(folder.file("b_east.tif"),
                      {6.25, 46.0, 1 / PER_DEGREE, 1 / PER_DEGREE, 300, 300}, 4326,
                      plane_pixels(300));
  for (const std::vector<std::string>& paths :
       {std::vector<std::string>{folder.path()},
        std::vector<std::string>{folder.file("b_east.tif"), folder.file("a_west.tif")}}) {
    std::unique_ptr<TestTerrain> terrain = open_or_fail(paths);
    for (double column : {299.2, 299.5, 299.9, 10.0, 450.25}) {
      SCOPED_TRACE(column);
      const double lat = 46.0 - 120.3 / PER_DEGREE;
      const std::optional<double> z = terrain->elevation_m(lat, 6.0 + (column + 0.5) / PER_DEGREE);
      ASSERT_TRUE(z);
      EXPECT_NEAR(*z, plane(column, 119.8), 1e-7);
    }
    EXPECT_EQ(terrain->sources().size(), 2u);
  }
}

TEST(RasterTerrain, SrtmTilesPlainAndZippedMeetAtTheirSharedEdge) {
  TempFolder folder;
  // N45E007 and N45E008: pixel centres on whole multiples of 3 arc-seconds,
  // the tiles sharing the column at 8 degrees east. The plane is of the
  // global column (from 7 degrees east) and row (from 46 degrees north).
  const auto global_plane = [](int offset) -> test::PixelValue {
    return [=](int c, int r) -> std::optional<double> { return 100.0 + 3.0 * (c + offset) - 2.0 * r; };
  };
  const std::string west = test::write_hgt(folder.path(), 45, 7, global_plane(0));
  std::filesystem::create_directory(folder.file("zipped"));
  const std::string east = test::write_hgt(folder.file("zipped"), 45, 8, global_plane(1200));
  test::write_zip(east + ".zip", east);
  std::filesystem::remove(east);
  std::unique_ptr<TestTerrain> terrain = open_or_fail({west, east + ".zip"});
  for (double column : {5.25, 1199.5, 1200.0, 1200.3, 2399.0}) {
    SCOPED_TRACE(column);
    const double row = 600.75;
    const std::optional<double> z =
        terrain->elevation_m(46.0 - row / PER_DEGREE, 7.0 + column / PER_DEGREE);
    ASSERT_TRUE(z);
    EXPECT_NEAR(*z, 100.0 + 3.0 * column - 2.0 * row, 1e-7);
  }
  EXPECT_FALSE(terrain->elevation_m(45.5, 9.0 + 0.4 / PER_DEGREE));  // past the east tile
}

TEST(RasterTerrain, AUtmGeoTiffIsSampledInItsOwnGridAndFilesAreTriedInOrder) {
  TempFolder folder;
  // UTM zone 32 north, 30 m pixels, an integer plane of column and row.
  const Grid utm{480000.0, 5100000.0, 30.0, 30.0, 400, 400};
  const std::string utm_path = folder.file("utm32.tif");
  test::write_geotiff(utm_path, utm, 32632,
                      [](int c, int r) -> std::optional<double> { return 200.0 + c - r; });
  // Flat geographic ground under a wider area, tried second.
  const std::string flat_path = folder.file("flat.tif");
  test::write_geotiff(flat_path, {8.0, 46.5, 0.01, 0.01, 200, 200}, 4326,
                      [](int, int) -> std::optional<double> { return 777.0; });
  std::unique_ptr<TestTerrain> terrain = open_or_fail({utm_path, flat_path});

  // The expected values through PROJ here too: what is tested is the
  // sampling in the file's own grid.
  OGRSpatialReferenceH wgs84 = OSRNewSpatialReference(nullptr);
  OGRSpatialReferenceH zone32 = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(wgs84, 4326);
  OSRImportFromEPSG(zone32, 32632);
  OSRSetAxisMappingStrategy(wgs84, OAMS_TRADITIONAL_GIS_ORDER);
  OSRSetAxisMappingStrategy(zone32, OAMS_TRADITIONAL_GIS_ORDER);
  OGRCoordinateTransformationH to_utm = OCTNewCoordinateTransformation(wgs84, zone32);
  for (const auto& [lat, lon] : {std::pair{45.98, 8.80}, std::pair{45.95, 8.86}}) {
    double x = lon;
    double y = lat;
    ASSERT_TRUE(OCTTransform(to_utm, 1, &x, &y, nullptr));
    const double column = (x - utm.west) / 30.0 - 0.5;
    const double row = (utm.north - y) / 30.0 - 0.5;
    ASSERT_GT(column, 0.0);
    ASSERT_LT(column, 399.0);
    const std::optional<double> z = terrain->elevation_m(lat, lon);
    ASSERT_TRUE(z);
    EXPECT_NEAR(*z, 200.0 + column - row, 1e-6);
  }
  OCTDestroyCoordinateTransformation(to_utm);
  OSRDestroySpatialReference(wgs84);
  OSRDestroySpatialReference(zone32);
  EXPECT_EQ(terrain->elevation_m(45.0, 9.5), 777.0);  // outside the UTM file
  EXPECT_EQ(terrain->used_sources(), (std::vector<std::string>{utm_path, flat_path}));
}

TEST(RasterTerrain, AFolderUsesItsRasterFilesOnlyAndNamesThoseSampled) {
  TempFolder folder;
  for (int i = 0; i < 3; ++i) {
    test::write_geotiff(folder.file("tile" + std::to_string(i) + ".tif"),
                        {6.0 + i, 46.0, 0.01, 0.01, 100, 100}, 4326,
                        [=](int, int) -> std::optional<double> { return 100.0 * (i + 1); });
  }
  std::ofstream(folder.file("README.txt")) << "SRTM tiles, downloaded 2026-12-01\n";
  std::ofstream(folder.file("tile0.tif.aux.xml")) << "<PAMDataset></PAMDataset>\n";
  // A picture without a place on the earth is not terrain.
  GDALAllRegister();
  GDALClose(GDALCreate(GDALGetDriverByName("GTiff"), folder.file("photo.tif").c_str(), 4, 4, 1,
                       GDT_Byte, nullptr));
  std::unique_ptr<TestTerrain> terrain = open_or_fail({folder.path()});
  EXPECT_EQ(terrain->sources(), (std::vector<std::string>{folder.file("tile0.tif"), folder.file("tile1.tif"),
                                                           folder.file("tile2.tif")}));
  EXPECT_EQ(terrain->used_sources().size(), 0u);
  EXPECT_EQ(terrain->elevation_m(45.5, 7.5), 200.0);
  EXPECT_EQ(terrain->used_sources(), std::vector<std::string>{folder.file("tile1.tif")});
}

TEST(RasterTerrain, ErrorsNameTheFile) {
  TempFolder folder;
  std::ofstream(folder.file("notes.txt")) << "not a raster\n";
  std::filesystem::create_directory(folder.file("empty"));
  std::ofstream(folder.file("empty/notes.txt")) << "not a raster\n";
  // A GeoTIFF without georeferencing.
  GDALAllRegister();
  GDALDatasetH bare = GDALCreate(GDALGetDriverByName("GTiff"), folder.file("bare.tif").c_str(), 4,
                                 4, 1, GDT_Int16, nullptr);
  GDALClose(bare);
  struct ErrorCase {
    const char* name;
    std::string path;
    std::string error;
  };
  const ErrorCase cases[] = {
      {"missing", folder.file("nowhere.tif"),
       "terrain file \"" + folder.file("nowhere.tif") + "\": not found"},
      {"not a raster", folder.file("notes.txt"),
       "terrain file \"" + folder.file("notes.txt") + "\": not a raster file that GDAL can read"},
      {"a folder without rasters", folder.file("empty"),
       "terrain folder \"" + folder.file("empty") + "\": holds no georeferenced raster file"},
      {"no georeferencing", folder.file("bare.tif"),
       "terrain file \"" + folder.file("bare.tif") +
           "\": no georeferencing (no position of its pixels on the earth)"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenedTerrain opened = open_raster_terrain({c.path});
    EXPECT_EQ(opened.terrain, nullptr);
    EXPECT_EQ(opened.error, c.error);
  }
}

}  // namespace
}  // namespace zamborix
