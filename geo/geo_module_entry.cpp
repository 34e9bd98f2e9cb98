// The terrain module's one entry: its GeoModule, which carries out geo/'s
// functions with GDAL and PROJ.
#include "geo/gdal_relief.h"
#include "geo/geo_module.h"
#include "geo/ogr_excluded_area.h"
#include "geo/ogr_polygon_files.h"
#include "geo/ogr_polygon_overlay.h"
#include "geo/proj_datum_shift.h"
#include "geo/proj_geodesic.h"
#include "geo/terrain_scan.h"

namespace zamborix {

namespace {

// Each override hands its arguments unchanged to one function of the module, which does the work.
// The class has no fields, so a single const instance serves every caller. A virtual added to
// GeoModule needs its override here too, or this class stays abstract and the static instance
// below no longer compiles.
class GdalProjModule final : public GeoModule {
 public:
  Result<std::shared_ptr<const TerrainFiles>> scan_terrain_files(
      const std::vector<std::string>& paths, const TerrainFilesOptions& options) const override {
    return scan_raster_terrain_files(paths, options);
  }
  // The caller owns the bytes at `line`; this call fills them and geodesic_line_at() reads them,
  // so it must come first on the same storage.
  void geodesic_line(unsigned char* line, const GeoPoint& from,
                     double azimuth_deg) const override {
    proj_geodesic_line(line, from, azimuth_deg);
  }
  GeoPoint geodesic_line_at(const unsigned char* line, double distance_m) const override {
    return proj_geodesic_line_at(line, distance_m);
  }
  GeodesicInverse geodesic_inverse(const GeoPoint& from, const GeoPoint& to) const override {
    return proj_geodesic_inverse(from, to);
  }
  Result<std::unique_ptr<PolygonFileWriter>> polygon_file_writer(
      PolygonFormat format, const std::string& layer_name,
      const std::vector<AttributeField>& fields) const override {
    return create_ogr_polygon_writer(format, layer_name, fields);
  }
  Result<ReliefImage> shaded_relief(const std::vector<float>& elevations, int pixels,
                                    double pixel_m) const override {
    return gdal_shaded_relief(elevations, pixels, pixel_m);
  }
  Result<std::unique_ptr<DatumShift>> datum_shift(Datum from, Datum to) const override {
    return create_proj_datum_shift(from, to);
  }
  Result<PolygonOverlay> overlay_polygons(const std::vector<GeoPoint>& first,
                                          const std::vector<GeoPoint>& second) const override {
    return ogr_overlay_polygons(first, second);
  }
  Result<std::shared_ptr<const ExcludedArea>> excluded_area(
      const std::string& path) const override {
    return read_ogr_excluded_area(path);
  }
};

}  // namespace

// C linkage keeps the symbol's name unmangled, equal to GEO_MODULE_ENTRY, and default visibility
// exports it even when the rest of the module is built hidden.
extern "C" __attribute__((visibility("default"))) const GeoModule* zamborix_geo_module(
    int interface_version) {
  // Made on the first call, once even when threads race, and owned by the module: callers must not
  // delete the pointer.
  static const GdalProjModule module;
  // GEO_MODULE_INTERFACE is the value this module was compiled with. A program asking for 4 from a
  // module built with 5 gets null, not an object whose virtual table is laid out differently.
  return interface_version == GEO_MODULE_INTERFACE ? &module : nullptr;
}

}  // namespace zamborix
