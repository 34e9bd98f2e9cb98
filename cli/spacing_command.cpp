/*
 * Checks FM sites against the spacing they need from stations on related channels, either one site
 * from the options or a CSV list of proposals. Both paths gather the stations, convert the sites
 * into the stations' datum and call study_spacing, then write text, CSV or JSON; a single site can
 * also be written as GeoJSON. The list runs through ProposalStream, which reads, studies and
 * writes proposals in a window of reusable slots and keeps the totals for the closing summary.
 * Messages collected on the way travel in `err` and go out with the command's end.
 */
#include "cli/spacing_command.h"

#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

#include <nlohmann/json.hpp>

#include "cli/allocation_options.h"
#include "cli/user_text.h"
#include "study/parallel.h"
#include "study/spacing_proposals.h"
#include "study/station_list.h"
#include "study/text.h"
#include "terminal/standard_streams.h"
#include "terminal/stop_signals.h"

namespace zamborix {

namespace {

// A plus sign marks a positive margin, and zero has no sign: 5 gives "+5", 0 gives "0", -3 gives
// "-3".
std::string signed_km(int km) { return (km > 0 ? "+" : "") + std::to_string(km); }

// Puts the messages gathered so far ahead of the error, so that an early return does not lose
// them.
CommandEnd failure(const std::string& err, const Error& error) {
  return {exit_status(error), err + error_line(error.message)};
}

// The channel of --channel or --frequency.
Result<int> channel_of(const Arguments& a) {
  // --channel wins when both are given. A frequency must map to a channel no lower than
  // FM_CHANNEL_FIRST, or the error names the allowed range.
  if (a.given("--channel")) return a.whole("--channel");
  const std::optional<int> channel = frequency_channel(a.number("--frequency"));
  if (!channel || *channel < FM_CHANNEL_FIRST) {
    return value_error("--frequency", a.text("--frequency"), "not the frequency of an FM channel",
                       "88.1 to 107.9 MHz in steps of 0.2");
  }
  return *channel;
}

std::optional<int64_t> facility_of(const Arguments& a) {
  if (!a.given("--facility")) return std::nullopt;
  return a.whole("--facility");
}

// Tests the option's own text, because the switches on context.format know only text, CSV and
// JSON. A caller must therefore ask this before it switches on the format.
bool is_geojson(const Arguments& a) { return a.given("--format") && a.text("--format") == "geojson"; }

// ---------------------------------------------------------------- one site

std::string site_lines(const StudySite& site, Datum datum, AllocationClass c, int channel,
                       Datum stations_datum) {
  // Shows the coordinates as they were given, in the site's own datum; the line from
  // site_shift_line follows for the conversion to the stations' datum.
  std::string out = "Site: " + fixed(site.given.lat_deg, 6) + ", " + fixed(site.given.lon_deg, 6) +
                    " (" + datum_name(datum) + "), class " + allocation_class_name(c) +
                    ", channel " + std::to_string(channel) + " (" + frequency_text(channel) +
                    " MHz)\n";
  return out + site_shift_line(site, stations_datum);
}

// One line of the station table. Its column widths repeat those of the heading in spacing_text, so
// the two must change together. The distance shows the rounded kilometres first and the unrounded
// ones in brackets, as in "113 (112.620)".
std::string concern_line(const SpacingConcern& c) {
  char line[256];
  const std::string distance =
      std::to_string(c.distance.rounded_km) + " (" + fixed(c.distance.km, 3) + ")";
  // The strings made inside the argument list live until the call has returned, so their c_str()
  // pointers hold while snprintf reads them.
  std::snprintf(line, sizeof line, "%-9s %3d %-5s %-6s %-12s %13s %5d %6s %6s  %s\n",
                c.station->name().c_str(), c.station->channel, c.station->station_class.c_str(),
                or_dash(c.station->status).c_str(), relation_name(c.relation), distance.c_str(),
                c.required_km,
                c.contour_protection_km ? std::to_string(*c.contour_protection_km).c_str() : "-",
                signed_km(c.margin_km).c_str(), verdict_name(c.verdict));
  return line;
}

std::string verdict_line(const SpacingResult& r) {
  switch (r.verdict) {
    case SpacingVerdict::MEETS:
      return "Verdict: every spacing met\n";
    case SpacingVerdict::CONTOUR_PROTECTION:
      return "Verdict: short-spaced to " + std::to_string(r.short_protection) +
             (r.short_protection == 1 ? " station" : " stations") +
             ", each at or above its 73.215(e) distance: possible only with contour protection\n";
    // A prohibited site may be short to other stations in the milder way too. With
    // short_prohibited 1 and short_protection 2 the line names 1 station and adds "(and short to 2
    // more that contour protection could allow)".
    case SpacingVerdict::PROHIBITED:
      return "Verdict: prohibited: short-spaced below 73.215(e) or on an IF channel to " +
             std::to_string(r.short_prohibited) +
             (r.short_prohibited == 1 ? " station" : " stations") +
             (r.short_protection > 0 ? " (and short to " + std::to_string(r.short_protection) +
                                           " more that contour protection could allow)"
                                     : "") +
             "\n";
  }
  return "";
}

// Empty without --facility. With it the line is written even when no record was left out, so the
// reader sees that the number matched nothing within reach.
std::string own_line(const SpacingResult& r, const std::optional<int64_t>& facility) {
  if (!facility) return "";
  std::string line = "Left out, the site's own facility " + std::to_string(*facility) + ": ";
  if (r.own.empty()) return line + "no record within reach\n";
  for (size_t i = 0; i < r.own.size(); ++i) {
    const StationRecord& s = *r.own[i];
    line += (i > 0 ? ", " : "") + s.name() + " " + or_dash(s.status) + " channel " +
            std::to_string(s.channel) + " (" + in_quotes(*s.file) + " line " +
            std::to_string(s.line) + ")";
  }
  return line + "\n";
}

std::string spacing_text(const SpacingResult& r, const GatheredStations& g, const StudySite& site,
                         Datum datum, AllocationClass c, int channel,
                         const std::optional<int64_t>& facility) {
  std::string out = site_lines(site, datum, c, channel, g.stations.datum());
  out += datum_lines(g) + stations_line(g) + own_line(r, facility);
  if (r.concerns.empty()) {
    out += "No full-power station on a related channel is short of its spacing or meets it by "
           "less than " + std::to_string(SPACING_LISTED_MARGIN_KM) + " km\n";
  } else {
    out += "Stations on related channels short of their spacing or meeting it by less than " +
           std::to_string(SPACING_LISTED_MARGIN_KM) + " km, worst margin first (distances by "
           "47 CFR 73.208(c), km):\n";
    char head[256];
    // The same widths as in concern_line, with %s for its numbers because these are titles.
    std::snprintf(head, sizeof head, "%-9s %3s %-5s %-6s %-12s %13s %5s %6s %6s  %s\n", "call",
                  "ch", "class", "status", "relation", "distance", "needs", "215(e)", "margin",
                  "verdict");
    out += head;
    for (const SpacingConcern& concern : r.concerns) out += concern_line(concern);
  }
  // Station names and file names come from input, so the whole text goes through terminal_text at
  // the end rather than piece by piece.
  return terminal_text(out + verdict_line(r));
}

// Holds the site twice, as given and as converted to the stations' datum, each with its datum's
// name. The shift fields are empty when no shift was applied, and the accuracy is also empty when
// it is not a finite number.
Row site_row(const StudySite& site, Datum datum, const AllocationStations& stations) {
  return {{"site_lat", FixedNumber{site.given.lat_deg}},
          {"site_lon", FixedNumber{site.given.lon_deg}},
          {"site_datum", std::string(datum_name(datum))},
          {"datum", std::string(datum_name(stations.datum()))},
          {"site_lat_in_datum", FixedNumber{site.point.lat_deg}},
          {"site_lon_in_datum", FixedNumber{site.point.lon_deg}},
          {"site_shift", site.shift ? RowValue{site.shift->operation} : RowValue{}},
          {"site_shift_accuracy_m",
           site.shift && std::isfinite(site.shift->accuracy_m) ? RowValue{FixedNumber{site.shift->accuracy_m}}
                                                                : RowValue{}},
          {"site_shift_ballpark", site.shift ? RowValue{site.shift->ballpark} : RowValue{}}};
}

// Takes the column names from rows built out of default values, so the header follows concern_row
// and site_row without a second list to maintain. It is worked out once, on first use, and gives a
// header even when there are no concerns to take names from.
const std::vector<std::string>& concern_csv_columns() {
  static const std::vector<std::string> columns = [] {
    SpacingConcern c;
    StationRecord r;
    // The file name is held by shared pointer, so the sample record gets an empty string to point
    // at instead of null.
    r.file = std::make_shared<const std::string>();
    // Points at a local record, which is enough because only the names leave the lambda, as copied
    // strings.
    c.station = &r;
    std::vector<std::string> names = column_names(concern_row(c));
    for (const std::string& n : column_names(site_row({}, Datum::NAD83, AllocationStations())))
      names.push_back(n);
    return names;
  }();
  return columns;
}

// GeoJSON (RFC 7946): the site and each listed station as points, in
// NAD83/WGS84 as the format asks; points in NAD27 are converted back
// through PROJ.
Result<std::string> spacing_geojson(const SpacingResult& r, const GatheredStations& g,
                                    const StudySite& site, Datum datum, AllocationClass c,
                                    int channel) {
  // Stays null when the stations are already in NAD83; otherwise it converts points out of the
  // stations' datum.
  std::unique_ptr<DatumShift> back;
  if (g.stations.datum() != Datum::NAD83) {
    Result<std::unique_ptr<DatumShift>> made =
        create_datum_shift(g.stations.datum(), Datum::NAD83);
    if (!made) {
      return Error{made.error().kind,
                   "--format geojson: GeoJSON's coordinates are WGS84, and the stations' NAD27 "
                   "points must be converted through PROJ; " + made.error().message};
    }
    back = std::move(*made);
  }
  // Gives a point as a GeoJSON position. A point in NAD83 is used unchanged, and a failed
  // conversion is returned as an error, which ends the whole output.
  const auto position = [&](const GeoPoint& p, Datum in) -> Result<nlohmann::json> {
    GeoPoint q = p;
    if (in != Datum::NAD83) {
      Result<ShiftedPoint> shifted = back->shift(p);
      if (!shifted) return shifted.error();
      q = shifted->point;
    }
    // GeoJSON puts longitude before latitude, the reverse of the order used elsewhere in this
    // command.
    return nlohmann::json::array({q.lon_deg, q.lat_deg});
  };
  nlohmann::json features = nlohmann::json::array();
  Result<nlohmann::json> site_position = position(site.given, datum);
  if (!site_position) return site_position.error();
  features.push_back({{"type", "Feature"},
                      {"geometry", {{"type", "Point"}, {"coordinates", *site_position}}},
                      {"properties",
                       {{"role", "site"},
                        {"class", allocation_class_name(c)},
                        {"channel", channel},
                        {"verdict", verdict_key(r.verdict)}}}});
  for (const SpacingConcern& concern : r.concerns) {
    Result<nlohmann::json> p = position(concern.station->point, g.stations.datum());
    if (!p) return p.error();
    // Reads back the text of json_object instead of building the properties by hand, so a station
    // has the same fields and values here as in the JSON format.
    nlohmann::json properties = nlohmann::json::parse(json_object(concern_row(concern)));
    properties["role"] = "station";
    features.push_back({{"type", "Feature"},
                        {"geometry", {{"type", "Point"}, {"coordinates", *p}}},
                        {"properties", properties}});
  }
  nlohmann::json collection{{"type", "FeatureCollection"}, {"features", features}};
  // An indent of -1 keeps the collection on one line. The replace handler puts the replacement
  // character in place of bytes that are not UTF-8, where dump would otherwise throw.
  return collection.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

CommandEnd run_one_site(const Arguments& a, CommandContext& context) {
  Result<int> channel = channel_of(a);
  if (!channel) return failure("", channel.error());
  const AllocationClass c = *allocation_class_of(a.text("--class"));
  const Datum datum = site_datum_of(a);
  const std::optional<int64_t> facility = facility_of(a);
  // Passed to gather_stations by reference; each return after that carries its text along, on
  // success as well as on failure.
  std::string err;
  Result<GatheredStations> g = gather_stations(a, datum, context, err);
  if (!g) return failure(err, g.error());
  Result<std::unique_ptr<DatumShift>> shift = site_datum_shift(datum, g->stations);
  if (!shift) return failure(err, shift.error());
  // The shift is only lent to the study, and the unique_ptr in `shift` remains its owner.
  Result<StudySite> site = study_site({a.number("--lat"), a.number("--lon")}, shift->get());
  if (!site) return failure(err, site.error());
  // Uses the converted point, not the given one, so that the site and the stations are measured in
  // the same datum.
  const SpacingResult r =
      study_spacing(g->stations, {site->point, c, facility}, *channel);
  LineSink& out = context.out;
  // Handled before the switch, since context.format has no case for it. The text is built
  // completely before it is written, so a failed conversion leaves no partial output.
  if (is_geojson(a)) {
    Result<std::string> geojson = spacing_geojson(r, *g, *site, datum, c, *channel);
    if (!geojson) return failure(err, geojson.error());
    out.write(*geojson);
  } else {
    switch (context.format) {
      case OutputFormat::TEXT:
        out.write(spacing_text(r, *g, *site, datum, c, *channel, facility));
        break;
      // One line per listed station, with the site's fields repeated on each. With no concerns
      // just the header is written.
      case OutputFormat::CSV: {
        std::string text = csv_header(concern_csv_columns()) + "\n";
        const Row site_fields = site_row(*site, datum, g->stations);
        for (const SpacingConcern& concern : r.concerns) {
          Row row = concern_row(concern);
          row.insert(row.end(), site_fields.begin(), site_fields.end());
          text += csv_line(row, concern_csv_columns()) + "\n";
        }
        out.write(text);
        break;
      }
      case OutputFormat::JSON: {
        Row row{{"class", std::string(allocation_class_name(c))},
                {"channel", static_cast<int32_t>(*channel)},
                {"facility_id", facility ? RowValue{static_cast<int32_t>(*facility)} : RowValue{}}};
        for (const RowField& f : site_row(*site, datum, g->stations)) row.push_back(f);
        RowList stations;
        for (const SpacingConcern& concern : r.concerns) stations.rows.push_back(concern_row(concern));
        RowList own;
        for (const StationRecord* s : r.own) {
          own.rows.push_back({{"call", s->call}, {"status", s->status},
                              {"channel", static_cast<int32_t>(s->channel)}, {"file", *s->file},
                              {"line", static_cast<int32_t>(std::min<int64_t>(s->line, INT32_MAX))}});
        }
        row.push_back({"records", static_cast<int32_t>(g->records())});
        row.push_back({"not_studied", static_cast<int32_t>(g->stations.not_studied().size())});
        row.push_back({"bad_lines", static_cast<int32_t>(g->problems)});
        row.push_back({"own_records", std::move(own)});
        row.push_back({"stations", std::move(stations)});
        row.push_back({"short_contour_protection", static_cast<int32_t>(r.short_protection)});
        row.push_back({"short_prohibited", static_cast<int32_t>(r.short_prohibited)});
        row.push_back({"verdict", std::string(verdict_key(r.verdict))});
        out.write(json_answer(row));
        break;
      }
    }
  }
  // The first argument is true only for MEETS, so a site that contour protection could allow
  // counts as not met.
  return allocation_end(r.verdict == SpacingVerdict::MEETS, *g, std::move(err), out);
}

// ---------------------------------------------------------------- proposals

struct ProposalItem {
  // One slot of the stream's window: take fills the proposal and its site, compute the text and
  // flags, and deliver writes the text and clears the slot.
  SpacingProposal proposal;
  // Set only when the proposal was read without error and its point could be converted; compute
  // relies on that when `error` is empty.
  std::optional<StudySite> site;
  std::string text;  // the output, ended
  // Stays false for a failed proposal too, so deliver looks at `failed` first.
  bool met = false;
  bool failed = false;
};

// Fixed in advance because the header is written before the first proposal is read. The names must
// match those in proposal_row: csv_line leaves a cell empty when the row has no such field, which
// is how a failed proposal gets blanks between its id and its error.
const std::vector<std::string> PROPOSAL_CSV_COLUMNS = {
    "line",          "id",           "lat",         "lon",           "class",
    "channel",       "facility_id",  "datum",       "lat_in_datum",  "lon_in_datum",
    "site_shift",    "verdict",      "short_contour_protection",     "short_prohibited",
    "worst_call",    "worst_facility_id", "worst_channel", "worst_relation",
    "worst_distance_km", "worst_required_km", "worst_margin_km", "error"};

Row proposal_row(const ProposalItem& item, const SpacingResult* r, Datum stations_datum,
                 bool with_stations) {
  const SpacingProposal& p = item.proposal;
  Row row{{"line", static_cast<int32_t>(std::min<int64_t>(p.line, INT32_MAX))}, {"id", p.id}};
  // No result means that the proposal failed; the row then ends after line, id and error, and
  // item.site must not be touched because it may be empty.
  if (r == nullptr) {
    row.push_back({"error", printable_user_text(p.error)});
    return row;
  }
  // The concerns come with the worst margin first, so the front one stands for the proposal.
  // Without concerns the worst fields are empty.
  const SpacingConcern* worst = r->concerns.empty() ? nullptr : &r->concerns.front();
  row.insert(row.end(), {
      {"lat", FixedNumber{p.point.lat_deg}},
      {"lon", FixedNumber{p.point.lon_deg}},
      {"class", std::string(allocation_class_name(p.station_class))},
      {"channel", static_cast<int32_t>(p.channel)},
      {"facility_id", p.facility_id ? RowValue{static_cast<int32_t>(*p.facility_id)} : RowValue{}},
      {"datum", std::string(datum_name(stations_datum))},
      {"lat_in_datum", FixedNumber{item.site->point.lat_deg}},
      {"lon_in_datum", FixedNumber{item.site->point.lon_deg}},
      {"site_shift", item.site->shift ? RowValue{item.site->shift->operation} : RowValue{}},
      {"verdict", std::string(verdict_key(r->verdict))},
      {"short_contour_protection", static_cast<int32_t>(r->short_protection)},
      {"short_prohibited", static_cast<int32_t>(r->short_prohibited)},
      {"worst_call", worst ? RowValue{worst->station->call} : RowValue{}},
      {"worst_facility_id", worst && worst->station->facility_id
                                ? RowValue{static_cast<int32_t>(*worst->station->facility_id)}
                                : RowValue{}},
      {"worst_channel", worst ? RowValue{static_cast<int32_t>(worst->station->channel)} : RowValue{}},
      {"worst_relation", worst ? RowValue{std::string(relation_name(worst->relation))} : RowValue{}},
      {"worst_distance_km", worst ? RowValue{FixedNumber{worst->distance.km}} : RowValue{}},
      {"worst_required_km", worst ? RowValue{static_cast<int32_t>(worst->required_km)} : RowValue{}},
      {"worst_margin_km", worst ? RowValue{static_cast<int32_t>(worst->margin_km)} : RowValue{}},
  });
  // Only JSON asks for the full list of stations; a CSV line has no cell for nested rows.
  if (with_stations) {
    RowList stations;
    for (const SpacingConcern& c : r->concerns) stations.rows.push_back(concern_row(c));
    row.push_back({"stations", std::move(stations)});
  }
  return row;
}

std::string proposal_text(const ProposalItem& item, const SpacingResult* r) {
  const SpacingProposal& p = item.proposal;
  // A failed proposal gets a plain line with its number in the file instead of a table row, as its
  // class, channel and point may not have been read.
  if (r == nullptr) {
    return terminal_text("line " + std::to_string(p.line) + " (" +
                         (p.id.empty() ? "no id" : p.id) + "): error: " + p.error + "\n");
  }
  // A dash when no station is listed. Otherwise station, channel and relation, then the rounded
  // distance against the required one, ending for instance in "113 km of 115 (-2)".
  std::string worst = "-";
  if (!r->concerns.empty()) {
    const SpacingConcern& c = r->concerns.front();
    worst = c.station->name() + " " + std::to_string(c.station->channel) + " " +
            relation_name(c.relation) + " " + std::to_string(c.distance.rounded_km) + " km of " +
            std::to_string(c.required_km) + " (" + signed_km(c.margin_km) + ")";
  }
  char line[512];
  // The widths match the heading written by run_proposals. The number in the "short" column adds
  // both kinds of short spacing, so 2 under contour protection and 1 prohibited show as 3.
  std::snprintf(line, sizeof line, "%-10s %10s %11s %-5s %3d  %-25s %5d  %s\n", p.id.c_str(),
                fixed(p.point.lat_deg, 6).c_str(), fixed(p.point.lon_deg, 6).c_str(),
                allocation_class_name(p.station_class), p.channel, verdict_name(r->verdict),
                r->short_protection + r->short_prohibited, worst.c_str());
  return terminal_text(line);
}

// Carries a proposal through take, compute and deliver, which find it by its slot number. compute
// writes only into its own slot and reads the stations; the line counter and read_failure belong
// to take, the totals and the output to deliver. Keep that split when adding fields, so that
// computing one proposal does not depend on another.
class ProposalStream : public OrderedStream {
 public:
  ProposalStream(LineSource& in, const SpacingProposalParser& parser, const GatheredStations& g,
                 DatumShift* shift, OutputFormat format, LineSink& out, size_t window,
                 int64_t line)
      : in_(in), parser_(parser), g_(g), shift_(shift), format_(format), out_(out),
        items_(window), line_(line) {}

  // Fills a slot with the next proposal and returns false when the input has ended or failed. A
  // proposal that cannot be read still takes a slot, with its error set, so that it appears in the
  // output and in the totals.
  bool take(size_t slot) override {
    std::string text;
    bool too_long = false;
    for (;;) {
      const LineSource::Read read = in_.read_line(text, STATION_LINE_MOST_BYTES, too_long);
      // Keeps the reason for the summary, since a false return alone looks the same as the end of
      // the file.
      if (read == LineSource::Read::FAILED) read_failure = in_.failure();
      if (read != LineSource::Read::LINE) return false;
      // Counted before the blank test, so that blank lines also move the number and errors name
      // the line as an editor shows it.
      ++line_;
      // A line over the length limit is not skipped even if the part that was read looks blank;
      // the parser is told of it through too_long.
      if (trimmed(text).empty() && !too_long) continue;
      ProposalItem& item = items_[slot];
      item = ProposalItem{};
      item.proposal = parser_.row(line_, text, too_long);
      if (item.proposal.error.empty()) {
        // The datum shift is the run's one; takes come one at a time.
        Result<StudySite> site = study_site(item.proposal.point, shift_);
        if (site) {
          item.site = std::move(*site);
        } else {
          // A point that cannot be converted fails its own proposal only, and the stream goes on.
          item.proposal.error = site.error().message;
        }
      }
      return true;
    }
  }

  bool can_take_now() override { return in_.has_whole_line(); }

  // Studies the proposal and formats its output ahead of delivery, so that deliver only has to
  // count and write.
  void compute(size_t slot) override {
    ProposalItem& item = items_[slot];
    std::optional<SpacingResult> r;
    if (item.proposal.error.empty()) {
      r = study_spacing(g_.stations,
                        {item.site->point, item.proposal.station_class, item.proposal.facility_id},
                        item.proposal.channel);
      item.met = r->verdict == SpacingVerdict::MEETS;
    }
    // True for a line that did not parse and for a point that could not be converted, since both
    // leave `r` empty.
    item.failed = !r;
    const SpacingResult* result = r ? &*r : nullptr;
    switch (format_) {
      case OutputFormat::TEXT:
        item.text = proposal_text(item, result);
        break;
      case OutputFormat::CSV:
        item.text = csv_line(proposal_row(item, result, g_.stations.datum(), false),
                             PROPOSAL_CSV_COLUMNS) + "\n";
        break;
      case OutputFormat::JSON:
        item.text = json_object(proposal_row(item, result, g_.stations.datum(), true)) + "\n";
        break;
    }
  }

  bool deliver(size_t slot) override {
    ProposalItem& item = items_[slot];
    ++proposals;
    if (item.failed) {
      // Taken while the count is still zero, so later failures do not replace it; the increment
      // has to come after.
      if (failed == 0) first_failed = item.proposal.line;
      ++failed;
    } else if (!item.met) {
      ++not_met;
    }
    if (item.site && item.site->shift) {
      const ShiftedPoint& s = *item.site->shift;
      // The first use of an operation creates its entry with a count of 0. The stored point is the
      // latest one delivered, and the count covers all delivered sites that used the operation.
      auto& [shifted, n] = shifts[s.operation];
      shifted = s;
      ++n;
    }
    const bool written = out_.write(item.text);
    // Releases the text and the site now instead of when the slot is next filled. It must follow
    // the write, which still reads item.text.
    item = ProposalItem{};
    return written;
  }

  bool flush() override { return out_.flush(); }

  int64_t proposals = 0;
  int64_t failed = 0;
  int64_t first_failed = 0;
  int64_t not_met = 0;
  std::string read_failure;
  // For each operation, a converted point to describe it and the number of sites converted by it.
  // The map sorts by name, so the summary has a steady order.
  std::map<std::string, std::pair<ShiftedPoint, int64_t>> shifts;

 private:
  // The references and the shift pointer are borrowed from run_proposals, whose locals outlive the
  // stream.
  LineSource& in_;
  const SpacingProposalParser& parser_;
  const GatheredStations& g_;
  DatumShift* shift_;
  OutputFormat format_;
  LineSink& out_;
  std::vector<ProposalItem> items_;
  // Starts at the header's line number, so the first line that take reads is the one after it.
  int64_t line_;
};

CommandEnd run_proposals(const Arguments& a, CommandContext& context) {
  if (is_geojson(a)) {
    return failure("", value_error("--format", "geojson", "not for a list of proposals",
                                   "text, csv or json with --proposals"));
  }
  const std::string& path = a.text("--proposals");
  std::string open_error;
  std::unique_ptr<LineSource> in = open_line_file(path, open_error);
  if (!in) return failure("", value_error("--proposals", path, open_error, "a readable CSV file"));
  SpacingProposalParser parser(path);
  int64_t line = 0;
  {
    std::string text;
    bool too_long = false;
    for (;;) {
      const LineSource::Read read = in->read_line(text, STATION_LINE_MOST_BYTES, too_long);
      if (read == LineSource::Read::FAILED) return failure("", Error::failed(in->failure()));
      if (read == LineSource::Read::END) {
        return failure("", Error::usage("--proposals " + in_quotes(path) +
                                        ": no header line; allowed: a CSV file whose first line "
                                        "names its columns: id, lat, lon, class, channel"));
      }
      ++line;
      if (trimmed(text).empty()) continue;
      if (Status header = parser.header(line, text); !header) return failure("", header.error());
      break;
    }
  }
  const Datum datum = site_datum_of(a);
  std::string err;
  Result<GatheredStations> g = gather_stations(a, datum, context, err);
  if (!g) return failure(err, g.error());
  Result<std::unique_ptr<DatumShift>> shift = site_datum_shift(datum, g->stations);
  if (!shift) return failure(err, shift.error());

  LineSink& out = context.out;
  // JSON has no opening part, as each proposal is a complete object on its own line.
  if (context.format == OutputFormat::TEXT) {
    char head[256];
    std::snprintf(head, sizeof head, "%-10s %10s %11s %-5s %3s  %-25s %5s  %s\n", "id", "lat",
                  "lon", "class", "ch", "verdict", "short", "worst margin");
    out.write(terminal_text("Proposals: " + in_quotes(path) + " in " + datum_name(datum) + "\n" +
                            datum_lines(*g) + stations_line(*g)) + head);
  } else if (context.format == OutputFormat::CSV) {
    out.write(csv_header(PROPOSAL_CSV_COLUMNS) + "\n");
  }
  const int jobs = a.given("--jobs") ? a.whole("--jobs") : default_jobs();
  // The same number sizes the stream's slots and bounds run_ordered_stream, so a slot number stays
  // inside items_.
  const size_t window = stream_window(jobs);
  ProposalStream stream(*in, parser, *g, shift->get(), context.format, out, window, line);
  bool completed = false;
  {
    // Lives for the run of the stream only; the block ends it before the summary is written.
    const EndBetweenLines long_run;
    completed = run_ordered_stream({jobs, "spacing", context.hooks}, window, 0, stream);
  }
  // The conversions are summed up only after a complete run, and only in text. CSV and JSON name
  // the operation in each row's site_shift instead.
  if (completed && context.format == OutputFormat::TEXT) {
    std::string tail;
    for (const auto& [operation, used] : stream.shifts) {
      tail += "Sites converted from " + std::string(datum_name(datum)) + ": " +
              std::to_string(used.second) + (used.second == 1 ? " site " : " sites ") +
              shift_text(used.first) + "\n";
    }
    out.write(terminal_text(tail));
  }
  if (stream.failed > 0) {
    err += error_line(std::to_string(stream.failed) + " of " + std::to_string(stream.proposals) +
                      (stream.proposals == 1 ? " proposal" : " proposals") +
                      " failed; first: line " + std::to_string(stream.first_failed));
  }
  // The results before the read failure have been written by now, so the reason is added to the
  // messages and the run counts as not met.
  if (!stream.read_failure.empty()) err += error_line(stream.read_failure);
  // Met only if each delivered proposal met its spacing, none failed and the file was read to its
  // end.
  CommandEnd end = allocation_end(stream.not_met == 0 && stream.failed == 0 &&
                                stream.read_failure.empty(),
                            *g, std::move(err), out);
  return end;
}

}  // namespace

CommandEnd run_spacing(const Arguments& arguments, CommandContext& context) {
  // --proposals is looked at first, so a list needs neither --channel nor --frequency: each
  // proposal brings its own channel.
  if (arguments.given("--proposals")) return run_proposals(arguments, context);
  if (!arguments.given("--channel") && !arguments.given("--frequency")) {
    return failure("", command_error(arguments.command(),
                                     "--channel or --frequency is required (or --proposals)"));
  }
  return run_one_site(arguments, context);
}

}  // namespace zamborix
