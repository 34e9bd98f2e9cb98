#include "cli/site_command.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "cli/answers.h"
#include "cli/command_table.h"
#include "cli/arguments.h"
#include "cli/numbers.h"
#include "cli/output.h"
#include "cli/terrain_arguments.h"
#include "cli/user_text.h"

namespace zamborix {

namespace {

using Json = nlohmann::ordered_json;

// site --help: its options and their help come from the command table, so
// the help, the man page and the completions say the same.
std::string site_help() {
  constexpr size_t HELP_COLUMN = 21;  // where each option's help starts
  constexpr size_t LINE_END = 86;     // the longest line
  std::string text =
      "The HAAT of a site from terrain files (47 CFR 73.313(d), 1.959): the antenna's height\n"
      "above the average terrain 3 to 16 km out along radials from true north.\n"
      "Usage: zamborix site --lat DEG --lon DEG (--rcamsl M | --rcagl M) --terrain PATH...\n"
      "                     [--radials N] [--points N] [--nodata skip|zero] [--format FORMAT]\n"
      "\n"
      "Options:\n";
  for (const OptionSpec& option : find_command("site")->options) {
    std::string line = "  " + std::string(option.name) + " " + option.value_name;
    line.resize(std::max(line.size() + 2, HELP_COLUMN), ' ');
    // The help word by word, each line ending before LINE_END.
    const std::string help = option_help(option);
    size_t start = 0;
    bool first_word = true;
    while (start < help.size()) {
      size_t end = help.find(' ', start);
      if (end == std::string::npos) end = help.size();
      const std::string_view word(help.data() + start, end - start);
      if (!first_word && line.size() + 1 + word.size() > LINE_END) {
        text += line + "\n";
        line = std::string(HELP_COLUMN, ' ');
        first_word = true;
      }
      if (!first_word) line += ' ';
      line += word;
      first_word = false;
      start = end + 1;
    }
    text += line + "\n";
  }
  text +=
      "\n"
      "The same site options on erp give the ERP at the site's HAAT:\n"
      "  zamborix erp CLASS --lat DEG --lon DEG (--rcamsl M | --rcagl M) --terrain PATH...\n"
      "Exit status: 0 answered, 1 a terrain file that cannot be used or no terrain data,\n"
      "2 a usage error.\n";
  return text;
}

CommandOutcome failure(int status, const std::string& line) {
  return {status, "", "zamborix: " + line + "\n"};
}

OutputFormat take_format(std::vector<std::string>& words) {
  std::string value = "text";
  std::vector<std::string> rest;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--format") {
      if (i + 1 == words.size()) throw UsageError("--format: a value is required; allowed: text, csv or json");
      value = words[++i];
    } else if (words[i].starts_with("--format=")) {
      value = words[i].substr(9);
    } else {
      rest.push_back(words[i]);
    }
  }
  words = rest;
  if (value == "text") return OutputFormat::TEXT;
  if (value == "csv") return OutputFormat::CSV;
  if (value == "json") return OutputFormat::JSON;
  throw UsageError("--format \"" + printable_user_text(value) +
                   "\": unknown format; allowed: text, csv or json");
}

Json optional_number(const std::optional<double>& x) { return x ? Json(*x) : Json(nullptr); }

std::string fixed1(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", x);
  std::string s = buffer;
  if (s == "-0.0") s = "0.0";
  return s;
}

std::string optional_fixed1(const std::optional<double>& x) { return x ? fixed1(*x) : "no data"; }

std::string optional_cell(const std::optional<double>& x) { return x ? shortest_double(*x) : ""; }

std::string pad_left(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

int site_status(const SiteOutcome& o) { return o.message.empty() ? 0 : 1; }

std::string dump(const Json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string site_text(const SiteRequest& r, const SiteOutcome& o) {
  const SiteHaat& h = *o.haat;
  std::string out = "HAAT of the site " + shortest_double(r.site.lat_deg) + ", " +
                    shortest_double(r.site.lon_deg) +
                    " (WGS84) from terrain, 47 CFR 73.313(d): " + std::to_string(r.radials) +
                    " radials from true north, " + std::to_string(r.sampling.points) +
                    " points each from " + shortest_double(r.sampling.first_km) + " to " +
                    shortest_double(r.sampling.last_km) + " km\n";
  out += "Radial (deg)  Average terrain (m)  HAAT (m)  Points with data\n";
  for (const RadialTerrain& radial : h.radials) {
    out += pad_left(shortest_double(radial.azimuth_deg), 12) +
           pad_left(optional_fixed1(radial.average_terrain_m), 21) +
           pad_left(optional_fixed1(radial.haat_m), 10) +
           pad_left(std::to_string(radial.points_with_data) + " of " +
                        std::to_string(radial.points),
                    18) +
           "\n";
  }
  out += "Site " + shortest_double(r.site.lat_deg) + ", " + shortest_double(r.site.lon_deg) +
         ": ground " + (h.ground_m ? fixed1(*h.ground_m) + " m AMSL" : std::string("no data")) +
         ", RCAMSL " + fixed1(h.rcamsl_m) + " m, RCAGL " + optional_fixed1(h.rcagl_m) +
         (h.rcagl_m ? " m" : "") + ", HAAT " + fixed1(*h.haat_m) + " m (mean of " +
         std::to_string(h.radials_with_data) + " of " + std::to_string(h.radials.size()) +
         " radials)\n";
  out += "Terrain: " + terrain_list(o.terrain_used) + "\n";
  if (!o.message.empty()) out += "Note: " + o.message + "\n";
  return out;
}

std::string site_csv(const SiteRequest& r, const SiteOutcome& o) {
  const SiteHaat& h = *o.haat;
  const std::vector<std::string> columns{
      "lat", "lon", "ground_m", "rcamsl_m", "rcagl_m", "haat_m", "radials_with_data",
      "azimuth_deg", "average_terrain_m", "radial_haat_m", "points", "points_with_data",
      "terrain", "status", "message"};
  std::string out = csv_header(columns) + "\n";
  for (const RadialTerrain& radial : h.radials) {
    const Row row{{"lat", shortest_double(r.site.lat_deg)},
                  {"lon", shortest_double(r.site.lon_deg)},
                  {"ground_m", optional_cell(h.ground_m)},
                  {"rcamsl_m", shortest_double(h.rcamsl_m)},
                  {"rcagl_m", optional_cell(h.rcagl_m)},
                  {"haat_m", shortest_double(*h.haat_m)},
                  {"radials_with_data", int32_t{h.radials_with_data}},
                  {"azimuth_deg", shortest_double(radial.azimuth_deg)},
                  {"average_terrain_m", optional_cell(radial.average_terrain_m)},
                  {"radial_haat_m", optional_cell(radial.haat_m)},
                  {"points", int32_t{radial.points}},
                  {"points_with_data", int32_t{radial.points_with_data}},
                  {"terrain", terrain_list(o.terrain_used)},
                  {"status", int32_t{site_status(o)}},
                  {"message", o.message}};
    out += csv_line(row, columns) + "\n";
  }
  return out;
}

Json site_json(const SiteRequest& r, const SiteOutcome& o) {
  const SiteHaat& h = *o.haat;
  Json j;
  j["lat"] = r.site.lat_deg;
  j["lon"] = r.site.lon_deg;
  j["ground_m"] = optional_number(h.ground_m);
  j["rcamsl_m"] = h.rcamsl_m;
  j["rcagl_m"] = optional_number(h.rcagl_m);
  j["haat_m"] = *h.haat_m;
  j["radials_with_data"] = h.radials_with_data;
  Json radials = Json::array();
  for (const RadialTerrain& radial : h.radials) {
    Json one;
    one["azimuth_deg"] = radial.azimuth_deg;
    one["average_terrain_m"] = optional_number(radial.average_terrain_m);
    one["haat_m"] = optional_number(radial.haat_m);
    one["points"] = radial.points;
    one["points_with_data"] = radial.points_with_data;
    radials.push_back(one);
  }
  j["radials"] = radials;
  j["terrain"] = o.terrain_used;
  j["status"] = site_status(o);
  j["message"] = o.message;
  return j;
}

CommandOutcome run_site(std::vector<std::string> words) {
  words.erase(words.begin());
  if (std::any_of(words.begin(), words.end(),
                  [](const std::string& w) { return w == "--help" || w == "-h"; })) {
    return {EXIT_ANSWERED, site_help(), ""};
  }
  SiteRequest request;
  OutputFormat format = OutputFormat::TEXT;
  try {
    format = take_format(words);
    std::optional<SiteRequest> site = take_site_options(words);
    if (!words.empty()) {
      std::string extras;
      for (const std::string& w : words) extras += (extras.empty() ? "" : " ") + w;
      throw UsageError("site: \"" + printable_user_text(extras) +
                       "\": not expected; see zamborix site --help");
    }
    if (!site) throw UsageError("site: --lat, --lon and --rcamsl or --rcagl are required; see zamborix site --help");
    request = *site;
  } catch (const UsageError& e) {
    return failure(EXIT_USAGE, e.what());
  }
  const SiteOutcome outcome = site_outcome(request);
  if (!outcome.error.empty()) return failure(EXIT_FAILED, outcome.error);
  switch (format) {
    case OutputFormat::TEXT:
      return {EXIT_ANSWERED, site_text(request, outcome), ""};
    case OutputFormat::CSV:
      return {EXIT_ANSWERED, site_csv(request, outcome), ""};
    case OutputFormat::JSON:
      break;
  }
  return {EXIT_ANSWERED, dump(site_json(request, outcome)) + "\n", ""};
}

// The site's part of an erp answer: where the HAAT came from.
struct SiteFields {
  std::vector<std::pair<const char*, std::string>> csv;
  Json json;
  std::string text;
};

SiteFields site_fields(const SiteRequest& r, const SearchHaat& s) {
  const SiteHaat& h = *s.site.haat;
  SiteFields f;
  f.json["haat_source"] = "terrain";
  f.json["site_haat_m"] = *h.haat_m;
  f.json["lat"] = r.site.lat_deg;
  f.json["lon"] = r.site.lon_deg;
  f.json["ground_m"] = optional_number(h.ground_m);
  f.json["rcamsl_m"] = h.rcamsl_m;
  f.json["rcagl_m"] = optional_number(h.rcagl_m);
  f.json["radials"] = r.radials;
  f.json["radials_with_data"] = h.radials_with_data;
  f.json["terrain"] = s.site.terrain_used;
  f.json["site_message"] = s.site.message;
  f.csv = {{"haat_source", "terrain"},
           {"site_haat_m", shortest_double(*h.haat_m)},
           {"lat", shortest_double(r.site.lat_deg)},
           {"lon", shortest_double(r.site.lon_deg)},
           {"ground_m", optional_cell(h.ground_m)},
           {"rcamsl_m", shortest_double(h.rcamsl_m)},
           {"rcagl_m", optional_cell(h.rcagl_m)},
           {"radials", std::to_string(r.radials)},
           {"radials_with_data", std::to_string(h.radials_with_data)},
           {"terrain", terrain_list(s.site.terrain_used)},
           {"site_message", s.site.message}};
  f.text = "HAAT from terrain: " + fixed1(*h.haat_m) + " m (the curves took " +
           shortest_real(s.haat_m) + " m) at the site " + shortest_double(r.site.lat_deg) + ", " +
           shortest_double(r.site.lon_deg) + ", RCAMSL " + fixed1(h.rcamsl_m) + " m, " +
           std::to_string(h.radials_with_data) + " of " + std::to_string(r.radials) +
           " radials; terrain: " + terrain_list(s.site.terrain_used) + "\n";
  if (!s.site.message.empty()) f.text += "Note: " + s.site.message + "\n";
  return f;
}

}  // namespace

namespace {

// An answer already rendered in `format`, with the site's fields after its
// own: in text the site's lines after the answer's; in CSV (a header line
// and one line) the site's columns after the answer's; in JSON (one object
// a line) the site's fields at the end of the same object, so the answer's
// numbers keep their text.
std::string with_site_fields(const std::string& rendered, const SiteFields& f,
                             OutputFormat format) {
  switch (format) {
    case OutputFormat::TEXT:
      return rendered + f.text;
    case OutputFormat::CSV: {
      const size_t header_end = rendered.find('\n');
      Row site;
      for (const auto& [name, value] : f.csv) site.push_back({name, value});
      const std::vector<std::string> columns = column_names(site);
      const std::string line = rendered.substr(header_end + 1, rendered.size() - header_end - 2);
      return rendered.substr(0, header_end) + "," + csv_header(columns) + "\n" + line + "," +
             csv_line(site, columns) + "\n";
    }
    case OutputFormat::JSON:
      break;
  }
  std::string object = rendered.substr(0, rendered.rfind('}'));
  return object + "," + dump(f.json).substr(1) + "\n";
}

}  // namespace

std::string render_answer_at_site(const Row& row, const std::string& row_text,
                                  const SiteRequest& request, const SearchHaat& haat,
                                  OutputFormat format) {
  std::string rendered;
  switch (format) {
    case OutputFormat::TEXT:
      rendered = row_text + "\n";
      break;
    case OutputFormat::CSV:
      rendered = csv_header(column_names(row)) + "\n" + csv_line(row, column_names(row)) + "\n";
      break;
    case OutputFormat::JSON:
      rendered = json_object(row) + "\n";
      break;
  }
  return with_site_fields(rendered, site_fields(request, haat), format);
}

namespace {

// The site options taken out of `words`, and the rest read as the command
// it is; --haat may not be given beside them. `haat_stand_in` is a HAAT
// word pair that a command whose --haat is required reads in place of the
// site's, which is known only after the terrain is read.
struct SiteInvocation {
  SiteRequest site;
  Invocation invocation;
};

SiteInvocation parse_site_invocation(std::vector<std::string> words, bool haat_stand_in) {
  SiteInvocation r;
  std::optional<SiteRequest> site = take_site_options(words);
  if (!site) throw UsageError("the site options: none given; allowed: --lat, --lon, --rcamsl or --rcagl, --terrain");
  r.site = *site;
  for (const std::string& w : words) {
    if (w == "--haat" || w.starts_with("--haat=")) {
      throw UsageError("--haat: the HAAT comes from the site's terrain; allowed: --haat or "
                       "the site options, not both");
    }
  }
  if (haat_stand_in) words.insert(words.end(), {"--haat", "1600"});
  r.invocation = parse_command_line(words);
  return r;
}

// The site's HAAT for the curves, or the failure that ends the command.
std::optional<CommandOutcome> site_haat_failure(const SearchHaat& haat) {
  if (!haat.site.error.empty()) return failure(EXIT_FAILED, haat.site.error);
  if (haat.haat_m > HAAT_UPPER_BOUND) {
    return failure(EXIT_FAILED, "the site's HAAT, " + fixed1(*haat.site.haat->haat_m) +
                                    " m, is above 1600 m, beyond the curves: no answer for it");
  }
  return std::nullopt;
}

CommandOutcome run_erp_at_site(const std::vector<std::string>& words) {
  SiteInvocation parsed;
  try {
    parsed = parse_site_invocation(words, false);
  } catch (const UsageError& e) {
    return failure(EXIT_USAGE, e.what());
  }
  const Invocation& invocation = parsed.invocation;
  if (const HelpText* help = std::get_if<HelpText>(&invocation.command)) {
    return {EXIT_ANSWERED, help->text, ""};
  }
  ErpRequest request = std::get<ErpRequest>(std::get<Request>(invocation.command));
  const SearchHaat haat = search_haat(parsed.site);
  if (std::optional<CommandOutcome> failed = site_haat_failure(haat)) return *failed;
  request.haat_m = haat.haat_m;
  const Answer a = answer_erp(request);
  const std::string fatal = fatal_report(a);
  if (!fatal.empty()) return failure(EXIT_FAILED, fatal);
  return {EXIT_ANSWERED,
          render_answer_at_site(answer_row(a), answer_text(a), parsed.site, haat, invocation.format), ""};
}

CommandOutcome run_class_at_site(const std::vector<std::string>& words) {
  SiteInvocation parsed;
  try {
    parsed = parse_site_invocation(words, true);
  } catch (const UsageError& e) {
    return failure(EXIT_USAGE, e.what());
  }
  if (const HelpText* help = std::get_if<HelpText>(&parsed.invocation.command)) {
    return {EXIT_ANSWERED, help->text, ""};
  }
  ClassRequest request = std::get<ClassRequest>(parsed.invocation.command);
  const SearchHaat haat = search_haat(parsed.site);
  if (std::optional<CommandOutcome> failed = site_haat_failure(haat)) return *failed;
  request.haat_m = haat.haat_m;
  const ClassAnswer a = answer_class(request);
  const std::string fatal = class_fatal_report(a);
  if (!fatal.empty()) return failure(EXIT_FAILED, fatal);
  const OutputFormat format = parsed.invocation.format;
  return {class_status(a) == 0 ? EXIT_ANSWERED : EXIT_FAILED,
          with_site_fields(render_class(a, format), site_fields(parsed.site, haat), format), ""};
}

}  // namespace

std::optional<CommandOutcome> run_terrain_command(const std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  if (words.front() == "site") return run_site(words);
  if (words.front() == "erp" && std::any_of(words.begin(), words.end(), is_site_option)) {
    return run_erp_at_site(words);
  }
  if (words.front() == "class" && std::any_of(words.begin(), words.end(), is_site_option)) {
    return run_class_at_site(words);
  }
  return std::nullopt;
}

}  // namespace zamborix
