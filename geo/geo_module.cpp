#include "geo/geo_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace zamborix {

namespace {

Result<const GeoModule*> load() {
#ifdef ZAMBORIX_GEO_MODULE
  // The program's run path names lib/zamborix beside its bin/, so the
  // bare name finds the module installed with it (or built beside it).
  void* handle = dlopen(GEO_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return Error::failed(std::string("the terrain module cannot be loaded (") +
                         (why != nullptr ? why : GEO_MODULE_FILE) +
                         "); reinstall zamborix, or build it with terrain");
  }
  using Entry = const GeoModule* (*)(int);
  auto entry = reinterpret_cast<Entry>(dlsym(handle, GEO_MODULE_ENTRY));
  const GeoModule* module = entry == nullptr ? nullptr : entry(GEO_MODULE_INTERFACE);
  if (module == nullptr) {
    return Error::failed(std::string("the terrain module ") + GEO_MODULE_FILE +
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

Result<ReliefImage> shaded_relief(const std::vector<float>& elevations, int pixels,
                                  double pixel_m) {
  return geo_module().shaded_relief(elevations, pixels, pixel_m);
}

}  // namespace zamborix
