/*
 * Turns the site options into a SiteRequest, runs the study over the scanned terrain and adds the
 * site's values to another command's answer. Options override defaults in a fixed order, and the
 * terrain paths come last, from --terrain or else from the environment. scanned_terrain loads the
 * geo module before it scans and uses the run's stored scans when the context has them;
 * study_site_of builds on it. Failures come back as the Result's error and are passed on
 * unchanged.
 */
#include "cli/site_options.h"

#include <cstdio>
#include <cstdlib>

#include "geo/geo_module.h"
#include "study/numbers.h"

namespace zamborix {

Result<SiteRequest> site_request(const Arguments& a, int radials) {
  SiteRequest r;
  if (a.given("--lat")) r.site.lat_deg = a.number("--lat");
  if (a.given("--lon")) r.site.lon_deg = a.number("--lon");
  // With both heights given, --rcagl wins and --rcamsl is not read; with neither, the request
  // keeps its default height.
  if (a.given("--rcagl")) {
    r.height.reference = AntennaHeight::Reference::AGL;
    r.height.metres = a.number("--rcagl");
  } else if (a.given("--rcamsl")) {
    r.height.reference = AntennaHeight::Reference::AMSL;
    r.height.metres = a.number("--rcamsl");
  }
  r.radials = a.given("--radials") ? a.whole("--radials") : radials;
  if (a.given("--azimuths")) r.azimuths = a.numbers("--azimuths");
  // A window also sets a number of points that fits its length. --points is read afterwards so
  // that an explicit number replaces the derived one.
  if (a.given("--window")) {
    r.sampling.first_km = a.numbers("--window")[0];
    r.sampling.last_km = a.numbers("--window")[1];
    r.sampling.points = window_points(r.sampling.first_km, r.sampling.last_km);
  }
  if (a.given("--points")) r.sampling.points = a.whole("--points");
  if (a.given("--nodata") && a.text("--nodata") == "zero") r.sampling.nodata = NodataRule::ZERO;
  if (a.given("--water")) {
    const std::string& water = a.text("--water");
    // Any word other than "zero" or "skip" selects TERRAIN.
    r.sampling.water = water == "zero"   ? WaterRule::ZERO
                       : water == "skip" ? WaterRule::SKIP
                                         : WaterRule::TERRAIN;
  }
  if (a.given("--exclude")) {
    // The module is loaded before the excluded area is read, so a load failure is returned as its
    // own error.
    if (Status loaded = load_geo_module(); !loaded) return loaded.error();
    Result<std::shared_ptr<const ExcludedArea>> area = read_excluded_area(a.text("--exclude"));
    if (!area) return area.error();
    r.sampling.excluded = std::move(*area);
  }
  r.terrain_paths = a.texts("--terrain");
  if (r.terrain_paths.empty()) {
    const char* env = std::getenv("ZAMBORIX_TERRAIN");
    const std::string list = env == nullptr ? "" : env;
    size_t start = 0;
    // Splits at colons and drops empty parts: "a::b" gives "a" and "b". The last part has no colon
    // after it, so its end is capped at the list's size, and the next start lies past the end and
    // stops the loop.
    while (start <= list.size()) {
      const size_t colon = std::min(list.find(':', start), list.size());
      if (colon > start) r.terrain_paths.push_back(list.substr(start, colon - start));
      start = colon + 1;
    }
    if (r.terrain_paths.empty()) {
      return Error::usage(
          "--terrain: none given, and ZAMBORIX_TERRAIN names no path; allowed: raster files "
          "or folders of them, as --terrain PATH or in ZAMBORIX_TERRAIN (colon-separated)");
    }
  }
  return r;
}

Result<std::shared_ptr<const TerrainFiles>> scanned_terrain(const std::vector<std::string>& paths,
                                                            const CommandContext& context) {
  if (Status loaded = load_geo_module(); !loaded) return loaded.error();
  if (context.scans != nullptr) return context.scans->scan(paths);
  return scan_terrain_files(paths);
}

Result<SiteStudy> study_site_of(const SiteRequest& request, const CommandContext& context) {
  Result<std::shared_ptr<const TerrainFiles>> terrain =
      scanned_terrain(request.terrain_paths, context);
  if (!terrain) return terrain.error();
  // The first star opens the Result and the second the shared pointer; `terrain` keeps the files
  // alive until the study returns.
  return study_site(request, **terrain);
}

void add_site_fields(LineAnswer& answer, const SiteRequest& r, const SiteStudy& s) {
  const SiteHaat& h = s.haat;
  const auto optional_metres = [](const std::optional<double>& x) {
    return x ? RowValue{TerrainNumber{*x}} : RowValue{};
  };
  Row site{{"haat_source", std::string("terrain")},
           {"site_haat_m", TerrainNumber{*h.haat_m}},
           {"lat", TerrainNumber{r.site.lat_deg}},
           {"lon", TerrainNumber{r.site.lon_deg}},
           {"ground_m", optional_metres(h.ground_m)},
           {"rcamsl_m", TerrainNumber{h.rcamsl_m}},
           {"rcagl_m", optional_metres(h.rcagl_m)},
           {"radials", static_cast<int32_t>(h.radials.size())},
           {"radials_with_data", int32_t{h.radials_with_data}},
           {"terrain", TextList{s.terrain_used}},
           {"site_message", s.message}};
  // The row gets copies first, and only then may csv_row take the fields by move, as `site` is not
  // used again. In the other order the row would receive emptied strings.
  for (const RowField& field : site) answer.row.push_back(field);
  if (answer.csv_row) {
    for (RowField& field : site) answer.csv_row->push_back(std::move(field));
  }
  std::string terrain;
  for (const std::string& f : s.terrain_used) terrain += (terrain.empty() ? "" : "; ") + f;
  // Below the curves' lowest HAAT they read 30 m.
  const float curves = s.curves_haat_m < CURVES_HAAT_LOWEST_M ? CURVES_HAAT_LOWEST_M
                                                               : s.curves_haat_m;
  // States two heights: the HAAT found from terrain, and the one the curves were read at, raised
  // to their lowest when the study's value is below it.
  answer.text += "HAAT from terrain: " + metres_text(*h.haat_m) + " m (the curves took " +
                 shortest_real(curves) + " m) at the site " + site_text(r.site) + ", RCAMSL " +
                 metres_text(h.rcamsl_m) + " m, " + std::to_string(h.radials_with_data) + " of " +
                 std::to_string(h.radials.size()) + " radials; terrain: " + terrain + "\n";
  if (!s.message.empty()) answer.text += "Note: " + s.message + "\n";
}

PatternUnit pattern_unit(const Arguments& a) {
  // Without the option each file's own unit holds; with it, any word but "db" means FIELD.
  if (!a.given("--pattern-unit")) return PatternUnit::FROM_FILE;
  return a.text("--pattern-unit") == "db" ? PatternUnit::DB : PatternUnit::FIELD;
}

}  // namespace zamborix
