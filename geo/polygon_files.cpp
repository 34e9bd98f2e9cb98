#include "geo/polygon_files.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace zamborix {

namespace {

struct FormatInfo {
  const char* extension;
  PolygonFormat format;
  const char* driver;
};

constexpr FormatInfo FORMATS[] = {
    {".geojson", PolygonFormat::GEOJSON, "GeoJSON"},
    {".kml", PolygonFormat::KML, "KML"},
    {".gpkg", PolygonFormat::GPKG, "GPKG"},
    {".shp", PolygonFormat::SHAPEFILE, "ESRI Shapefile"},
    {".csv", PolygonFormat::CSV, "CSV"},
};

const FormatInfo& info_of(PolygonFormat format) {
  for (const FormatInfo& f : FORMATS) {
    if (f.format == format) return f;
  }
  return FORMATS[0];
}

// A shapefile is several files; each is written under the temporary stem
// and renamed.
constexpr const char* SHAPEFILE_PARTS[] = {".shp", ".shx", ".dbf", ".prj", ".cpg"};

OGRFieldType ogr_type(AttributeType type) {
  switch (type) {
    case AttributeType::TEXT: return OFTString;
    case AttributeType::REAL: return OFTReal;
    case AttributeType::WHOLE: return OFTInteger64;
    case AttributeType::TRUTH: return OFTInteger;
  }
  return OFTString;
}

// GDAL's messages come back in the writer's answers, not on stderr: its
// handler is silenced on this thread while a call of the writer runs.
struct QuietGdal {
  QuietGdal() { CPLPushErrorHandler(CPLQuietErrorHandler); }
  ~QuietGdal() { CPLPopErrorHandler(); }
  QuietGdal(const QuietGdal&) = delete;
  QuietGdal& operator=(const QuietGdal&) = delete;
};

std::string last_gdal_error(const std::string& fallback) {
  const char* message = CPLGetLastErrorMsg();
  if (message == nullptr || *message == '\0') return fallback;
  std::string line = message;
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

}  // namespace

std::optional<PolygonFormat> polygon_format_of(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  std::string lower = extension;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const FormatInfo& f : FORMATS) {
    if (lower == f.extension) return f.format;
  }
  return std::nullopt;
}

const char* polygon_extensions() { return ".geojson, .kml, .gpkg, .shp, .csv"; }

struct PolygonFileWriter::State {
  PolygonFormat format = PolygonFormat::GEOJSON;
  std::filesystem::path target;     // as given
  std::filesystem::path temporary;  // beside it, same extension
  std::vector<AttributeField> fields;
  int id_field = -1;  // the field named "id", for the CSV rows
  std::vector<int> layer_fields;  // each field's index in the layer (a driver may add its own)
  GDALDataset* dataset = nullptr;
  OGRLayer* layer = nullptr;
  bool finished = false;

  std::vector<std::filesystem::path> parts(const std::filesystem::path& base) const {
    if (format != PolygonFormat::SHAPEFILE) return {base};
    std::vector<std::filesystem::path> all;
    for (const char* part : SHAPEFILE_PARTS) {
      std::filesystem::path p = base;
      p.replace_extension(part);
      all.push_back(p);
    }
    return all;
  }

  void remove_temporary() {
    if (dataset != nullptr) {
      GDALClose(dataset);
      dataset = nullptr;
    }
    std::error_code ignored;
    for (const std::filesystem::path& p : parts(temporary)) std::filesystem::remove(p, ignored);
  }
};

PolygonFileWriter::PolygonFileWriter(std::unique_ptr<State> state) : state_(std::move(state)) {}

PolygonFileWriter::~PolygonFileWriter() {
  if (state_ && !state_->finished) state_->remove_temporary();
}

std::unique_ptr<PolygonFileWriter> PolygonFileWriter::create(
    const std::string& path, const std::string& layer_name,
    const std::vector<AttributeField>& fields, std::string& error) {
  const std::optional<PolygonFormat> format = polygon_format_of(path);
  if (!format) {
    error = "not a polygon format; allowed: " + std::string(polygon_extensions());
    return nullptr;
  }
  GDALAllRegister();
  const QuietGdal quiet;
  const FormatInfo& info = info_of(*format);
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(info.driver);
  if (driver == nullptr) {
    error = std::string("GDAL has no ") + info.driver + " driver";
    return nullptr;
  }

  auto state = std::make_unique<State>();
  state->format = *format;
  state->target = path;
  state->fields = fields;
  const std::filesystem::path target(path);
  const std::string stem = target.stem().string();
  // Distinct for every writer alive at once: no two processes share a pid,
  // and no two writers of one process share a State.
  const std::string unique = std::to_string(getpid()) + "-" +
                             std::to_string(reinterpret_cast<std::uintptr_t>(state.get()));
  state->temporary = target.parent_path() /
                     ("." + stem + ".partial-" + unique + target.extension().string());
  // A directory in the way, or one that does not exist, is told now.
  std::error_code code;
  if (std::filesystem::is_directory(target, code)) {
    error = "a directory, not a file";
    return nullptr;
  }

  CPLStringList options;
  // Google Earth names each placemark after the station.
  if (*format == PolygonFormat::KML) options.SetNameValue("NameField", "id");
  CPLErrorReset();
  state->dataset =
      driver->Create(state->temporary.c_str(), 0, 0, 0, GDT_Unknown, options.List());
  if (state->dataset == nullptr) {
    // GDAL names the temporary file; the user knows the target.
    std::string why = last_gdal_error("GDAL could not create it");
    const std::string temporary = state->temporary.string();
    for (size_t at = why.find(temporary); at != std::string::npos; at = why.find(temporary, at)) {
      why.replace(at, temporary.size(), path);
      at += path.size();
    }
    error = "cannot be written (" + why + ")";
    return nullptr;
  }

  OGRSpatialReference wgs84;
  wgs84.SetWellKnownGeogCS("WGS84");
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  const bool points_only = *format == PolygonFormat::CSV;
  CPLStringList layer_options;
  if (*format == PolygonFormat::SHAPEFILE) layer_options.SetNameValue("ENCODING", "UTF-8");
  if (*format == PolygonFormat::GEOJSON) {
    // Longitude, latitude in WGS84 with counter-clockwise outer rings.
    layer_options.SetNameValue("RFC7946", "YES");
  }
  if (*format == PolygonFormat::CSV) layer_options.SetNameValue("STRING_QUOTING", "IF_NEEDED");
  state->layer = state->dataset->CreateLayer(layer_name.c_str(), points_only ? nullptr : &wgs84,
                                             points_only ? wkbNone : wkbPolygon,
                                             layer_options.List());
  if (state->layer == nullptr) {
    error = "cannot be written (" + last_gdal_error("GDAL could not create its layer") + ")";
    state->remove_temporary();
    return nullptr;
  }
  auto add_field = [&](const std::string& name, OGRFieldType type,
                       OGRFieldSubType subtype = OFSTNone) {
    OGRFieldDefn definition(name.c_str(), type);
    definition.SetSubType(subtype);
    return state->layer->CreateField(&definition) == OGRERR_NONE;
  };
  bool fields_made = true;
  if (points_only) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name == "id") state->id_field = static_cast<int>(i);
    }
    if (state->id_field >= 0) fields_made = add_field("id", OFTString);
    fields_made = fields_made && add_field("radial", OFTInteger) &&
                  add_field("azimuth_deg", OFTReal) && add_field("distance_km", OFTReal) &&
                  add_field("lat", OFTReal) && add_field("lon", OFTReal);
  } else {
    for (const AttributeField& f : fields) {
      fields_made = fields_made &&
                    add_field(f.name, ogr_type(f.type),
                              f.type == AttributeType::TRUTH ? OFSTBoolean : OFSTNone);
    }
  }
  if (!fields_made) {
    error = "cannot be written (" + last_gdal_error("GDAL could not add its fields") + ")";
    state->remove_temporary();
    return nullptr;
  }
  if (!points_only) {
    OGRFeatureDefn* definition = state->layer->GetLayerDefn();
    for (const AttributeField& f : fields) {
      state->layer_fields.push_back(definition->GetFieldIndex(f.name.c_str()));
    }
  }
  // A GeoPackage commits once, not after every feature.
  if (*format == PolygonFormat::GPKG) state->dataset->StartTransaction();
  return std::unique_ptr<PolygonFileWriter>(new PolygonFileWriter(std::move(state)));
}

std::string PolygonFileWriter::add(const PolygonFeature& feature) {
  State& s = *state_;
  const QuietGdal quiet;
  OGRFeatureDefn* definition = s.layer->GetLayerDefn();
  CPLErrorReset();
  if (s.format == PolygonFormat::CSV) {
    for (size_t k = 0; k < feature.vertices.size(); ++k) {
      const PolygonVertex& v = feature.vertices[k];
      OGRFeature row(definition);
      int field = 0;
      if (s.id_field >= 0) {
        const AttributeValue& id = feature.values[static_cast<size_t>(s.id_field)];
        if (const std::string* text = std::get_if<std::string>(&id)) {
          row.SetField(field, text->c_str());
        }
        ++field;
      }
      row.SetField(field++, static_cast<int>(k));
      row.SetField(field++, v.azimuth_deg);
      row.SetField(field++, v.distance_km);
      row.SetField(field++, v.point.lat_deg);
      row.SetField(field++, v.point.lon_deg);
      if (s.layer->CreateFeature(&row) != OGRERR_NONE) {
        return last_gdal_error("GDAL could not write a row");
      }
    }
    return "";
  }

  OGRFeature out(definition);
  for (size_t i = 0; i < feature.values.size() && i < s.layer_fields.size(); ++i) {
    const int field = s.layer_fields[i];
    if (field < 0) continue;
    const AttributeValue& value = feature.values[i];
    if (const std::string* text = std::get_if<std::string>(&value)) {
      out.SetField(field, text->c_str());
    } else if (const double* real = std::get_if<double>(&value)) {
      out.SetField(field, *real);
    } else if (const int64_t* number = std::get_if<int64_t>(&value)) {
      out.SetField(field, static_cast<GIntBig>(*number));
    } else if (const bool* truth = std::get_if<bool>(&value)) {
      out.SetField(field, *truth ? 1 : 0);
    } else {
      out.SetFieldNull(field);
    }
  }
  // The radials run clockwise from north; the ring goes the other way
  // round: the first vertex, then the last back to the second, then the
  // first again to close it.
  OGRLinearRing ring;
  const size_t n = feature.vertices.size();
  if (n > 0) {
    ring.addPoint(feature.vertices[0].point.lon_deg, feature.vertices[0].point.lat_deg);
    for (size_t k = n - 1; k >= 1; --k) {
      ring.addPoint(feature.vertices[k].point.lon_deg, feature.vertices[k].point.lat_deg);
    }
    ring.addPoint(feature.vertices[0].point.lon_deg, feature.vertices[0].point.lat_deg);
  }
  OGRPolygon polygon;
  polygon.addRing(&ring);
  out.SetGeometry(&polygon);
  if (s.layer->CreateFeature(&out) != OGRERR_NONE) {
    return last_gdal_error("GDAL could not write a feature");
  }
  return "";
}

std::string PolygonFileWriter::finish() {
  State& s = *state_;
  const QuietGdal quiet;
  CPLErrorReset();
  if (s.format == PolygonFormat::GPKG && s.dataset->CommitTransaction() != OGRERR_NONE) {
    const std::string why = last_gdal_error("GDAL could not commit it");
    s.remove_temporary();
    return why;
  }
  GDALClose(s.dataset);
  s.dataset = nullptr;
  if (CPLGetLastErrorType() >= CE_Failure) {
    const std::string why = last_gdal_error("GDAL could not close it");
    s.remove_temporary();
    return why;
  }
  const std::vector<std::filesystem::path> from = s.parts(s.temporary);
  const std::vector<std::filesystem::path> to = s.parts(s.target);
  for (size_t i = 0; i < from.size(); ++i) {
    std::error_code code;
    if (!std::filesystem::exists(from[i], code)) continue;
    std::filesystem::rename(from[i], to[i], code);
    if (code) {
      const std::string why = "cannot be renamed into place (" + code.message() + ")";
      s.remove_temporary();
      return why;
    }
  }
  s.finished = true;
  return "";
}

}  // namespace zamborix
