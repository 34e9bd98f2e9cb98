// Small terrain files written by the tests themselves, whose elevations
// follow from a formula, in a temporary folder that goes away with the
// object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geo/terrain_files.h"

namespace zamborix::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A pixel's value from its column and row (0 at the top left); nothing
// for a nodata pixel.
using PixelValue = std::function<std::optional<double>(int column, int row)>;

struct Grid {
  double west = 0.0;   // the left edge of the first column, in the raster's units
  double north = 0.0;  // the top edge of the first row
  double pixel_x = 0.0;
  double pixel_y = 0.0;  // positive; rows go south
  int width = 0;
  int height = 0;
};

inline constexpr double NODATA = -32768.0;

// A GeoTIFF of 16-bit integers (or 32-bit floats) in the coordinate system
// of `epsg`, nodata -32768.
void write_geotiff(const std::string& path, const Grid& grid, int epsg, const PixelValue& value,
                   bool float32 = false);

// A raster of any type GDAL writes (GDALDataType as an int), with GTiff
// creation options ("TILED=YES", "COMPRESS=DEFLATE", ...) and a declared
// nodata or none; a pixel without a value is written as `nodata`'s value,
// or not at all with "SPARSE_OK=TRUE" when the whole row has none.
struct RasterFormat {
  int type = 3;  // GDT_Int16
  std::vector<std::string> options;
  std::optional<double> nodata = NODATA;
  int epsg = 4326;
  const char* driver = "GTiff";
};
void write_raster(const std::string& path, const Grid& grid, const PixelValue& value,
                  const RasterFormat& format);

// Flat ground at 100 m from 38 to 42 N, 102 to 98 W (0.01 degree pixels),
// written once for the test program: a GeoTIFF's path.
const std::string& flat_plains_100m();

// The terrain files scanned and one reader over them; throws
// std::runtime_error with the scan's message when they cannot be scanned.
std::unique_ptr<Terrain> open_terrain(const std::vector<std::string>& paths,
                                      const TerrainFilesOptions& options = {});
// The elevation at a point; throws std::runtime_error with the Error's
// message when a file cannot be read.
std::optional<double> elevation(Terrain& terrain, double lat_deg, double lon_deg);

// A raw SRTM tile of 1201x1201 big-endian 16-bit integers whose south-west
// pixel centre is (south, west) whole degrees, as `folder`/NddEddd.hgt;
// returns the path. Voids are -32768.
std::string write_hgt(const std::string& folder, int south, int west, const PixelValue& value);

// A zip holding one file, stored (the .hgt.zip of the SRTM downloads).
void write_zip(const std::string& zip_path, const std::string& file_path);

// The metres along the meridian from the equator to latitude lat_deg on
// WGS84 (Helmert's series), for test expectations that do not go through
// the program's geodesics.
double meridian_arc_m(double lat_deg);
// The latitude `metres` north of lat_deg along the meridian (Newton on
// meridian_arc_m).
double latitude_north_of(double lat_deg, double metres);

}  // namespace zamborix::test
