// The HAAT of a site from terrain (47 CFR 73.313(d), 1.959): the antenna's
// height above the average terrain 3 to 16 km out along radials from true
// north. Double precision throughout.
//
// Radial i of N has azimuth 360*i/N degrees. Along it, `points` points
// evenly spaced from first_km to last_km, both ends included, each placed
// by the geodesic direct problem from the site. A radial's average terrain
// is the mean elevation of its points that have one (NodataRule::ZERO
// counts a point without data as sea level instead); its HAAT is RCAMSL
// minus that average. The site's HAAT is the mean of the HAATs of the
// radials that have one.
//
// A terrain that cannot be read gives an Error, never a HAAT: no answer is
// given from part of the ground.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "geo/geodesic.h"
#include "geo/terrain.h"

namespace zamborix {

enum class NodataRule : uint8_t { SKIP, ZERO };

struct RadialSampling {
  int points = 131;  // one every 0.1 km from 3 to 16 km; at least 50
  double first_km = 3.0;
  double last_km = 16.0;
  NodataRule nodata = NodataRule::SKIP;
};

struct RadialTerrain {
  double azimuth_deg = 0.0;
  int points = 0;
  int points_with_data = 0;  // with NodataRule::ZERO, those that had data
  std::optional<double> average_terrain_m;  // nothing when no point counts
  std::optional<double> haat_m;
};

// One radial at azimuth_deg from the site, for an antenna at rcamsl_m.
Result<RadialTerrain> radial_terrain(Terrain& terrain, const GeoPoint& site, double azimuth_deg,
                                     double rcamsl_m, const RadialSampling& sampling);

// Radials 0 to radial_count - 1 of the site, each with the very values
// radial_terrain gives it, but their points sampled together in order of
// latitude, north to south: along the rows of the files, so that each
// block a station needs is read and decoded once, whatever the layout of
// the files and the bound of the reader's cache.
Result<std::vector<RadialTerrain>> site_radials(Terrain& terrain, const GeoPoint& site,
                                                int radial_count, double rcamsl_m,
                                                const RadialSampling& sampling);

struct SiteHaat {
  GeoPoint site;
  std::optional<double> ground_m;  // the elevation at the site itself
  double rcamsl_m = 0.0;
  std::optional<double> rcagl_m;   // rcamsl_m - ground_m when there is ground
  std::vector<RadialTerrain> radials;
  int radials_with_data = 0;
  std::optional<double> haat_m;    // nothing when no radial has a HAAT
};

// The antenna's height: above mean sea level, or above the ground at the
// site (then RCAMSL = ground + RCAGL, and a site without ground has none).
struct AntennaHeight {
  enum class Reference : uint8_t { AMSL, AGL } reference = Reference::AMSL;
  double metres = 0.0;
};

// Every radial of the site. Without ground under the site an AGL height
// gives no RCAMSL: the radials are then left empty and haat_m is nothing.
Result<SiteHaat> site_haat(Terrain& terrain, const GeoPoint& site, const AntennaHeight& height,
                           int radial_count, const RadialSampling& sampling);

}  // namespace zamborix
