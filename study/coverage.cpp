/*
 * Computes a station's contours radial by radial over terrain and turns a finished contour into a
 * map polygon. compute_coverage reads the site's ground and the radials' terrain once, then runs
 * coverage_radial on that same terrain for each level. The summaries, names and polygon work only
 * from the StationCoverage that results. Check whole() before coverage_polygon, which takes each
 * radial's vertex without asking whether it has one. The only mutable state is the caller's
 * Terrain.
 */
#include "study/coverage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstring>

#include "geo/geodesic.h"
#include "study/numbers.h"
#include "study/site.h"

namespace zamborix {

float class_service_field(const StationClass& station_class) {
  // The whole name has to match, so a name with a suffix gets CONTOUR_FIELD here, while
  // protected_field_dbu cuts the suffix off first.
  if (std::strcmp(station_class.name, "B") == 0) return 54.0f;
  if (std::strcmp(station_class.name, "B1") == 0) return 57.0f;
  return CONTOUR_FIELD;
}

bool is_class_service(const CoverageStation& station, const ContourLevel& level) {
  if (station.class_name.empty()) return false;
  const StationClass* c = find_station_class(station.class_name);
  // The exact float comparison works because 54, 57 and other small whole numbers have no rounding
  // in float. The same field on F(50,10) does not count.
  return c != nullptr && level.curve == Curve::F50_50 && level.field_dbu == class_service_field(*c);
}

std::string class_erp_note(const CoverageStation& station) {
  if (station.class_name.empty()) return "";
  const StationClass* c = find_station_class(station.class_name);
  // An ERP equal to the maximum gets no note: with a 6 kW maximum, 6 passes silently and 6.1 is
  // noted.
  if (c == nullptr || !(station.erp_kw > c->erp_max_kw)) return "";
  return "THE ERP EXCEEDS THE MAXIMUM OF CLASS " + std::string(c->name) + " (" +
         shortest_real(c->erp_max_kw) + " KW).";
}

std::vector<double> station_azimuths(const CoverageStation& station) {
  // Given azimuths win over the radial count, which is then not used, and they keep the order
  // given.
  return station.azimuths.empty() ? evenly_spaced_azimuths(station.radials) : station.azimuths;
}

bool StationCoverage::estimate() const {
  return std::any_of(radials.begin(), radials.end(),
                     [](const CoverageRadial& r) { return r.contour.result.estimate; });
}

namespace {

std::string azimuth_text(double azimuth_deg) {
  // Radial azimuths are 360*i/N or typed: short in double's shortest text.
  char text[32];
  // Fixed format keeps an exponent out of the messages. to_chars writes no terminating null, so
  // the string is built from the range up to end; a number too long for the buffer becomes "?".
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, azimuth_deg, std::chars_format::fixed);
  return error == std::errc() ? std::string(text, end) : "?";
}

// Why a radial has no point to average: "131 points: 20 without data, 111
// below sea level left out".
std::string left_out_text(const RadialTerrain& r, const RadialSampling& sampling) {
  std::string why = std::to_string(r.points) + " points";
  std::string parts;
  // Zero counts are left out. The first reason follows a colon and later ones a comma, decided by
  // whether parts is still empty.
  const auto part = [&](int count, const std::string& what) {
    if (count > 0) parts += (parts.empty() ? ": " : ", ") + std::to_string(count) + " " + what;
  };
  part(r.points_no_data, "without terrain data");
  // Water points are given as a reason only under SKIP, the rule that leaves them out of the
  // average.
  if (sampling.water == WaterRule::SKIP) part(r.points_water, "below sea level (water) left out");
  part(r.points_excluded, "inside the excluded area");
  return why + parts;
}

}  // namespace

std::optional<CoverageRadial> coverage_radial(const CoverageStation& station,
                                              const ContourLevel& level,
                                              const RadialTerrain& ground) {
  // compute_coverage rules this case out beforehand; other callers must test the result.
  if (!ground.haat_m) return std::nullopt;
  const double azimuth_deg = ground.azimuth_deg;
  CoverageRadial radial;
  radial.azimuth_deg = azimuth_deg;
  radial.terrain = ground;
  radial.haat_m = *ground.haat_m;
  // Clamped in double, then rounded once to the float the curves read.
  const double used = std::clamp(radial.haat_m, static_cast<double>(CURVES_HAAT_LOWEST_M),
                                 static_cast<double>(CURVES_HAAT_HIGHEST_M));
  // Both bounds are themselves floats, so rounding a value between them cannot push it outside the
  // range.
  radial.haat_used_m = static_cast<float>(used);
  // The ERP towards the radial, all in float: the relative field (float),
  // squared, times the station's ERP.
  radial.relative_field =
      station.pattern ? station.pattern->relative_field(azimuth_deg - station.rotation_deg) : 1.0f;
  // Power goes with the square of the field: a relative field of 0.5 gives a ratio of 0.25, so a
  // 10 kW station counts as 2.5 kW on this radial.
  const float power_ratio = radial.relative_field * radial.relative_field;
  const float erp_kw = power_ratio * station.erp_kw;
  radial.contour = answer_contour({.erp_kw = erp_kw,
                                   .haat_m = radial.haat_used_m,
                                   .field_dbu = level.field_dbu,
                                   .channel = station.channel,
                                   .curve = level.curve});
  // answer_status and answer_message take the Answer variant, so the contour is copied into one to
  // share their wording with the other answers.
  const Answer whole{radial.contour};
  radial.status = answer_status(whole);
  radial.message = answer_message(whole);
  // The clamp is judged from the unclamped HAAT, since answer_contour was given only the clamped
  // value. A HAAT of 12.4 m is read at 30 m and flagged as raised; exactly 30 or 1600 m sets
  // neither flag.
  const bool raised = radial.haat_m < static_cast<double>(CURVES_HAAT_LOWEST_M);
  const bool lowered = radial.haat_m > static_cast<double>(CURVES_HAAT_HIGHEST_M);
  if (raised || lowered) {
    const EvaluatorStatus clamp =
        raised ? EvaluatorStatus::HAAT_RAISED_TO_30 : EvaluatorStatus::HAAT_LOWERED_TO_1600;
    // A status from the evaluator outranks the clamp's, but the message carries both texts. A
    // contour beyond the curves at a raised HAAT keeps status 2.
    if (radial.status == 0) radial.status = static_cast<int32_t>(clamp);
    radial.message += std::string(radial.message.empty() ? "" : " ") + status_text(clamp);
  }
  // The note compares the station's full ERP, not the radial's share, so it appears on all radials
  // or none. It leaves the status as it is.
  if (const std::string note = class_erp_note(station); !note.empty()) {
    radial.message += std::string(radial.message.empty() ? "" : " ") + note;
  }
  // The curves give kilometres and geodesic_direct takes metres. Without a crossing inside the
  // curves the vertex keeps its default value, so has_vertex() must be asked before using it.
  if (radial.has_vertex()) {
    radial.vertex = geodesic_direct(
        station.site, azimuth_deg, static_cast<double>(radial.contour.result.distance_km) * 1000.0);
  }
  return radial;
}

Result<StationContours> compute_coverage(Terrain& terrain, const CoverageStation& station) {
  // Missing terrain says whether implausible pixels were taken out.
  const auto missing = [&](std::string why) {
    for (const std::string& w : terrain.warnings()) why += "; " + w;
    return Error::failed(std::move(why));
  };
  StationCoverage coverage;
  coverage.station = station;
  // Two outcomes are kept apart: an Error means the read failed, while an empty optional means the
  // read worked but the site has no elevation.
  const Result<std::optional<double>> ground = terrain.elevation_m(station.site);
  if (!ground) return ground.error();
  if (!*ground) return missing("no terrain under the site");
  coverage.ground_m = **ground;
  // Either reference ends in both heights. With ground at 200 m, 50 m AGL gives an RCAMSL of 250 m
  // and an RCAGL of 50 m, as does an RCAMSL of 250 m entered directly.
  const bool agl = station.height.reference == AntennaHeight::Reference::AGL;
  coverage.rcamsl_m = agl ? coverage.ground_m + station.height.metres : station.height.metres;
  coverage.rcagl_m = coverage.rcamsl_m - coverage.ground_m;
  // A height given above ground already starts from this terrain, so only an RCAMSL is checked
  // against it.
  if (!agl) {
    // A list's row names its column, a single station its option.
    if (std::optional<Error> e = rcamsl_against_ground(
            station.id.empty() ? "--rcamsl" : "rcamsl_m", coverage.rcamsl_m, coverage.ground_m,
            station.site)) {
      return *e;
    }
  }
  // Every radial's terrain in one go, for every level: its points are
  // read along the rows.
  Result<std::vector<RadialTerrain>> grounds = site_radials(
      terrain, station.site, station_azimuths(station), coverage.rcamsl_m, station.sampling);
  if (!grounds) return grounds.error();
  // One radial without a HAAT refuses the whole station before any contour is computed. This pass
  // is also what lets the loop over levels dereference coverage_radial without a test.
  for (const RadialTerrain& g : *grounds) {
    if (!g.haat_m) {
      return missing("no point left to average on the radial at " + azimuth_text(g.azimuth_deg) +
                     " degrees (" + shortest_double(station.sampling.first_km) + " to " +
                     shortest_double(station.sampling.last_km) + " km; " +
                     left_out_text(g, station.sampling) + ")");
    }
  }
  // Collected after the site and all radials are read, so that warnings raised by either are
  // included.
  coverage.warnings = terrain.warnings();
  coverage.notes = radial_notes(*grounds, station.sampling);
  StationContours contours;
  for (size_t level = 0; level < station.levels.size(); ++level) {
    // Each level starts from a copy of the shared heights, warnings and notes. The radials of
    // coverage itself stay empty, so nothing carries over from one level to the next.
    StationCoverage c = coverage;
    c.level = station.levels[level];
    c.level_index = level;
    c.radials.reserve(grounds->size());
    for (const RadialTerrain& g : *grounds) {
      CoverageRadial radial = *coverage_radial(station, c.level, g);
      // A fatal report on one radial drops the station's finished levels too. A contour beyond the
      // curves is not fatal and its radial is kept.
      const std::string fatal = fatal_report(Answer{radial.contour});
      if (!fatal.empty()) {
        return Error::failed("radial at " + azimuth_text(g.azimuth_deg) + " degrees: " + fatal);
      }
      c.radials.push_back(std::move(radial));
    }
    contours.push_back(std::move(c));
  }
  return contours;
}

// The first nonzero status in the radials' own order is taken, not the gravest: 0, 7, 2 gives 7.
int32_t StationCoverage::status() const {
  for (const CoverageRadial& r : radials) {
    if (r.status != 0) return r.status;
  }
  return 0;
}

// Averages the HAATs before clamping. Radials at 10 and 50 m give 30 m, although the curves were
// read at 30 and 50 m.
double StationCoverage::mean_haat_m() const {
  double sum = 0.0;
  for (const CoverageRadial& r : radials) sum += r.haat_m;
  return radials.empty() ? 0.0 : sum / static_cast<double>(radials.size());
}

// Sorts indices and leaves radials untouched, because status() and the description depend on the
// order asked for.
std::vector<size_t> StationCoverage::ring_order() const {
  std::vector<size_t> order(radials.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto clockwise = [](double a) {
    // fmod keeps the sign of its first argument, so -90 stays -90 and needs the added 360 to
    // become 270. 450 becomes 90 and 360 becomes 0.
    const double m = std::fmod(a, 360.0);
    return m < 0.0 ? m + 360.0 : m;
  };
  // The stable sort keeps the order asked for among equal directions, such as 0 and 360.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return clockwise(radials[a].azimuth_deg) < clockwise(radials[b].azimuth_deg);
  });
  return order;
}

bool StationCoverage::whole() const {
  return std::all_of(radials.begin(), radials.end(),
                     [](const CoverageRadial& r) { return r.has_vertex(); });
}

std::string StationCoverage::why_not_whole() const {
  std::string azimuths;
  size_t count = 0;
  for (const CoverageRadial& r : radials) {
    if (r.has_vertex()) continue;
    ++count;
    // Eight azimuths at most are spelled out and the rest counted: eleven such radials give eight
    // azimuths "and 3 more".
    if (count <= 8) azimuths += (azimuths.empty() ? "" : ", ") + azimuth_text(r.azimuth_deg);
  }
  if (count == 0) return "";
  if (count > 8) azimuths += " and " + std::to_string(count - 8) + " more";
  return "the " + shortest_real(level.field_dbu) + " dBu " + curve_label(level.curve) +
         " contour runs beyond the curves (" + shortest_real(curves_limit_km(level.curve)) +
         " km) on the radials at " + azimuths +
         " degrees: no polygon";
}

namespace {

// A float as the double nearest its shortest text.
double as_printed(float x) { return std::strtod(shortest_real(x).c_str(), nullptr); }

double metres_as_printed(double m) { return std::strtod(metres_text(m).c_str(), nullptr); }

}  // namespace

const std::vector<AttributeField>& coverage_polygon_fields() {
  // The order here is a contract with coverage_polygon, which fills its values by position; a
  // field added, removed or moved must change in both. The list is built on the first call and
  // lives on, so the reference stays valid.
  static const std::vector<AttributeField> fields = {
      {"id", AttributeType::TEXT},        {"site_lat", AttributeType::REAL},
      {"site_lon", AttributeType::REAL},  {"ground_m", AttributeType::REAL},
      {"rcamsl_m", AttributeType::REAL},  {"rcagl_m", AttributeType::REAL},
      {"haat_m", AttributeType::REAL},    {"erp_kw", AttributeType::REAL},
      {"field_dbu", AttributeType::REAL}, {"class", AttributeType::TEXT},
      {"curve", AttributeType::WHOLE},    {"channel", AttributeType::WHOLE},
      {"radials", AttributeType::WHOLE},  {"pattern", AttributeType::TEXT},
      {"rot_deg", AttributeType::REAL},   {"min_km", AttributeType::REAL},
      {"max_km", AttributeType::REAL},    {"status", AttributeType::WHOLE},
      {"estimate", AttributeType::TRUTH}};
  return fields;
}

std::string contour_name(const StationCoverage& c) {
  const CoverageStation& s = c.station;
  return (s.id.empty() ? "Station at " + site_text(s.site) : s.id) + ": " +
         shortest_real(c.level.field_dbu) + " dBu " + curve_label(c.level.curve);
}

std::string contour_description(const StationCoverage& c) {
  const CoverageStation& s = c.station;
  std::string d = s.class_name.empty() ? std::string() : "Class " + s.class_name + ", ";
  d += "ERP " + shortest_real(s.erp_kw) + " kW" + (s.pattern ? " directional" : "") +
       ", RCAMSL " + metres_text(c.rcamsl_m) + " m, HAAT " + metres_text(c.mean_haat_m()) +
       " m (mean of " + std::to_string(c.radials.size()) + " radials), " +
       shortest_real(c.level.field_dbu) + " dBu " + curve_label(c.level.curve) + " contour" +
       (is_class_service(s, c.level) ? " (class service)" : "") + ", channel " +
       std::to_string(s.channel);
  // Only the first radial with a nonzero status is described, the same one status() reports, so
  // the text and the status attribute agree.
  for (const CoverageRadial& r : c.radials) {
    if (r.status == 0) continue;
    d += ", status " + std::to_string(r.status) + " on some radials (" + r.message + ")";
    break;
  }
  if (c.estimate()) d += "; an estimate (reconstructed curves)";
  return d;
}

PolygonFeature coverage_polygon(const StationCoverage& c) {
  const CoverageStation& s = c.station;
  float nearest = 0.0f;
  float farthest = 0.0f;
  PolygonFeature f;
  // Vertices follow the ring rather than the order asked for; azimuths typed as 0, 180, 90 would
  // otherwise make the outline double back. The first vertex is not repeated at the end.
  const std::vector<size_t> ring = c.ring_order();
  for (size_t i = 0; i < ring.size(); ++i) {
    const CoverageRadial& r = c.radials[ring[i]];
    const float d = r.contour.result.distance_km;
    // The first radial sets both extremes, so the initial 0 never counts as the nearest distance.
    nearest = i == 0 ? d : std::min(nearest, d);
    farthest = i == 0 ? d : std::max(farthest, d);
    f.vertices.push_back({r.vertex, r.azimuth_deg, as_printed(d)});
  }
  // The return type is spelled out because the two branches return different types. An empty id or
  // class is stored as no value instead of as empty text.
  auto text_or_null = [](const std::string& t) -> AttributeValue {
    if (t.empty()) return std::monostate{};
    return t;
  };
  // Same order as coverage_polygon_fields. The rotation is stored only with a pattern, since
  // coverage_radial does not use it otherwise.
  f.values = {text_or_null(s.id),
              s.site.lat_deg,
              s.site.lon_deg,
              metres_as_printed(c.ground_m),
              metres_as_printed(c.rcamsl_m),
              metres_as_printed(c.rcagl_m),
              metres_as_printed(c.mean_haat_m()),
              as_printed(s.erp_kw),
              as_printed(c.level.field_dbu),
              text_or_null(s.class_name),
              static_cast<int64_t>(curve_number(c.level.curve)),
              static_cast<int64_t>(s.channel),
              static_cast<int64_t>(c.radials.size()),
              s.pattern ? AttributeValue{s.pattern->path()} : AttributeValue{},
              s.pattern ? AttributeValue{s.rotation_deg} : AttributeValue{},
              as_printed(nearest),
              as_printed(farthest),
              static_cast<int64_t>(c.status()),
              c.estimate()};
  f.name = contour_name(c);
  f.description = contour_description(c);
  f.line_colour = contour_colour(c.level_index);
  // The site's pin once a station, with its first contour.
  if (c.level_index == 0) {
    f.pin = s.site;
    f.pin_description = "Site " + site_text(s.site) + ", ground " + metres_text(c.ground_m) +
                        " m, RCAMSL " + metres_text(c.rcamsl_m) + " m, RCAGL " +
                        metres_text(c.rcagl_m) + " m" +
                        (s.class_name.empty() ? "" : ", class " + s.class_name) + ", ERP " +
                        shortest_real(s.erp_kw) + " kW";
  }
  return f;
}

const char* contour_colour(size_t level) {
  // Distinct on shaded relief and to most colour-blind eyes: blue, orange,
  // purple, green, red, brown, then again.
  static constexpr const char* COLOURS[] = {"#0b3d91", "#d55e00", "#6a3d9a",
                                            "#1b7837", "#c0392b", "#8c510a"};
  // The remainder keeps any level inside the table: level 6 takes the colour of level 0.
  return COLOURS[level % std::size(COLOURS)];
}

}  // namespace zamborix
