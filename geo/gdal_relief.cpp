/*
 * Turns a square grid of elevations into the bytes of a grey PNG with transparency, without
 * touching the disk. The elevations go into a raster in memory, GDAL shades that into a second
 * one, and the shades with an opacity band derived from them are encoded to a memory file whose
 * bytes are copied into the result. Each raster is closed as soon as the next stage has what it
 * needs, and a failing stage returns an Error at once.
 */
#include "geo/gdal_relief.h"
#include "geo/quiet_gdal.h"

#include <gdal_priv.h>
#include <gdal_utils.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <vector>

namespace zamborix {

namespace {

// Hillshade's nodata byte: ground without data.
constexpr unsigned char NO_SHADE = 0;

}  // namespace

// The caller must pass pixels * pixels elevations in metres, row by row from the north-west
// corner, with NaN where there is no data; the length is not checked here.
Result<ReliefImage> gdal_shaded_relief(const std::vector<float>& elevations, int pixels,
                                       double pixel_m) {
  ReliefImage image;
  image.pixels = pixels;
  GDALAllRegister();
  const QuietGdal quiet;
  GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
  GDALDriver* png = GetGDALDriverManager()->GetDriverByName("PNG");
  if (mem == nullptr || png == nullptr) return Error::failed("GDAL has no MEM or PNG driver");
  const size_t count = static_cast<size_t>(pixels) * static_cast<size_t>(pixels);
  const double half_extent_m = pixel_m * pixels / 2.0;

  GDALDataset* dem = mem->Create("", pixels, pixels, 1, GDT_Float32, nullptr);
  if (dem == nullptr) {
    return Error::failed(last_gdal_error("GDAL could not make the elevation raster"));
  }
  // The origin is the outer corner of the top left pixel and the map's centre is (0, 0): 400
  // pixels of 50 m start at (-10000, 10000). The negative row step makes the first row the
  // northern one.
  double transform[6] = {-half_extent_m, pixel_m, 0.0, half_extent_m, 0.0, -pixel_m};
  dem->SetGeoTransform(transform);
  GDALRasterBand* band = dem->GetRasterBand(1);
  band->SetNoDataValue(std::numeric_limits<double>::quiet_NaN());
  CPLErr io = band->RasterIO(GF_Write, 0, 0, pixels, pixels, const_cast<float*>(elevations.data()), pixels, pixels,
                             GDT_Float32, 0, 0, nullptr);

  char of[] = "-of";
  char mem_name[] = "MEM";
  char z[] = "-z";
  char exaggeration[] = "2";
  // Without this the outermost pixels, which lack neighbours, would come out as nodata and leave a
  // transparent rim.
  char edges[] = "-compute_edges";
  char* arguments[] = {of, mem_name, z, exaggeration, edges, nullptr};
  GDALDEMProcessingOptions* options = GDALDEMProcessingOptionsNew(arguments, nullptr);
  int failed = 0;
  // After a failed write the shading is skipped, and the null result takes the same error path as
  // a failed shading.
  GDALDatasetH shade = io == CE_None ? GDALDEMProcessing("", dem, "hillshade", nullptr, options,
                                                         &failed)
                                     : nullptr;
  GDALDEMProcessingOptionsFree(options);
  GDALClose(dem);
  if (shade == nullptr || failed != 0) {
    const std::string why = last_gdal_error("GDAL could not shade the relief");
    if (shade != nullptr) GDALClose(shade);
    return Error::failed(why);
  }
  std::vector<unsigned char> grey(count);
  io = GDALRasterIO(GDALGetRasterBand(shade, 1), GF_Read, 0, 0, pixels, pixels, grey.data(),
                    pixels, pixels, GDT_Byte, 0, 0);
  GDALClose(shade);
  if (io != CE_None) {
    return Error::failed(last_gdal_error("GDAL could not read the shade"));
  }
  std::vector<unsigned char> alpha(count);
  for (size_t i = 0; i < count; ++i) alpha[i] = grey[i] == NO_SHADE ? 0 : 255;

  GDALDataset* picture = mem->Create("", pixels, pixels, 2, GDT_Byte, nullptr);
  if (picture == nullptr) {
    return Error::failed(last_gdal_error("GDAL could not make the image"));
  }
  const bool filled =
      picture->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, pixels, pixels, grey.data(), pixels,
                                          pixels, GDT_Byte, 0, 0, nullptr) == CE_None &&
      picture->GetRasterBand(2)->RasterIO(GF_Write, 0, 0, pixels, pixels, alpha.data(), pixels,
                                          pixels, GDT_Byte, 0, 0, nullptr) == CE_None;
  if (!filled) {
    GDALClose(picture);
    return Error::failed(last_gdal_error("GDAL could not fill the image"));
  }
  picture->GetRasterBand(2)->SetColorInterpretation(GCI_AlphaBand);
  // A name of this call's own in GDAL's memory files, so calls on several
  // threads never meet.
  char name[64];
  // The address of image is unique among running calls but may come back in a later one, so both
  // ways out below unlink the file.
  std::snprintf(name, sizeof name, "/vsimem/zamborix_relief_%p.png",
                static_cast<const void*>(&image));
  GDALDataset* written = png->CreateCopy(name, picture, FALSE, nullptr, nullptr, nullptr);
  GDALClose(picture);
  if (written == nullptr) {
    const std::string why = last_gdal_error("GDAL could not write the PNG");
    VSIUnlink(name);
    return Error::failed(why);
  }
  // Closing completes the file, so it must come before the buffer is read.
  GDALClose(written);
  vsi_l_offset length = 0;
  // FALSE leaves the buffer owned by the memory file, so the bytes are copied before the unlink
  // frees them.
  GByte* bytes = VSIGetMemFileBuffer(name, &length, FALSE);
  if (bytes != nullptr) image.png.assign(reinterpret_cast<const char*>(bytes), length);
  VSIUnlink(name);
  if (image.png.empty()) return Error::failed("GDAL wrote an empty PNG");
  return image;
}

}  // namespace zamborix
