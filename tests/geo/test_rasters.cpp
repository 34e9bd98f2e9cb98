/*
 * Builds throwaway terrain files for tests and reads elevations back through the code under test.
 * A pixel callback, called with column and row, supplies the values: write_geotiff fills in a
 * format and hands over to write_raster, while write_hgt writes SRTM bytes directly, without GDAL.
 * Files usually go in a TempFolder, so they last only as long as it does. Failures mostly surface
 * as std::runtime_error, which lets tests use the results directly. The meridian functions give
 * distances on the ellipsoid independently of the terrain code.
 */
#include "tests/geo/test_rasters.h"

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace zamborix::test {

TempFolder::TempFolder() {
  // mkdtemp overwrites the six X characters in place, so the pattern must be a mutable string and
  // holds the real folder name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "zamborix-geo-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void write_geotiff(const std::string& path, const Grid& grid, int epsg, const PixelValue& value,
                   bool float32) {
  RasterFormat format;
  // GDAL rounds the callback's doubles to whole metres for Int16; fractional elevations need
  // float32.
  format.type = float32 ? GDT_Float32 : GDT_Int16;
  format.epsg = epsg;
  // Rows with no value are left unwritten, and GDAL reads them back as the
  // declared no-data value: the same as writing it.
  write_raster(path, grid, value, format);
}

void write_raster(const std::string& path, const Grid& grid, const PixelValue& value,
                  const RasterFormat& format) {
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName(format.driver);
  std::vector<char*> options;
  for (const std::string& o : format.options) options.push_back(const_cast<char*>(o.c_str()));
  // GDAL expects a null-terminated list. The pointers borrow from format.options, which outlives
  // the call.
  options.push_back(nullptr);
  const auto type = static_cast<GDALDataType>(format.type);
  GDALDatasetH ds = GDALCreate(driver, path.c_str(), grid.width, grid.height, 1, type, options.data());
  if (ds == nullptr) throw std::runtime_error("cannot create " + path);
  // West and north are the outer edges of the corner pixel, not its centre: with west 6.0 and
  // pixel_x 0.01, column 0 is centred at 6.005. The negative last term makes rows run southward.
  double gt[6] = {grid.west, grid.pixel_x, 0.0, grid.north, 0.0, -grid.pixel_y};
  GDALSetGeoTransform(ds, gt);
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(srs, format.epsg);
  char* wkt = nullptr;
  OSRExportToWkt(srs, &wkt);
  GDALSetProjection(ds, wkt);
  CPLFree(wkt);
  OSRDestroySpatialReference(srs);
  GDALRasterBandH band = GDALGetRasterBand(ds, 1);
  if (format.nodata) GDALSetRasterNoDataValue(band, *format.nodata);
  std::vector<double> row(static_cast<size_t>(grid.width));
  for (int r = 0; r < grid.height; ++r) {
    bool any = false;
    for (int c = 0; c < grid.width; ++c) {
      const std::optional<double> v = value(c, r);
      any = any || v.has_value();
      // Without a declared nodata value, a missing pixel in a written row becomes 0, an ordinary
      // elevation.
      row[static_cast<size_t>(c)] = v.value_or(format.nodata.value_or(0.0));
    }
    if (!any) continue;  // a sparse file leaves it unwritten
    if (GDALRasterIO(band, GF_Write, 0, r, grid.width, 1, row.data(), grid.width, 1, GDT_Float64,
                     0, 0) != CE_None) {
      throw std::runtime_error("cannot write " + path);
    }
  }
  // Closing flushes cached blocks, so the file is complete only from here on.
  GDALClose(ds);
}

std::unique_ptr<Terrain> open_terrain(const std::vector<std::string>& paths,
                                      const TerrainFilesOptions& options) {
  Result<std::shared_ptr<const TerrainFiles>> files = scan_terrain_files(paths, options);
  if (!files) throw std::runtime_error(files.error().message);
  return (*files)->reader();
}

std::optional<double> elevation(Terrain& terrain, double lat_deg, double lon_deg) {
  Result<std::optional<double>> z = terrain.elevation_m({lat_deg, lon_deg});
  // A read error throws, while an empty result means only that there is no data at the point.
  if (!z) throw std::runtime_error(z.error().message);
  return *z;
}

std::string write_hgt(const std::string& folder, int south, int west, const PixelValue& value) {
  char name[32];
  // The name carries the south-west corner, so 45, 7 gives N45E007.hgt; zero counts as N or E.
  std::snprintf(name, sizeof name, "%c%02d%c%03d.hgt", south < 0 ? 'S' : 'N', std::abs(south),
                west < 0 ? 'W' : 'E', std::abs(west));
  const std::string path = folder + "/" + name;
  std::vector<unsigned char> bytes;
  bytes.reserve(1201 * 1201 * 2);
  for (int r = 0; r < 1201; ++r) {
    for (int c = 0; c < 1201; ++c) {
      const std::optional<double> v = value(c, r);
      // -32768 is the SRTM void value. Samples are stored high byte first: 1500 is 0x05DC, written
      // as 05 then DC.
      const auto n = static_cast<int16_t>(v ? std::lround(*v) : -32768);
      const auto u = static_cast<uint16_t>(n);
      bytes.push_back(static_cast<unsigned char>(u >> 8));
      bytes.push_back(static_cast<unsigned char>(u & 0xff));
    }
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

void write_zip(const std::string& zip_path, const std::string& file_path) {
  std::ifstream in(file_path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  void* zip = CPLCreateZip(zip_path.c_str(), nullptr);
  if (zip == nullptr) throw std::runtime_error("cannot create " + zip_path);
  // The entry is stored under its bare file name, so an SRTM tile keeps the name that places it.
  const std::string name = std::filesystem::path(file_path).filename().string();
  if (CPLCreateFileInZip(zip, name.c_str(), nullptr) != CE_None ||
      CPLWriteFileInZip(zip, bytes.data(), static_cast<int>(bytes.size())) != CE_None ||
      CPLCloseFileInZip(zip) != CE_None || CPLCloseZip(zip) != CE_None) {
    throw std::runtime_error("cannot write " + zip_path);
  }
}

double meridian_arc_m(double lat_deg) {
  // a (1 - e^2) times the integral of (1 - e^2 sin^2 phi)^(-3/2), by
  // Simpson's rule: smooth integrand, far below a millimetre.
  const double a = 6378137.0;
  const double f = 1.0 / 298.257223563;
  const double e2 = f * (2.0 - f);
  const double phi = lat_deg * M_PI / 180.0;
  // Simpson's rule needs an even number of intervals; the weights run 1, 4, 2, ..., 4, 1. A
  // southern latitude makes h negative and so the arc too.
  const int n = 2000;
  const double h = phi / n;
  double sum = 0.0;
  for (int k = 0; k <= n; ++k) {
    const double s = std::sin(k * h);
    const double g = std::pow(1.0 - e2 * s * s, -1.5);
    sum += (k == 0 || k == n) ? g : (k % 2 == 1 ? 4.0 * g : 2.0 * g);
  }
  return a * (1.0 - e2) * sum * h / 3.0;
}

double latitude_north_of(double lat_deg, double metres) {
  const double target = meridian_arc_m(lat_deg) + metres;
  // Newton's method from a guess of 111 km a degree. From the equator with 111000 m the guess is 1
  // degree, whose arc is about 110574 m, so the first step adds roughly 0.00385 degrees.
  double lat = lat_deg + metres / 111000.0;
  for (int i = 0; i < 6; ++i) {
    const double step = 1e-4;
    const double slope = (meridian_arc_m(lat + step) - meridian_arc_m(lat - step)) / (2.0 * step);
    lat -= (meridian_arc_m(lat) - target) / slope;
  }
  return lat;
}

const std::string& flat_plains_100m() {
  // Both statics are built on the first call and shared by later ones. The folder comes first
  // because the path's initializer writes into it; it is removed at normal program exit.
  static const TempFolder folder;
  static const std::string path = [] {
    const std::string p = folder.file("flat.tif");
    write_geotiff(p, {-102.0, 42.0, 0.01, 0.01, 400, 400}, 4326,
                  [](int, int) -> std::optional<double> { return 100.0; });
    return p;
  }();
  return path;
}

}  // namespace zamborix::test
