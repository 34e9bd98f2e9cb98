#include "geo/geo_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include <cstdio>
#include <cstdlib>

namespace zamborix {

namespace {

#ifdef ZAMBORIX_GEO_MODULE
// Where the module is looked for, from the folder of the running program:
// lib/zamborix beside its bin/ (installed; app/, bench/ and tools/ of the
// build folder), or two folders up (the tests in the build folder). An
// absolute path, so nothing outside the program's own tree is searched.
constexpr const char* MODULE_FOLDERS[] = {"/../lib/zamborix/", "/../../lib/zamborix/"};

std::string program_folder() {
  char path[PATH_MAX];
  if (realpath("/proc/self/exe", path) == nullptr) return "";
  std::string folder = path;
  return folder.substr(0, folder.rfind('/'));
}
#endif

Result<const GeoModule*> load() {
#ifdef ZAMBORIX_GEO_MODULE
  const std::string folder = program_folder();
  std::string file;
  for (const char* below : MODULE_FOLDERS) {
    const std::string candidate = folder + below + GEO_MODULE_FILE;
    if (access(candidate.c_str(), F_OK) == 0) {
      file = candidate;
      break;
    }
  }
  if (file.empty()) {
    return Error::failed("the terrain module cannot be loaded (no " + folder +
                         MODULE_FOLDERS[0] + GEO_MODULE_FILE +
                         "); reinstall zamborix, or build it with terrain");
  }
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return Error::failed(std::string("the terrain module cannot be loaded (") +
                         (why != nullptr ? why : file.c_str()) + "); reinstall zamborix");
  }
  using Entry = const GeoModule* (*)(int);
  auto entry = reinterpret_cast<Entry>(dlsym(handle, GEO_MODULE_ENTRY));
  const GeoModule* module = entry == nullptr ? nullptr : entry(GEO_MODULE_INTERFACE);
  if (module == nullptr) {
    return Error::failed("the terrain module " + file +
                         " is not the one this zamborix was built with; reinstall zamborix");
  }
  return module;
#else
  return Error::usage(
      "not built: this zamborix was built without terrain support (ZAMBORIX_TERRAIN=OFF)");
#endif
}

const Result<const GeoModule*>& loaded() {
  static const Result<const GeoModule*> module = load();
  return module;
}

}  // namespace

Status load_geo_module() {
  if (loaded().ok()) return {};
  return loaded().error();
}

const GeoModule& geo_module() {
  if (!loaded().ok()) {
    std::fprintf(stderr, "zamborix: %s\n", loaded().error().message.c_str());
    std::abort();
  }
  return **loaded();
}

// The forwarders of geo/'s functions that the module carries out.

Result<std::shared_ptr<const TerrainFiles>> scan_terrain_files(
    const std::vector<std::string>& paths, const TerrainFilesOptions& options) {
  return geo_module().scan_terrain_files(paths, options);
}

GeoPoint geodesic_direct(const GeoPoint& from, double azimuth_deg, double distance_m) {
  return GeodesicLine(from, azimuth_deg).at(distance_m);
}

GeodesicInverse geodesic_inverse(const GeoPoint& from, const GeoPoint& to) {
  return geo_module().geodesic_inverse(from, to);
}

GeodesicLine::GeodesicLine(const GeoPoint& from, double azimuth_deg) {
  geo_module().geodesic_line(line_, from, azimuth_deg);
}

GeoPoint GeodesicLine::at(double distance_m) const {
  return geo_module().geodesic_line_at(line_, distance_m);
}

Result<std::unique_ptr<PolygonFileWriter>> create_polygon_file_writer(
    PolygonFormat format, const std::string& layer_name,
    const std::vector<AttributeField>& fields) {
  return geo_module().polygon_file_writer(format, layer_name, fields);
}

Result<std::unique_ptr<DatumShift>> create_datum_shift(Datum from, Datum to) {
  // The one forwarder a build without terrain reaches in normal use (a
  // site and records in different datums): it says so rather than ending
  // the program.
  if (Status loaded = load_geo_module(); !loaded) return loaded.error();
  return geo_module().datum_shift(from, to);
}

Result<ReliefImage> shaded_relief(const std::vector<float>& elevations, int pixels,
                                  double pixel_m) {
  return geo_module().shaded_relief(elevations, pixels, pixel_m);
}

Result<PolygonOverlay> overlay_polygons(const std::vector<GeoPoint>& first,
                                        const std::vector<GeoPoint>& second) {
  return geo_module().overlay_polygons(first, second);
}

Result<std::shared_ptr<const ExcludedArea>> read_excluded_area(const std::string& path) {
  return geo_module().excluded_area(path);
}

}  // namespace zamborix
