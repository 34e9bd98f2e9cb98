#include "cli/coverage_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "cli/arguments.h"
#include "cli/command_table.h"
#include "cli/coverage.h"
#include "cli/coverage_stations.h"
#include "cli/coverage_svg.h"
#include "cli/svg_file.h"
#include "cli/numbers.h"
#include "cli/parallel.h"
#include "cli/terrain_arguments.h"
#include "cli/user_text.h"
#include "geo/polygon_files.h"
#include "geo/terrain_files.h"
#include "geo/relief.h"

namespace zamborix {

namespace {

// ---------------------------------------------------------------- words

struct CoverageWords {
  std::string format = "text";
  std::string lat, lon, rcamsl, rcagl, erp, field, class_name, curve = "50", channel = "265";
  std::string radials, points, pattern, rotation, output, stations, jobs, nodata = "skip";
  std::vector<std::string> terrain;
};

struct CoverageRun {
  OutputFormat format = OutputFormat::TEXT;
  std::vector<std::string> terrain;
  std::string output;       // "" for none
  bool svg = false;         // the output is a map
  std::string stations;     // "" for one station
  CoverageStation station;  // the station, or a list's defaults
  int jobs = 1;
};

double degrees_argument(const char* argument, const std::string& value, double limit) {
  const std::string allowed = "degrees from " + std::to_string(static_cast<int>(-limit)) +
                              " to " + std::to_string(static_cast<int>(limit));
  const std::optional<double> x = parse_finite_double(value);
  if (!x) reject_value(argument, value, "not a number", allowed);
  if (std::abs(*x) > limit) reject_value(argument, value, "out of range", allowed);
  return *x;
}

// The word of `w` that the option `name` fills.
std::string& coverage_word(CoverageWords& w, std::string_view name) {
  static constexpr std::pair<std::string_view, std::string CoverageWords::*> WORDS[] = {
      {"--lat", &CoverageWords::lat},         {"--lon", &CoverageWords::lon},
      {"--rcamsl", &CoverageWords::rcamsl},   {"--rcagl", &CoverageWords::rcagl},
      {"--nodata", &CoverageWords::nodata},   {"--erp", &CoverageWords::erp},
      {"--field", &CoverageWords::field},     {"--class", &CoverageWords::class_name},
      {"--curve", &CoverageWords::curve},     {"--channel", &CoverageWords::channel},
      {"--radials", &CoverageWords::radials}, {"--pattern", &CoverageWords::pattern},
      {"--rotation", &CoverageWords::rotation}, {"--stations", &CoverageWords::stations},
      {"--output", &CoverageWords::output},   {"--jobs", &CoverageWords::jobs},
      {"--format", &CoverageWords::format},   {"--points", &CoverageWords::points}};
  for (const auto& [option, word] : WORDS) {
    if (option == name) return w.*word;
  }
  // Every option of coverage in the command table has its word above.
  throw std::logic_error("coverage: no word for " + std::string(name));
}

// The run the words ask for. Throws UsageError; --help comes back as its
// text in `help`.
std::optional<CoverageRun> parse_coverage(const std::vector<std::string>& words,
                                          std::string& help) {
  CoverageWords w;
  CLI::App app{"ZAMBORIX coverage: the contour of a station on terrain, one distance per "
               "radial from the radial's HAAT and the ERP towards it",
               "zamborix coverage"};
  // The options as the command table lists them. --lat, --lon, --rcamsl,
  // --rcagl, --terrain, --nodata, --radials and --points are read by
  // take_site_options below and taken out of the words before CLI11 sees
  // them; they are listed here for the help.
  for (const OptionSpec& option : find_command("coverage")->options) {
    CLI::Option* added = option.repeatable
                             ? app.add_option(option.name, w.terrain, option.help)
                             : app.add_option(option.name, coverage_word(w, option.name),
                                              option.help);
    added->type_name(option.value_name);
  }

  // The site and terrain options are the terrain commands' own
  // (cli/terrain_arguments): taken out of the words and read there. A list
  // gives each station's site in its rows, so only the terrain options may
  // come with it; a stand-in site lets the same code read them.
  std::vector<std::string> rest(words.begin() + 1, words.end());
  const auto typed = [&](const char* option) {
    const std::string o = option;
    return std::any_of(rest.begin(), rest.end(), [&](const std::string& word) {
      return word == o || word.starts_with(o + "=");
    });
  };
  const bool asks_help = typed("--help") || typed("-h");
  const bool list = typed("--stations");
  const bool radials_given = typed("--radials");
  std::optional<SiteRequest> site;
  if (!asks_help) {
    if (list) {
      for (const char* station_only : {"--lat", "--lon", "--rcamsl", "--rcagl", "--erp",
                                       "--pattern", "--rotation"}) {
        if (typed(station_only)) {
          throw UsageError(std::string(station_only) +
                           ": not with --stations; allowed: the list's columns give each "
                           "station's");
        }
      }
      rest.insert(rest.end(), {"--lat", "0", "--lon", "0", "--rcamsl", "0"});
    }
    site = take_site_options(rest);
    if (!site) {
      throw UsageError("--lat: the site's latitude is required; allowed: -90 to 90 degrees, or "
                       "--stations FILE.csv");
    }
  }

  std::vector<std::string> texts{"zamborix coverage"};
  texts.insert(texts.end(), rest.begin(), rest.end());
  std::vector<const char*> argv;
  for (const std::string& t : texts) argv.push_back(t.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::Success& e) {
    std::ostringstream out;
    std::ostringstream err;
    app.exit(e, out, err);
    help = out.str() + err.str();
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    std::string message = e.what();
    std::replace(message.begin(), message.end(), '\n', ' ');
    throw UsageError("coverage: " + message + "; see zamborix coverage --help");
  }
  auto given = [&](const char* option) { return app.count(option) > 0; };

  CoverageRun run;
  if (w.format == "text") run.format = OutputFormat::TEXT;
  else if (w.format == "csv") run.format = OutputFormat::CSV;
  else if (w.format == "json") run.format = OutputFormat::JSON;
  else reject_value("--format", w.format, "unknown format", "text, csv or json");

  run.terrain = site->terrain_paths;
  run.station.sampling = site->sampling;
  CoverageStation& s = run.station;
  if (given("--field") && given("--class")) {
    reject_value("--class", w.class_name, "given with --field", "one of --field and --class");
  }
  if (given("--field")) {
    const std::optional<float> x = parse_real(w.field);
    if (!x) reject_value("--field", w.field, "not a number", "a number of dBu");
    s.field_dbu = *x;
  }
  if (given("--class")) {
    const StationClass* c = find_station_class(w.class_name);
    if (c == nullptr) reject_value("--class", w.class_name, "unknown class", class_name_list());
    s.class_name = c->name;
    s.field_dbu = class_service_field(*c);
  }
  if (w.curve == "50") s.curve = Curve::F50_50;
  else if (w.curve == "10") s.curve = Curve::F50_10;
  else reject_value("--curve", w.curve, "unknown curve", "50 (F(50,50)) or 10 (F(50,10))");
  {
    const char* allowed = "2-6, 7-13, 14-83 or 200-300";
    const std::optional<int32_t> n = parse_whole(w.channel);
    if (!n) reject_value("--channel", w.channel, "not a whole number", allowed);
    if (*n < 0 || *n > 300 || !is_curve_channel(static_cast<int16_t>(*n))) {
      reject_value("--channel", w.channel, "not a channel of the curves", allowed);
    }
    s.channel = static_cast<int16_t>(*n);
  }
  if (radials_given) {
    // A polygon needs three vertices at least.
    if (site->radials < 3) {
      reject_value("--radials", std::to_string(site->radials), "too few for a polygon",
             "a whole number from 3 to 3600");
    }
    s.radials = site->radials;
  }
  run.jobs = default_jobs();
  if (given("--jobs")) {
    const char* allowed = "a whole number from 1 to 4096";
    const std::optional<int32_t> n = parse_whole(w.jobs);
    if (!n) reject_value("--jobs", w.jobs, "not a whole number", allowed);
    if (*n < 1 || *n > 4096) reject_value("--jobs", w.jobs, "out of range", allowed);
    run.jobs = static_cast<int>(*n);
  }
  if (given("--output")) {
    run.output = w.output;
    std::string extension = std::filesystem::path(w.output).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    run.svg = extension == ".svg";
    if (!run.svg && !polygon_format_of(w.output)) {
      reject_value("--output", w.output, "unknown file type",
             std::string(polygon_extensions()) + " or .svg");
    }
  }

  if (list) {
    if (run.svg) {
      reject_value("--output", w.output, "a map is drawn for one station, not a list",
             std::string(polygon_extensions()) + " with --stations");
    }
    run.stations = w.stations;
    return run;
  }

  if (!given("--erp")) {
    throw UsageError("--erp: the station's ERP is required; allowed: a number above 0 kW");
  }
  s.site = site->site;
  s.height = site->height;
  {
    const std::optional<float> x = parse_real(w.erp);
    if (!x) reject_value("--erp", w.erp, "not a number", "a number above 0 kW");
    if (!(*x > 0.0f)) reject_value("--erp", w.erp, "not above 0", "a number above 0 kW");
    s.erp_kw = *x;
  }
  if (given("--pattern")) {
    s.pattern = std::make_shared<const AntennaPattern>(AntennaPattern::read(w.pattern));
  }
  if (given("--rotation")) {
    if (!given("--pattern")) {
      reject_value("--rotation", w.rotation, "without --pattern", "--rotation with --pattern");
    }
    s.rotation_deg = degrees_argument("--rotation", w.rotation, 360.0);
  }
  return run;
}

// ---------------------------------------------------------------- numbers

std::string fixed_shortest(double x) {
  char text[400];
  const auto [end, error] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed);
  return error == std::errc() ? std::string(text, end) : "?";
}

// A float as the double nearest its shortest text, so a GIS file shows the
// digits the command line prints ("0.1", not 0.100000001490116).
double as_printed(float x) { return std::strtod(shortest_real(x).c_str(), nullptr); }

std::string fixed(double x, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, x);
  return text;
}


// ---------------------------------------------------------------- radial rows


struct Cell {
  const char* name;
  std::string csv;   // the CSV cell's text
  std::string json;  // the JSON value's text
};

std::vector<Cell> radial_cells(const StationCoverage& c, const CoverageRadial& r, bool with_id) {
  std::vector<Cell> cells;
  const std::string message_json = nlohmann::json(r.message).dump();
  if (with_id) cells.push_back({"id", csv_text(c.station.id), nlohmann::json(c.station.id).dump()});
  auto number = [&](const char* name, const std::string& text) { cells.push_back({name, text, text}); };
  number("azimuth_deg", fixed_shortest(r.azimuth_deg));
  number("haat_m", fixed_shortest(r.haat_m));
  number("haat_used_m", shortest_real(r.haat_used_m));
  number("erp_kw", shortest_real(r.contour.request.erp_kw));
  number("field_dbu", shortest_real(r.contour.request.field_dbu));
  number("curve", std::to_string(curve_number(r.contour.request.curve)));
  number("distance_km", shortest_real(r.contour.result.distance_km));
  number("lat", fixed_shortest(r.vertex.lat_deg));
  number("lon", fixed_shortest(r.vertex.lon_deg));
  number("status", std::to_string(r.status));
  cells.push_back({"message", csv_text(r.message), message_json});
  const char* estimate = r.contour.result.estimate ? "true" : "false";
  cells.push_back({"estimate", estimate, estimate});
  return cells;
}

std::string csv_header(bool with_id) {
  std::string line = with_id ? "id," : "";
  line += "azimuth_deg,haat_m,haat_used_m,erp_kw,field_dbu,curve,distance_km,lat,lon,status,"
          "message,estimate\n";
  return line;
}

std::string station_line(const StationCoverage& c) {
  const CoverageStation& s = c.station;
  std::string line = s.id.empty() ? "Station" : "Station " + s.id;
  line += ": " + fixed(s.site.lat_deg, 6) + ", " + fixed(s.site.lon_deg, 6) + ", RCAMSL " +
          fixed(c.rcamsl_m, 1) + " m (ground " + fixed(c.ground_m, 1) + " m, RCAGL " +
          fixed(c.rcagl_m, 1) + " m), ERP " + shortest_real(s.erp_kw) + " kW" +
          (s.pattern ? " directional (" + printable_user_text(s.pattern->path()) + ", rotated " +
                           fixed_shortest(s.rotation_deg) + " deg)"
                     : " omnidirectional") +
          ", " + shortest_real(s.field_dbu) + " dBu " +
          (s.class_name.empty() ? "" : "(class " + s.class_name + " service) ") +
          curve_label(s.curve) + " contour, channel " + std::to_string(s.channel) + ", " +
          std::to_string(c.radials.size()) + " radials" +
          (c.estimate() ? "; an estimate: these curves are reconstructed, not the FCC's own" : "") +
          "\n";
  return line;
}

// The station's radials on stdout, in the run's format. `first` says
// whether the CSV header goes first.
std::string radial_output(const StationCoverage& c, OutputFormat format, bool with_id, bool first) {
  std::string out;
  switch (format) {
    case OutputFormat::TEXT: {
      if (!first) out += "\n";
      out += station_line(c);
      char head[160];
      std::snprintf(head, sizeof head, "%9s %9s %9s %11s %12s %12s %13s  %s\n", "azimuth", "HAAT m",
                    "used m", "ERP kW", "distance km", "latitude", "longitude", "status");
      out += head;
      for (const CoverageRadial& r : c.radials) {
        char row[200];
        std::snprintf(row, sizeof row, "%9s %9s %9s %11s %12s %12s %13s  ",
                      fixed(r.azimuth_deg, 3).c_str(), fixed(r.haat_m, 1).c_str(),
                      shortest_real(r.haat_used_m).c_str(),
                      shortest_real(r.contour.request.erp_kw).c_str(),
                      shortest_real(r.contour.result.distance_km).c_str(),
                      fixed(r.vertex.lat_deg, 6).c_str(), fixed(r.vertex.lon_deg, 6).c_str());
        out += row;
        out += r.status == 0 ? "0" : std::to_string(r.status) + " " + r.message;
        out += "\n";
      }
      break;
    }
    case OutputFormat::CSV:
      if (first) out += csv_header(with_id);
      for (const CoverageRadial& r : c.radials) {
        std::string line;
        for (const Cell& cell : radial_cells(c, r, with_id)) line += (line.empty() ? "" : ",") + cell.csv;
        out += line + "\n";
      }
      break;
    case OutputFormat::JSON:
      for (const CoverageRadial& r : c.radials) {
        std::string line;
        for (const Cell& cell : radial_cells(c, r, with_id)) {
          line += (line.empty() ? "{" : ",") + nlohmann::json(cell.name).dump() + ":" + cell.json;
        }
        out += line + "}\n";
      }
      break;
  }
  return out;
}

// ---------------------------------------------------------------- polygons

const std::vector<AttributeField>& polygon_fields() {
  static const std::vector<AttributeField> fields = {
      {"id", AttributeType::TEXT},        {"site_lat", AttributeType::REAL},
      {"site_lon", AttributeType::REAL},  {"ground_m", AttributeType::REAL},
      {"rcamsl_m", AttributeType::REAL},  {"rcagl_m", AttributeType::REAL},
      {"erp_kw", AttributeType::REAL},    {"field_dbu", AttributeType::REAL},
      {"class", AttributeType::TEXT},     {"curve", AttributeType::WHOLE},
      {"channel", AttributeType::WHOLE},  {"radials", AttributeType::WHOLE},
      {"pattern", AttributeType::TEXT},   {"rot_deg", AttributeType::REAL},
      {"min_km", AttributeType::REAL},    {"max_km", AttributeType::REAL},
      {"estimate", AttributeType::TRUTH}};
  return fields;
}

PolygonFeature polygon_feature(const StationCoverage& c) {
  const CoverageStation& s = c.station;
  float nearest = 0.0f;
  float farthest = 0.0f;
  PolygonFeature f;
  for (size_t i = 0; i < c.radials.size(); ++i) {
    const CoverageRadial& r = c.radials[i];
    const float d = r.contour.result.distance_km;
    nearest = i == 0 ? d : std::min(nearest, d);
    farthest = i == 0 ? d : std::max(farthest, d);
    f.vertices.push_back({r.vertex, r.azimuth_deg, as_printed(d)});
  }
  auto text_or_null = [](const std::string& t) -> AttributeValue {
    if (t.empty()) return std::monostate{};
    return t;
  };
  f.values = {text_or_null(s.id),
              s.site.lat_deg,
              s.site.lon_deg,
              c.ground_m,
              c.rcamsl_m,
              c.rcagl_m,
              as_printed(s.erp_kw),
              as_printed(s.field_dbu),
              text_or_null(s.class_name),
              static_cast<int64_t>(curve_number(s.curve)),
              static_cast<int64_t>(s.channel),
              static_cast<int64_t>(c.radials.size()),
              s.pattern ? AttributeValue{s.pattern->path()} : AttributeValue{},
              s.pattern ? AttributeValue{s.rotation_deg} : AttributeValue{},
              as_printed(nearest),
              as_printed(farthest),
              c.estimate()};
  return f;
}

// ---------------------------------------------------------------- terrain

// Each worker's Terrain, opened when a worker first needs one and kept for
// the run: its open tiles are that worker's cache. A Terrain is held by
// one call at a time.
class TerrainPool {
 public:
  explicit TerrainPool(TerrainOpener opener) : opener_(std::move(opener)) {}

  std::unique_ptr<Terrain> take(std::string& error) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!free_.empty()) {
        std::unique_ptr<Terrain> t = std::move(free_.back());
        free_.pop_back();
        return t;
      }
    }
    return opener_(error);
  }

  void give_back(std::unique_ptr<Terrain> terrain) {
    if (!terrain) return;
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(std::move(terrain));
  }

 private:
  TerrainOpener opener_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Terrain>> free_;
};

StationCoverage compute_with_pool(TerrainPool& pool, const CoverageStation& station) {
  std::string error;
  std::unique_ptr<Terrain> terrain = pool.take(error);
  if (!terrain) {
    StationCoverage failed;
    failed.station = station;
    failed.error = error;
    return failed;
  }
  StationCoverage coverage = compute_coverage(*terrain, station);
  pool.give_back(std::move(terrain));
  return coverage;
}

// ---------------------------------------------------------------- the run

CommandOutcome usage_failure(const std::string& line) {
  return {EXIT_USAGE, "", "zamborix: " + line + "\n"};
}

struct Sink {
  const OutputSink& sink;
  std::string& collected;
  bool failed = false;
  void write(const std::string& text) {
    if (failed || text.empty()) return;
    if (sink) failed = !sink(text);
    else collected += text;
  }
};

std::string summary(const CoverageRun& run, OutputFormat format, int64_t stations,
                    int64_t failed_rows, int radials) {
  const std::string file_json = nlohmann::json(run.output).dump();
  switch (format) {
    case OutputFormat::TEXT:
      return "Wrote " + printable_user_text(run.output) + ": " + std::to_string(stations) +
             (stations == 1 ? " station" : " stations") + ", " + std::to_string(radials) +
             " radials each" +
             (failed_rows > 0 ? ", " + std::to_string(failed_rows) + " rows failed" : "") + "\n";
    case OutputFormat::CSV:
      return "file,stations,failed_rows,radials\n" + csv_text(run.output) + "," +
             std::to_string(stations) + "," + std::to_string(failed_rows) + "," +
             std::to_string(radials) + "\n";
    case OutputFormat::JSON:
      return "{\"file\":" + file_json + ",\"stations\":" + std::to_string(stations) +
             ",\"failed_rows\":" + std::to_string(failed_rows) +
             ",\"radials\":" + std::to_string(radials) + "}\n";
  }
  return "";
}

// The stations of a list are read, computed and written a block at a time:
// the memory of a run is that of one block, whatever the list's length.
constexpr size_t BLOCK_PER_JOB = 16;

CommandOutcome run_list(const CoverageRun& run, TerrainPool& pool, const OutputSink& sink,
                        const OutputSink& err_sink) {
  CommandOutcome outcome;
  Sink out{sink, outcome.out};
  StationListReader reader(run.stations, run.station);
  std::unique_ptr<PolygonFileWriter> writer;
  if (!run.output.empty()) {
    std::string error;
    writer = PolygonFileWriter::create(run.output, "coverage", polygon_fields(), error);
    if (!writer) return usage_failure("--output \"" + printable_user_text(run.output) + "\": " + error);
  }
  {
    // The terrain files are checked once, before any row: a bad path is
    // the run's usage error, not every row's.
    std::string error;
    std::unique_ptr<Terrain> first_terrain = pool.take(error);
    if (!first_terrain) return usage_failure("--terrain: " + error);
    pool.give_back(std::move(first_terrain));
  }
  const size_t block = BLOCK_PER_JOB * static_cast<size_t>(std::max(run.jobs, 1));
  const std::string of_total = " of " + std::to_string(reader.count_rows());
  int64_t written = 0;
  int64_t failed_rows = 0;
  bool first = true;
  std::string write_error;
  std::set<std::string> warned;
  for (;;) {
    std::vector<StationRow> rows;
    while (rows.size() < block) {
      std::optional<StationRow> row = reader.next();
      if (!row) break;
      rows.push_back(std::move(*row));
    }
    if (rows.empty()) break;
    // The one parallel step of a run: the block's stations, in row order.
    // Its progress line (on a terminal, for a block that takes a while)
    // names the stations of the block.
    const std::string label = "coverage, stations " + std::to_string(written + failed_rows + 1) +
                              " to " + std::to_string(written + failed_rows +
                                                      static_cast<int64_t>(rows.size())) +
                              of_total + ":";
    const std::vector<StationCoverage> computed = ordered_parallel_map<StationCoverage>(
        rows.size(), {run.jobs, label.c_str(), {}}, [&](size_t i) {
          if (!rows[i].station) return StationCoverage{};
          return compute_with_pool(pool, *rows[i].station);
        });
    for (size_t i = 0; i < rows.size(); ++i) {
      // Each warning of the terrain once for the run, as its block ends.
      for (const std::string& warning : computed[i].warnings) {
        if (!warned.insert(warning).second) continue;
        const std::string line = "zamborix: warning: " + printable_user_text(warning) + "\n";
        if (err_sink) err_sink(line);
        else outcome.err += line;
      }
      const std::string why = rows[i].station ? computed[i].error : rows[i].error;
      if (!why.empty()) {
        ++failed_rows;
        const std::string line = "zamborix: line " + std::to_string(rows[i].line) + " (" +
                                 (rows[i].id.empty() ? "no id" : rows[i].id) + "): " + why + "\n";
        // Told as the block ends, when a stream is given: a list with many
        // bad rows keeps no pile of lines.
        if (err_sink) err_sink(line);
        else outcome.err += line;
        continue;
      }
      if (writer) {
        if (write_error.empty()) write_error = writer->add(polygon_feature(computed[i]));
      } else {
        out.write(radial_output(computed[i], run.format, true, first));
      }
      first = false;
      ++written;
    }
    if (out.failed || !write_error.empty()) break;
  }
  if (writer) {
    if (write_error.empty()) write_error = writer->finish();
    if (!write_error.empty()) {
      outcome.err += "zamborix: --output \"" + printable_user_text(run.output) +
                     "\": writing failed (" + write_error + ")\n";
      outcome.status = EXIT_FAILED;
      return outcome;
    }
    out.write(summary(run, run.format, written, failed_rows, run.station.radials));
  } else if (first && run.format == OutputFormat::CSV) {
    out.write(csv_header(true));
  }
  if (out.failed) {
    // The sink's owner says why, in the one wording of a failed write.
    outcome.status = EXIT_FAILED;
  } else if (failed_rows > 0) {
    outcome.status = EXIT_FAILED;
  }
  return outcome;
}

CommandOutcome run_station(const CoverageRun& run, TerrainPool& pool, const OutputSink& sink) {
  CommandOutcome outcome;
  Sink out{sink, outcome.out};
  std::string error;
  std::unique_ptr<Terrain> terrain = pool.take(error);
  if (!terrain) return usage_failure("--terrain: " + error);
  // The map's file is made before anything is computed, so a path that
  // cannot be written is a usage error at once.
  SvgFile map;
  if (run.svg) {
    const std::string problem = map.open(run.output);
    if (!problem.empty()) return usage_failure(problem);
  }
  const StationCoverage coverage = compute_coverage(*terrain, run.station);
  if (!coverage.error.empty()) {
    return {EXIT_FAILED, "", "zamborix: " + printable_user_text(coverage.error) + "\n"};
  }
  for (const std::string& warning : coverage.warnings) {
    outcome.err += "zamborix: warning: " + printable_user_text(warning) + "\n";
  }
  if (run.output.empty()) {
    out.write(radial_output(coverage, run.format, false, true));
  } else {
    std::string why;
    if (run.svg) {
      const double half = coverage_map_half_extent_m(coverage);
      const ReliefImage relief =
          shaded_relief(*terrain, run.station.site, half, COVERAGE_MAP_RELIEF_PIXELS);
      const std::string failed = map.commit(coverage_svg(coverage, relief, half));
      if (!failed.empty()) return {EXIT_FAILED, "", "zamborix: " + failed + "\n"};
    } else {
      std::unique_ptr<PolygonFileWriter> writer =
          PolygonFileWriter::create(run.output, "coverage", polygon_fields(), why);
      if (!writer) return usage_failure("--output \"" + printable_user_text(run.output) + "\": " + why);
      why = writer->add(polygon_feature(coverage));
      if (why.empty()) why = writer->finish();
    }
    if (!why.empty()) {
      return {EXIT_FAILED, "", "zamborix: --output \"" + printable_user_text(run.output) +
                                   "\": " + why + "\n"};
    }
    out.write(summary(run, run.format, 1, 0, static_cast<int>(coverage.radials.size())));
  }
  // The sink's owner says why, in the one wording of a failed write.
  if (out.failed) return {EXIT_FAILED, "", ""};
  return outcome;
}

}  // namespace

CommandOutcome run_coverage_command(const std::vector<std::string>& words,
                                    const TerrainOpener& opener, const OutputSink& sink,
                                    const OutputSink& err_sink) {
  std::optional<CoverageRun> run;
  std::string help;
  try {
    run = parse_coverage(words, help);
    if (!run) return {EXIT_ANSWERED, help, ""};
    // The terrain files are scanned once for the run; each worker reads
    // them through a reader of its own.
    TerrainOpener open = opener;
    if (!open) {
      Result<std::shared_ptr<const TerrainFiles>> files = scan_terrain_files(run->terrain);
      if (!files) return usage_failure("--terrain: " + printable_user_text(files.error().message));
      open = [files = *files](std::string&) { return files->reader(); };
    }
    TerrainPool pool(open);
    if (!run->stations.empty()) return run_list(*run, pool, sink, err_sink);
    return run_station(*run, pool, sink);
  } catch (const UsageError& e) {
    return usage_failure(e.what());
  }
}

}  // namespace zamborix
