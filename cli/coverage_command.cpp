/*
 * Runs the coverage command from its parsed options to its output. run_coverage checks the
 * options, scans the terrain and hands over to run_station for one station or run_list for a CSV
 * list. Both send contours through the same row, text and summary helpers, and both open output
 * files before computing but commit them only when all the content is ready. Contours that are not
 * whole are told on stderr, kept out of polygon files and maps, and turn the exit status to 1
 * while the others are still written.
 */
#include "cli/coverage_command.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>

#include "cli/batch.h"
#include "cli/coverage_svg.h"
#include "cli/map_svg.h"
#include "cli/output_files.h"
#include "cli/site_options.h"
#include "cli/user_text.h"
#include "geo/geo_module.h"
#include "geo/polygon_files.h"
#include "geo/relief.h"
#include "study/coverage.h"
#include "study/coverage_run.h"
#include "study/limits.h"
#include "study/numbers.h"
#include "study/station_list.h"
#include "terminal/replaced_file.h"
#include "terminal/standard_streams.h"
#include "terminal/stop_signals.h"

namespace zamborix {

namespace {

// ---------------------------------------------------------------- the station

std::string fixed(double x, int decimals) {
  // The buffer keeps at most 63 characters, ample for the degrees and metres passed here.
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, x);
  return text;
}

std::string fixed_shortest(double x) {
  // Without a count of decimals, to_chars writes the fewest digits that give back the same double,
  // so 12.5 stays "12.5". Fixed notation can need over 300 characters for very large or very small
  // values, hence the size.
  char text[400];
  const auto [end, error] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed);
  return error == std::errc() ? std::string(text, end) : "?";
}

// The station the words give, or a list's defaults (with --stations).
Result<CoverageStation> station_of(const Arguments& a, const SiteRequest& site) {
  CoverageStation s;
  s.sampling = site.sampling;
  s.radials = a.given("--radials") ? a.whole("--radials") : COVERAGE_RADIALS_DEFAULT;
  s.azimuths = site.azimuths;
  if (s.radials < COVERAGE_RADIALS_LEAST) {
    // A polygon needs three vertices at least.
    return value_error("--radials", a.text("--radials"), "too few for a polygon",
                       "a whole number from 3 to 3600");
  }
  // The contours: --contour's levels each with its curve; else --field's
  // (or the class's service field, or 60 dBu), all on --curve.
  const Curve curve =
      a.given("--curve") && a.text("--curve") == "10" ? Curve::F50_10 : Curve::F50_50;
  // Each choice below replaces the one before: the default level, then --class, then --field, then
  // --contour. With --class B and --field 60 the only level is 60 dBu, on the curve of --curve.
  s.levels = {ContourLevel{CONTOUR_FIELD, curve}};
  if (a.given("--class")) {
    const StationClass& c = a.station_class("--class");
    // The name stays set even when --field or --contour replaces the class's level, so
    // station_line can still name the class.
    s.class_name = c.name;
    s.levels = {ContourLevel{class_service_field(c), curve}};
  }
  if (a.given("--field")) {
    s.levels.clear();
    for (const float field : a.reals("--field")) s.levels.push_back({field, curve});
  }
  if (a.given("--contour")) {
    s.levels.clear();
    // Each value carries its field in `real` and its curve in `whole`: 10 selects F50_10 and
    // anything else F50_50. The curve chosen by --curve plays no part here.
    for (const ArgumentValue* v : a.all("--contour")) {
      s.levels.push_back({v->real, v->whole == 10 ? Curve::F50_10 : Curve::F50_50});
    }
  }
  if (a.given("--channel")) s.channel = static_cast<int16_t>(a.whole("--channel"));
  // Leaves before the site, height, ERP, pattern and rotation are read, so a list's defaults hold
  // only what was set above.
  if (a.given("--stations")) return s;
  s.site = site.site;
  s.height = site.height;
  s.erp_kw = a.real("--erp");
  if (a.given("--pattern")) {
    Result<AntennaPattern> pattern = AntennaPattern::read(a.text("--pattern"), pattern_unit(a));
    if (!pattern) return pattern.error();
    // Held by shared pointer to const, so copies of the station use one pattern and none can
    // change it.
    s.pattern = std::make_shared<const AntennaPattern>(std::move(*pattern));
  }
  if (a.given("--rotation")) s.rotation_deg = a.number("--rotation");
  return s;
}

// ---------------------------------------------------------------- radials

Row radial_row(const StationCoverage& c, const CoverageRadial& r, bool with_id) {
  // The names pushed here must stay the same as those in radial_columns, as CSV output combines
  // the two. Without a vertex the distance, lat and lon cells are empty, while the status and
  // message are still filled in.
  const bool vertex = r.has_vertex();
  Row row;
  if (with_id) row.push_back({"id", c.station.id});
  row.push_back({"azimuth_deg", FixedNumber{r.azimuth_deg}});
  row.push_back({"haat_m", FixedNumber{r.haat_m}});
  row.push_back({"haat_used_m", r.haat_used_m});
  row.push_back({"points_used", int32_t{r.terrain.points_used}});
  row.push_back({"points_no_data", int32_t{r.terrain.points_no_data}});
  row.push_back({"points_water", int32_t{r.terrain.points_water}});
  row.push_back({"points_excluded", int32_t{r.terrain.points_excluded}});
  row.push_back({"erp_kw", r.contour.request.erp_kw});
  row.push_back({"field_dbu", r.contour.request.field_dbu});
  row.push_back({"curve", curve_number(r.contour.request.curve)});
  row.push_back({"distance_km", vertex ? RowValue{r.contour.result.distance_km} : RowValue{}});
  row.push_back({"lat", vertex ? RowValue{FixedNumber{r.vertex.lat_deg}} : RowValue{}});
  row.push_back({"lon", vertex ? RowValue{FixedNumber{r.vertex.lon_deg}} : RowValue{}});
  row.push_back({"status", r.status});
  row.push_back({"message", r.message});
  row.push_back({"estimate", r.contour.result.estimate});
  return row;
}

// Both lists are built once, on first use. The second is the first with "id" put in front, so a
// new column is added in one place and reaches both.
const std::vector<std::string>& radial_columns(bool with_id) {
  static const std::vector<std::string> without{
      "azimuth_deg",    "haat_m",       "haat_used_m",     "points_used", "points_no_data",
      "points_water",   "points_excluded", "erp_kw",       "field_dbu",   "curve",
      "distance_km",    "lat",          "lon",             "status",      "message",
      "estimate"};
  static const std::vector<std::string> with = [] {
    std::vector<std::string> c{"id"};
    c.insert(c.end(), without.begin(), without.end());
    return c;
  }();
  return with_id ? with : without;
}

// The class is named in one of two places at most: as "(class B service)" after the field when the
// level is the class's own, or as "(class B)" after "contour" when another level was asked for.
// With no class name the second form is left out.
std::string station_line(const StationCoverage& c) {
  const CoverageStation& s = c.station;
  std::string line = s.id.empty() ? "Station" : "Station " + s.id;
  line += ": " + fixed(s.site.lat_deg, 6) + ", " + fixed(s.site.lon_deg, 6) + ", RCAMSL " +
          fixed(c.rcamsl_m, 1) + " m (ground " + fixed(c.ground_m, 1) + " m, RCAGL " +
          fixed(c.rcagl_m, 1) + " m), ERP " + shortest_real(s.erp_kw) + " kW" +
          (s.pattern ? " directional (" + s.pattern->path() + ", rotated " +
                           fixed_shortest(s.rotation_deg) + " deg)"
                     : " omnidirectional") +
          ", " + shortest_real(c.level.field_dbu) + " dBu " +
          (is_class_service(s, c.level) ? "(class " + s.class_name + " service) " : "") +
          curve_label(c.level.curve) + " contour" +
          (!s.class_name.empty() && !is_class_service(s, c.level) ? " (class " + s.class_name + ")"
                                                                  : "") +
          ", channel " + std::to_string(s.channel) + ", " +
          std::to_string(c.radials.size()) + " radials" +
          (c.estimate() ? "; an estimate: these curves are reconstructed, not the FCC's own" : "") +
          "\n";
  return line;
}

// A blank line goes before every table but the first, so several contours read as separate blocks.
std::string radials_text(const StationCoverage& c, bool first) {
  std::string out;
  if (!first) out += "\n";
  out += station_line(c);
  char head[160];
  // These widths must match those of the row format below, or the columns no longer line up.
  std::snprintf(head, sizeof head, "%9s %9s %9s %6s %11s %12s %12s %13s  %s\n", "azimuth",
                "HAAT m", "used m", "points", "ERP kW", "distance km", "latitude", "longitude",
                "status");
  out += head;
  for (const CoverageRadial& r : c.radials) {
    const bool vertex = r.has_vertex();
    char row[200];
    // The strings behind c_str() are temporaries that live until this whole call ends, so they
    // must not be moved into pointers kept from an earlier statement. A radial without a vertex
    // shows "beyond" and dashes.
    std::snprintf(row, sizeof row, "%9s %9s %9s %6d %11s %12s %12s %13s  ",
                  fixed(r.azimuth_deg, 3).c_str(), fixed(r.haat_m, 1).c_str(),
                  shortest_real(r.haat_used_m).c_str(), r.terrain.points_used,
                  shortest_real(r.contour.request.erp_kw).c_str(),
                  vertex ? shortest_real(r.contour.result.distance_km).c_str() : "beyond",
                  vertex ? fixed(r.vertex.lat_deg, 6).c_str() : "-",
                  vertex ? fixed(r.vertex.lon_deg, 6).c_str() : "-");
    out += row;
    // Added outside the fixed buffer because a message can be of any length; snprintf would cut
    // it.
    out += r.status == 0 ? "0" : std::to_string(r.status) + " " + r.message;
    out += "\n";
  }
  for (const std::string& note : c.notes) out += "Note: " + note + "\n";
  if (const std::string note = class_erp_note(c.station); !note.empty()) {
    out += "Note: " + note + "\n";
  }
  // Done once on the finished text, which holds words from the user such as the station's id and
  // the pattern's path.
  return terminal_text(out);
}

// One contour's radials on stdout, in the run's format. `first` says
// whether the CSV header goes first.
std::string radial_output(const StationCoverage& c, OutputFormat format, bool with_id,
                          bool first) {
  switch (format) {
    case OutputFormat::TEXT:
      return radials_text(c, first);
    case OutputFormat::CSV: {
      // Only the first contour of the output brings the header; later ones add rows under it.
      std::string out = first ? csv_header(radial_columns(with_id)) + "\n" : "";
      for (const CoverageRadial& r : c.radials) {
        out += csv_line(radial_row(c, r, with_id), radial_columns(with_id)) + "\n";
      }
      return out;
    }
    case OutputFormat::JSON: {
      std::string out;
      // json_answer's text is joined as it comes, whereas a CSV line needs its newline added.
      for (const CoverageRadial& r : c.radials) out += json_answer(radial_row(c, r, with_id));
      return out;
    }
  }
  return "";
}

// Every contour's radials, one after the other.
std::string radial_output(const StationContours& contours, OutputFormat format, bool with_id,
                          bool first) {
  std::string out;
  for (const StationCoverage& c : contours) {
    out += radial_output(c, format, with_id, first);
    // Cleared after the first contour, so a station with three levels still gets one CSV header,
    // and blank lines only between its text tables.
    first = false;
  }
  return out;
}

// Why the contours that are not whole make no polygon, a line each.
std::vector<std::string> not_whole_lines(const StationContours& contours) {
  // An empty list means that every contour is whole; both callers decide success or failure on
  // that.
  std::vector<std::string> lines;
  for (const StationCoverage& c : contours) {
    if (!c.whole()) lines.push_back(c.why_not_whole());
  }
  return lines;
}

// ---------------------------------------------------------------- files

std::string summary_output(const std::string& path, OutputFormat format, int64_t stations,
                           int64_t contours, int64_t failed_rows, int radials) {
  const Row row{{"file", path},
                {"stations", static_cast<int32_t>(stations)},
                {"contours", static_cast<int32_t>(contours)},
                {"failed_rows", static_cast<int32_t>(failed_rows)},
                {"radials", int32_t{radials}}};
  switch (format) {
    case OutputFormat::TEXT:
      // The contours are counted only when their number differs from the stations': one station
      // with two levels and 360 radials reads "1 station, 2 contours, 360 radials each", with one
      // level "1 station, 360 radials each".
      return terminal_text("Wrote " + path + ": " + std::to_string(stations) +
                           (stations == 1 ? " station" : " stations") + ", " +
                           (contours != stations ? std::to_string(contours) + " contours, " : "") +
                           std::to_string(radials) + " radials each" +
                           (failed_rows > 0 ? ", " + std::to_string(failed_rows) + " rows failed"
                                            : "") +
                           "\n");
    case OutputFormat::CSV:
      return csv_answer(row);
    case OutputFormat::JSON:
      return json_answer(row);
  }
  return "";
}

// ---------------------------------------------------------------- one station

CommandEnd run_station(const CoverageStation& station, const TerrainFiles& files,
                       const std::string& output, CommandContext& context) {
  LineSink& out = context.out;
  // An output is either a map or a polygon format, so `format` stays empty for a map and for
  // stdout. The dereferences of it below rely on run_coverage having refused other file types.
  const bool map = !output.empty() && is_map(output);
  std::optional<PolygonFormat> format;
  if (!output.empty() && !map) format = polygon_format_of(output);
  // The files are made before anything is computed, so a path that cannot
  // be written is a usage error at once.
  OutputFiles files_out(output);
  if (!output.empty()) {
    // A map is a single file, so it has one part with no extension of its own; a polygon format
    // names its parts.
    if (Status opened = files_out.open(map ? std::vector<std::string>{""} : part_extensions(*format));
        !opened) {
      return failure(opened.error());
    }
  }
  const std::unique_ptr<Terrain> terrain = files.reader();
  Result<StationContours> computed = compute_coverage(*terrain, station);
  // From here to a commit, each early return leaves the opened output uncommitted.
  if (!computed) return failure(computed.error());
  const StationContours& contours = *computed;
  // The terrain's warnings (pixels taken as no data) go beside the answer,
  // and so does each contour that runs beyond the curves: it is no answer.
  std::string notes;
  // The warnings are taken from the first contour alone, so they are told once and not again for
  // each level. front() needs at least one contour in the result.
  for (const std::string& warning : contours.front().warnings) notes += error_line(warning);
  const std::vector<std::string> not_whole = not_whole_lines(contours);
  for (const std::string& line : not_whole) notes += error_line(line);
  // One contour that is not whole is enough for exit 1, even though the rest are still written.
  const int status = not_whole.empty() ? EXIT_ANSWERED : EXIT_FAILED;
  if (output.empty()) {
    // Stdout gets all contours, also those that are not whole: their radials carry a status and
    // message of their own.
    out.write(radial_output(contours, context.format, false, true));
    out.flush();
    // The flush comes first, so the sink is checked after the last bytes have been sent on.
    return checked({status, notes}, out);
  }
  // The files hold the contours that are polygons; with none, no file.
  StationContours whole;
  for (const StationCoverage& c : contours) {
    if (c.whole()) whole.push_back(c);
  }
  if (whole.empty()) {
    // The fallback line makes sure that a failed run says something on stderr.
    return {EXIT_FAILED, notes.empty() ? error_line("no contour is a polygon") : notes};
  }
  if (map) {
    // The extent is taken from the whole contours only, as these are the ones drawn. `half` is
    // half the map's side in metres: if it were 50000 with 1000 pixels to a side, each pixel would
    // cover 100 m.
    const double half = coverage_map_half_extent_m(whole);
    Result<std::vector<float>> elevations =
        relief_elevations(*terrain, station.site, half, MAP_RELIEF_PIXELS);
    // Elevations that cannot be read end the run, but the relief made from them is passed on as a
    // Result, error included, for coverage_svg to deal with.
    if (!elevations) return failure(elevations.error());
    const Result<ReliefImage> relief = shaded_relief(
        *elevations, MAP_RELIEF_PIXELS, 2.0 * half / MAP_RELIEF_PIXELS);
    if (Status written = files_out.commit(coverage_svg(whole, relief, half)); !written) {
      return failure(written.error());
    }
  } else {
    Result<std::unique_ptr<PolygonFileWriter>> writer =
        create_polygon_file_writer(*format, "coverage", coverage_polygon_fields());
    if (!writer) return failure(writer.error());
    for (const StationCoverage& c : whole) {
      if (Status added = (*writer)->add(coverage_polygon(c)); !added) {
        return failure(added.error());
      }
    }
    // Polygons are gathered first and turned into parts here; the files are committed only after
    // that, so an error on the way replaces nothing.
    Result<std::vector<PolygonFileWriter::Part>> parts = (*writer)->finish();
    if (!parts) return failure(parts.error());
    if (Status written = files_out.commit(*parts); !written) return failure(written.error());
  }
  out.write(summary_output(output, context.format, 1, static_cast<int64_t>(whole.size()), 0,
                           static_cast<int>(whole.front().radials.size())));
  out.flush();
  return checked({status, notes}, out);
}

// ---------------------------------------------------------------- a list

CommandEnd run_list(const Arguments& a, const CoverageStation& defaults,
                    const TerrainFiles& files, const std::string& output,
                    CommandContext& context) {
  LineSink& out = context.out;
  const std::string& path = a.text("--stations");
  // Refused before any file is opened or the list is read.
  if (!output.empty() && is_map(output)) {
    return failure(value_error("--output", output, "a map is drawn for one station, not a list",
                               std::string(polygon_extensions()) + " with --stations"));
  }
  std::optional<PolygonFormat> format;
  if (!output.empty()) format = polygon_format_of(output);
  OutputFiles files_out(output);
  std::unique_ptr<PolygonFileWriter> writer;
  if (format) {
    // The output is opened before the list, so a path that cannot be written shows up before any
    // station is computed.
    if (Status opened = files_out.open(part_extensions(*format)); !opened) {
      return failure(opened.error());
    }
    Result<std::unique_ptr<PolygonFileWriter>> made =
        create_polygon_file_writer(*format, "coverage", coverage_polygon_fields());
    if (!made) return failure(made.error());
    writer = std::move(*made);
  }
  std::string open_error;
  std::unique_ptr<LineSource> list = open_line_file(path, open_error);
  if (!list) return failure(value_error("--stations", path, open_error, "a readable CSV file"));

  // The defaults carry the options that hold for the whole list, such as levels, radials and
  // sampling.
  StationListParser parser(path, defaults, a.given("--allow-outside-paths"), pattern_unit(a));
  int64_t rows = 0;
  int64_t contours = 0;  // written to the file
  int64_t stations_written = 0;
  int64_t failed_rows = 0;
  int64_t first_failed = 0;
  bool first = true;
  std::optional<Error> write_error;
  // Gives back an empty string when the line has already been sent, and the line itself when it
  // must wait. Callers can therefore write `err += tell(...)` in both cases without telling a line
  // twice.
  const auto tell = [&](const std::string& line) {
    if (context.err_line) {
      out.flush();  // so a bad row's line follows the radials before it
      context.err_line(line);
      return std::string();
    }
    return line;
  };
  std::string err;
  // Each of the terrain's warnings told once for the list.
  std::set<std::string> warned;
  const auto warn = [&](const std::vector<std::string>& warnings) {
    for (const std::string& w : warnings) {
      // insert reports true only for a text not seen before, so a warning shared by many stations
      // is told at the first one.
      if (warned.insert(w).second) err += tell(error_line(w));
    }
  };
  const StationListRun run{
      .next_line = [&](std::string& line, bool& too_long) -> Result<bool> {
        // Three outcomes become two levels: a failed read is an error, a line is true and the end
        // of the list is false.
        const LineSource::Read read = list->read_line(line, STATION_LINE_MOST_BYTES, too_long);
        if (read == LineSource::Read::FAILED) return Error::failed(list->failure());
        return read == LineSource::Read::LINE;
      },
      .line_in_hand = [&] { return list->has_whole_line(); },
      .parser = parser,
      .terrain = files,
      .run = {a.given("--jobs") ? a.whole("--jobs") : default_jobs(), "coverage", context.hooks,
              output.empty()},
      .deliver =
          [&](const StationResult& r) {
            const auto bad_row = [&](const std::string& why) {
              err += tell(error_line("line " + std::to_string(r.row.line) + " (" +
                                     (r.row.id.empty() ? "no id" : r.row.id) + "): " + why));
            };
            ++rows;
            // A warning alone leaves the row a success, so it affects neither the count of failed
            // rows nor the exit status.
            if (!r.row.warning.empty()) bad_row(r.row.warning);
            bool failed = !r.coverage;
            if (!r.coverage) {
              bad_row(r.coverage.error().message);
            } else {
              warn(r.coverage->front().warnings);
              // A contour beyond the curves fails its row, and the others
              // are still written.
              for (const std::string& line : not_whole_lines(*r.coverage)) {
                failed = true;
                bad_row(line);
              }
              if (writer) {
                // Comparing the count before and after counts a station once, however many
                // polygons it gave: from 4 to 6 adds two contours but one station. No whole
                // contour leaves both counts as they were.
                const int64_t before = contours;
                for (const StationCoverage& c : *r.coverage) {
                  if (!c.whole()) continue;
                  if (Status added = writer->add(coverage_polygon(c)); !added) {
                    // Returning false only stops the run, so the reason is kept outside the lambda
                    // and looked at once the run is over.
                    write_error = added.error();
                    return false;
                  }
                  ++contours;
                }
                if (contours > before) ++stations_written;
              } else if (!out.write(radial_output(*r.coverage, context.format, true, first))) {
                // No write_error is set for stdout: the failure stays with the sink, which is
                // checked at the end.
                return false;
              } else {
                // Cleared only after radials have been written, so bad rows at the top of a list
                // do not use up the CSV header.
                first = false;
              }
            }
            if (failed) {
              // Results come in row order, so the first failure seen is also the one nearest the
              // top of the list. A row with several bad contours counts once.
              if (failed_rows == 0) first_failed = r.row.line;
              ++failed_rows;
            }
            return true;
          }};
  Status ran;
  {
    // Held only around the run: the inner block ends it before the summary is told and the files
    // are committed.
    const EndBetweenLines long_run;
    ran = run_station_list(run);
  }
  if (!ran) {
    // Rows already written stay on stdout, and lines gathered earlier go before the error that
    // ended the run.
    out.flush();
    CommandEnd end = failure(ran.error());
    end.err = err + end.err;
    return checked(end, out);
  }
  if (write_error) return failure(*write_error);
  // The summary of a run with failed rows, as a batch says it.
  if (failed_rows > 0) {
    err += tell(error_line(batch_failure_summary({.lines = rows, .failed = failed_rows,
                                                  .first_failed = first_failed,
                                                  .read_failure = "", .written = true})));
  }
  if (writer) {
    // A run in which no station gave a polygon replaces nothing.
    if (contours == 0) {
      return {EXIT_FAILED, err + error_line("--output \"" + output +
                                            "\": no station gave a polygon; the file is not "
                                            "written")};
    }
    Result<std::vector<PolygonFileWriter::Part>> parts = writer->finish();
    if (!parts) return {EXIT_FAILED, err + error_line(parts.error().message)};
    // At this stage a failure gives exit 1 and keeps the stderr lines gathered from the rows in
    // front of its own.
    if (Status committed = files_out.commit(*parts); !committed) {
      return {EXIT_FAILED, err + error_line(committed.error().message)};
    }
    // The number of radials comes from the defaults, which set the azimuths for the list as a
    // whole.
    out.write(summary_output(output, context.format, stations_written, contours, failed_rows,
                             static_cast<int>(station_azimuths(defaults).size())));
  } else if (first && context.format == OutputFormat::CSV) {
    // Reached when no row gave radials: a reader of the CSV still finds its header.
    out.write(csv_header(radial_columns(true)) + "\n");
  }
  out.flush();
  // Failed rows give exit 1 even when the file has been written with the other stations.
  return checked({failed_rows > 0 ? EXIT_FAILED : EXIT_ANSWERED, err}, out);
}

}  // namespace

// Options are checked before the terrain is scanned, so a wrong word is answered without waiting
// for the files.
CommandEnd run_coverage(const Arguments& arguments, CommandContext& context) {
  Result<SiteRequest> site = site_request(arguments, COVERAGE_RADIALS_DEFAULT);
  if (!site) return failure(site.error());
  Result<CoverageStation> station = station_of(arguments, *site);
  if (!station) return failure(station.error());
  const std::string output = arguments.given("--output") ? arguments.text("--output") : "";
  // An empty path means stdout; otherwise the name must be that of a map or of a known polygon
  // format, which the functions called below count on.
  if (!output.empty() && !is_map(output) && !polygon_format_of(output)) {
    return failure(value_error("--output", output, "unknown file type",
                               std::string(polygon_extensions()) + " or .svg"));
  }
  if (!output.empty() && !site->azimuths.empty()) {
    std::set<double> directions;
    // 360 and 0 are one direction and the set drops repeats: 0, 120, 360 leaves two and is
    // refused, while 0, 120, 240 passes. Radials on stdout need no such minimum, so this applies
    // only with --output.
    for (const double a : site->azimuths) directions.insert(a == 360.0 ? 0.0 : a);
    if (directions.size() < 3) {
      return failure(value_error("--azimuths", arguments.text("--azimuths"),
                                 "fewer than 3 directions make no polygon",
                                 "3 azimuths or more with --output"));
    }
  }
  Result<std::shared_ptr<const TerrainFiles>> files =
      scanned_terrain(site->terrain_paths, context);
  if (!files) return failure(files.error());
  // `files` keeps its share of the scan until this function returns, so the reference passed on
  // stays valid for the whole run.
  if (arguments.given("--stations")) return run_list(arguments, *station, **files, output, context);
  return run_station(*station, **files, output, context);
}

}  // namespace zamborix
