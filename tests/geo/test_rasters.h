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

namespace zamborix {

// The terrain files of `paths` as the tests sample them: scanned, with one
// reader, sampled by latitude and longitude.
class TestTerrain : public Terrain {
 public:
  TestTerrain(std::shared_ptr<const TerrainFiles> files);
  Result<std::optional<double>> elevation_m(const GeoPoint& point) override;
  std::vector<std::string> used_sources() const override { return reader_->used_sources(); }
  std::vector<std::string> warnings() const override { return reader_->warnings(); }
  // The elevation, nothing where there is none or a file could not be read
  // (read_error() then says why).
  std::optional<double> elevation_m(double lat_deg, double lon_deg);
  std::vector<std::string> sources() const { return files_->paths(); }
  std::string read_error() const { return read_error_; }
  const TerrainFiles& files() const { return *files_; }

 private:
  std::shared_ptr<const TerrainFiles> files_;
  std::unique_ptr<Terrain> reader_;
  std::string read_error_;
};

struct OpenedTerrain {
  std::unique_ptr<TestTerrain> terrain;  // null on error
  std::string error;
};
OpenedTerrain open_raster_terrain(const std::vector<std::string>& paths,
                                  size_t cache_bytes = TerrainReading{}.cache_bytes);

}  // namespace zamborix
