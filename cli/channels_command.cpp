/*
 * Answers which FM channels are usable at one site. run_channels checks the options, gathers the
 * station lists, converts the site's point to their datum, studies the channels of the band and
 * writes the answers in the context's format. The order is fixed: the datum shift depends on the
 * gathered stations, and the study needs the shifted point. Messages from gathering collect in err
 * and are put before any later error. channels_text lays out the text form, and channel_row makes
 * the row behind both CSV and JSON.
 */
#include "cli/channels_command.h"

#include <cstdio>

#include "cli/allocation_options.h"
#include "cli/user_text.h"

namespace zamborix {

namespace {

// A channel's verdict as channels says it.
const char* channel_key(SpacingVerdict v) {
  switch (v) {
    case SpacingVerdict::MEETS: return "open";
    case SpacingVerdict::CONTOUR_PROTECTION: return "contour_protection";
    case SpacingVerdict::PROHIBITED: return "closed";
  }
  return "";
}

// The letters are those of the legend line in channels_text; change both together.
char channel_mark(SpacingVerdict v) {
  switch (v) {
    case SpacingVerdict::MEETS: return 'o';
    case SpacingVerdict::CONTOUR_PROTECTION: return 'p';
    case SpacingVerdict::PROHIBITED: return 'x';
  }
  return '?';
}

// Gives the same columns in the same order for every channel. A channel without a limiting station
// gets empty values rather than fewer fields, which lets the CSV header be taken from the first
// row.
Row channel_row(const ChannelAnswer& a, Datum datum) {
  const std::optional<SpacingConcern>& l = a.limiting;
  // Applies the getter only when there is a limiting station, so the getters below may use the
  // concern without a test.
  const auto whole = [&](auto get) { return l ? RowValue{static_cast<int32_t>(get(*l))} : RowValue{}; };
  return {
      {"channel", static_cast<int32_t>(a.channel)},
      {"frequency_mhz", FixedNumber{frequency_value(a.channel)}},
      {"band", std::string(a.channel <= FM_RESERVED_LAST ? "reserved" : "commercial")},
      {"verdict", std::string(channel_key(a.verdict))},
      {"short_stations", static_cast<int32_t>(a.short_stations)},
      {"limiting_call", l ? RowValue{l->station->call} : RowValue{}},
      {"limiting_facility_id", l && l->station->facility_id
                                   ? RowValue{static_cast<int32_t>(*l->station->facility_id)}
                                   : RowValue{}},
      {"limiting_channel", whole([](const SpacingConcern& c) { return c.station->channel; })},
      {"limiting_class", l ? RowValue{l->station->station_class} : RowValue{}},
      {"limiting_relation", l ? RowValue{std::string(relation_name(l->relation))} : RowValue{}},
      {"limiting_distance_km", l ? RowValue{FixedNumber{l->distance.km}} : RowValue{}},
      {"limiting_distance_rounded_km", whole([](const SpacingConcern& c) { return c.distance.rounded_km; })},
      {"limiting_required_km", whole([](const SpacingConcern& c) { return c.required_km; })},
      {"limiting_contour_protection_km",
       l && l->contour_protection_km ? RowValue{static_cast<int32_t>(*l->contour_protection_km)}
                                     : RowValue{}},
      {"limiting_margin_km", whole([](const SpacingConcern& c) { return c.margin_km; })},
      {"datum", std::string(datum_name(datum))},
  };
}

std::string channels_text(const std::vector<ChannelAnswer>& answers, const GatheredStations& g,
                          const StudySite& site, Datum datum, AllocationClass c) {
  std::string out = "Site: " + fixed(site.given.lat_deg, 6) + ", " + fixed(site.given.lon_deg, 6) +
                    " (" + datum_name(datum) + "), class " + allocation_class_name(c) + "\n";
  out += site_shift_line(site, g.stations.datum()) + datum_lines(g) + stations_line(g);
  out += "Channels (o open, p possible only with contour protection, x closed):\n";
  // Indexed by the verdict's enum value, so the totals below rely on MEETS, CONTOUR_PROTECTION and
  // PROHIBITED being 0, 1 and 2.
  int counts[3] = {0, 0, 0};
  for (size_t i = 0; i < answers.size(); ++i) {
    const ChannelAnswer& a = answers[i];
    ++counts[static_cast<int>(a.verdict)];
    out += (i % 10 == 0 ? "  " : "  ") + std::to_string(a.channel) + " " + channel_mark(a.verdict);
    // Ends a line after every tenth channel and after the last: 13 answers give a line of ten and
    // a line of three.
    if (i % 10 == 9 || i + 1 == answers.size()) out += "\n";
  }
  out += "Open: " + std::to_string(counts[0]) + "; contour protection: " +
         std::to_string(counts[1]) + "; closed: " + std::to_string(counts[2]) + "\n";
  // The table explains what limits a channel, so it is left out when every channel is open.
  if (counts[1] + counts[2] > 0) {
    char head[256];
    std::snprintf(head, sizeof head, "%3s %5s  %-18s %-10s %3s %-12s %13s %5s %6s\n", "ch", "MHz",
                  "verdict", "limited by", "ch", "relation", "distance", "needs", "margin");
    out += head;
    for (const ChannelAnswer& a : answers) {
      if (!a.limiting) continue;
      const SpacingConcern& l = *a.limiting;
      const std::string distance =
          std::to_string(l.distance.rounded_km) + " (" + fixed(l.distance.km, 3) + ")";
      char line[256];
      // The widths repeat those of the header's format above; a column changed in one must be
      // changed in the other to stay aligned.
      std::snprintf(line, sizeof line, "%3d %5s  %-18s %-10s %3d %-12s %13s %5d %6d\n", a.channel,
                    frequency_text(a.channel).c_str(), channel_key(a.verdict),
                    l.station->name().c_str(), l.station->channel, relation_name(l.relation),
                    distance.c_str(), l.required_km, l.margin_km);
      out += line;
    }
  }
  return terminal_text(out);
}

}  // namespace

CommandEnd run_channels(const Arguments& a, CommandContext& context) {
  // The site options are shared with spacing, where --proposals stands in
  // for them; here they are always needed.
  for (const char* needed : {"--lat", "--lon", "--class"}) {
    if (!a.given(needed)) {
      const Error e = command_error(a.command(), std::string(needed) + " is required");
      return {exit_status(e), error_line(e.message)};
    }
  }
  // Dereferenced without a test because --class is a choice: text() gives it as listed in the
  // command table. Every class listed there must therefore be one that allocation_class_of knows.
  const AllocationClass c = *allocation_class_of(a.text("--class"));
  const Datum datum = site_datum_of(a);
  std::optional<int64_t> facility;
  if (a.given("--facility")) facility = a.whole("--facility");
  const std::string band = a.given("--band") ? a.text("--band") : "all";
  // The two bands meet at FM_RESERVED_LAST: reserved ends with it and commercial starts one above.
  // "all" keeps both outer ends.
  const int first = band == "commercial" ? FM_RESERVED_LAST + 1 : FM_CHANNEL_FIRST;
  const int last = band == "reserved" ? FM_RESERVED_LAST : FM_CHANNEL_LAST;
  std::string err;
  Result<GatheredStations> g = gather_stations(a, datum, context, err);
  if (!g) return {exit_status(g.error()), err + error_line(g.error().message)};
  // The unique_ptr stays in this scope, and study_site gets only the raw pointer from it.
  Result<std::unique_ptr<DatumShift>> shift = site_datum_shift(datum, g->stations);
  if (!shift) return {exit_status(shift.error()), err + error_line(shift.error().message)};
  Result<StudySite> site = study_site({a.number("--lat"), a.number("--lon")}, shift->get());
  if (!site) return {exit_status(site.error()), err + error_line(site.error().message)};
  const std::vector<ChannelAnswer> answers =
      study_channels(g->stations, {site->point, c, facility}, first, last);
  LineSink& out = context.out;
  switch (context.format) {
    case OutputFormat::TEXT:
      out.write(channels_text(answers, *g, *site, datum, c));
      break;
    case OutputFormat::CSV: {
      std::string text;
      for (const ChannelAnswer& answer : answers) {
        // Names the datum of the gathered stations, which can differ from the --datum of --lat and
        // --lon that heads the text form.
        const Row row = channel_row(answer, g->stations.datum());
        // An empty text means no row was written yet, so the header is made once, from the first
        // row. Without answers there is no header either.
        if (text.empty()) text = csv_header(column_names(row)) + "\n";
        text += csv_line(row, column_names(row)) + "\n";
      }
      out.write(text);
      break;
    }
    case OutputFormat::JSON: {
      std::string text;
      for (const ChannelAnswer& answer : answers) {
        text += json_object(channel_row(answer, g->stations.datum())) + "\n";
      }
      out.write(text);
      break;
    }
  }
  // A channel that is not open is an answer too.
  return allocation_end(true, *g, std::move(err), out);
}

}  // namespace zamborix
