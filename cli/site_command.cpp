/*
 * Answers the site command: it reads the request from the options, runs the terrain study and
 * writes the result as text, CSV or JSON. CSV and JSON are put together from the same pieces,
 * site_head, radial_points and site_tail, so their values agree; CSV repeats the site's values on
 * each radial's line, while JSON nests the radials in one object. The text output lays the values
 * out by hand in fixed columns. A failed request or study ends the command before anything is
 * written.
 */
#include "cli/site_command.h"

#include "cli/site_options.h"
#include "cli/user_text.h"
#include "study/numbers.h"

namespace zamborix {

namespace {

std::string optional_metres_text(const std::optional<double>& x) { return x ? metres_text(*x) : "no data"; }

// Pads with spaces on the left; a string already as wide as the column is returned uncut and
// pushes the rest of its line to the right.
std::string pad_left(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// The status field inside the answer: 1 when the study left a message, else 0. It does not change
// what run_site returns, which is EXIT_ANSWERED in both cases.
int site_status(const SiteStudy& s) { return s.message.empty() ? 0 : 1; }

RowValue metres(const std::optional<double>& x) {
  return x ? RowValue{TerrainNumber{*x}} : RowValue{};
}

std::string terrain_text(const std::vector<std::string>& files) {
  std::string list;
  for (const std::string& f : files) list += (list.empty() ? "" : "; ") + f;
  return list;
}

// "8 radials from true north", or "2 radials along chosen azimuths".
std::string radials_text(const SiteRequest& r) {
  // Chosen azimuths take precedence over the number of radials, so with three azimuths and
  // `radials` at 8 the text says 3.
  const size_t n = r.azimuths.empty() ? static_cast<size_t>(r.radials) : r.azimuths.size();
  return std::to_string(n) + (n == 1 ? " radial " : " radials ") +
         (r.azimuths.empty() ? "from true north" : "along chosen azimuths");
}

// A radial's points: how many, how many counted and why the others did not.
Row radial_points(const RadialTerrain& radial) {
  return {{"points", int32_t{radial.points}},
          {"points_used", int32_t{radial.points_used}},
          {"points_with_data", int32_t{radial.points_with_data}},
          {"points_no_data", int32_t{radial.points_no_data}},
          {"points_water", int32_t{radial.points_water}},
          {"points_excluded", int32_t{radial.points_excluded}}};
}

// The widths given to pad_left are those of the heading's columns with the two spaces before each:
// "  HAAT (m)" is 10 characters, so its values are padded to 10. Change a heading and its width
// together.
std::string site_text_output(const SiteRequest& r, const SiteStudy& s) {
  const SiteHaat& h = s.haat;
  std::string out = "HAAT of the site " + site_text(r.site) +
                    " (WGS84) from terrain, 47 CFR 73.313(d): " + radials_text(r) + ", " +
                    std::to_string(r.sampling.points) + " points each from " +
                    shortest_double(r.sampling.first_km) + " to " +
                    shortest_double(r.sampling.last_km) + " km\n";
  out += "Radial (deg)  Average terrain (m)  HAAT (m)  Points used  No data  Water  Excluded\n";
  for (const RadialTerrain& radial : h.radials) {
    out += pad_left(shortest_double(radial.azimuth_deg), 12) +
           pad_left(optional_metres_text(radial.average_terrain_m), 21) +
           pad_left(optional_metres_text(radial.haat_m), 10) +
           pad_left(std::to_string(radial.points_used) + " of " + std::to_string(radial.points),
                    13) +
           pad_left(std::to_string(radial.points_no_data), 9) +
           pad_left(std::to_string(radial.points_water), 7) +
           pad_left(std::to_string(radial.points_excluded), 10) + "\n";
  }
  // An absent ground or RCAGL prints "no data" without its unit. The site's own haat_m is
  // dereferenced directly, so a study passed here must have one; site_head needs the same.
  out += "Site " + site_text(r.site) + ": ground " +
         (h.ground_m ? metres_text(*h.ground_m) + " m AMSL" : std::string("no data")) + ", RCAMSL " +
         metres_text(h.rcamsl_m) + " m, RCAGL " + optional_metres_text(h.rcagl_m) +
         (h.rcagl_m ? " m" : "") + ", HAAT " + metres_text(*h.haat_m) + " m (mean of " +
         std::to_string(h.radials_with_data) + " of " + std::to_string(h.radials.size()) +
         " radials)\n";
  out += "Terrain: " + terrain_text(s.terrain_used) + "\n";
  if (!s.message.empty()) out += "Note: " + s.message + "\n";
  return out;
}

// The site's values, and those that end its answer, around the radials.
Row site_head(const SiteRequest& r, const SiteStudy& s) {
  const SiteHaat& h = s.haat;
  return {{"lat", TerrainNumber{r.site.lat_deg}},
          {"lon", TerrainNumber{r.site.lon_deg}},
          {"ground_m", metres(h.ground_m)},
          {"rcamsl_m", TerrainNumber{h.rcamsl_m}},
          {"rcagl_m", metres(h.rcagl_m)},
          {"haat_m", TerrainNumber{*h.haat_m}},
          {"radials_with_data", int32_t{h.radials_with_data}}};
}

Row site_tail(const SiteStudy& s) {
  return {{"terrain", TextList{s.terrain_used}},
          {"status", int32_t{site_status(s)}},
          {"message", s.message}};
}

// Takes `first` by value, so the caller's row stays as it was; site_csv relies on this to use
// `head` again for each radial.
Row joined(Row first, const Row& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::string site_csv(const SiteRequest& r, const SiteStudy& s) {
  std::string out;
  std::vector<std::string> columns;
  const Row head = site_head(r, s);
  const Row tail = site_tail(s);
  for (const RadialTerrain& radial : s.haat.radials) {
    // The radial's height is named radial_haat_m because `head` already has a haat_m. csv_line
    // takes the first field of a name, so a second haat_m would repeat the site's value in the
    // radial's column.
    const Row row = joined(joined(joined(head,
                                         {{"azimuth_deg", TerrainNumber{radial.azimuth_deg}},
                                          {"average_terrain_m", metres(radial.average_terrain_m)},
                                          {"radial_haat_m", metres(radial.haat_m)}}),
                                  radial_points(radial)),
                           tail);
    // The header comes from the first radial's row, and the later rows have the same fields. With
    // no radials the output is empty, without even a header.
    if (columns.empty()) {
      columns = column_names(row);
      out += csv_header(columns) + "\n";
    }
    out += csv_line(row, columns) + "\n";
  }
  return out;
}

std::string site_json(const SiteRequest& r, const SiteStudy& s) {
  RowList radials;
  for (const RadialTerrain& radial : s.haat.radials) {
    // Here the plain name haat_m is free to use, since each radial is an object of its own inside
    // "radials".
    radials.rows.push_back(joined({{"azimuth_deg", TerrainNumber{radial.azimuth_deg}},
                                   {"average_terrain_m", metres(radial.average_terrain_m)},
                                   {"haat_m", metres(radial.haat_m)}},
                                  radial_points(radial)));
  }
  return json_answer(joined(joined(site_head(r, s), {{"radials", std::move(radials)}}),
                            site_tail(s)));
}

}  // namespace

CommandEnd run_site(const Arguments& arguments, CommandContext& context) {
  // 8 is the number of radials when --radials is not given.
  Result<SiteRequest> request = site_request(arguments, 8);
  if (!request) return {exit_status(request.error()), error_line(request.error().message)};
  Result<SiteStudy> study = study_site_of(*request, context);
  if (!study) return {exit_status(study.error()), error_line(study.error().message)};
  switch (context.format) {
    case OutputFormat::TEXT:
      // Only the text form passes through terminal_text. JSON escapes terminal control characters
      // in json_string, and CSV keeps its text as given.
      context.out.write(terminal_text(site_text_output(*request, *study)));
      break;
    case OutputFormat::CSV:
      context.out.write(site_csv(*request, *study));
      break;
    case OutputFormat::JSON:
      context.out.write(site_json(*request, *study));
      break;
  }
  return {EXIT_ANSWERED, ""};
}

}  // namespace zamborix
