/*
 * Picks the site options out of a command line, checks them and computes the site's HAAT from
 * terrain files. take_site_options separates the words and lets CLI11 store them as strings;
 * site_request then turns these into numbers within bounds. Bad input up to that point ends in a
 * UsageError, whereas site_outcome reports failure in `error`, and search_haat narrows its HAAT to
 * a float. Text from file names or error messages goes through printable_user_text before it
 * enters an outcome's `message` or `error`.
 */
#include "cli/terrain_arguments.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "cli/arguments.h"
#include "cli/numbers.h"
#include "cli/user_text.h"
#include "geo/terrain_files.h"

namespace zamborix {

namespace {

constexpr const char* SITE_OPTIONS[] = {"--lat",     "--lon",     "--rcamsl", "--rcagl",
                                        "--terrain", "--radials", "--points", "--nodata"};
constexpr int RADIALS_MOST = 3600;
constexpr int POINTS_LEAST = 50;
constexpr int POINTS_MOST = 10000;
// Antenna heights, m: from below sea level (the Dead Sea shore) to above
// the highest ground; above ground, from the ground up to the tallest mast.
constexpr double RCAMSL_LOWEST = -500.0;
constexpr double RCAMSL_HIGHEST = 9000.0;
constexpr double RCAGL_HIGHEST = 1000.0;

// Both bounds are allowed values: for --lat, 90 passes and 90.5 is out of range. The dereference
// of x relies on reject_value not returning.
double double_argument(const std::string& argument, const std::string& value, double lower,
                       double upper, const char* unit) {
  const std::string allowed = shortest_double(lower) + " to " + shortest_double(upper) + " " + unit;
  const std::optional<double> x = parse_finite_double(value);
  if (!x) reject_value(argument, value, "not a number", allowed);
  if (*x < lower || *x > upper) reject_value(argument, value, "out of range", allowed);
  return *x;
}

int whole_argument(const std::string& argument, const std::string& value, int lower, int upper) {
  const std::string allowed =
      "a whole number from " + std::to_string(lower) + " to " + std::to_string(upper);
  const std::optional<int32_t> n = parse_whole(value);
  if (!n) reject_value(argument, value, "not a whole number", allowed);
  if (*n < lower || *n > upper) reject_value(argument, value, "out of range", allowed);
  return *n;
}

// The words of the site options as typed, checked afterwards so each
// message names the value.
struct SiteWords {
  std::string lat;
  std::string lon;
  std::string rcamsl;
  std::string rcagl;
  std::vector<std::string> terrain;
  std::string radials;
  std::string points;
  std::string nodata;
};

// Expects `app` to have parsed into `w` already: apart from --terrain, whether an option was given
// comes from app.count, and its string is read only then. Options left out keep the defaults of
// SiteRequest.
SiteRequest site_request(const SiteWords& w, const CLI::App& app) {
  const auto given = [&](const char* option) { return app.count(option) > 0; };
  if (!given("--lat")) throw UsageError("--lat: the site's latitude is required; allowed: -90 to 90 degrees");
  if (!given("--lon")) throw UsageError("--lon: the site's longitude is required; allowed: -180 to 180 degrees");
  SiteRequest r;
  r.site.lat_deg = double_argument("--lat", w.lat, -90.0, 90.0, "degrees");
  r.site.lon_deg = double_argument("--lon", w.lon, -180.0, 180.0, "degrees");
  // Equal answers mean both or neither; past this check exactly one is given, which is what lets
  // the else below stand for --rcagl.
  if (given("--rcamsl") == given("--rcagl")) {
    throw UsageError(std::string(given("--rcamsl") ? "--rcamsl and --rcagl: both given"
                                                   : "--rcamsl or --rcagl: neither given") +
                     "; allowed: one of them, the antenna's centre of radiation above mean sea "
                     "level or above the ground");
  }
  if (given("--rcamsl")) {
    r.height.reference = AntennaHeight::Reference::AMSL;
    r.height.metres = double_argument("--rcamsl", w.rcamsl, RCAMSL_LOWEST, RCAMSL_HIGHEST, "m");
  } else {
    r.height.reference = AntennaHeight::Reference::AGL;
    r.height.metres = double_argument("--rcagl", w.rcagl, 0.0, RCAGL_HIGHEST, "m");
  }
  if (given("--radials")) r.radials = whole_argument("--radials", w.radials, 1, RADIALS_MOST);
  if (given("--points")) {
    r.sampling.points = whole_argument("--points", w.points, POINTS_LEAST, POINTS_MOST);
  }
  if (given("--nodata")) {
    if (w.nodata == "skip") {
      r.sampling.nodata = NodataRule::SKIP;
    } else if (w.nodata == "zero") {
      r.sampling.nodata = NodataRule::ZERO;
    } else {
      reject_value("--nodata", w.nodata, "unknown rule",
             "skip (points without data are left out) or zero (counted as sea level)");
    }
  }
  r.terrain_paths = w.terrain;
  // The environment variable is a fallback and is not read when even one --terrain was given; the
  // two lists are never merged.
  if (r.terrain_paths.empty()) {
    const char* env = std::getenv("ZAMBORIX_TERRAIN");
    const std::string list = env == nullptr ? "" : env;
    size_t start = 0;
    // Empty parts are skipped. With "a::b" start goes 0, 2, 3: "a" is taken, the part at 2 is
    // empty, and "b" ends at the size, 4, because min replaces npos. Start then becomes 5, past
    // the size, which ends the loop.
    while (start <= list.size()) {
      const size_t colon = std::min(list.find(':', start), list.size());
      if (colon > start) r.terrain_paths.push_back(list.substr(start, colon - start));
      start = colon + 1;
    }
    if (r.terrain_paths.empty()) {
      throw UsageError("--terrain: none given, and ZAMBORIX_TERRAIN names no path; allowed: "
                       "raster files or folders of them, as --terrain PATH or in "
                       "ZAMBORIX_TERRAIN (colon-separated)");
    }
  }
  for (const std::string& path : r.terrain_paths) {
    if (path.empty()) reject_value("--terrain", path, "an empty path", "a raster file or a folder");
  }
  return r;
}

// Gives an empty string when no radial matches, which site_outcome uses as its test for having no
// note to write. Azimuths 0 and 45 give "0, 45".
std::string radial_list(const SiteHaat& haat, bool (*affected)(const RadialTerrain&)) {
  std::string list;
  for (const RadialTerrain& radial : haat.radials) {
    if (!affected(radial)) continue;
    if (!list.empty()) list += ", ";
    list += shortest_double(radial.azimuth_deg);
  }
  return list;
}

}  // namespace

std::string shortest_double(double x) {
  char buffer[64];
  // to_chars without a precision writes the shortest digits that round-trip, at most 24 characters
  // for a double, so 64 bytes suffice and r.ec needs no test. It adds no terminating zero, hence
  // the string is cut at r.ptr.
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, x);
  std::string s(buffer, r.ptr);
  // Negative zero would print its sign; a longitude of -0.0 is to read as 0.
  if (s == "-0") s = "0";
  return s;
}

bool is_site_option(const std::string& word) {
  for (const char* option : SITE_OPTIONS) {
    const std::string o = option;
    // Requiring the = keeps longer words out: --lat=10 matches, --latitude does not.
    if (word == o || word.starts_with(o + "=")) return true;
  }
  return false;
}

// Leaves `words` untouched when it holds no site option, and also when a value is missing or an
// option repeated; it is replaced only after those checks.
std::optional<SiteRequest> take_site_options(std::vector<std::string>& words) {
  std::vector<std::string> site_words;
  std::vector<std::string> rest;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--") {  // everything after it is positional
      // The -- itself is kept as well, so that a later parser of the remaining words still sees
      // the marker.
      rest.insert(rest.end(), words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
      break;
    }
    if (!is_site_option(words[i])) {
      rest.push_back(words[i]);
      continue;
    }
    site_words.push_back(words[i]);
    // Without = the next word is the value whatever it looks like, so -75 after --lon stays with
    // its option. The ++i keeps the loop from looking at it again.
    if (words[i].find('=') == std::string::npos) {
      if (i + 1 == words.size()) throw UsageError(words[i] + ": a value is required");
      site_words.push_back(words[++i]);
    }
  }
  if (site_words.empty()) return std::nullopt;
  for (const char* option : SITE_OPTIONS) {
    const std::string o = option;
    if (o == "--terrain") continue;  // the one that may be repeated
    // Both spellings count together: --lat 1 --lat=2 makes two.
    const auto count = std::count_if(site_words.begin(), site_words.end(), [&](const std::string& w) {
      return w == o || w.starts_with(o + "=");
    });
    if (count > 1) throw UsageError(o + ": given more than once; allowed: once");
  }
  words = rest;
  CLI::App app{"site options"};
  SiteWords w;
  app.add_option("--lat", w.lat);
  app.add_option("--lon", w.lon);
  app.add_option("--rcamsl", w.rcamsl);
  app.add_option("--rcagl", w.rcagl);
  app.add_option("--terrain", w.terrain);
  app.add_option("--radials", w.radials);
  app.add_option("--points", w.points);
  app.add_option("--nodata", w.nodata);
  // CLI11's parse on a vector takes words from the back, so the list is handed over last word
  // first: --lat 10 becomes 10, --lat.
  std::vector<std::string> reversed(site_words.rbegin(), site_words.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    std::string message = e.what();
    std::replace(message.begin(), message.end(), '\n', ' ');
    throw UsageError(message);
  }
  return site_request(w, app);
}

std::string terrain_list(const std::vector<std::string>& files) {
  std::string list;
  for (const std::string& f : files) list += (list.empty() ? "" : "; ") + printable_user_text(f);
  return list;
}

// Each failure returns early with `haat` still unset; only the last lines fill it.
SiteOutcome site_outcome(const SiteRequest& request) {
  SiteOutcome outcome;
  Result<std::shared_ptr<const TerrainFiles>> files = scan_terrain_files(request.terrain_paths);
  if (!files) {
    outcome.error = printable_user_text(files.error().message);
    return outcome;
  }
  const std::unique_ptr<Terrain> terrain = (*files)->reader();
  // A file that could not be read leaves a hole that is not in the data:
  // no answer is given from it.
  Result<SiteHaat> computed = site_haat(*terrain, request.site, request.height, request.radials,
                                        request.sampling);
  if (!computed) {
    outcome.error = printable_user_text(computed.error().message);
    return outcome;
  }
  SiteHaat haat = std::move(*computed);
  // Pixels outside the plausible range were taken as no data: an answer,
  // or the lack of one, says so, naming each file.
  std::string implausible;
  for (const std::string& warning : terrain->warnings()) {
    implausible += "; " + printable_user_text(warning);
  }
  const std::string where = shortest_double(request.site.lat_deg) + ", " +
                            shortest_double(request.site.lon_deg);
  // Tested before the missing HAAT, so that a site without ground is told about --rcamsl instead.
  // With --rcamsl the same gap is only a note further down.
  if (request.height.reference == AntennaHeight::Reference::AGL && !haat.ground_m) {
    outcome.error = "no ground under the site " + where +
                    " in the terrain files, so --rcagl gives no height above sea level; give "
                    "--rcamsl, or terrain that covers the site" + implausible;
    return outcome;
  }
  if (!haat.haat_m) {
    outcome.error = "no radial of the site " + where + " has terrain data from " +
                    shortest_double(request.sampling.first_km) + " to " +
                    shortest_double(request.sampling.last_km) + " km; terrain: " +
                    terrain_list((*files)->paths()) + implausible;
    return outcome;
  }
  std::vector<std::string> notes;
  const std::string without =
      radial_list(haat, [](const RadialTerrain& r) { return !r.haat_m.has_value(); });
  if (!without.empty()) {
    notes.push_back("no terrain data on the radials at " + without +
                    " degrees: left out of the HAAT");
  }
  // Radials without a HAAT are excluded here, so a radial is listed in at most one of the two
  // notes.
  const std::string partial = radial_list(haat, [](const RadialTerrain& r) {
    return r.haat_m.has_value() && r.points_with_data < r.points;
  });
  if (!partial.empty()) {
    notes.push_back(std::string("points without terrain data on the radials at ") + partial +
                    " degrees: " +
                    (request.sampling.nodata == NodataRule::ZERO ? "counted as sea level (0 m)"
                                                                 : "left out of their averages"));
  }
  if (!haat.ground_m) notes.push_back("no terrain data at the site itself: no ground elevation");
  for (const std::string& warning : terrain->warnings()) notes.push_back(printable_user_text(warning));
  for (const std::string& note : notes) {
    outcome.message += (outcome.message.empty() ? "" : "; ") + note;
  }
  outcome.terrain_used = terrain->used_sources();
  // Moved last, since the notes above still read `haat`.
  outcome.haat = std::move(haat);
  return outcome;
}

SearchHaat search_haat(const SiteRequest& request) {
  SearchHaat result;
  result.site = site_outcome(request);
  // haat_m is set whenever `haat` is, as site_outcome returns an error otherwise. On failure the
  // float keeps its 0, which is not a HAAT, so look at site.haat first. The cast rounds: 150.1
  // becomes about 150.100006.
  if (result.site.haat) result.haat_m = static_cast<float>(*result.site.haat->haat_m);
  return result;
}

}  // namespace zamborix
