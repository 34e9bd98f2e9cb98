// Coverage polygons as GIS files, written through GDAL's OGR.
//
// One feature per station: a polygon whose single ring joins the contour's
// vertices, with the station's values as attributes. The format comes from
// the file's extension:
//   .geojson  RFC 7946 (WGS84 longitude, latitude; rings counter-clockwise)
//   .kml      Google Earth
//   .gpkg     GeoPackage
//   .shp      ESRI Shapefile (with its .shx, .dbf and .prj)
//   .csv      one vertex a row, no polygon: id, radial, azimuth, distance,
//             latitude, longitude
// Double precision throughout.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "geo/geo_point.h"
#include "geo/status.h"

namespace zamborix {

enum class PolygonFormat : uint8_t { GEOJSON, KML, GPKG, SHAPEFILE, CSV };

// The format of a path's extension (any case), or nothing.
std::optional<PolygonFormat> polygon_format_of(const std::string& path);

// The extensions polygon_format_of knows, for a message: ".geojson, .kml,
// .gpkg, .shp, .csv".
const char* polygon_extensions();

enum class AttributeType : uint8_t { TEXT, REAL, WHOLE, TRUTH };

struct AttributeField {
  std::string name;  // at most 10 characters, so a shapefile keeps it whole
  AttributeType type;
};

// Nothing (a null field), a text, a real, a whole number or a truth value,
// of the field's type.
using AttributeValue = std::variant<std::monostate, std::string, double, int64_t, bool>;

struct PolygonVertex {
  GeoPoint point;
  double azimuth_deg = 0.0;
  double distance_km = 0.0;
};

struct PolygonFeature {
  // In the order of the writer's fields.
  std::vector<AttributeValue> values;
  // What a map shows of it (KML; the other formats hold the attributes
  // only): a name, a description, the outline colour ("#rrggbb", the fill
  // the same, mostly transparent), and a pin at a point (the site) or none,
  // with a description of its own.
  std::string name;
  std::string description;
  std::string line_colour = "#0b3d91";
  std::optional<GeoPoint> pin;
  std::string pin_description;
  // The contour in radial order (clockwise from north), not closed: the
  // writer orients the ring counter-clockwise and closes it.
  std::vector<PolygonVertex> vertices;
};

// A polygon file made in memory, a feature at a time; finish() gives its
// bytes (each part's, for a shapefile) for the caller to write whole, so a
// file is either written completely or not at all (terminal/replaced_file.h).
class PolygonFileWriter {
 public:
  virtual ~PolygonFileWriter() = default;
  virtual Status add(const PolygonFeature& feature) = 0;
  // One file of the output: `extension` is "" for the file named by the
  // user, otherwise what replaces its extension (".shx", ".dbf", ...).
  struct Part {
    std::string extension;
    std::string bytes;
  };
  virtual Result<std::vector<Part>> finish() = 0;
};

// A writer of `format` whose layer has `fields`. Identical features give
// identical bytes: a file's timestamps are fixed (1 January 2000), not the
// time it is written. Through the terrain module (geo/geo_module.h).
Result<std::unique_ptr<PolygonFileWriter>> create_polygon_file_writer(
    PolygonFormat format, const std::string& layer_name,
    const std::vector<AttributeField>& fields);

}  // namespace zamborix
