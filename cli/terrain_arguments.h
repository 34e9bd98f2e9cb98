// The site options of the terrain commands (site, and erp or class for a
// site): where the antenna is, how high, which terrain files, and how the
// radials are sampled. Read here, checked, and turned into a site's HAAT.
//
//   --lat DEG --lon DEG (--rcamsl M | --rcagl M) [--terrain PATH]...
//   [--radials N] [--points N] [--nodata skip|zero]
//
// Without --terrain the paths of the environment variable ZAMBORIX_TERRAIN
// (colon-separated) are used.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/output.h"
#include "geo/site_haat.h"

namespace zamborix {

struct SiteRequest {
  GeoPoint site;
  AntennaHeight height;
  int radials = 8;
  RadialSampling sampling;
  std::vector<std::string> terrain_paths;
};

// The option words of the site options, each of which takes one value.
bool is_site_option(const std::string& word);

// Takes the site options (and their values) out of `words`, leaving the
// other words in order, and reads them; nothing when `words` holds none.
// Throws UsageError for a bad value, a missing value, both or neither of
// --rcamsl and --rcagl, or no terrain at all.
std::optional<SiteRequest> take_site_options(std::vector<std::string>& words);

// The site's HAAT from its terrain files. On success `error` is empty and
// `haat` holds the answer (whose haat_m is set), `terrain_used` the files
// that gave an elevation, and `message` names the radials that miss data
// ("" when none does). Otherwise `error` is one line for stderr (a terrain
// file that cannot be used, no ground under the site for --rcagl, no
// radial with data) and the command exits with status 1.
struct SiteOutcome {
  std::optional<SiteHaat> haat;
  std::vector<std::string> terrain_used;
  std::string message;
  std::string error;
};
SiteOutcome site_outcome(const SiteRequest& request);

// The HAAT that a search of the curves takes for a site: the float nearest
// the terrain's double. `site` is the terrain's answer, as above.
struct SearchHaat {
  SiteOutcome site;
  float haat_m = 0.0f;  // the float nearest *site.haat->haat_m
};
SearchHaat search_haat(const SiteRequest& request);

// An answer of the curves at a site's HAAT, with the site's fields after
// the answer's own: in text a line "HAAT from terrain: ..." (and a note
// naming the radials that miss data), in CSV and JSON the fields
// haat_source, site_haat_m, lat, lon, ground_m, rcamsl_m, rcagl_m,
// radials, radials_with_data, terrain and site_message. `row` and `text`
// are the answer's row and line (answer_row, answer_text). For erp, and
// for class once it takes the site options.
std::string render_answer_at_site(const Row& row, const std::string& text,
                                  const SiteRequest& request, const SearchHaat& haat,
                                  OutputFormat format);

// The text of a site's data source: the files used, separated by "; ".
std::string terrain_list(const std::vector<std::string>& files);

// A double as the shortest decimal that reads back as the same double.
std::string shortest_double(double x);

}  // namespace zamborix
