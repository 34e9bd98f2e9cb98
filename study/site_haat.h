// The HAAT of a site from terrain (47 CFR 73.313(d), 1.959): the antenna's
// height above the average terrain 3 to 16 km out along radials from true
// north. Double precision throughout.
//
// Radials are evenly spaced (radial i of N at 360*i/N degrees) or along
// chosen azimuths, in the order given. Along each, `points` points evenly
// spaced from first_km to last_km (the averaging window), both ends
// included, each placed by the geodesic direct problem from the site. A
// point counts in its radial's average unless a rule leaves it out, in
// this order:
//   - inside the excluded area (another country, the sea): left out,
//     whatever the terrain says there;
//   - no elevation: left out, or sea level (NodataRule::ZERO);
//   - below sea level (water, under the rule's own name): as the terrain
//     gives it, at sea level (WaterRule::ZERO) or left out (SKIP).
// A radial's average terrain is the mean of the points that count; its
// HAAT is RCAMSL minus that average. A radial with no point that counts
// has neither. The site's HAAT is the mean of the HAATs of the radials
// that have one (the divisor is their number).
//
// A terrain that cannot be read gives an Error, never a HAAT: no answer is
// given from part of the ground.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <memory>

#include "geo/excluded_area.h"
#include "geo/geodesic.h"
#include "geo/terrain.h"

namespace zamborix {

enum class NodataRule : uint8_t { SKIP, ZERO };
// Ground below sea level: as the terrain gives it (a sea floor's depth
// too), at sea level, or left out.
enum class WaterRule : uint8_t { TERRAIN, ZERO, SKIP };

struct RadialSampling {
  int points = 131;  // one every 0.1 km from 3 to 16 km; at least 50
  double first_km = 3.0;
  double last_km = 16.0;
  NodataRule nodata = NodataRule::SKIP;
  WaterRule water = WaterRule::TERRAIN;
  std::shared_ptr<const ExcludedArea> excluded;  // null: none
};

// The points of a window at one every 0.1 km, both ends included, and at
// least 50 (131 for 3 to 16 km).
int window_points(double first_km, double last_km);

struct RadialTerrain {
  double azimuth_deg = 0.0;
  int points = 0;            // sampled
  int points_used = 0;       // counted in the average
  int points_with_data = 0;  // outside the excluded area, with an elevation
  // Why the others count otherwise or not at all: no elevation (left out,
  // or sea level with NodataRule::ZERO), below sea level (as terrain, sea
  // level or left out, by the WaterRule), inside the excluded area.
  int points_no_data = 0;
  int points_water = 0;
  int points_excluded = 0;
  std::optional<double> average_terrain_m;  // nothing when no point counts
  std::optional<double> haat_m;
};

// The azimuths of `count` radials evenly spaced from true north.
std::vector<double> evenly_spaced_azimuths(int count);

// One radial at azimuth_deg from the site, for an antenna at rcamsl_m.
Result<RadialTerrain> radial_terrain(Terrain& terrain, const GeoPoint& site, double azimuth_deg,
                                     double rcamsl_m, const RadialSampling& sampling);

// The radials of the site along `azimuths`, in that order, each with the
// very values radial_terrain gives it, but their points sampled together
// in order of latitude, north to south: along the rows of the files, so
// that each block a station needs is read and decoded once, whatever the
// layout of the files and the bound of the reader's cache.
Result<std::vector<RadialTerrain>> site_radials(Terrain& terrain, const GeoPoint& site,
                                                const std::vector<double>& azimuths,
                                                double rcamsl_m, const RadialSampling& sampling);
// The same for `radial_count` radials evenly spaced from true north.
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

// The site's radials along `azimuths`. Without ground under the site an
// AGL height gives no RCAMSL: the radials are then left empty and haat_m
// is nothing.
Result<SiteHaat> site_haat(Terrain& terrain, const GeoPoint& site, const AntennaHeight& height,
                           const std::vector<double>& azimuths, const RadialSampling& sampling);
Result<SiteHaat> site_haat(Terrain& terrain, const GeoPoint& site, const AntennaHeight& height,
                           int radial_count, const RadialSampling& sampling);

// Notes on the points the radials left out or counted otherwise, one
// sentence each ("points below sea level on the radials at 0, 45 degrees:
// counted at sea level (0 m)"), for the answer's message; none when every
// point counted as the terrain gave it.
std::vector<std::string> radial_notes(const std::vector<RadialTerrain>& radials,
                                      const RadialSampling& sampling);

}  // namespace zamborix
