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
// The file is written beside the target under a temporary name and renamed
// over it only once it is complete, so an existing file is never left half
// replaced. Double precision throughout.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "geo/geodesic.h"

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
  // The contour in radial order (clockwise from north), not closed: the
  // writer orients the ring counter-clockwise and closes it.
  std::vector<PolygonVertex> vertices;
};

class PolygonFileWriter {
 public:
  // Creates the temporary file beside `path` with a layer of `fields`.
  // On failure the writer is null and `error` says why, in one line.
  static std::unique_ptr<PolygonFileWriter> create(const std::string& path,
                                                   const std::string& layer_name,
                                                   const std::vector<AttributeField>& fields,
                                                   std::string& error);
  ~PolygonFileWriter();  // without finish(): the temporary file is removed
  PolygonFileWriter(const PolygonFileWriter&) = delete;
  PolygonFileWriter& operator=(const PolygonFileWriter&) = delete;

  // Adds a feature; "" or why it failed.
  std::string add(const PolygonFeature& feature);
  // Closes the file and renames it over the target; "" or why it failed
  // (the temporary file is then removed and the target left as it was).
  std::string finish();

 private:
  struct State;
  explicit PolygonFileWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace zamborix
