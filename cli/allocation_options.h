// What spacing and channels share: the site's datum and class as the
// options give them, the station lists gathered with each bad record told
// on stderr as it is found, and the lines and rows that say which datum
// the distances are in and how points were converted into it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/row_writer.h"
#include "geo/datum_shift.h"
#include "study/allocation_stations.h"
#include "study/spacing.h"

namespace zamborix {

// The datum of --datum (NAD83 when not given: WGS84 too).
Datum site_datum_of(const Arguments& arguments);

// The station lists of --stations gathered for sites in `site_datum`. Each
// bad record is told on stderr at once (through context.err_line) or kept
// in `err`; `problems` counts them and `first_problem` names the first.
struct GatheredStations {
  AllocationStations stations;
  int64_t problems = 0;
  std::string first_problem;
  int64_t records() const {
    return static_cast<int64_t>(stations.studied().size() + stations.not_studied().size());
  }
};
Result<GatheredStations> gather_stations(const Arguments& arguments, Datum site_datum,
                                         CommandContext& context, std::string& err);

// A stderr line for `message`, told at once through context.err_line when
// the context has one (returning ""), else returned to be kept.
std::string tell_err(CommandContext& context, const std::string& message);

// The one line on stderr after bad records: "2 of 40 lines of the station
// lists are not records; first: ...", or "" when there were none.
std::string problems_summary(const GatheredStations& gathered);

// "NAD27, the FCC records' datum" and the records' conversions, as the
// text shows them: one line each, ended.
std::string datum_lines(const GatheredStations& gathered);
// "Stations: 14 records from 2 lists; 3 not studied (...)", ended.
std::string stations_line(const GatheredStations& gathered);

// "by PROJ: Inverse of NAD27 to WGS 84 (6), accuracy 11 m" / "..., a
// ballpark shift that moves nothing (accuracy unknown)".
std::string shift_text(const ShiftedPoint& shifted);

// The site in the stations' datum: the given point, converted through
// `shift` when there is one.
struct StudySite {
  GeoPoint given;
  GeoPoint point;
  std::optional<ShiftedPoint> shift;
};
Result<StudySite> study_site(const GeoPoint& given, DatumShift* shift);

// A station's spacing as a row (call, facility_id, service, channel,
// frequency_mhz, class, status, lat, lon, relation, distance_km,
// distance_rounded_km, required_km, contour_protection_km, margin_km,
// verdict, file, line).
Row concern_row(const SpacingConcern& c);
// "Site in NAD27: 40.499995, -99.999603 by PROJ: ...", ended; "" when the
// site was not converted.
std::string site_shift_line(const StudySite& site, Datum stations_datum);

// The end of a run: status 1 when `met` is false or a record was bad, the
// summary of the bad records last on stderr, a failed write said.
CommandEnd allocation_end(bool met, const GatheredStations& gathered, std::string err,
                          LineSink& out);

// x with `decimals` places: "38.799979".
std::string fixed(double x, int decimals);

// "-" for none.
std::string or_dash(const std::string& s);
// "98.5": a channel's frequency, MHz, to 0.1; and as a number (98.5, not
// 98.50000000000001).
std::string frequency_text(int channel);
double frequency_value(int channel);

}  // namespace zamborix
