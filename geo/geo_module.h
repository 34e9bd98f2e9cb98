// The terrain module: the part of geo/ that needs GDAL and PROJ (raster
// files, geodesics, datum shifts, polygon files, hillshade), built as a shared object of
// its own (zamborix-geo.so) that the program loads the first time a command
// needs it. A command that reads no terrain and writes no GIS file never
// loads it, and starts as fast and as small as a build without terrain.
//
// The rest of the program calls geo/'s own functions (scan_terrain_files,
// geodesic_direct, create_polygon_file_writer, read_excluded_area, ...), which forward here;
// load_geo_module() must have succeeded first. The module is found by its
// path from the running program's own folder: lib/zamborix/ beside the
// program's bin/ (the build folder has the same layout, its tests one
// folder deeper); it is never unloaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geo/datum_shift.h"
#include "geo/excluded_area.h"
#include "geo/geodesic.h"
#include "geo/polygon_files.h"
#include "geo/polygon_overlay.h"
#include "geo/relief.h"
#include "geo/status.h"
#include "geo/terrain_files.h"

namespace zamborix {

class GeoModule {
 public:
  virtual ~GeoModule() = default;
  virtual Result<std::shared_ptr<const TerrainFiles>> scan_terrain_files(
      const std::vector<std::string>& paths, const TerrainFilesOptions& options) const = 0;
  // `line` is a GeodesicLine's storage of STORAGE_BYTES.
  virtual void geodesic_line(unsigned char* line, const GeoPoint& from,
                             double azimuth_deg) const = 0;
  virtual GeoPoint geodesic_line_at(const unsigned char* line, double distance_m) const = 0;
  virtual GeodesicInverse geodesic_inverse(const GeoPoint& from, const GeoPoint& to) const = 0;
  virtual Result<std::unique_ptr<PolygonFileWriter>> polygon_file_writer(
      PolygonFormat format, const std::string& layer_name,
      const std::vector<AttributeField>& fields) const = 0;
  virtual Result<ReliefImage> shaded_relief(const std::vector<float>& elevations, int pixels,
                                            double pixel_m) const = 0;
  virtual Result<std::unique_ptr<DatumShift>> datum_shift(Datum from, Datum to) const = 0;
  virtual Result<PolygonOverlay> overlay_polygons(const std::vector<GeoPoint>& first,
                                                  const std::vector<GeoPoint>& second) const = 0;
  virtual Result<std::shared_ptr<const ExcludedArea>> excluded_area(
      const std::string& path) const = 0;
};

// The module's one exported symbol: its GeoModule, or null when it was
// built for another interface version than `interface_version`.
inline constexpr int GEO_MODULE_INTERFACE = 4;
inline constexpr const char* GEO_MODULE_ENTRY = "zamborix_geo_module";
inline constexpr const char* GEO_MODULE_FILE = "zamborix-geo.so";
extern "C" const GeoModule* zamborix_geo_module(int interface_version);

// Loads the module once, on any thread; later calls give the first
// outcome. The Error says why it cannot be had: not built (USAGE), or the
// file missing or broken (FAILED), in one line.
Status load_geo_module();

// The module, loaded on the first call. A caller that must say why the
// module cannot be had calls load_geo_module() first; when it cannot be
// had here, the program ends with a message.
const GeoModule& geo_module();

}  // namespace zamborix
