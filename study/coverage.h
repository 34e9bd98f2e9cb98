// Coverage: a station's contour on terrain, one distance per radial.
//
// Radial i of N has azimuth 360*i/N from true north, or the radials lie
// along chosen azimuths, in the order given. Its HAAT is the radial's HAAT
// by the site method (study/site_haat.h: 3 to 16 km or the window given,
// the same points, sampling, water rule and excluded area); the HAAT the curves use is that HAAT clamped to
// their range, 30 to 1600 m, rounded once to float. Its ERP is the
// station's ERP times the square of the pattern's relative field at
// (azimuth - rotation). Its distance is the `contour` answer for that ERP,
// HAAT and field (answer_contour, so the digits are those of
// `zamborix contour`), and its vertex the geodesic direct point at that
// azimuth and distance.
//
// Nothing here keeps state: a Terrain is the caller's and serves one
// thread; stations may be computed on any number of threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geo/polygon_files.h"
#include "geo/status.h"
#include "study/answers.h"
#include "study/pattern.h"
#include "study/site_haat.h"

namespace zamborix {

inline constexpr int COVERAGE_RADIALS_DEFAULT = 360;

// One contour of a station: its field and its curve (60 dBu F(50,50) a
// service contour, 40 dBu F(50,10) an interfering one).
struct ContourLevel {
  float field_dbu = CONTOUR_FIELD;
  Curve curve = Curve::F50_50;
};

struct CoverageStation {
  std::string id;  // "" when the station is not from a list
  GeoPoint site;
  AntennaHeight height;
  float erp_kw = 0.0f;
  // The contours drawn, each from the same radials' HAATs (at least one).
  std::vector<ContourLevel> levels = {ContourLevel{}};
  std::string class_name;  // the station's class, or ""
  int16_t channel = 265;
  std::shared_ptr<const AntennaPattern> pattern;  // null: omnidirectional
  double rotation_deg = 0.0;
  int radials = COVERAGE_RADIALS_DEFAULT;  // evenly spaced from true north,
  std::vector<double> azimuths;            // unless these are given (degrees)
  RadialSampling sampling;
};

// The azimuths of the station's radials, in their order.
std::vector<double> station_azimuths(const CoverageStation& station);

// The service contour's field of a class: 54 dBu for B, 57 for B1, 60 for
// every other class.
float class_service_field(const StationClass& station_class);

// Whether `level` is the service contour of the station's class (its
// field on F(50,50)).
bool is_class_service(const CoverageStation& station, const ContourLevel& level);

// The note of an ERP above the maximum of the station's class ("THE ERP
// EXCEEDS THE MAXIMUM OF CLASS A (6 KW)."), as haat says it; "" when the
// station has no class or keeps within it.
std::string class_erp_note(const CoverageStation& station);

struct CoverageRadial {
  double azimuth_deg = 0.0;
  RadialTerrain terrain;     // its points: how many counted, and why the others did not
  double haat_m = 0.0;       // from the terrain
  float haat_used_m = 0.0f;  // clamped to 30-1600 m
  float relative_field = 1.0f;
  ContourAnswer contour;     // its request holds the radial's ERP, HAAT used and field
  GeoPoint vertex;           // none when the contour runs beyond the curves
  int32_t status = 0;
  std::string message;
  bool has_vertex() const { return !contour.beyond_curves(); }
};

// One contour of a station: the station, the level drawn, and each
// radial's answer for it.
struct StationCoverage {
  CoverageStation station;
  ContourLevel level;
  size_t level_index = 0;  // in station.levels
  double ground_m = 0.0;  // the elevation at the site
  double rcamsl_m = 0.0;
  double rcagl_m = 0.0;
  std::vector<CoverageRadial> radials;
  std::vector<std::string> warnings;  // the terrain's, one line each
  // Notes on the points the radials left out or counted otherwise
  // (radial_notes), one sentence each.
  std::vector<std::string> notes;
  bool estimate() const;  // any radial's answer is an estimate
  // Every radial has a vertex, so the contour is a polygon.
  bool whole() const;
  // Why the contour is no polygon: the radials whose contour runs beyond
  // the curves. "" when it is whole.
  std::string why_not_whole() const;
  // 0 when every radial answered plainly; otherwise the first radial's
  // status that is not 0 (7: a HAAT raised to 30 m, ...).
  int32_t status() const;
  // The mean of the radials' HAATs from the terrain, m.
  double mean_haat_m() const;
  // The radials in the order of the polygon's ring: clockwise from north
  // (azimuths taken modulo 360), whatever order they were asked in.
  std::vector<size_t> ring_order() const;
};

// The radial of a station from its terrain (radial_terrain or
// site_radials), for one of its levels: its HAAT, ERP, contour and vertex.
// Nothing when the radial has no point to average.
std::optional<CoverageRadial> coverage_radial(const CoverageStation& station,
                                              const ContourLevel& level,
                                              const RadialTerrain& ground);

// A station's contours, one per level in the order of station.levels.
using StationContours = std::vector<StationCoverage>;

// Every radial of the station at every level, its terrain read once, in
// one go (along the rows of the files): each level's distances are those
// of a run of that level alone, to the digit. An Error when the terrain cannot be read, the site has no
// ground under it, the antenna lies below the ground or more than 1000 m
// above it (a USAGE Error), a radial has no point left to average (no
// terrain, water left out, excluded ground), or a radial's answer is a
// fatal report; an Error
// for missing terrain names the terrain's warnings too. A radial whose
// contour runs beyond the curves is kept, without a vertex (see
// StationCoverage::whole). `warnings` are the terrain's (pixels taken as no
// data for being implausible).
Result<StationContours> compute_coverage(Terrain& terrain, const CoverageStation& station);

// The attributes of a contour's polygon in a GIS file (names of at most
// 10 letters, so a shapefile keeps them), and the polygon of a whole
// contour with them: its field, curve and status among them. A value is
// stored as the double nearest its printed digits, so a GIS shows 0.1,
// not 0.100000001490116: a float's shortest digits, a terrain height's
// 0.1 m.
// The polygon's name ("KAAA: 60 dBu F(50,50)", or the site for a station
// without an id), its description (class, ERP, RCAMSL, HAAT, field, curve,
// channel) and its look are those a map shows (a KML placemark); the first
// contour of a station carries the site's pin.
const std::vector<AttributeField>& coverage_polygon_fields();
PolygonFeature coverage_polygon(const StationCoverage& coverage);
std::string contour_name(const StationCoverage& coverage);

// The outline colour of a station's contour `level` ("#0b3d91"), the same
// in every map: a KML's styles and the SVG map's legend.
const char* contour_colour(size_t level);

}  // namespace zamborix
