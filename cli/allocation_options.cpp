/*
 * Turns the station lists and the study site into the points a spacing study works on, then words
 * the result for its report. gather_stations reads the lists and counts the lines that are not
 * records; that count travels in GatheredStations to the summary lines and to allocation_end,
 * where it decides the exit status. Error text goes either straight to the context's line writer
 * or into a string the caller passes along, so it comes out once. The remaining functions turn
 * shifts, counts and concerns into report text or row values.
 */
#include "cli/allocation_options.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "cli/user_text.h"
#include "study/numbers.h"
#include "study/text.h"

namespace zamborix {

std::string fixed(double x, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, x);
  return text;
}

namespace {

// An infinite or NaN accuracy reads as unknown. Below 10 m one decimal is kept, from there on
// none: 2.34 gives "2.3 m", 25.4 gives "25 m".
std::string accuracy_text(double accuracy_m) {
  if (!std::isfinite(accuracy_m)) return "accuracy unknown";
  return "accuracy " + fixed(accuracy_m, accuracy_m < 10.0 ? 1 : 0) + " m";
}

std::string plural(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

Datum site_datum_of(const Arguments& a) {
  return a.given("--datum") && a.text("--datum") == "NAD27" ? Datum::NAD27 : Datum::NAD83;
}

// Returns the line only when the context has no err_line to write it at once, and an empty string
// otherwise. Callers can therefore append the result every time without the message coming out
// twice.
std::string tell_err(CommandContext& context, const std::string& message) {
  const std::string line = error_line(message);
  if (context.err_line) {
    context.out.flush();  // so the line follows what stdout had before it
    context.err_line(line);
    return "";
  }
  return line;
}

Result<GatheredStations> gather_stations(const Arguments& a, Datum site_datum,
                                         CommandContext& context, std::string& err) {
  GatheredStations gathered;
  Result<AllocationStations> stations = gather_allocation_stations(
      a.texts("--stations"), site_datum, [&](const RecordProblem& problem) {
        // The count is compared before it goes up, so only the first bad line is kept for the
        // summary.
        if (gathered.problems++ == 0) {
          gathered.first_problem = in_quotes(problem.file) + " line " + std::to_string(problem.line);
        }
        err += tell_err(context, problem.message());
        return true;
      });
  if (!stations) return stations.error();
  gathered.stations = std::move(*stations);
  return gathered;
}

// Empty when every line was a record, which allocation_end takes as nothing to add. The total is
// bad lines plus records: 3 problems beside 97 records read "3 of 100 lines".
std::string problems_summary(const GatheredStations& g) {
  if (g.problems == 0) return "";
  return std::to_string(g.problems) + " of " + std::to_string(g.problems + g.records()) +
         " lines of the station lists are not records; first: " + g.first_problem;
}

std::string shift_text(const ShiftedPoint& s) {
  // Tested first, so a ballpark shift never shows an accuracy figure.
  if (s.ballpark) {
    return "by PROJ: " + s.operation +
           ", a ballpark shift that moves nothing (the datums' difference, tens to hundreds of "
           "metres, is not applied)";
  }
  return "by PROJ: " + s.operation + ", " + accuracy_text(s.accuracy_m);
}

std::string datum_lines(const GatheredStations& g) {
  const AllocationStations& s = g.stations;
  std::string out = "Datum: " + std::string(datum_name(s.datum())) +
                    (s.datum() == Datum::NAD27 ? ", the datum of the FCC's records"
                                               : ", every point given in NAD83/WGS84") +
                    "\n";
  for (const DatumConversion& c : s.conversions()) {
    // Filled only with the fields shift_text reads, so that records and site share one wording;
    // the point stays unset.
    ShiftedPoint shifted;
    shifted.operation = c.operation;
    shifted.accuracy_m = c.accuracy_m;
    shifted.ballpark = c.ballpark;
    out += "Records converted from " + std::string(datum_name(c.from)) + ": " +
           plural(c.points, "record", "records") + " " + shift_text(shifted) + "\n";
  }
  return out;
}

std::string stations_line(const GatheredStations& g) {
  const AllocationStations& s = g.stations;
  std::string line = "Stations: " + plural(g.records(), "record", "records") + " from " +
                     plural(s.files(), "list", "lists") + ", " +
                     std::to_string(s.studied().size()) + " full-power FM studied";
  if (!s.not_studied().empty()) {
    // The map sorts the reasons, so the line does not depend on record order: reasons b, a, b give
    // "1 a, 2 b". The dereference relies on every record in not_studied() having a reason.
    std::map<std::string, int64_t> by_reason;
    for (const StationRecord& r : s.not_studied()) ++by_reason[*why_not_studied(r)];
    line += "; not studied by this command (their own rules are not built yet): ";
    bool first = true;
    for (const auto& [reason, n] : by_reason) {
      line += (first ? "" : ", ") + std::to_string(n) + " " + reason;
      first = false;
    }
  }
  if (g.problems > 0) line += "; " + plural(g.problems, "bad line", "bad lines") + " left out";
  return line + "\n";
}

// With a null shift the study point is the given one and site.shift stays empty, which makes
// site_shift_line print nothing. A failed shift returns its error instead of falling back to the
// unshifted point.
Result<StudySite> study_site(const GeoPoint& given, DatumShift* shift) {
  StudySite site{given, given, std::nullopt};
  if (shift == nullptr) return site;
  Result<ShiftedPoint> shifted = shift->shift(given);
  if (!shifted) return shifted.error();
  site.point = shifted->point;
  site.shift = std::move(*shifted);
  return site;
}

std::string site_shift_line(const StudySite& site, Datum stations_datum) {
  if (!site.shift) return "";
  return "Site in " + std::string(datum_name(stations_datum)) + ": " +
         fixed(site.point.lat_deg, 6) + ", " + fixed(site.point.lon_deg, 6) + " " +
         shift_text(*site.shift) + "\n";
}

// A met result still ends as EXIT_FAILED if even one list line was bad.
CommandEnd allocation_end(bool met, const GatheredStations& g, std::string err, LineSink& out) {
  CommandEnd end{met && g.problems == 0 ? EXIT_ANSWERED : EXIT_FAILED, std::move(err)};
  if (const std::string summary = problems_summary(g); !summary.empty()) {
    end.err += error_line(summary);
  }
  // Flushed before failure() is read, so that an error in writing the last buffered output also
  // counts.
  out.flush();
  if (!out.failure().empty()) {
    end.status = EXIT_FAILED;
    end.err += error_line(out.failure());
  }
  return end;
}

std::string or_dash(const std::string& s) { return s.empty() ? "-" : s; }

std::string frequency_text(int channel) { return fixed(channel_frequency_mhz(channel), 1); }

// Rounded to tenths so the number agrees with frequency_text: 97.90000153 becomes 979 tenths, then
// 97.9.
double frequency_value(int channel) { return std::round(channel_frequency_mhz(channel) * 10.0) / 10.0; }

// The station and its file are dereferenced unchecked, so both must be set and outlive the call. A
// missing facility id or contour protection distance becomes an empty value rather than 0, and a
// line number above INT32_MAX is held at that limit.
Row concern_row(const SpacingConcern& c) {
  const StationRecord& r = *c.station;
  return {
      {"call", r.call},
      {"facility_id", r.facility_id ? RowValue{static_cast<int32_t>(*r.facility_id)} : RowValue{}},
      {"service", r.service},
      {"channel", static_cast<int32_t>(r.channel)},
      {"frequency_mhz", FixedNumber{frequency_value(r.channel)}},
      {"class", r.station_class},
      {"status", r.status},
      {"lat", FixedNumber{r.point.lat_deg}},
      {"lon", FixedNumber{r.point.lon_deg}},
      {"relation", std::string(relation_name(c.relation))},
      {"distance_km", FixedNumber{c.distance.km}},
      {"distance_rounded_km", static_cast<int32_t>(c.distance.rounded_km)},
      {"required_km", static_cast<int32_t>(c.required_km)},
      {"contour_protection_km", c.contour_protection_km
                                    ? RowValue{static_cast<int32_t>(*c.contour_protection_km)}
                                    : RowValue{}},
      {"margin_km", static_cast<int32_t>(c.margin_km)},
      {"verdict", std::string(verdict_key(c.verdict))},
      {"file", *r.file},
      {"line", static_cast<int32_t>(std::min<int64_t>(r.line, INT32_MAX))},
  };
}

}  // namespace zamborix
