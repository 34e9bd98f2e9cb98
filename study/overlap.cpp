/*
 * Decides whether the contours of a proposed station and of each other station overlap, each taken
 * in turn as the interferer. study_overlaps reads the proposed station's ground once, then has
 * workers read the others and run study_pair on each pair. A ground holds the facilities and the
 * terrain radials; station_contour makes a contour of them, and clearance lays one station's
 * interfering contour over the other's protected one. study_pair doubles the number of radials
 * until two densities agree or the limit is reached, so every ground must be read at twice the
 * density to be studied.
 */
#include "study/overlap.h"

#include <algorithm>
#include <cmath>

#include "geo/geodesic.h"
#include "study/limits.h"
#include "study/numbers.h"
#include "study/site.h"

namespace zamborix {

namespace {

// The station as coverage computes a radial of it: its facilities.
CoverageStation coverage_station(const StationGround& g) {
  CoverageStation s;
  s.id = g.station.id;
  s.site = g.station.site;
  // The facilities already hold the height above mean sea level, even for a station that gave it
  // above ground, so coverage gets the very height that the radials were read at.
  s.height = {AntennaHeight::Reference::AMSL, g.facilities.rcamsl_m};
  s.erp_kw = g.facilities.erp_kw;
  s.channel = g.station.channel;
  s.pattern = g.facilities.pattern;
  s.rotation_deg = g.facilities.rotation_deg;
  s.radials = static_cast<int>(g.radials.size());
  return s;
}

double azimuth_from(const GeoPoint& site, const GeoPoint& point) {
  const double a = geodesic_inverse(site, point).azimuth_deg;
  // Brings a negative azimuth into 0 to 360: -90 becomes 270.
  return a < 0.0 ? a + 360.0 : a;
}

// Why a contour is no polygon, naming its radials beyond the curves.
Error not_whole(const StationContour& c) {
  std::string azimuths;
  int count = 0;
  for (const CoverageRadial& r : c.radials) {
    if (r.has_vertex()) continue;
    // Counts every radial without a vertex but names only the first eight: with 11 of them the
    // text ends in "and 3 more".
    if (++count <= 8) azimuths += (azimuths.empty() ? "" : ", ") + shortest_double(r.azimuth_deg);
  }
  if (count > 8) azimuths += " and " + std::to_string(count - 8) + " more";
  const Curve curve = c.role == ContourRole::PROTECTED ? Curve::F50_50 : Curve::F50_10;
  return Error::failed("the " + c.name() + " contour runs beyond the curves (" +
                       shortest_real(curves_limit_km(curve)) + " km) on the radials at " +
                       azimuths + " degrees: no polygon");
}

// One way round at the ground's radials taken every `step`.
Result<ContourClearance> clearance(const StationGround& interferer, const StationGround& victim,
                                   float interfering_dbu, float protected_dbu, int step) {
  ContourClearance c;
  c.interfering = station_contour(interferer, ContourRole::INTERFERING, interfering_dbu, step);
  c.protected_contour = station_contour(victim, ContourRole::PROTECTED, protected_dbu, step);
  // Both contours must be whole before ring() is called: a radial without a vertex has no point to
  // give, and a polygon that skipped it would have a false edge.
  for (const StationContour* contour : {&c.interfering, &c.protected_contour}) {
    if (!contour->whole()) return not_whole(*contour);
  }
  Result<PolygonOverlay> overlay =
      overlay_polygons(c.interfering.ring(), c.protected_contour.ring());
  if (!overlay) return overlay.error();
  c.overlay = std::move(*overlay);
  // The nearest points are read only when the overlay gives a clearance. Each azimuth is seen from
  // its own contour's site: nearest_first belongs to the interfering ring, because that ring was
  // passed first.
  if (c.overlay.clearance_m) {
    c.interfering_azimuth_deg = azimuth_from(interferer.station.site, c.overlay.nearest_first);
    c.protected_azimuth_deg = azimuth_from(victim.station.site, c.overlay.nearest_second);
  }
  return c;
}

// Both ways round at every `step`-th radial of the grounds.
Result<std::vector<ContourClearance>> both_ways(const StationGround& first,
                                                const StationGround& second,
                                                ChannelRelation relation, int step) {
  // Both stations need a station_class, dereferenced here unchecked. The protected field belongs
  // to the victim, and the interfering field is derived from it and the channel relation, so the
  // interferer's own class plays no part in the limits.
  const float first_protected = protected_field_dbu(*first.station.station_class, first.station.channel);
  const float second_protected =
      protected_field_dbu(*second.station.station_class, second.station.channel);
  std::vector<ContourClearance> ways;
  // Way 0 has `first` interfering with `second`, way 1 the reverse. same_verdicts compares by
  // position, so this order must stay fixed.
  for (int way = 0; way < 2; ++way) {
    const StationGround& interferer = way == 0 ? first : second;
    const StationGround& victim = way == 0 ? second : first;
    const float protected_dbu = way == 0 ? second_protected : first_protected;
    Result<ContourClearance> c = clearance(interferer, victim,
                                           interfering_field_dbu(protected_dbu, relation),
                                           protected_dbu, step);
    if (!c) return c.error();
    ways.push_back(std::move(*c));
  }
  return ways;
}

bool same_verdicts(const std::vector<ContourClearance>& a, const std::vector<ContourClearance>& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    // Only overlap or no overlap is compared; clearances may differ between densities without
    // forcing a finer read. Both vectors must come from both_ways, since b is indexed by a's size.
    if (a[i].overlay.overlaps() != b[i].overlay.overlaps()) return false;
  }
  return true;
}

void add_warnings(std::vector<std::string>& to, const std::vector<std::string>& from) {
  for (const std::string& w : from) {
    // Keeps the order of first appearance and drops repeats, as two stations may well bring the
    // same warning.
    if (std::find(to.begin(), to.end(), w) == to.end()) to.push_back(w);
  }
}

}  // namespace

Result<StationGround> read_station_ground(Terrain& terrain, const ContourStation& station,
                                          int radials, const RadialSampling& sampling) {
  StationGround g;
  g.station = station;
  // The facilities come first because the radials' HAATs depend on the RCAMSL they settle, which
  // for a class maximum is itself worked out from the terrain.
  Result<StudiedFacilities> facilities = studied_facilities(terrain, station, sampling);
  if (!facilities) return facilities.error();
  g.facilities = std::move(*facilities);
  Result<std::vector<RadialTerrain>> read =
      site_radials(terrain, station.site, radials, g.facilities.rcamsl_m, sampling);
  if (!read) return read.error();
  for (const RadialTerrain& r : *read) {
    // One radial without terrain fails the whole ground. station_contour relies on this when it
    // dereferences each radial's result unchecked.
    if (!r.haat_m) {
      std::string why = "no terrain along the radial at " + shortest_double(r.azimuth_deg) +
                        " degrees (3 to 16 km)";
      for (const std::string& w : terrain.warnings()) why += "; " + w;
      return Error::failed(std::move(why));
    }
  }
  g.radials = std::move(*read);
  // Taken after both terrain reads, so that warnings raised by either are in the list.
  g.warnings = terrain.warnings();
  return g;
}

bool StationContour::estimate() const {
  return std::any_of(radials.begin(), radials.end(),
                     [](const CoverageRadial& r) { return r.contour.result.estimate; });
}

bool StationContour::whole() const {
  return std::all_of(radials.begin(), radials.end(),
                     [](const CoverageRadial& r) { return r.has_vertex(); });
}

std::string StationContour::name() const {
  return station_id + (role == ContourRole::PROTECTED ? " protected " : " interfering ") +
         shortest_real(field_dbu) + " dBu " +
         curve_label(role == ContourRole::PROTECTED ? Curve::F50_50 : Curve::F50_10);
}

std::vector<GeoPoint> StationContour::ring() const {
  // One vertex per radial, in the order of the radials and without repeating the first at the end.
  // Call it only when whole() is true.
  std::vector<GeoPoint> ring;
  ring.reserve(radials.size());
  for (const CoverageRadial& r : radials) ring.push_back(r.vertex);
  return ring;
}

StationContour station_contour(const StationGround& ground, ContourRole role, float field_dbu,
                               int step) {
  StationContour c;
  c.station_id = ground.station.id;
  c.role = role;
  c.field_dbu = field_dbu;
  const bool interfering = role == ContourRole::INTERFERING;
  const CoverageStation station = coverage_station(ground);
  const ContourLevel f5050{field_dbu, Curve::F50_50};
  const ContourLevel f5010{field_dbu, Curve::F50_10};
  // With step 2 the radials 0, 2, 4 and so on are used: a ground of 720 radials gives the contour
  // at 360 without a new terrain read.
  for (size_t i = 0; i < ground.radials.size(); i += static_cast<size_t>(step)) {
    // Every radial has a HAAT (read_station_ground), so each gives one.
    std::optional<CoverageRadial> r = coverage_radial(station, interfering ? f5010 : f5050, ground.radials[i]);
    // An F(50,10) distance shorter than F5010_NEAREST_KM is replaced by the F(50,50) distance of
    // the same field on the same radial, and counted. The vertex is tested first, so a radial
    // beyond the curves is kept as it is and clearance reports it.
    if (interfering && r->has_vertex() && r->contour.result.distance_km < F5010_NEAREST_KM) {
      r = coverage_radial(station, f5050, ground.radials[i]);
      ++c.f5050_radials;
    }
    c.radials.push_back(std::move(*r));
  }
  return c;
}

bool PairStudy::overlap() const {
  return std::any_of(directions.begin(), directions.end(),
                     [](const ContourClearance& c) { return c.overlay.overlaps(); });
}

Result<PairStudy> study_pair(Terrain& terrain, const StationGround& first,
                             const StationGround& second, const OverlapOptions& options) {
  PairStudy pair;
  pair.first = first.station;
  pair.second = second.station;
  pair.first_facilities = first.facilities;
  pair.second_facilities = second.facilities;
  pair.sites_km = geodesic_inverse(first.station.site, second.station.site).distance_m / 1000.0;
  add_warnings(pair.warnings, first.warnings);
  add_warnings(pair.warnings, second.warnings);
  // The relation depends on the channels alone. Without one the pair returns with its distance and
  // warnings but no directions, and overlap() is then false; the empty relation tells that case
  // from a studied pair that is clear.
  pair.relation = protection_relation(first.station.channel, second.station.channel);
  pair.radials = options.radials;
  pair.checked_radials = options.radials * 2;
  if (!pair.relation) return pair;
  // The grounds at twice the density: every other radial is the density
  // studied, each of them the very radial a read at that density gives.
  std::optional<StationGround> finer_first;
  // These own the denser grounds that a and b point to after the first round, so they must outlive
  // the loop's use of those pointers.
  std::optional<StationGround> finer_second;
  const StationGround* a = &first;
  const StationGround* b = &second;
  for (;;) {
    // Both densities come from the same grounds: step 2 gives pair.radials radials, step 1 gives
    // pair.checked_radials. This holds only if the caller read both grounds at options.radials *
    // 2.
    Result<std::vector<ContourClearance>> coarse = both_ways(*a, *b, *pair.relation, 2);
    if (!coarse) return coarse.error();
    Result<std::vector<ContourClearance>> fine = both_ways(*a, *b, *pair.relation, 1);
    if (!fine) return fine.error();
    // When the verdicts agree the coarser result is kept, since it is the one pair.radials
    // describes; the finer one only confirms it.
    if (same_verdicts(*coarse, *fine)) {
      pair.directions = std::move(*coarse);
      return pair;
    }
    // Stops when the next doubling would pass RADIALS_MOST. From 360 radials the checks run at
    // 720, 1440 and 2880; 5760 is over 3600, so the result at 2880 is kept and marked unsettled.
    if (pair.checked_radials * 2 > RADIALS_MOST) {
      pair.directions = std::move(*fine);
      pair.radials = pair.checked_radials;
      pair.density_unsettled = true;
      return pair;
    }
    pair.radials = pair.checked_radials;
    pair.checked_radials *= 2;
    // The stations are taken from first and second, not from a and b, because emplace destroys the
    // ground that a or b may be pointing to.
    for (auto [ground, finer] : {std::pair{&first, &finer_first}, std::pair{&second, &finer_second}}) {
      Result<StationGround> read =
          read_station_ground(terrain, ground->station, pair.checked_radials, options.sampling);
      if (!read) return read.error();
      finer->emplace(std::move(*read));
    }
    a = &*finer_first;
    b = &*finer_second;
  }
}

OverlapStudy study_overlaps(const TerrainFiles& files, const ContourStation& proposed,
                            const std::vector<ContourStation>& others,
                            const OverlapOptions& options, const ParallelRun& run) {
  OverlapStudy study;
  const std::unique_ptr<Terrain> terrain = files.reader();
  // Read at twice options.radials because study_pair takes every other radial as the density
  // studied. Workers share this ground and only read it.
  Result<StationGround> ground =
      read_station_ground(*terrain, proposed, options.radials * 2, options.sampling);
  // Without the proposed station no pair can be studied: the error is set, pairs stays empty and
  // the other stations are not read.
  if (!ground) {
    study.proposed_error = Error{ground.error().kind, proposed.id + ": " + ground.error().message};
    return study;
  }
  const StationGround& first = *ground;
  // Sized before the workers start, so each writes only its own slot i and the vector never grows
  // under them. The result order is that of `others`, whichever worker ends first.
  study.pairs.assign(others.size(), Result<PairStudy>(Error::failed("not studied")));
  parallel_for(others.size(), run, [&](size_t i) {
    // Each pair opens a terrain reader of its own, so none is shared between workers. study_pair
    // uses it again for the finer grounds of both stations.
    const std::unique_ptr<Terrain> reader = files.reader();
    Result<StationGround> second =
        read_station_ground(*reader, others[i], options.radials * 2, options.sampling);
    // Each failure names the station, or the pair, it belongs to.
    if (!second) {
      study.pairs[i] = Error{second.error().kind, others[i].id + ": " + second.error().message};
      return;
    }
    Result<PairStudy> pair = study_pair(*reader, first, *second, options);
    study.pairs[i] = pair ? std::move(pair)
                          : Result<PairStudy>(Error{pair.error().kind, proposed.id + " and " +
                                                                           others[i].id + ": " +
                                                                           pair.error().message});
  });
  return study;
}

}  // namespace zamborix
