/*
 * Chooses a polygon format from a path's text alone, through one constant table; no file is
 * opened.
 */
#include "geo/polygon_files.h"

#include <algorithm>
#include <cctype>

namespace zamborix {

namespace {

struct Extension {
  const char* text;
  PolygonFormat format;
};

constexpr Extension EXTENSIONS[] = {
    {".geojson", PolygonFormat::GEOJSON}, {".kml", PolygonFormat::KML},
    {".gpkg", PolygonFormat::GPKG},       {".shp", PolygonFormat::SHAPEFILE},
    {".csv", PolygonFormat::CSV},
};

}  // namespace

std::optional<PolygonFormat> polygon_format_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // A leading dot alone starts no extension: "maps/.kml" gives nothing, while "maps/a.b.KML" gives
  // KML.
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  std::string lower = name.substr(dot);
  // std::tolower is undefined for negative values, hence the unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const Extension& e : EXTENSIONS) {
    if (lower == e.text) return e.format;
  }
  return std::nullopt;
}

// Written out by hand, so a change to EXTENSIONS must be repeated here.
const char* polygon_extensions() { return ".geojson, .kml, .gpkg, .shp, .csv"; }

}  // namespace zamborix
