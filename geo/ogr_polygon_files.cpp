#include "geo/ogr_polygon_files.h"
#include "geo/quiet_gdal.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

namespace zamborix {

namespace {

struct FormatInfo {
  const char* extension;
  PolygonFormat format;
  const char* driver;
};

constexpr FormatInfo FORMATS[] = {
    {".geojson", PolygonFormat::GEOJSON, "GeoJSON"},
    // libkml's driver writes a style's fill as well as its outline.
    {".kml", PolygonFormat::KML, "LIBKML"},
    {".gpkg", PolygonFormat::GPKG, "GPKG"},
    {".shp", PolygonFormat::SHAPEFILE, "ESRI Shapefile"},
    {".csv", PolygonFormat::CSV, "CSV"},
};

// The time a file says it was written, the same for every file, so that
// identical features give identical bytes (a GeoPackage's last_change, a
// shapefile's date of last update).
constexpr const char* FILE_TIME = "2000-01-01T00:00:00.000Z";
constexpr const char* FILE_DATE = "2000-01-01";

// Sets a GDAL option for this thread while a call of the writer runs.
class ThreadOption {
 public:
  ThreadOption(const char* key, const char* value) : key_(key) {
    const char* before = CPLGetThreadLocalConfigOption(key, nullptr);
    if (before != nullptr) before_ = before;
    had_ = before != nullptr;
    CPLSetThreadLocalConfigOption(key, value);
  }
  ~ThreadOption() { CPLSetThreadLocalConfigOption(key_, had_ ? before_.c_str() : nullptr); }
  ThreadOption(const ThreadOption&) = delete;
  ThreadOption& operator=(const ThreadOption&) = delete;

 private:
  const char* key_;
  std::string before_;
  bool had_ = false;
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

// A whole number is 64 bits, but KML's schema has no such type (GDAL's
// driver calls it a string): there it is 32 bits, enough for every whole
// attribute (a curve, a channel, a count of radials, a status).
OGRFieldType ogr_type(AttributeType type, PolygonFormat format) {
  switch (type) {
    case AttributeType::TEXT: return OFTString;
    case AttributeType::REAL: return OFTReal;
    case AttributeType::WHOLE: return format == PolygonFormat::KML ? OFTInteger : OFTInteger64;
    case AttributeType::TRUTH: return OFTInteger;
  }
  return OFTString;
}

// An OGR style of an outline of `colour` ("#rrggbb") 2 px wide, its inside
// the same colour a quarter opaque: a KML LineStyle and PolyStyle.
std::string contour_style(const std::string& colour) {
  return "PEN(c:" + colour + "ff,w:2px);BRUSH(fc:" + colour + "40)";
}


class OgrPolygonWriter final : public PolygonFileWriter {
 public:
  OgrPolygonWriter(PolygonFormat format, std::vector<AttributeField> fields)
      : format_(format), fields_(std::move(fields)) {
    // A folder of this writer's own in GDAL's memory files, so writers on
    // several threads never meet.
    char name[96];
    std::snprintf(name, sizeof name, "/vsimem/zamborix_polygons_%p", static_cast<void*>(this));
    folder_ = name;
    main_ = folder_ + "/coverage" + info_of(format).extension;
  }
  ~OgrPolygonWriter() override {
    if (dataset_ != nullptr) GDALClose(dataset_);
    VSIRmdirRecursive(folder_.c_str());
  }
  OgrPolygonWriter(const OgrPolygonWriter&) = delete;
  OgrPolygonWriter& operator=(const OgrPolygonWriter&) = delete;

  Status create(const std::string& layer_name) {
    GDALAllRegister();
    const QuietGdal quiet;
    const ThreadOption time("OGR_CURRENT_DATE", FILE_TIME);
    const FormatInfo& info = info_of(format_);
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(info.driver);
    if (driver == nullptr) return Error::failed(std::string("GDAL has no ") + info.driver + " driver");
    VSIMkdir(folder_.c_str(), 0755);
    CPLStringList options;
    CPLErrorReset();
    dataset_ = driver->Create(main_.c_str(), 0, 0, 0, GDT_Unknown, options.List());
    if (dataset_ == nullptr) {
      return Error::failed("cannot be made (" + last_gdal_error("GDAL could not create it") + ")");
    }
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const bool points_only = format_ == PolygonFormat::CSV;
    CPLStringList layer_options;
    if (format_ == PolygonFormat::SHAPEFILE) {
      layer_options.SetNameValue("ENCODING", "UTF-8");
      layer_options.SetNameValue("DBF_DATE_LAST_UPDATE", FILE_DATE);
    }
    if (format_ == PolygonFormat::GEOJSON) {
      // Longitude, latitude in WGS84 with counter-clockwise outer rings.
      layer_options.SetNameValue("RFC7946", "YES");
    }
    if (format_ == PolygonFormat::CSV) layer_options.SetNameValue("STRING_QUOTING", "IF_NEEDED");
    // A KML layer holds the site's pins beside the polygons.
    const OGRwkbGeometryType geometry =
        points_only ? wkbNone : format_ == PolygonFormat::KML ? wkbUnknown : wkbPolygon;
    layer_ = dataset_->CreateLayer(layer_name.c_str(), points_only ? nullptr : &wgs84, geometry,
                                   layer_options.List());
    if (layer_ == nullptr) {
      return Error::failed("cannot be made (" +
                           last_gdal_error("GDAL could not create its layer") + ")");
    }
    auto add_field = [&](const std::string& name, OGRFieldType type,
                         OGRFieldSubType subtype = OFSTNone) {
      OGRFieldDefn definition(name.c_str(), type);
      definition.SetSubType(subtype);
      return layer_->CreateField(&definition) == OGRERR_NONE;
    };
    bool fields_made = true;
    if (points_only) {
      for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name == "id") id_field_ = static_cast<int>(i);
      }
      if (id_field_ >= 0) fields_made = add_field("id", OFTString);
      fields_made = fields_made && add_field("radial", OFTInteger) &&
                    add_field("azimuth_deg", OFTReal) && add_field("distance_km", OFTReal) &&
                    add_field("lat", OFTReal) && add_field("lon", OFTReal);
    } else {
      // Google Earth names each placemark and describes it from these two
      // fields, which only KML has.
      if (format_ == PolygonFormat::KML) {
        fields_made = add_field("Name", OFTString) && add_field("Description", OFTString);
      }
      for (const AttributeField& f : fields_) {
        fields_made = fields_made &&
                      add_field(f.name, ogr_type(f.type, format_),
                                f.type == AttributeType::TRUTH ? OFSTBoolean : OFSTNone);
      }
    }
    if (!fields_made) {
      return Error::failed("cannot be made (" + last_gdal_error("GDAL could not add its fields") +
                           ")");
    }
    if (!points_only) {
      OGRFeatureDefn* definition = layer_->GetLayerDefn();
      for (const AttributeField& f : fields_) {
        layer_fields_.push_back(definition->GetFieldIndex(f.name.c_str()));
      }
    }
    // A GeoPackage commits once, not after every feature.
    if (format_ == PolygonFormat::GPKG) dataset_->StartTransaction();
    return {};
  }

  Status add(const PolygonFeature& feature) override {
    const QuietGdal quiet;
    const ThreadOption time("OGR_CURRENT_DATE", FILE_TIME);
    OGRFeatureDefn* definition = layer_->GetLayerDefn();
    CPLErrorReset();
    if (format_ == PolygonFormat::CSV) {
      for (size_t k = 0; k < feature.vertices.size(); ++k) {
        const PolygonVertex& v = feature.vertices[k];
        OGRFeature row(definition);
        int field = 0;
        if (id_field_ >= 0) {
          const AttributeValue& id = feature.values[static_cast<size_t>(id_field_)];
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
        if (layer_->CreateFeature(&row) != OGRERR_NONE) {
          return Error::failed(last_gdal_error("GDAL could not write a row"));
        }
      }
      return {};
    }
    OGRFeature out(definition);
    for (size_t i = 0; i < feature.values.size() && i < layer_fields_.size(); ++i) {
      const int field = layer_fields_[i];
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
    const bool kml = format_ == PolygonFormat::KML;
    if (kml) {
      out.SetField("Name", feature.name.c_str());
      out.SetField("Description", feature.description.c_str());
      out.SetStyleString(contour_style(feature.line_colour).c_str());
    }
    if (layer_->CreateFeature(&out) != OGRERR_NONE) {
      return Error::failed(last_gdal_error("GDAL could not write a feature"));
    }
    if (kml && feature.pin) {
      // The site's pin: a placemark of its own, named after the station.
      OGRFeature pin(definition);
      const std::string name = feature.name.substr(0, feature.name.rfind(": "));
      pin.SetField("Name", (name + " (site)").c_str());
      pin.SetField("Description", feature.pin_description.c_str());
      pin.SetStyleString("SYMBOL(c:#c0392bff,s:1.2)");
      OGRPoint point(feature.pin->lon_deg, feature.pin->lat_deg);
      pin.SetGeometry(&point);
      if (layer_->CreateFeature(&pin) != OGRERR_NONE) {
        return Error::failed(last_gdal_error("GDAL could not write the site's pin"));
      }
    }
    return {};
  }

  Result<std::vector<Part>> finish() override {
    const QuietGdal quiet;
    const ThreadOption time("OGR_CURRENT_DATE", FILE_TIME);
    CPLErrorReset();
    if (format_ == PolygonFormat::GPKG && dataset_->CommitTransaction() != OGRERR_NONE) {
      return Error::failed(last_gdal_error("GDAL could not commit it"));
    }
    GDALClose(dataset_);
    dataset_ = nullptr;
    if (CPLGetLastErrorType() >= CE_Failure) {
      return Error::failed(last_gdal_error("GDAL could not close it"));
    }
    std::vector<Part> parts;
    const auto take = [&](const std::string& name, const std::string& extension) {
      vsi_l_offset length = 0;
      GByte* bytes = VSIGetMemFileBuffer(name.c_str(), &length, FALSE);
      if (bytes == nullptr) return false;
      parts.push_back({extension, std::string(reinterpret_cast<const char*>(bytes), length)});
      VSIUnlink(name.c_str());
      return true;
    };
    if (!take(main_, "")) return Error::failed("GDAL wrote no file");
    if (format_ == PolygonFormat::SHAPEFILE) {
      for (const char* part : SHAPEFILE_PARTS) {
        if (std::string(part) == ".shp") continue;
        take(main_.substr(0, main_.size() - 4) + part, part);
      }
    }
    return parts;
  }

 private:
  PolygonFormat format_;
  std::vector<AttributeField> fields_;
  std::string folder_;
  std::string main_;
  GDALDataset* dataset_ = nullptr;
  OGRLayer* layer_ = nullptr;
  int id_field_ = -1;              // the field named "id", for the CSV rows
  std::vector<int> layer_fields_;  // each field's index in the layer (a driver may add its own)
};

}  // namespace

Result<std::unique_ptr<PolygonFileWriter>> create_ogr_polygon_writer(
    PolygonFormat format, const std::string& layer_name,
    const std::vector<AttributeField>& fields) {
  auto writer = std::make_unique<OgrPolygonWriter>(format, fields);
  if (Status made = writer->create(layer_name); !made) return made.error();
  return std::unique_ptr<PolygonFileWriter>(std::move(writer));
}

}  // namespace zamborix
