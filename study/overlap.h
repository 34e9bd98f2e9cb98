// Contour protection between a proposed station and other stations on
// terrain (47 CFR 73.215): for each pair whose channels are co-channel or
// first, second or third adjacent, whether the interfering contour of
// either station reaches the protected contour of the other.
//
// Each station's terrain is read once, at twice the radials studied, for
// the facilities it is studied at (study/facilities.h); every contour of
// it comes from those radials (the site method's HAATs, the station's
// pattern, a radial HAAT below 30 m taken as 30 m). A protected contour is
// F(50,50) at the field of study/contour_rules.h; an interfering contour is
// F(50,10), except on a radial where the F(50,10) contour lies under 15 km,
// which takes its F(50,50) distance instead. The two contours are laid over
// each other (geo/polygon_overlay.h) at the radials studied and at twice
// as many; when the two verdicts differ the density is doubled again, up
// to RADIALS_MOST, so the verdict given is one that doubling the radials
// does not change.
//
// Nothing here keeps state: a Terrain serves one thread, and pairs may be
// studied on any number of threads at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "geo/polygon_overlay.h"
#include "geo/status.h"
#include "geo/terrain_files.h"
#include "study/contour_rules.h"
#include "study/coverage.h"
#include "study/facilities.h"
#include "study/parallel.h"

namespace zamborix {

inline constexpr int OVERLAP_RADIALS_DEFAULT = 360;

struct OverlapOptions {
  int radials = OVERLAP_RADIALS_DEFAULT;  // the density studied (its double checks it)
  RadialSampling sampling;
};

// A station's terrain, read once for all its contours.
struct StationGround {
  ContourStation station;
  StudiedFacilities facilities;
  std::vector<RadialTerrain> radials;  // evenly spaced from true north
  std::vector<std::string> warnings;   // the terrain's, one line each
};

// The station's facilities and `radials` radials of terrain at its
// antenna. An Error as studied_facilities gives, or for a radial without
// terrain.
Result<StationGround> read_station_ground(Terrain& terrain, const ContourStation& station,
                                          int radials, const RadialSampling& sampling);

enum class ContourRole : uint8_t { PROTECTED, INTERFERING };

struct StationContour {
  std::string station_id;
  ContourRole role = ContourRole::PROTECTED;
  float field_dbu = 0.0f;
  std::vector<CoverageRadial> radials;
  // Interfering radials whose F(50,10) contour lay under 15 km, so that
  // their distance is the F(50,50) one.
  int f5050_radials = 0;
  bool estimate() const;  // any radial read from a reconstructed grid
  // Every radial has a vertex (none runs beyond the curves).
  bool whole() const;
  // "P1 interfering 40 dBu F(50,10)": the contour as files and maps name it.
  std::string name() const;
  // The vertices in radial order.
  std::vector<GeoPoint> ring() const;
};

// The contour of `role` at field_dbu from every `step`-th radial of the
// ground.
StationContour station_contour(const StationGround& ground, ContourRole role, float field_dbu,
                               int step);

// One way round of a pair: one station's interfering contour against the
// other's protected contour.
struct ContourClearance {
  StationContour interfering;
  StationContour protected_contour;
  PolygonOverlay overlay;
  // When the contours stay apart: the azimuth of the nearest point of each
  // contour from its own station's site, degrees from true north [0, 360).
  std::optional<double> interfering_azimuth_deg;
  std::optional<double> protected_azimuth_deg;
};

struct PairStudy {
  ContourStation first;   // the proposed station
  ContourStation second;  // the other
  StudiedFacilities first_facilities;
  StudiedFacilities second_facilities;
  double sites_km = 0.0;  // the geodesic distance between the sites
  // Nothing when the channels lie more than three apart: no contour is
  // then studied and nothing can overlap.
  std::optional<ChannelRelation> relation;
  // [0]: first's interfering contour against second's protected one;
  // [1]: second's against first's. Empty without a relation.
  std::vector<ContourClearance> directions;
  int radials = 0;          // the density of these figures
  int checked_radials = 0;  // the density whose verdicts are the same
  // The verdicts still differed at RADIALS_MOST: the finer is given.
  bool density_unsettled = false;
  std::vector<std::string> warnings;
  bool overlap() const;
};

// The pair of first and second, from their grounds at twice the density
// to study; the terrain is read again only when that density must be
// doubled. An Error when a contour runs beyond the curves on some radial
// (it is then no polygon), or the terrain or the overlay fails.
Result<PairStudy> study_pair(Terrain& terrain, const StationGround& first,
                             const StationGround& second, const OverlapOptions& options);

struct OverlapStudy {
  // The proposed station's ground could not be had ("P1: why").
  std::optional<Error> proposed_error;
  // One per other station, in order; an Error names the station ("N2:
  // why") or the pair ("P1 and N2: why").
  std::vector<Result<PairStudy>> pairs;
};

// The proposed station against every other, the pairs on the run's
// workers (each with a reader of its own), in order.
OverlapStudy study_overlaps(const TerrainFiles& files, const ContourStation& proposed,
                            const std::vector<ContourStation>& others,
                            const OverlapOptions& options, const ParallelRun& run);

}  // namespace zamborix
