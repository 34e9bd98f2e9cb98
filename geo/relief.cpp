/*
 * Places points around a site in a flat frame of east and north metres, and shades the terrain of
 * that frame as a PNG held in memory. Both position functions end in the same sine and cosine
 * step, and the shading runs it backwards, from pixel to azimuth and distance to a geodesic point
 * whose elevation is read. Elevations then pass through GDAL as a float raster, a hillshade, a
 * grey and alpha picture and a PNG. Failures along that path come back in the image's error text
 * with the PNG left empty.
 */
#include "geo/relief.h"

#include <gdal_priv.h>
#include <gdal_utils.h>
#include <geodesic.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <vector>

namespace zamborix {

namespace {

constexpr double WGS84_A = 6378137.0;
constexpr double WGS84_F = 1.0 / 298.257223563;
constexpr double DEGREE = std::numbers::pi / 180.0;
// Hillshade's nodata byte: ground without data.
constexpr unsigned char NO_SHADE = 0;

// Returns a std::string, so the text is copied out of GDAL's own buffer before later GDAL calls
// can overwrite it. The fallback is used when GDAL left no message or an empty one.
std::string gdal_error(const char* fallback) {
  const char* message = CPLGetLastErrorMsg();
  return message == nullptr || *message == '\0' ? fallback : message;
}

}  // namespace

MapPoint map_position(const GeoPoint& centre, const GeoPoint& point) {
  geod_geodesic wgs84{};
  geod_init(&wgs84, WGS84_A, WGS84_F);
  double distance_m = 0.0;
  double azimuth_deg = 0.0;
  double azimuth_at_end = 0.0;
  geod_inverse(&wgs84, centre.lat_deg, centre.lon_deg, point.lat_deg, point.lon_deg, &distance_m,
               &azimuth_deg, &azimuth_at_end);
  return map_position_of_radial(azimuth_deg, distance_m);
}

MapPoint map_position_of_radial(double azimuth_deg, double distance_m) {
  // Azimuth runs clockwise from north, so sine gives east and cosine north: 90 degrees at 1000 m
  // lands at x = 1000, y = 0 to within rounding.
  return {distance_m * std::sin(azimuth_deg * DEGREE), distance_m * std::cos(azimuth_deg * DEGREE)};
}

ReliefImage shaded_relief(Terrain& terrain, const GeoPoint& centre, double half_extent_m,
                          int pixels) {
  ReliefImage image;
  image.pixels = pixels;
  GDALAllRegister();
  // GDAL's messages come back in image.error, not on stderr.
  CPLPushErrorHandler(CPLQuietErrorHandler);
  // The destructor restores the previous error handler on every return below, keeping push and pop
  // paired.
  struct PopHandler {
    ~PopHandler() { CPLPopErrorHandler(); }
  } pop;
  GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
  GDALDriver* png = GetGDALDriverManager()->GetDriverByName("PNG");
  if (mem == nullptr || png == nullptr) {
    image.error = "GDAL has no MEM or PNG driver";
    return image;
  }
  // The elevations, row 0 at the north edge; no data as NaN.
  const double pixel_m = 2.0 * half_extent_m / pixels;
  // Widened before multiplying, since 50000 x 50000 would overflow an int.
  const size_t count = static_cast<size_t>(pixels) * static_cast<size_t>(pixels);
  std::vector<float> elevations(count, std::numeric_limits<float>::quiet_NaN());
  for (int row = 0; row < pixels; ++row) {
    const double y = half_extent_m - (row + 0.5) * pixel_m;
    for (int column = 0; column < pixels; ++column) {
      const double x = -half_extent_m + (column + 0.5) * pixel_m;
      // The arguments are x then y, which measures the angle from north. With a half extent of
      // 1000 m and 4 pixels, pixel_m is 500 and the first pixel is x = -750, y = 750: azimuth -45,
      // distance about 1061 m.
      const double azimuth = std::atan2(x, y) / DEGREE;
      const GeoPoint point = geodesic_direct(centre, azimuth, std::hypot(x, y));
      const Result<std::optional<double>> z = terrain.elevation_m(point);
      // A failed read abandons the whole image, while a successful read without an elevation just
      // leaves that pixel NaN.
      if (!z) {
        image.error = z.error().message;
        return image;
      }
      // The raster is single precision: a shade needs no more.
      if (*z) elevations[static_cast<size_t>(row) * static_cast<size_t>(pixels) +
                         static_cast<size_t>(column)] = static_cast<float>(**z);
    }
  }

  GDALDataset* dem = mem->Create("", pixels, pixels, 1, GDT_Float32, nullptr);
  if (dem == nullptr) {
    image.error = gdal_error("GDAL could not make the elevation raster");
    return image;
  }
  // The origin is the outer corner of the north-west pixel and the row step is negative because
  // rows run south. Horizontal units are metres like the elevations, so slopes need no scale
  // factor.
  double transform[6] = {-half_extent_m, pixel_m, 0.0, half_extent_m, 0.0, -pixel_m};
  dem->SetGeoTransform(transform);
  GDALRasterBand* band = dem->GetRasterBand(1);
  band->SetNoDataValue(std::numeric_limits<double>::quiet_NaN());
  CPLErr io = band->RasterIO(GF_Write, 0, 0, pixels, pixels, elevations.data(), pixels, pixels,
                             GDT_Float32, 0, 0, nullptr);

  char of[] = "-of";
  char mem_name[] = "MEM";
  char z[] = "-z";
  char exaggeration[] = "2";
  // Without this the outermost pixels would have no shade and the picture would get a transparent
  // border.
  char edges[] = "-compute_edges";
  char* arguments[] = {of, mem_name, z, exaggeration, edges, nullptr};
  GDALDEMProcessingOptions* options = GDALDEMProcessingOptionsNew(arguments, nullptr);
  int failed = 0;
  // A failed write above skips the shading and leaves shade null, so both failures share the one
  // check after the options and dem are released.
  GDALDatasetH shade = io == CE_None ? GDALDEMProcessing("", dem, "hillshade", nullptr, options,
                                                         &failed)
                                     : nullptr;
  GDALDEMProcessingOptionsFree(options);
  GDALClose(dem);
  if (shade == nullptr || failed != 0) {
    image.error = gdal_error("GDAL could not shade the relief");
    if (shade != nullptr) GDALClose(shade);
    return image;
  }
  std::vector<unsigned char> grey(count);
  io = GDALRasterIO(GDALGetRasterBand(shade, 1), GF_Read, 0, 0, pixels, pixels, grey.data(),
                    pixels, pixels, GDT_Byte, 0, 0);
  GDALClose(shade);
  if (io != CE_None) {
    image.error = gdal_error("GDAL could not read the shade");
    return image;
  }
  std::vector<unsigned char> alpha(count);
  for (size_t i = 0; i < count; ++i) alpha[i] = grey[i] == NO_SHADE ? 0 : 255;

  GDALDataset* picture = mem->Create("", pixels, pixels, 2, GDT_Byte, nullptr);
  if (picture == nullptr) {
    image.error = gdal_error("GDAL could not make the image");
    return image;
  }
  const bool filled =
      picture->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, pixels, pixels, grey.data(), pixels,
                                          pixels, GDT_Byte, 0, 0, nullptr) == CE_None &&
      picture->GetRasterBand(2)->RasterIO(GF_Write, 0, 0, pixels, pixels, alpha.data(), pixels,
                                          pixels, GDT_Byte, 0, 0, nullptr) == CE_None;
  if (!filled) {
    GDALClose(picture);
    image.error = gdal_error("GDAL could not fill the image");
    return image;
  }
  picture->GetRasterBand(2)->SetColorInterpretation(GCI_AlphaBand);
  // A name of this call's own in GDAL's memory files, so calls on several
  // threads never meet.
  char name[64];
  std::snprintf(name, sizeof name, "/vsimem/zamborix_relief_%p.png",
                static_cast<const void*>(&image));
  GDALDataset* written = png->CreateCopy(name, picture, FALSE, nullptr, nullptr, nullptr);
  GDALClose(picture);
  if (written == nullptr) {
    image.error = gdal_error("GDAL could not write the PNG");
    VSIUnlink(name);
    return image;
  }
  // Closing finishes the file, so it must come before its bytes are fetched.
  GDALClose(written);
  vsi_l_offset length = 0;
  // FALSE leaves the buffer owned by the memory file, so the bytes are copied into image.png
  // before VSIUnlink frees them.
  GByte* bytes = VSIGetMemFileBuffer(name, &length, FALSE);
  if (bytes != nullptr) image.png.assign(reinterpret_cast<const char*>(bytes), length);
  VSIUnlink(name);
  if (image.png.empty()) image.error = "GDAL wrote an empty PNG";
  return image;
}

}  // namespace zamborix
