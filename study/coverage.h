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

struct CoverageStation {
  std::string id;  // "" when the station is not from a list
  GeoPoint site;
  AntennaHeight height;
  float erp_kw = 0.0f;
  float field_dbu = CONTOUR_FIELD;
  std::string class_name;  // the class whose service contour field_dbu is, or ""
  Curve curve = Curve::F50_50;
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

struct StationCoverage {
  CoverageStation station;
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
  // The radials in the order of the polygon's ring: clockwise from north
  // (azimuths taken modulo 360), whatever order they were asked in.
  std::vector<size_t> ring_order() const;
};

// The radial of a station from its terrain (radial_terrain or
// site_radials): its HAAT, ERP, contour and vertex. Nothing when the radial
// has no terrain at all.
std::optional<CoverageRadial> coverage_radial(const CoverageStation& station,
                                              const RadialTerrain& ground);

// Every radial of the station, its terrain read in one go (along the rows
// of the files). An Error when the terrain cannot be read, the site has no
// ground under it, the antenna lies below the ground or more than 1000 m
// above it (a USAGE Error), a radial has no point left to average (no
// terrain, water left out, excluded ground), or a radial's answer is a
// fatal report; an Error
// for missing terrain names the terrain's warnings too. A radial whose
// contour runs beyond the curves is kept, without a vertex (see
// StationCoverage::whole). `warnings` are the terrain's (pixels taken as no
// data for being implausible).
Result<StationCoverage> compute_coverage(Terrain& terrain, const CoverageStation& station);

// The attributes of a station's polygon in a GIS file (names of at most
// 10 letters, so a shapefile keeps them), and the polygon of a whole
// coverage with them. A float is stored as the double nearest its printed
// digits, so a GIS shows 0.1, not 0.100000001490116.
const std::vector<AttributeField>& coverage_polygon_fields();
PolygonFeature coverage_polygon(const StationCoverage& coverage);

}  // namespace zamborix
