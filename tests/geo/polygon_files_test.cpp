// Coverage polygons made through OGR and read back through OGR: one
// feature, one closed ring of N+1 points at the vertices' distances, the
// GeoJSON ring counter-clockwise, and the same bytes for the same features
// in every format.
#include "geo/polygon_files.h"

#include <gdal_priv.h>
#include <geodesic.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <fstream>

#include "tests/geo/test_rasters.h"

namespace zamborix {
namespace {

const GeoPoint SITE{45.5, 7.25};
constexpr int N = 24;

double distance_from_site_m(double lat, double lon) {
  geod_geodesic g{};
  geod_init(&g, 6378137.0, 1.0 / 298.257223563);
  double s = 0.0, a1 = 0.0, a2 = 0.0;
  geod_inverse(&g, SITE.lat_deg, SITE.lon_deg, lat, lon, &s, &a1, &a2);
  return s;
}

// Radial k at 15 + k km: a star-shaped contour whose every vertex has its
// own distance.
PolygonFeature star() {
  PolygonFeature f;
  f.values = {std::string("KAAA"), 60.5, int64_t{50}, true};
  f.name = "KAAA";
  for (int k = 0; k < N; ++k) {
    const double azimuth = 360.0 * k / N;
    const double km = 15.0 + k;
    geod_geodesic g{};
    geod_init(&g, 6378137.0, 1.0 / 298.257223563);
    GeoPoint p;
    double back = 0.0;
    geod_direct(&g, SITE.lat_deg, SITE.lon_deg, azimuth, km * 1000.0, &p.lat_deg, &p.lon_deg, &back);
    f.vertices.push_back({p, azimuth, km});
  }
  return f;
}

const std::vector<AttributeField> FIELDS = {{"id", AttributeType::TEXT},
                                            {"field_dbu", AttributeType::REAL},
                                            {"curve", AttributeType::WHOLE},
                                            {"estimate", AttributeType::TRUTH}};

// The file's parts as the writer makes them.
std::vector<PolygonFileWriter::Part> made(const std::string& path,
                                          const std::vector<PolygonFeature>& features) {
  Result<std::unique_ptr<PolygonFileWriter>> w =
      create_polygon_file_writer(*polygon_format_of(path), "coverage", FIELDS);
  EXPECT_TRUE(w) << w.error().message;
  if (!w) return {};
  for (const PolygonFeature& f : features) {
    const Status added = (*w)->add(f);
    EXPECT_TRUE(added) << added.error().message;
  }
  Result<std::vector<PolygonFileWriter::Part>> parts = (*w)->finish();
  EXPECT_TRUE(parts) << parts.error().message;
  return parts ? *parts : std::vector<PolygonFileWriter::Part>{};
}

void write(const std::string& path, const std::vector<PolygonFeature>& features) {
  for (const PolygonFileWriter::Part& part : made(path, features)) {
    const std::string name =
        part.extension.empty() ? path : path.substr(0, path.rfind('.')) + part.extension;
    std::ofstream(name, std::ios::binary) << part.bytes;
  }
}

// Twice the signed area of the ring in longitude, latitude: positive when
// counter-clockwise.
double signed_area(const OGRLinearRing& ring) {
  double sum = 0.0;
  for (int i = 0; i + 1 < ring.getNumPoints(); ++i) {
    sum += ring.getX(i) * ring.getY(i + 1) - ring.getX(i + 1) * ring.getY(i);
  }
  return sum;
}

TEST(PolygonFiles, EachFormatReadsBackAsOneClosedRingAtTheRightDistances) {
  GDALAllRegister();
  test::TempFolder folder;
  for (const char* name : {"c.geojson", "c.kml", "c.gpkg", "c.shp"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.file(name);
    write(path, {star()});
    GDALDataset* d = static_cast<GDALDataset*>(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    ASSERT_NE(d, nullptr);
    OGRLayer* layer = d->GetLayer(0);
    ASSERT_EQ(layer->GetFeatureCount(), 1);
    OGRFeature* f = layer->GetNextFeature();
    ASSERT_NE(f, nullptr);
    // KML names each placemark by its name.
    EXPECT_STREQ(f->GetFieldAsString(std::string(name) == "c.kml" ? "Name" : "id"), "KAAA");
    EXPECT_DOUBLE_EQ(f->GetFieldAsDouble("field_dbu"), 60.5);
    const OGRGeometry* g = f->GetGeometryRef();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(wkbFlatten(g->getGeometryType()), wkbPolygon);
    const OGRPolygon* polygon = g->toPolygon();
    EXPECT_EQ(polygon->getNumInteriorRings(), 0);
    const OGRLinearRing* ring = polygon->getExteriorRing();
    ASSERT_EQ(ring->getNumPoints(), N + 1);
    EXPECT_EQ(ring->getX(0), ring->getX(N));
    EXPECT_EQ(ring->getY(0), ring->getY(N));
    // Every vertex of the star once, each at its own distance: the ring's
    // points are matched to the radials by their distance from the site.
    std::vector<bool> seen(N, false);
    for (int i = 0; i < N; ++i) {
      const double km = distance_from_site_m(ring->getY(i), ring->getX(i)) / 1000.0;
      const int k = static_cast<int>(std::lround(km - 15.0));
      ASSERT_GE(k, 0);
      ASSERT_LT(k, N);
      EXPECT_NEAR(km, 15.0 + k, 2e-5) << i;  // GeoJSON keeps 7 decimals of a degree
      EXPECT_FALSE(seen[static_cast<size_t>(k)]);
      seen[static_cast<size_t>(k)] = true;
    }
    if (std::string(name) == "c.geojson") {
      EXPECT_GT(signed_area(*ring), 0.0);
    }
    OGRFeature::DestroyFeature(f);
    GDALClose(d);
  }
}

// A KML read back as a GIS reads it: each placemark named and described,
// each contour's outline and quarter-opaque fill in its colour, the site's
// pin beside the first, and numbers typed as numbers.
TEST(PolygonFiles, KmlPlacemarksHaveNamesDescriptionsStylesAndTypedNumbers) {
  GDALAllRegister();
  test::TempFolder folder;
  const std::string path = folder.file("c.kml");
  PolygonFeature first = star();
  first.description = "Class A, ERP 3 kW";
  first.line_colour = "#0b3d91";
  first.pin = SITE;
  first.pin_description = "Site 45.5, 7.25";
  PolygonFeature second = star();
  second.name = "KAAA 40";
  second.line_colour = "#d55e00";
  write(path, {first, second});
  GDALDatasetUniquePtr d(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR));
  ASSERT_TRUE(d);
  OGRLayer* layer = d->GetLayer(0);
  ASSERT_EQ(layer->GetFeatureCount(), 3);  // two contours and a pin
  OGRFeatureDefn* definition = layer->GetLayerDefn();
  const struct {
    const char* field;
    OGRFieldType type;
  } types[] = {{"id", OFTString}, {"field_dbu", OFTReal}, {"curve", OFTInteger},
               {"estimate", OFTInteger}};
  for (const auto& t : types) {
    SCOPED_TRACE(t.field);
    const int i = definition->GetFieldIndex(t.field);
    ASSERT_GE(i, 0);
    EXPECT_EQ(definition->GetFieldDefn(i)->GetType(), t.type);
  }
  const struct {
    const char* name;
    const char* description;
    OGRwkbGeometryType geometry;
    const char* style;  // as OGR reads the KML style back
  } expected[] = {
      {"KAAA", "Class A, ERP 3 kW", wkbPolygon, "PEN(c:#0B3D91FF,w:2.000000px);BRUSH(fc:#0B3D9140)"},
      {"KAAA (site)", "Site 45.5, 7.25", wkbPoint, ""},
      {"KAAA 40", "", wkbPolygon, "PEN(c:#D55E00FF,w:2.000000px);BRUSH(fc:#D55E0040)"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    OGRFeatureUniquePtr f(layer->GetNextFeature());
    ASSERT_TRUE(f);
    EXPECT_STREQ(f->GetFieldAsString("Name"), e.name);
    EXPECT_STREQ(f->GetFieldAsString("Description"), e.description);
    ASSERT_NE(f->GetGeometryRef(), nullptr);
    EXPECT_EQ(wkbFlatten(f->GetGeometryRef()->getGeometryType()), e.geometry);
    if (*e.style != '\0') {
      ASSERT_NE(f->GetStyleString(), nullptr);
      EXPECT_STREQ(f->GetStyleString(), e.style);
    }
    if (e.geometry == wkbPolygon) {
      EXPECT_EQ(f->GetFieldAsInteger("curve"), 50);
      EXPECT_DOUBLE_EQ(f->GetFieldAsDouble("field_dbu"), 60.5);
    } else {
      EXPECT_DOUBLE_EQ(f->GetGeometryRef()->toPoint()->getY(), SITE.lat_deg);
      EXPECT_DOUBLE_EQ(f->GetGeometryRef()->toPoint()->getX(), SITE.lon_deg);
    }
  }
}

TEST(PolygonFiles, CsvHasOneVertexARow) {
  test::TempFolder folder;
  const std::string path = folder.file("c.csv");
  write(path, {star(), star()});
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "id,radial,azimuth_deg,distance_km,lat,lon");
  int rows = 0;
  while (std::getline(in, line)) {
    if (rows == 1) {
      EXPECT_EQ(line.substr(0, 13), "KAAA,1,15,16,");
    }
    ++rows;
  }
  EXPECT_EQ(rows, 2 * N);
}

// A file says nothing of when it was made: the same features give the
// same bytes, a GeoPackage's last_change and a shapefile's date included.
TEST(PolygonFiles, TheSameFeaturesGiveTheSameBytesInEveryFormat) {
  for (const char* name : {"c.geojson", "c.kml", "c.gpkg", "c.shp", "c.csv"}) {
    SCOPED_TRACE(name);
    const std::vector<PolygonFileWriter::Part> first = made(name, {star(), star()});
    ASSERT_FALSE(first.empty());
    const std::vector<PolygonFileWriter::Part> second = made(name, {star(), star()});
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(first[i].extension, second[i].extension);
      EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].extension;
    }
    if (std::string(name) == "c.shp") {
      EXPECT_EQ(first.size(), 5u);  // .shp .shx .dbf .prj .cpg
    }
  }
  EXPECT_FALSE(polygon_format_of("c.txt"));
  EXPECT_EQ(polygon_format_of("C.GeoJSON"), PolygonFormat::GEOJSON);
}

}  // namespace
}  // namespace zamborix
