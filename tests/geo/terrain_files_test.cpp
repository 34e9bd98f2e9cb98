// The engineer's raster files as terrain: bilinear sampling of pixel
// centres, nodata, mosaics across seams, SRTM tiles plain and zipped, a UTM
// GeoTIFF, what a folder's files are, the hostile files and folders and
// what each must give, and a HAAT that no far tile of a folder changes.
#include "geo/terrain_files.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_srs_api.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "study/site_haat.h"
#include "tests/geo/test_rasters.h"

namespace zamborix {
namespace {

using test::elevation;
using test::Grid;
using test::open_terrain;
using test::TempFolder;

// 1200 pixels a degree (3 arc-seconds), an integer plane of the pixel's
// column and row: bilinear sampling reproduces the plane anywhere between
// pixel centres.
constexpr double PER_DEGREE = 1200.0;
double plane(double column, double row) { return 1000.0 + 3.0 * column - 2.0 * row; }
test::PixelValue plane_pixels(int column_offset = 0) {
  return [=](int c, int r) -> std::optional<double> { return plane(c + column_offset, r); };
}
test::PixelValue constant(double v) {
  return [=](int, int) -> std::optional<double> { return v; };
}

struct PointCase {
  const char* name;
  double lat;
  double lon;
  bool has_data;
};

TEST(TerrainFiles, BilinearSamplingReproducesAnIntegerPlane) {
  TempFolder folder;
  const std::string path = folder.file("plane.tif");
  // West edge 6 degrees, north edge 46 degrees, a quarter degree square.
  test::write_geotiff(path, {6.0, 46.0, 1 / PER_DEGREE, 1 / PER_DEGREE, 300, 300}, 4326,
                      plane_pixels());
  std::unique_ptr<Terrain> terrain = open_terrain({path});
  const PointCase cases[] = {
      {"inside", 45.9, 6.1, true},
      {"on a pixel centre", 46.0 - 100.5 / PER_DEGREE, 6.0 + 20.5 / PER_DEGREE, true},
      {"on the last row of centres", 46.0 - 299.5 / PER_DEGREE, 6.1, true},
      {"between the last centre and the edge", 46.0 - 299.8 / PER_DEGREE, 6.1, false},
      {"north of the raster", 46.01, 6.1, false},
      {"east of the raster", 45.9, 6.26, false},
      {"not a number", std::nan(""), 6.1, false},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<double> z = elevation(*terrain, c.lat, c.lon);
    ASSERT_EQ(z.has_value(), c.has_data);
    if (!z) continue;
    const double column = (c.lon - 6.0) * PER_DEGREE - 0.5;
    const double row = (46.0 - c.lat) * PER_DEGREE - 0.5;
    EXPECT_NEAR(*z, plane(column, row), 1e-7);
  }
  EXPECT_EQ(terrain->used_sources(), std::vector<std::string>{path});
  EXPECT_TRUE(terrain->warnings().empty());
}

TEST(TerrainFiles, ANodataPixelTakesAwayEveryPointThatReadsIt) {
  TempFolder folder;
  const std::string path = folder.file("hole.tif");
  // One nodata pixel at column 10, row 10.
  test::write_geotiff(path, {6.0, 46.0, 1 / PER_DEGREE, 1 / PER_DEGREE, 30, 30}, 4326,
                      [](int c, int r) -> std::optional<double> {
                        if (c == 10 && r == 10) return std::nullopt;
                        return 250.0;
                      });
  std::unique_ptr<Terrain> terrain = open_terrain({path});
  const auto at = [&](double column, double row) {
    return elevation(*terrain, 46.0 - (row + 0.5) / PER_DEGREE, 6.0 + (column + 0.5) / PER_DEGREE);
  };
  EXPECT_FALSE(at(10.0, 10.0));  // the pixel itself
  EXPECT_FALSE(at(9.5, 9.5));    // the four around (9..10, 9..10)
  EXPECT_FALSE(at(10.9, 10.1));
  EXPECT_EQ(at(11.0, 10.5), 250.0);  // on column 11's line: column 10 is not read
  EXPECT_EQ(at(8.5, 8.5), 250.0);
  EXPECT_TRUE(terrain->warnings().empty());  // declared nodata is no warning
}

TEST(TerrainFiles, TilesOfOneGridAreSampledAcrossTheSeam) {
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
    std::unique_ptr<Terrain> terrain = open_terrain(paths);
    for (double column : {299.2, 299.5, 299.9, 10.0, 450.25}) {
      SCOPED_TRACE(column);
      const double lat = 46.0 - 120.3 / PER_DEGREE;
      const std::optional<double> z = elevation(*terrain, lat, 6.0 + (column + 0.5) / PER_DEGREE);
      ASSERT_TRUE(z);
      EXPECT_NEAR(*z, plane(column, 119.8), 1e-7);
    }
    EXPECT_EQ(terrain->used_sources().size(), 2u);
  }
}

TEST(TerrainFiles, SrtmTilesPlainAndZippedMeetAtTheirSharedEdge) {
  TempFolder folder;
  // N45E007 and N45E008: pixel centres on whole multiples of 3 arc-seconds,
  // the tiles sharing the column at 8 degrees east. The plane is of the
  // global column (from 7 degrees east) and row (from 46 degrees north).
  const auto global_plane = [](int offset) -> test::PixelValue {
    return [=](int c, int r) -> std::optional<double> { return 1500.0 + 2.0 * (c + offset) - r; };
  };
  const std::string west = test::write_hgt(folder.path(), 45, 7, global_plane(0));
  std::filesystem::create_directory(folder.file("zipped"));
  const std::string east = test::write_hgt(folder.file("zipped"), 45, 8, global_plane(1200));
  test::write_zip(east + ".zip", east);
  std::filesystem::remove(east);
  // The plain tile is placed by its name and read from its mapped bytes;
  // the zipped one through GDAL. Both ways, in either order.
  for (const std::vector<std::string>& paths : {std::vector<std::string>{west, east + ".zip"},
                                                std::vector<std::string>{east + ".zip", west}}) {
    std::unique_ptr<Terrain> terrain = open_terrain(paths);
    for (double column : {5.25, 1199.5, 1200.0, 1200.3, 2399.0}) {
      SCOPED_TRACE(column);
      const double row = 600.75;
      const std::optional<double> z =
          elevation(*terrain, 46.0 - row / PER_DEGREE, 7.0 + column / PER_DEGREE);
      ASSERT_TRUE(z);
      EXPECT_NEAR(*z, 1500.0 + 2.0 * column - row, 1e-7);
    }
    EXPECT_FALSE(elevation(*terrain, 45.5, 9.0 + 0.4 / PER_DEGREE));  // past the east tile
  }
}

TEST(TerrainFiles, AUtmGeoTiffIsSampledInItsOwnGridAndFilesAreTriedInOrder) {
  TempFolder folder;
  // UTM zone 32 north, 30 m pixels, an integer plane of column and row.
  const Grid utm{480000.0, 5100000.0, 30.0, 30.0, 400, 400};
  const std::string utm_path = folder.file("utm32.tif");
  test::write_geotiff(utm_path, utm, 32632,
                      [](int c, int r) -> std::optional<double> { return 200.0 + c - r; });
  // Flat geographic ground under a wider area, tried second.
  const std::string flat_path = folder.file("flat.tif");
  test::write_geotiff(flat_path, {8.0, 46.5, 0.01, 0.01, 200, 200}, 4326, constant(777.0));
  std::unique_ptr<Terrain> terrain = open_terrain({utm_path, flat_path});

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
    const std::optional<double> z = elevation(*terrain, lat, lon);
    ASSERT_TRUE(z);
    EXPECT_NEAR(*z, 200.0 + column - row, 1e-6);
  }
  OCTDestroyCoordinateTransformation(to_utm);
  OSRDestroySpatialReference(wgs84);
  OSRDestroySpatialReference(zone32);
  EXPECT_EQ(elevation(*terrain, 45.0, 9.5), 777.0);  // outside the UTM file
  EXPECT_EQ(terrain->used_sources(), (std::vector<std::string>{utm_path, flat_path}));
}

TEST(TerrainFiles, AFolderIsItsRastersAndPassesOverWhatIsNotTerrain) {
  TempFolder folder;
  for (int i = 0; i < 3; ++i) {
    test::write_geotiff(folder.file("tile" + std::to_string(i) + ".tif"),
                        {6.0 + i, 46.0, 0.01, 0.01, 100, 100}, 4326, constant(100.0 * (i + 1)));
  }
  // Beside the tiles: text, checksums, GDAL's side files, an empty note, a
  // hidden file, a subfolder, a zip of documents, a FIFO without a raster's
  // name, and a picture without a place on the earth.
  std::ofstream(folder.file("README.txt")) << "SRTM tiles, downloaded 2026-12-01\n";
  std::ofstream(folder.file("tiles.sha256")) << "abc  tile0.tif\n";
  std::ofstream(folder.file("tile0.tif.aux.xml")) << "<PAMDataset></PAMDataset>\n";
  std::ofstream(folder.file("tile1.tfw")) << "0.01\n0\n0\n-0.01\n7\n46\n";
  std::ofstream(folder.file("tile1.prj")) << "GEOGCS[\"WGS 84\"]\n";
  std::ofstream(folder.file("notes")).close();
  std::ofstream(folder.file(".DS_Store")) << "x";
  std::filesystem::create_directory(folder.file("older"));
  test::write_geotiff(folder.file("older/tile9.tif"), {6.0, 46.0, 0.01, 0.01, 10, 10}, 4326,
                      constant(5.0));
  test::write_zip(folder.file("docs.zip"), folder.file("README.txt"));
  ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0600), 0);
  GDALAllRegister();
  GDALClose(GDALCreate(GDALGetDriverByName("GTiff"), folder.file("photo.tif").c_str(), 4, 4, 1,
                       GDT_Byte, nullptr));
  Result<std::shared_ptr<const TerrainFiles>> files = scan_terrain_files({folder.path()});
  ASSERT_TRUE(files) << files.error().message;
  EXPECT_EQ((*files)->paths(), (std::vector<std::string>{folder.file("tile0.tif"),
                                                         folder.file("tile1.tif"),
                                                         folder.file("tile2.tif")}));
  std::unique_ptr<Terrain> terrain = (*files)->reader();
  EXPECT_EQ(terrain->used_sources().size(), 0u);
  EXPECT_EQ(elevation(*terrain, 45.5, 7.5), 200.0);
  EXPECT_EQ(terrain->used_sources(), std::vector<std::string>{folder.file("tile1.tif")});

  // A VRT over the folder's tiles: the tiles are its parts, read through it.
  GDALDatasetH tile1 = GDALOpen(folder.file("tile1.tif").c_str(), GA_ReadOnly);
  GDALClose(GDALCreateCopy(GDALGetDriverByName("VRT"), folder.file("mosaic.vrt").c_str(), tile1,
                           FALSE, nullptr, nullptr, nullptr));
  GDALClose(tile1);
  Result<std::shared_ptr<const TerrainFiles>> with_vrt = scan_terrain_files({folder.path()});
  ASSERT_TRUE(with_vrt) << with_vrt.error().message;
  EXPECT_EQ((*with_vrt)->paths(), (std::vector<std::string>{folder.file("mosaic.vrt"),
                                                            folder.file("tile0.tif"),
                                                            folder.file("tile2.tif")}));
  EXPECT_EQ(elevation(*(*with_vrt)->reader(), 45.5, 7.5), 200.0);
}

// A GeoTIFF whose geotransform is `gt`, written through a VRT copy of a
// good file (GDAL checks nothing of what a VRT says).
void write_with_geotransform(const std::string& good, const std::string& path,
                             const std::string& geotransform) {
  GDALAllRegister();
  const std::string vrt = path + ".src.vrt";
  GDALDatasetH src = GDALOpen(good.c_str(), GA_ReadOnly);
  GDALClose(GDALCreateCopy(GDALGetDriverByName("VRT"), vrt.c_str(), src, FALSE, nullptr, nullptr,
                           nullptr));
  GDALClose(src);
  std::ifstream in(vrt);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t a = text.find("<GeoTransform>");
  const size_t b = text.find("</GeoTransform>");
  text = text.substr(0, a) + "<GeoTransform>" + geotransform + text.substr(b);
  std::ofstream(vrt) << text;
  GDALDatasetH edited = GDALOpen(vrt.c_str(), GA_ReadOnly);
  GDALClose(GDALCreateCopy(GDALGetDriverByName("GTiff"), path.c_str(), edited, FALSE, nullptr,
                           nullptr, nullptr));
  GDALClose(edited);
  std::filesystem::remove(vrt);
}

void truncate_to(const std::string& path, uintmax_t bytes) { std::filesystem::resize_file(path, bytes); }

// Every hostile file or folder seen: what the scan must say (the error,
// naming the path), or, when it scans, what the site's point must give.
TEST(TerrainFiles, HostileFilesAndFoldersGiveTheTrueReason) {
  TempFolder tmp;
  const bool root = geteuid() == 0;
  const Grid around{7.0, 46.0, 0.01, 0.01, 100, 100};  // 45-46 N, 7-8 E
  const std::string good = tmp.file("good.tif");
  test::write_geotiff(good, around, 4326, constant(100.0));
  const auto folder_with = [&](const std::string& name,
                               const std::function<void(const std::string&)>& make) {
    const std::string dir = tmp.file(name);
    std::filesystem::create_directory(dir);
    std::filesystem::copy_file(good, dir + "/good.tif");
    make(dir);
    return dir;
  };
  struct Case {
    const char* name;
    std::string path;
    std::string error;  // the scan's; "" when it scans
  };
  std::vector<Case> cases;
  const auto add = [&](const char* name, const std::string& path, const std::string& error) {
    cases.push_back({name, path, error});
  };
  const auto named = [](const std::string& path, const std::string& why) {
    return "terrain file \"" + path + "\": " + why;
  };
  add("missing", tmp.file("nowhere.tif"), named(tmp.file("nowhere.tif"), "not found"));
  ASSERT_EQ(mkfifo(tmp.file("fifo.tif").c_str(), 0600), 0);
  add("a FIFO, which never blocks the scan", tmp.file("fifo.tif"),
      named(tmp.file("fifo.tif"), "a FIFO, not a regular file or a folder"));
  add("a device", "/dev/null", named("/dev/null", "a character device, not a regular file or a folder"));
  std::ofstream(tmp.file("empty.tif")).close();
  add("a 0-byte file", tmp.file("empty.tif"), named(tmp.file("empty.tif"), "empty (0 bytes)"));
  std::ofstream(tmp.file("notes.txt")) << "not a raster\n";
  add("a text file given", tmp.file("notes.txt"),
      named(tmp.file("notes.txt"), "not a raster file that GDAL can read"));
  GDALAllRegister();
  GDALClose(GDALCreate(GDALGetDriverByName("GTiff"), tmp.file("bare.tif").c_str(), 4, 4, 1,
                       GDT_Int16, nullptr));
  add("no georeferencing", tmp.file("bare.tif"),
      named(tmp.file("bare.tif"), "no georeferencing (no position of its pixels on the earth)"));
  write_with_geotransform(good, tmp.file("far.tif"), "7, 0.01, 0, 1e30, 0, -0.01");
  add("an origin latitude of 1e30", tmp.file("far.tif"),
      named(tmp.file("far.tif"),
            "its georeferencing puts its pixels outside the earth (a corner at 7, 1e+30)"));
  {
    test::RasterFormat format;
    format.options = {"SPARSE_OK=TRUE", "COMPRESS=DEFLATE", "BLOCKYSIZE=20000"};
    test::write_raster(tmp.file("one_strip.tif"), {7.0, 46.0, 1e-4, 1e-4, 20000, 20000},
                       [](int, int) { return std::optional<double>(); }, format);
  }
  add("one compressed strip of 763 MB", tmp.file("one_strip.tif"),
      named(tmp.file("one_strip.tif"),
            "stored in blocks of 762.939453 MB, which must be decoded whole for any pixel; save "
            "it tiled (gdal_translate -co TILED=YES)"));
  {
    test::RasterFormat format;
    GDALAllRegister();
    test::write_raster(tmp.file("furlongs.tif"), around, constant(1.0), format);
    GDALDatasetH ds = GDALOpen(tmp.file("furlongs.tif").c_str(), GA_Update);
    GDALSetRasterUnitType(GDALGetRasterBand(ds, 1), "furlong");
    GDALClose(ds);
  }
  add("an unknown unit", tmp.file("furlongs.tif"),
      named(tmp.file("furlongs.tif"), "elevations in an unknown unit \"furlong\""));
  add("a folder without terrain",
      [&] {
        std::filesystem::create_directory(tmp.file("docs"));
        std::ofstream(tmp.file("docs/notes.txt")) << "not a raster\n";
        return tmp.file("docs");
      }(),
      "terrain folder \"" + tmp.file("docs") + "\": holds no georeferenced raster file");
  // In a folder beside a good tile: the folder is taken whole or not at all.
  const std::string cut = folder_with("cut", [](const std::string& dir) {
    const std::string hgt = test::write_hgt(dir, 45, 8, [](int, int) { return 800.0; });
    truncate_to(hgt, 1000000);
  });
  add("a truncated SRTM tile", cut,
      named(cut + "/N45E008.hgt",
            "not a raster file that GDAL can read; an SRTM tile named by its corner holds "
            "2884802 or 25934402 bytes, this one 1000000"));
  const std::string empty_hgt = folder_with("empty_hgt", [](const std::string& dir) {
    std::ofstream(dir + "/N45E008.hgt").close();
  });
  add("a 0-byte SRTM tile", empty_hgt, named(empty_hgt + "/N45E008.hgt", "empty (0 bytes)"));
  const std::string text_tif = folder_with("text_tif", [](const std::string& dir) {
    std::ofstream(dir + "/b.tif") << "not a raster\n";
  });
  add("a .tif that is no raster", text_tif,
      named(text_tif + "/b.tif", "not a raster file that GDAL can read"));
  const std::string fifo_folder = folder_with("fifo_folder", [](const std::string& dir) {
    mkfifo((dir + "/N45E008.hgt").c_str(), 0600);
  });
  add("a FIFO with a raster's name", fifo_folder,
      named(fifo_folder + "/N45E008.hgt", "a FIFO, not a regular file or a folder"));
  const std::string bad_zip = folder_with("bad_zip", [](const std::string& dir) {
    std::ofstream(dir + "/tiles.zip") << "PK not really a zip";
  });
  add("a zip that cannot be read", bad_zip, named(bad_zip + "/tiles.zip", "cannot be read as a zip"));
  const std::string far_copy = folder_with("far_copy", [&](const std::string& dir) {
    write_with_geotransform(good, dir + "/copy.tif", "7, 0.01, 0, 1e30, 0, -0.01");
  });
  add("a copy with an origin latitude of 1e30", far_copy,
      named(far_copy + "/copy.tif",
            "its georeferencing puts its pixels outside the earth (a corner at 7, 1e+30)"));
  {
    // A VRT whose source is a FIFO: GDAL would open it and wait for ever.
    std::filesystem::create_directory(tmp.file("vrt"));
    GDALDatasetH src = GDALOpen(good.c_str(), GA_ReadOnly);
    GDALClose(GDALCreateCopy(GDALGetDriverByName("VRT"), tmp.file("vrt/mosaic.vrt").c_str(), src,
                             FALSE, nullptr, nullptr, nullptr));
    GDALClose(src);
    std::ifstream in(tmp.file("vrt/mosaic.vrt"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "<SourceFilename relativeToVRT=\"0\">" + good;
    ASSERT_NE(text.find(from), std::string::npos) << text;
    text.replace(text.find(from), from.size(),
                 "<SourceFilename relativeToVRT=\"1\">pipe.tif");
    std::ofstream(tmp.file("vrt/mosaic.vrt")) << text;
    ASSERT_EQ(mkfifo(tmp.file("vrt/pipe.tif").c_str(), 0600), 0);
  }
  add("a VRT whose source is a FIFO", tmp.file("vrt/mosaic.vrt"),
      named(tmp.file("vrt/mosaic.vrt"),
            "its source \"" + tmp.file("vrt/pipe.tif") + "\": a FIFO, not a regular file or a folder"));
  if (!root) {  // root reads any file: there is no unreadable file to make
    const std::string locked = folder_with("locked", [](const std::string& dir) {
      std::ofstream(dir + "/data") << "x";
      chmod((dir + "/data").c_str(), 0);
    });
    add("a file that cannot be read", locked,
        named(locked + "/data", "cannot be read (Permission denied)"));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::shared_ptr<const TerrainFiles>> files = scan_terrain_files({c.path});
    ASSERT_FALSE(files);
    EXPECT_EQ(files.error().message, c.error);
  }
  EXPECT_EQ(scan_terrain_files({}).error().message, "no terrain file given");
  // /proc: its files say they hold 0 bytes (/proc/kmsg would block a read
  // for ever) and its folders are not searched.
  const Result<std::shared_ptr<const TerrainFiles>> proc = scan_terrain_files({"/proc"});
  ASSERT_FALSE(proc);
  EXPECT_EQ(proc.error().message, "terrain folder \"/proc\": holds no georeferenced raster file");
}

// Pixel values that are no ground: no data, and a warning naming the file
// for those outside the plausible range; a nan never reaches a sum.
TEST(TerrainFiles, ImplausiblePixelsAreNoDataAndSaidOnce) {
  TempFolder tmp;
  const Grid around{7.0, 46.0, 0.01, 0.01, 100, 100};
  struct Case {
    const char* name;
    int type;
    double value;
    std::optional<double> nodata;
    std::optional<double> expected;
    bool warned;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"Float32 inf", GDT_Float32, inf, std::nullopt, std::nullopt, true},
      {"Float32 -inf", GDT_Float32, -inf, std::nullopt, std::nullopt, true},
      {"Float32 nan", GDT_Float32, std::nan(""), std::nullopt, std::nullopt, false},
      {"Float64 nan", GDT_Float64, std::nan(""), std::nullopt, std::nullopt, false},
      {"undeclared -3.4e38", GDT_Float32, -3.4e38, std::nullopt, std::nullopt, true},
      {"declared -3.4e38", GDT_Float32, -3.4e38, -3.4e38, std::nullopt, false},
      {"Float64 1e308", GDT_Float64, 1e308, std::nullopt, std::nullopt, true},
      {"undeclared Int16 -32768", GDT_Int16, -32768.0, std::nullopt, std::nullopt, true},
      {"9000 m, the highest", GDT_Float32, 9000.0, std::nullopt, 9000.0, false},
      {"9000.5 m", GDT_Float32, 9000.5, std::nullopt, std::nullopt, true},
      {"-500 m, the lowest", GDT_Int16, -500.0, std::nullopt, -500.0, false},
      {"-501 m", GDT_Int16, -501.0, std::nullopt, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tmp.file(std::string(c.name) + ".tif");
    test::RasterFormat format;
    format.type = c.type;
    format.nodata = c.nodata;
    test::write_raster(path, around, constant(c.value), format);
    std::unique_ptr<Terrain> terrain = open_terrain({path});
    EXPECT_EQ(elevation(*terrain, 45.5, 7.5), c.expected);
    EXPECT_EQ(elevation(*terrain, 45.6, 7.6), c.expected);
    const Result<SiteHaat> haat =
        site_haat(*terrain, {45.5, 7.5}, {AntennaHeight::Reference::AMSL, 9500.0}, 8, {});
    ASSERT_TRUE(haat);
    EXPECT_EQ(haat->ground_m, c.expected);
    if (c.expected) {
      EXPECT_EQ(haat->haat_m, 9500.0 - *c.expected);
    } else {
      EXPECT_FALSE(haat->haat_m);
    }
    if (c.warned) {
      char value[32];
      std::snprintf(value, sizeof value, "%.6g", static_cast<double>(static_cast<float>(c.value)));
      if (c.type != GDT_Float32) std::snprintf(value, sizeof value, "%.6g", c.value);
      EXPECT_EQ(terrain->warnings(),
                std::vector<std::string>{"terrain file \"" + path + "\": pixels of " + value +
                                         " m, outside the plausible -500 to 9000 m, taken as no data"});
    } else {
      EXPECT_TRUE(terrain->warnings().empty());
    }
  }
}

// A file that scanned but can no longer be read is an Error, never "no
// data here".
TEST(TerrainFiles, AFileThatCannotBeReadAfterTheScanIsAnError) {
  TempFolder tmp;
  const std::string tif = tmp.file("strips.tif");
  test::write_geotiff(tif, {7.0, 46.0, 0.001, 0.001, 1000, 1000}, 4326, constant(100.0));
  const std::string hgt = test::write_hgt(tmp.path(), 44, 7, [](int, int) { return 50.0; });
  Result<std::shared_ptr<const TerrainFiles>> files = scan_terrain_files({tif, hgt});
  ASSERT_TRUE(files) << files.error().message;
  truncate_to(tif, 100000);  // its rows past the first few are gone
  std::filesystem::remove(hgt);
  std::unique_ptr<Terrain> terrain = (*files)->reader();
  const Result<std::optional<double>> cut = terrain->elevation_m({45.2, 7.5});
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().message.rfind("terrain file \"" + tif + "\": cannot be read", 0), 0u)
      << cut.error().message;
  const Result<std::optional<double>> gone = terrain->elevation_m({44.5, 7.5});
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().message.rfind("terrain file \"" + hgt + "\": cannot be opened any more", 0), 0u)
      << gone.error().message;
  const Result<SiteHaat> haat =
      site_haat(*terrain, {45.2, 7.5}, {AntennaHeight::Reference::AGL, 50.0}, 8, {});
  ASSERT_FALSE(haat);
  EXPECT_EQ(haat.error().message, cut.error().message);
}

// A site's HAAT comes from the tiles around it alone: a folder that also
// holds 900 far tiles sorted ahead of them, and tiles in other grids, gives
// the same bits.
TEST(TerrainFiles, FarTilesOfTheFolderLeaveTheHaatBitForBit) {
  TempFolder tmp;
  const std::string near = tmp.file("near");
  const std::string crowded = tmp.file("crowded");
  std::filesystem::create_directories(near);
  std::filesystem::create_directories(crowded);
  for (int south : {45, 46}) {
    for (int west : {7, 8}) {
      const std::string tile = test::write_hgt(near, south, west, [=](int c, int r) {
        return 300.0 + ((c * 7 + r * 13 + south * 31 + west) % 900);
      });
      std::filesystem::copy_file(tile, crowded + "/" + std::filesystem::path(tile).filename().string());
    }
  }
  // 900 SRTM tiles of 0 m at 0-29 N, 0-29 E, each a sparse file, named
  // ahead of the site's tiles; and GeoTIFFs in other grids and systems.
  for (int south = 0; south < 30; ++south) {
    for (int west = 0; west < 30; ++west) {
      char name[32];
      std::snprintf(name, sizeof name, "/N%02dE%03d.hgt", south, west);
      std::ofstream(crowded + name).close();
      truncate_to(crowded + name, 2u * 1201 * 1201);
    }
  }
  test::write_geotiff(crowded + "/A_offset.tif", {0.00013, 10.0, 1 / PER_DEGREE, 1 / PER_DEGREE, 50, 50},
                      4326, constant(1.0));
  test::write_geotiff(crowded + "/B_utm.tif", {300000.0, 1000000.0, 30.0, 30.0, 50, 50}, 32631,
                      constant(2.0));
  const auto haat_of = [](const std::string& folder, int radials) {
    std::unique_ptr<Terrain> terrain = open_terrain({folder});
    Result<SiteHaat> h = site_haat(*terrain, {46.0, 8.0}, {AntennaHeight::Reference::AGL, 100.0},
                                   radials, {});
    if (!h) throw std::runtime_error(h.error().message);
    EXPECT_EQ(terrain->used_sources().size(), 4u);
    return *h;
  };
  for (int radials : {8, 360}) {
    SCOPED_TRACE(radials);
    const SiteHaat alone = haat_of(near, radials);
    const SiteHaat among = haat_of(crowded, radials);
    ASSERT_TRUE(alone.haat_m);
    EXPECT_EQ(among.ground_m, alone.ground_m);
    EXPECT_EQ(among.haat_m, alone.haat_m);
    for (size_t i = 0; i < alone.radials.size(); ++i) {
      EXPECT_EQ(among.radials[i].average_terrain_m, alone.radials[i].average_terrain_m) << i;
    }
  }
}

}  // namespace
}  // namespace zamborix
