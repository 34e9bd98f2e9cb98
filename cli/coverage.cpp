/*
 * Turns a station and its terrain into a contour, one vertex per radial. compute_coverage finds
 * the ground under the site, settles the antenna's height above sea level, has the terrain of all
 * radials read together and passes each radial to coverage_radial. That function goes from HAAT
 * and ERP to a distance and then a point. A failure anywhere gives up the whole station: the
 * result then holds an error and no radials.
 */
#include "cli/coverage.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "cli/numbers.h"

namespace zamborix {

// The whole name is compared, so "B1" does not match "B". A class with neither name gets
// CONTOUR_FIELD.
float class_service_field(const StationClass& station_class) {
  if (std::strcmp(station_class.name, "B") == 0) return 54.0f;
  if (std::strcmp(station_class.name, "B1") == 0) return 57.0f;
  return CONTOUR_FIELD;
}

// One estimated radial makes the whole contour an estimate; without radials the answer is false.
bool StationCoverage::estimate() const {
  return std::any_of(radials.begin(), radials.end(),
                     [](const CoverageRadial& r) { return r.contour.result.estimate; });
}

namespace {

std::string azimuth_text(double azimuth_deg) {
  // Radial azimuths are 360*i/N: short in double's shortest text.
  char text[32];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, azimuth_deg, std::chars_format::fixed);
  return error == std::errc() ? std::string(text, end) : "?";
}

}  // namespace

// Gives nothing when the terrain has no HAAT, which compute_coverage turns into a failure of the
// station.
std::optional<CoverageRadial> coverage_radial(const CoverageStation& station,
                                              const RadialTerrain& ground) {
  if (!ground.haat_m) return std::nullopt;
  const double azimuth_deg = ground.azimuth_deg;
  CoverageRadial radial;
  radial.azimuth_deg = azimuth_deg;
  radial.haat_m = *ground.haat_m;
  // Clamped in double, then rounded once to the float the curves read.
  const double used = std::clamp(radial.haat_m, static_cast<double>(CURVES_HAAT_LOWEST_M),
                                 static_cast<double>(CURVES_HAAT_HIGHEST_M));
  radial.haat_used_m = static_cast<float>(used);
  // The ERP towards the radial, all in float: the relative field (float),
  // squared, times the station's ERP.
  radial.relative_field =
      station.pattern ? station.pattern->relative_field(azimuth_deg - station.rotation_deg) : 1.0f;
  // Power goes with the square of the field: a relative field of 0.5 gives 0.25, so 10 kW becomes
  // 2.5 kW towards this radial.
  const float power_ratio = radial.relative_field * radial.relative_field;
  const float erp_kw = power_ratio * station.erp_kw;
  radial.contour = answer_contour({.erp_kw = erp_kw,
                                   .haat_m = radial.haat_used_m,
                                   .field_dbu = station.field_dbu,
                                   .channel = station.channel,
                                   .curve = station.curve});
  const Answer whole{radial.contour};
  radial.status = answer_status(whole);
  radial.message = answer_message(whole);
  // The unclamped HAAT is compared, so a height exactly on a limit is not reported.
  const bool raised = radial.haat_m < static_cast<double>(CURVES_HAAT_LOWEST_M);
  const bool lowered = radial.haat_m > static_cast<double>(CURVES_HAAT_HIGHEST_M);
  if (raised || lowered) {
    const EvaluatorStatus clamp =
        raised ? EvaluatorStatus::HAAT_RAISED_TO_30 : EvaluatorStatus::HAAT_LOWERED_TO_1600;
    // The contour's own status wins over the clamp's, but the message tells both, joined by a
    // space.
    if (radial.status == 0) radial.status = static_cast<int32_t>(clamp);
    radial.message += std::string(radial.message.empty() ? "" : " ") + status_text(clamp);
  }
  radial.vertex = geodesic_direct(station.site, azimuth_deg,
                                  static_cast<double>(radial.contour.result.distance_km) * 1000.0);
  return radial;
}

StationCoverage compute_coverage(Terrain& terrain, const CoverageStation& station) {
  StationCoverage coverage;
  coverage.station = station;
  // A terrain file that cannot be read gives no contour; missing terrain
  // says whether implausible pixels were taken out.
  const auto fail = [&](std::string why) {
    // Clearing the radials keeps a part of a contour from passing for an answer.
    coverage.warnings = terrain.warnings();
    for (const std::string& w : coverage.warnings) why += "; " + w;
    coverage.error = std::move(why);
    coverage.radials.clear();
    return coverage;
  };
  // Two different failures: the outer result is a read that failed, the inner one a site without
  // data.
  const Result<std::optional<double>> ground = terrain.elevation_m(station.site);
  if (!ground) return fail(ground.error().message);
  if (!*ground) return fail("no terrain under the site");
  coverage.ground_m = **ground;
  const bool agl = station.height.reference == AntennaHeight::Reference::AGL;
  // With ground at 100 m, 50 m AGL gives RCAMSL 150 and RCAGL 50; a height given as 150 m above
  // sea level gives the same pair.
  coverage.rcamsl_m = agl ? coverage.ground_m + station.height.metres : station.height.metres;
  coverage.rcagl_m = coverage.rcamsl_m - coverage.ground_m;
  // Every radial's terrain in one go: its points are read along the rows.
  Result<std::vector<RadialTerrain>> grounds =
      site_radials(terrain, station.site, station.radials, coverage.rcamsl_m, station.sampling);
  if (!grounds) return fail(grounds.error().message);
  coverage.radials.reserve(grounds->size());
  for (const RadialTerrain& g : *grounds) {
    std::optional<CoverageRadial> radial = coverage_radial(station, g);
    if (!radial) {
      return fail("no terrain along the radial at " + azimuth_text(g.azimuth_deg) +
                  " degrees (3 to 16 km)");
    }
    // A fatal report on one radial ends the station, as a polygon cannot miss a vertex.
    const std::string fatal = fatal_report(Answer{radial->contour});
    if (!fatal.empty()) return fail("radial at " + azimuth_text(g.azimuth_deg) + " degrees: " + fatal);
    coverage.radials.push_back(std::move(*radial));
  }
  coverage.warnings = terrain.warnings();
  return coverage;
}

}  // namespace zamborix
