/*
 * Intersects two contours given as WGS84 rings, and reports either their shared area with its
 * outlines or, when they share none, their nearest points and the distance between them. Both
 * rings are projected into one equal-area plane centred between them, mended there if invalid, and
 * intersected by GEOS; results are then projected back. The shared area is measured in the plane,
 * but the clearance is a geodesic on the ellipsoid. Any step that fails ends the call with an
 * Error, so no half-filled overlay is returned.
 */
#include "geo/ogr_polygon_overlay.h"

#include <geos_c.h>
#include <ogr_api.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "geo/proj_geodesic.h"
#include "geo/quiet_gdal.h"

namespace zamborix {

namespace {

// Releases a transformation through GDAL's own DestroyCT, so that it is freed by the library that
// made it.
struct TransformDeleter {
  void operator()(OGRCoordinateTransformation* t) const {
    OGRCoordinateTransformation::DestroyCT(t);
  }
};
using Transform = std::unique_ptr<OGRCoordinateTransformation, TransformDeleter>;

// The GEOS objects of one call, freed with it.
class GeosCall {
 public:
  GeosCall() : context_(OGRGeometry::createGEOSContext()) {}
  ~GeosCall() {
    // Geometries and the sequence are destroyed through the context, so the context must go last.
    for (GEOSGeometry* g : geometries_) GEOSGeom_destroy_r(context_, g);
    if (sequence_ != nullptr) GEOSCoordSeq_destroy_r(context_, sequence_);
    OGRGeometry::freeGEOSContext(context_);
  }
  GeosCall(const GeosCall&) = delete;
  GeosCall& operator=(const GeosCall&) = delete;

  GEOSGeometry* geometry(const OGRGeometry& g) {
    GEOSGeometry* made = g.exportToGEOS(context_);
    // The GEOS copy belongs to this object, and the caller must not destroy it. A failed export
    // gives null, which is passed on but not kept.
    if (made != nullptr) geometries_.push_back(made);
    return made;
  }
  // The nearest points of a and b, or false.
  bool nearest(GEOSGeometry* a, GEOSGeometry* b, double xy[4]) {
    // sequence_ holds one result, so this is for one call per object.
    sequence_ = GEOSNearestPoints_r(context_, a, b);
    // Entry 0 is the point on a and entry 1 the point on b, so xy comes out as {ax, ay, bx, by}.
    return sequence_ != nullptr && GEOSCoordSeq_getXY_r(context_, sequence_, 0, &xy[0], &xy[1]) &&
           GEOSCoordSeq_getXY_r(context_, sequence_, 1, &xy[2], &xy[3]);
  }

 private:
  GEOSContextHandle_t context_;
  std::vector<GEOSGeometry*> geometries_;
  GEOSCoordSequence* sequence_ = nullptr;
};

// The ring's points in the frame, closed.
bool projected_ring(const std::vector<GeoPoint>& points, OGRCoordinateTransformation& forward,
                    OGRLinearRing& ring) {
  std::vector<double> x(points.size());
  std::vector<double> y(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    // x is longitude and y latitude, as the traditional GIS axis order set on both reference
    // systems demands.
    x[i] = points[i].lon_deg;
    y[i] = points[i].lat_deg;
  }
  if (!forward.Transform(x.size(), x.data(), y.data())) return false;
  // One place more than the points, for the closing one; FALSE skips zeroing because every place
  // is set below.
  ring.setNumPoints(static_cast<int>(points.size()) + 1, FALSE);
  for (size_t i = 0; i < points.size(); ++i) ring.setPoint(static_cast<int>(i), x[i], y[i]);
  // Repeats the projected first point, so the ends match to the bit. x[0] needs a non-empty ring,
  // which the check for 3 points in ogr_overlay_polygons() ensures.
  ring.setPoint(static_cast<int>(points.size()), x[0], y[0]);
  return true;
}

// A frame point back on WGS84.
bool unprojected(OGRCoordinateTransformation& back, double x, double y, GeoPoint& point) {
  if (!back.Transform(1, &x, &y)) return false;
  point = {y, x};
  return true;
}

// The outer ring of a polygon of the frame, clockwise on WGS84, not closed.
bool ring_back(const OGRPolygon& polygon, OGRCoordinateTransformation& back,
               std::vector<GeoPoint>& out) {
  const OGRLinearRing* ring = polygon.getExteriorRing();
  // A closed triangle already has 4 points. Anything less leaves `out` as it was and still counts
  // as success, so the caller drops an empty ring without failing.
  if (ring == nullptr || ring->getNumPoints() < 4) return true;  // nothing to keep
  const int n = ring->getNumPoints() - 1;  // the closing point repeats the first
  std::vector<double> x(static_cast<size_t>(n));
  std::vector<double> y(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    x[static_cast<size_t>(i)] = ring->getX(i);
    y[static_cast<size_t>(i)] = ring->getY(i);
  }
  // x east, y north: the frame's turn is the earth's.
  if (!ring->isClockwise()) {
    // Both arrays are reversed together, so each x keeps its y.
    std::reverse(x.begin(), x.end());
    std::reverse(y.begin(), y.end());
  }
  if (!back.Transform(x.size(), x.data(), y.data())) return false;
  out.clear();
  for (size_t i = 0; i < x.size(); ++i) out.push_back({y[i], x[i]});
  return true;
}

}  // namespace

Result<PolygonOverlay> ogr_overlay_polygons(const std::vector<GeoPoint>& first,
                                            const std::vector<GeoPoint>& second) {
  if (first.size() < 3 || second.size() < 3) {
    return Error::failed("a contour of fewer than 3 points is no polygon");
  }
  const QuietGdal quiet;
  // The frame's centre: half way between the two rings' mean points.
  double lat = 0.0;
  double lon = 0.0;
  for (const std::vector<GeoPoint>* ring : {&first, &second}) {
    double la = 0.0;
    double lo = 0.0;
    for (const GeoPoint& p : *ring) {
      la += p.lat_deg;
      lo += p.lon_deg;
    }
    // Each ring's mean weighs one half, however many points it has: mean latitudes of 46 and 48
    // add 23 and 24, giving 47.
    lat += la / static_cast<double>(ring->size()) / 2.0;
    lon += lo / static_cast<double>(ring->size()) / 2.0;
  }
  OGRSpatialReference wgs84;
  wgs84.SetWellKnownGeogCS("WGS84");
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  OGRSpatialReference frame;
  char definition[160];
  // The Lambert azimuthal equal-area projection keeps areas, so a plane area in square metres is
  // the area on the ground.
  std::snprintf(definition, sizeof definition,
                "+proj=laea +lat_0=%.12f +lon_0=%.12f +x_0=0 +y_0=0 +datum=WGS84 +units=m +no_defs",
                lat, lon);
  if (frame.importFromProj4(definition) != OGRERR_NONE) {
    return Error::failed("PROJ cannot make the equal-area frame (" +
                         last_gdal_error(definition) + ")");
  }
  frame.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  const Transform forward(OGRCreateCoordinateTransformation(&wgs84, &frame));
  const Transform back(OGRCreateCoordinateTransformation(&frame, &wgs84));
  if (!forward || !back) {
    return Error::failed("PROJ cannot project the contours (" +
                         last_gdal_error("no transformation") + ")");
  }
  OGRPolygon a;
  OGRPolygon b;
  {
    OGRLinearRing ring_a;
    OGRLinearRing ring_b;
    if (!projected_ring(first, *forward, ring_a) || !projected_ring(second, *forward, ring_b)) {
      return Error::failed("PROJ cannot project the contours");
    }
    // addRing() copies the ring, so the local rings may end with this block.
    a.addRing(&ring_a);
    b.addRing(&ring_b);
  }
  // A radial contour is a star about its site, simple unless radials run
  // back across each other; GEOS mends any that is not.
  std::unique_ptr<OGRGeometry> valid_a;
  std::unique_ptr<OGRGeometry> valid_b;
  // ga and gb point at the polygons used from here on: the originals, or the mended copies that
  // valid_a and valid_b own. A failed MakeValid() leaves a null, caught below.
  const OGRGeometry* ga = &a;
  const OGRGeometry* gb = &b;
  if (!a.IsValid()) {
    valid_a.reset(a.MakeValid());
    ga = valid_a.get();
  }
  if (!b.IsValid()) {
    valid_b.reset(b.MakeValid());
    gb = valid_b.get();
  }
  if (ga == nullptr || gb == nullptr) return Error::failed("GEOS cannot make a contour valid");
  PolygonOverlay overlay;
  const std::unique_ptr<OGRGeometry> both(ga->Intersection(gb));
  if (!both) {
    return Error::failed("GEOS cannot intersect the contours (" +
                         last_gdal_error("no intersection") + ")");
  }
  // Square metres to square kilometres: 2,500,000 becomes 2.5. Contours that only touch meet in
  // points or lines, which have no area, so they give 0 and take the nearest-point path.
  overlay.overlap_km2 = OGR_G_Area(OGRGeometry::ToHandle(both.get())) / 1e6;
  if (overlay.overlap_km2 > 0.0) {
    const auto keep = [&](const OGRGeometry* part) {
      if (wkbFlatten(part->getGeometryType()) != wkbPolygon) return true;  // a touching line or point
      std::vector<GeoPoint> ring;
      if (!ring_back(*part->toPolygon(), *back, ring)) return false;
      if (ring.size() >= 3) overlay.overlap_parts.push_back(std::move(ring));
      return true;
    };
    // Once one part fails to project back, the && skips the remaining parts and the whole call
    // fails.
    bool kept = true;
    // A multipolygon is a geometry collection too, so this branch takes an overlap in several
    // pieces as well as one mixed with lines or points; a single polygon goes to the else.
    if (const auto* collection = dynamic_cast<const OGRGeometryCollection*>(both.get())) {
      for (const OGRGeometry* part : *collection) kept = kept && keep(part);
    } else {
      kept = keep(both.get());
    }
    if (!kept) return Error::failed("PROJ cannot bring the overlap back to WGS84");
    return overlay;
  }
  // Reached only without a shared area, so overlap_parts stays empty here; with one, the nearest
  // points and clearance are left unset.
  GeosCall geos;
  GEOSGeometry* geos_a = geos.geometry(*ga);
  GEOSGeometry* geos_b = geos.geometry(*gb);
  double xy[4];
  if (geos_a == nullptr || geos_b == nullptr || !geos.nearest(geos_a, geos_b, xy)) {
    return Error::failed("GEOS cannot find the contours' nearest points");
  }
  if (!unprojected(*back, xy[0], xy[1], overlay.nearest_first) ||
      !unprojected(*back, xy[2], xy[3], overlay.nearest_second)) {
    return Error::failed("PROJ cannot bring the nearest points back to WGS84");
  }
  // Measured on the ellipsoid because an equal-area plane does not keep distances. The two points
  // themselves were chosen as nearest in the plane.
  overlay.clearance_m =
      proj_geodesic_inverse(overlay.nearest_first, overlay.nearest_second).distance_m;
  return overlay;
}

}  // namespace zamborix
