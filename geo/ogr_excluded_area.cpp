#include "geo/ogr_excluded_area.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geo/quiet_gdal.h"

namespace zamborix {

namespace {

// One edge of a ring, longitude and latitude in degrees, and the polygon
// whose inside it bounds.
struct Edge {
  double lon0, lat0, lon1, lat1;
  uint32_t polygon;
};

// The polygons' edges sorted into latitude bands: a point is inside a
// polygon when a ray from it due east crosses that polygon's edges an odd
// number of times, and only the edges of the point's band can cross it.
// Built once, then only read.
class BandedArea final : public ExcludedArea {
 public:
  BandedArea(std::string path, std::vector<Edge> edges) : path_(std::move(path)) {
    edges_ = std::move(edges);
    south_ = 90.0;
    north_ = -90.0;
    west_ = 360.0;
    east_ = -360.0;
    for (const Edge& e : edges_) {
      south_ = std::min({south_, e.lat0, e.lat1});
      north_ = std::max({north_, e.lat0, e.lat1});
      west_ = std::min({west_, e.lon0, e.lon1});
      east_ = std::max({east_, e.lon0, e.lon1});
    }
    // About four edges a band, so a query looks at a handful.
    const size_t bands = std::clamp<size_t>(edges_.size() / 4, 1, 1 << 16);
    band_deg_ = north_ > south_ ? (north_ - south_) / static_cast<double>(bands) : 1.0;
    starts_.assign(bands + 1, 0);
    // Two passes: count each band's edges, then place them, in edge order
    // (so each band's edges stay grouped by polygon).
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<uint32_t> next;
      if (pass == 1) {
        for (size_t b = 0; b < bands; ++b) starts_[b + 1] += starts_[b];
        in_band_.resize(starts_[bands]);
        next.assign(starts_.begin(), starts_.end() - 1);
      }
      for (uint32_t i = 0; i < edges_.size(); ++i) {
        const Edge& e = edges_[i];
        const size_t first = band_of(std::min(e.lat0, e.lat1));
        const size_t last = band_of(std::max(e.lat0, e.lat1));
        for (size_t b = first; b <= last; ++b) {
          if (pass == 0) {
            ++starts_[b + 1];
          } else {
            in_band_[next[b]++] = i;
          }
        }
      }
    }
  }

  bool contains(const GeoPoint& p) const override {
    const double lat = p.lat_deg;
    const double lon = p.lon_deg;
    if (!(lat >= south_ && lat <= north_ && lon >= west_ && lon <= east_)) return false;
    const size_t b = band_of(lat);
    bool odd = false;
    uint32_t polygon = UINT32_MAX;
    for (uint32_t k = starts_[b]; k < starts_[b + 1]; ++k) {
      const Edge& e = edges_[in_band_[k]];
      if (e.polygon != polygon) {
        if (odd) return true;  // inside the polygon whose edges just ended
        polygon = e.polygon;
      }
      if ((e.lat0 > lat) == (e.lat1 > lat)) continue;
      const double crossing = e.lon0 + (lat - e.lat0) * (e.lon1 - e.lon0) / (e.lat1 - e.lat0);
      if (lon < crossing) odd = !odd;
    }
    return odd;
  }

  const std::string& path() const override { return path_; }

 private:
  size_t band_of(double lat) const {
    const double f = std::floor((lat - south_) / band_deg_);
    const size_t last = starts_.size() - 2;
    return f <= 0.0 ? 0 : std::min(static_cast<size_t>(f), last);
  }

  std::string path_;
  std::vector<Edge> edges_;
  double south_, north_, west_, east_;
  double band_deg_;
  std::vector<uint32_t> starts_;   // band b's edges are in_band_[starts_[b] .. starts_[b+1])
  std::vector<uint32_t> in_band_;  // edge indices, each band's in edge order
};

void add_polygon(const OGRPolygon& polygon, uint32_t id, std::vector<Edge>& edges) {
  const auto add_ring = [&](const OGRLinearRing* ring) {
    if (ring == nullptr) return;
    const int n = ring->getNumPoints();
    for (int k = 0; k + 1 < n; ++k) {
      edges.push_back({ring->getX(k), ring->getY(k), ring->getX(k + 1), ring->getY(k + 1), id});
    }
    // A ring that is not closed is closed here.
    if (n > 2 && (ring->getX(0) != ring->getX(n - 1) || ring->getY(0) != ring->getY(n - 1))) {
      edges.push_back({ring->getX(n - 1), ring->getY(n - 1), ring->getX(0), ring->getY(0), id});
    }
  };
  add_ring(polygon.getExteriorRing());
  for (int r = 0; r < polygon.getNumInteriorRings(); ++r) add_ring(polygon.getInteriorRing(r));
}

bool finite_edges(const std::vector<Edge>& edges) {
  return std::all_of(edges.begin(), edges.end(), [](const Edge& e) {
    return std::isfinite(e.lon0) && std::isfinite(e.lat0) && std::isfinite(e.lon1) &&
           std::isfinite(e.lat1) && std::abs(e.lat0) <= 90.0 && std::abs(e.lat1) <= 90.0;
  });
}

}  // namespace

Result<std::shared_ptr<const ExcludedArea>> read_ogr_excluded_area(const std::string& path) {
  const std::string where = "--exclude \"" + path + "\"";
  // Only a regular file is opened, so a FIFO or a device never blocks.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Error::usage(where + ": not found");
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    return Error::usage(where + ": not a regular file; allowed: a polygon file OGR reads");
  }
  GDALAllRegister();
  const QuietGdal quiet;
  GDALDatasetUniquePtr dataset(
      GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (!dataset) {
    return Error::usage(where + ": not a polygon file OGR can read (" +
                        last_gdal_error("no driver took it") +
                        "); allowed: GeoJSON, KML, GeoPackage, shapefile, ...");
  }
  OGRSpatialReference wgs84;
  wgs84.SetWellKnownGeogCS("WGS84");
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  std::vector<Edge> edges;
  uint32_t polygons = 0;
  for (OGRLayer* layer : dataset->GetLayers()) {
    std::unique_ptr<OGRCoordinateTransformation> to_wgs84;
    if (const OGRSpatialReference* own = layer->GetSpatialRef(); own != nullptr) {
      to_wgs84.reset(OGRCreateCoordinateTransformation(own, &wgs84));
      if (!to_wgs84) {
        return Error::failed(where + ": its coordinate system cannot be taken to WGS84 (" +
                             last_gdal_error("PROJ has no way") + ")");
      }
    }
    for (const OGRFeatureUniquePtr& feature : *layer) {
      const OGRGeometry* geometry = feature->GetGeometryRef();
      if (geometry == nullptr) continue;
      const OGRwkbGeometryType flat = wkbFlatten(geometry->getGeometryType());
      if (flat != wkbPolygon && flat != wkbMultiPolygon && flat != wkbCurvePolygon &&
          flat != wkbMultiSurface) {
        continue;
      }
      std::unique_ptr<OGRGeometry> copy(geometry->getLinearGeometry());
      if (!copy) continue;
      if (to_wgs84 && copy->transform(to_wgs84.get()) != OGRERR_NONE) {
        return Error::failed(where + ": a polygon cannot be taken to WGS84 (" +
                             last_gdal_error("PROJ failed") + ")");
      }
      std::unique_ptr<OGRGeometry> multi(OGRGeometryFactory::forceToMultiPolygon(copy.release()));
      const OGRMultiPolygon* parts = multi ? multi->toMultiPolygon() : nullptr;
      if (parts == nullptr) continue;
      for (const OGRPolygon* polygon : *parts) add_polygon(*polygon, polygons++, edges);
    }
  }
  if (edges.empty()) {
    return Error::usage(where + ": holds no polygon; allowed: a file of polygons (the area "
                                "whose ground is left out)");
  }
  if (!finite_edges(edges)) {
    return Error::failed(where + ": a vertex lies outside the earth in WGS84");
  }
  return std::shared_ptr<const ExcludedArea>(std::make_shared<BandedArea>(path, std::move(edges)));
}

}  // namespace zamborix
