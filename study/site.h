// The HAAT of a site from the engineer's terrain files, as one study: a
// request in, the site's HAAT with what the answer must say about its data
// out, or the Error that stands in for it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geo/status.h"
#include "geo/terrain_files.h"
#include "study/site_haat.h"

namespace zamborix {

struct SiteRequest {
  GeoPoint site;
  AntennaHeight height;
  int radials = 8;               // evenly spaced from true north,
  std::vector<double> azimuths;  // unless these are given (degrees, in this order)
  RadialSampling sampling;
  std::vector<std::string> terrain_paths;  // files or folders, in the order tried
};

struct SiteStudy {
  SiteHaat haat;  // haat.haat_m is set
  // The files that gave an elevation (the answer's data source).
  std::vector<std::string> terrain_used;
  // Notes on the data, one sentence each joined by "; ": the radials that
  // miss data, no ground at the site, files whose values were left out; ""
  // when every point had data.
  std::string message;
  // The HAAT the curves read for this site: the float nearest haat.haat_m.
  float curves_haat_m = 0.0f;
};

// The azimuths of the request's radials: its own, or `radials` evenly
// spaced.
std::vector<double> request_azimuths(const SiteRequest& request);

// The study on terrain already scanned (a batch or a list reuses it).
// Errors: the terrain could not be read; no ground under the site for an
// antenna given above the ground; an antenna given above sea level that
// lies below the ground at the site, or more than 1000 m above it (USAGE:
// the height cannot be right, as --rcagl outside 0 to 1000 m cannot); no
// radial with a point left to average.
Result<SiteStudy> study_site(const SiteRequest& request, const TerrainFiles& terrain);

// The same, scanning the request's terrain paths first (loading the
// terrain module if need be).
Result<SiteStudy> study_site(const SiteRequest& request);

// A site's HAAT as the curves can take it: an Error when it lies above
// their highest HAAT, 1600 m, where no answer of the curves is true.
Status check_curves_haat(const SiteStudy& study);

// The usage Error of an antenna given above sea level that lies below the
// ground at the site or more than 1000 m above it, or nothing: the bounds
// of --rcagl, whichever option gave the height. `option` names it as the
// user gave it ("--rcamsl", "rcamsl_m").
std::optional<Error> rcamsl_against_ground(const char* option, double rcamsl_m, double ground_m,
                                           const GeoPoint& site);

// "49.8, 6.1": a site as the answers name it.
std::string site_text(const GeoPoint& site);

// A double as the shortest decimal that reads back as the same double.
std::string shortest_double(double x);

}  // namespace zamborix
