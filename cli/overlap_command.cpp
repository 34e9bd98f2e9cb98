/*
 * Checks a proposed station's contours against those of other stations and reports, pair by pair,
 * whether they overlap, as text, CSV or JSON and, if asked, as a polygon file or an SVG map.
 * Control starts in run_overlap, which reads the proposed station, gathers the others from --other
 * and then from the --stations lists, readies the output file, hands the stations to
 * study_overlaps and formats the pairs that come back. One set of station ids passes through both
 * gathering steps, so that an id names one station and can serve as the key of its record in the
 * output. What is meant for stderr collects in one string that goes out with the exit status, so
 * an early return has to carry that string along.
 */
#include "cli/overlap_command.h"

#include <cstdio>
#include <map>
#include <set>

#include "cli/allocation_options.h"
#include "cli/map_svg.h"
#include "cli/output_files.h"
#include "cli/overlap_svg.h"
#include "cli/site_options.h"
#include "cli/user_text.h"
#include "geo/geodesic.h"
#include "geo/polygon_files.h"
#include "geo/relief.h"
#include "study/limits.h"
#include "study/listed_stations.h"
#include "study/numbers.h"
#include "study/overlap.h"
#include "study/site.h"
#include "study/text.h"

namespace zamborix {

namespace {

// ---------------------------------------------------------------- the stations

constexpr const char* OTHER_FORM =
    "id=NAME,lat=DEG,lon=DEG,class=CLASS,channel=N, and for its own facilities erp=KW with "
    "rcamsl=M or rcagl=M (and pattern=FILE, rotation=DEG)";
// A key outside this table is refused before it is looked up as an option. The looked-up option is
// dereferenced without a test, so a key added here needs an option of the same name in the
// command, as "erp" needs "--erp".
constexpr const char* OTHER_KEYS[] = {"id",     "lat",    "lon",   "class",   "channel",
                                      "erp",    "rcamsl", "rcagl", "pattern", "rotation"};

// Shared and const, so copies of a station's facilities refer to one pattern in memory and none of
// them can alter it for the others.
Result<std::shared_ptr<const AntennaPattern>> pattern_of(const std::string& path,
                                                         PatternUnit unit) {
  // The unit comes from the caller because one --pattern unit setting governs the proposed
  // station's file and those named inside --other alike.
  Result<AntennaPattern> pattern = AntennaPattern::read(path, unit);
  if (!pattern) return pattern.error();
  return std::make_shared<const AntennaPattern>(std::move(*pattern));
}

// A station of --other: its key=value pairs, each value read as the
// option of the same name reads it.
Result<ContourStation> other_station(const CommandSpec& command, const std::string& text,
                                     size_t index, PatternUnit unit) {
  // Gives the mistakes found here one shape: the whole --other text, the problem, and the accepted
  // form. It holds references to the parameters, so it must not outlive this call.
  const auto bad = [&](const std::string& problem) {
    return value_error("--other", text, problem, OTHER_FORM);
  };
  std::map<std::string, ArgumentValue> values;
  size_t start = 0;
  // The test is <= and not < so that a trailing comma is noticed: for "lat=40," the second turn
  // starts at 7, the text's length, finds an empty pair and is refused. Without a trailing comma
  // the last turn leaves start at the length plus one, which ends the loop. An empty text is
  // refused in the same way on its first turn.
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string pair = trimmed(std::string_view(text).substr(start, comma - start));
    start = comma + 1;
    if (pair.empty()) return bad("an empty pair");
    // The first '=' splits the pair, so a value may hold further ones: "pattern=a=b.txt" has the
    // value "a=b.txt". A comma cannot be part of a value, since the text was already cut there.
    const size_t equals = pair.find('=');
    if (equals == std::string::npos) return bad(in_quotes(pair) + " is not key=value");
    const std::string key = trimmed(std::string_view(pair).substr(0, equals));
    const std::string value = trimmed(std::string_view(pair).substr(equals + 1));
    if (std::find(std::begin(OTHER_KEYS), std::end(OTHER_KEYS), key) == std::end(OTHER_KEYS)) {
      return bad("unknown key " + in_quotes(key));
    }
    // Without this the later value would be dropped silently, because emplace leaves an existing
    // key as it is.
    if (values.count(key) != 0) return bad(key + " given twice");
    Result<ArgumentValue> read = option_value(*find_option(command, "--" + key), value);
    // option_value words its error for the option of the same name, so the message is put behind
    // the --other text it came from; otherwise the user would look for the mistake among the
    // command's own options.
    if (!read) return Error::usage("--other " + in_quotes(text) + ": " + read.error().message);
    values.emplace(key, std::move(*read));
  }
  // The values below are fetched with operator[], which makes an empty entry for a missing key.
  // This loop is what keeps a missing latitude from being taken as a default value and the class
  // pointer from being unset when the station is described.
  for (const char* needed : {"lat", "lon", "class", "channel"}) {
    if (values.count(needed) == 0) return bad(std::string(needed) + " is required");
  }
  // The power and the height stand or fall together: with erp exactly one of rcamsl and rcagl is
  // needed, without erp neither is allowed. So "erp=6,rcagl=90" passes these checks, while "erp=6"
  // and "rcagl=90" alone are refused. A station with no erp is studied at its class maximum.
  const bool erp = values.count("erp") != 0;
  const bool amsl = values.count("rcamsl") != 0;
  const bool agl = values.count("rcagl") != 0;
  if (amsl && agl) return bad("rcamsl and rcagl given together");
  if (erp && !amsl && !agl) return bad("erp needs rcamsl or rcagl");
  if (!erp && (amsl || agl)) return bad(std::string(amsl ? "rcamsl" : "rcagl") + " needs erp");
  if (!erp && values.count("pattern") != 0) {
    return bad("pattern needs erp: at its class maximum a station is non-directional");
  }
  // Together with the check before it this makes a chain: rotation needs pattern, and pattern
  // needs erp. A rotation accepted here therefore has both a pattern to turn and a power to go
  // with it.
  if (values.count("rotation") != 0 && values.count("pattern") == 0) {
    return bad("rotation needs pattern");
  }
  ContourStation s;
  // The index counts from 0 and the name from 1, so an unnamed first station becomes "other 1".
  // The name may still equal one the user typed for another station; run_overlap checks for that.
  s.id = values.count("id") ? values["id"].typed : "other " + std::to_string(index + 1);
  s.site = {values["lat"].number, values["lon"].number};
  s.station_class = values["class"].station_class;
  s.channel = static_cast<int16_t>(values["channel"].whole);
  if (erp) {
    ContourStation::Own own;
    own.erp_kw = values["erp"].real;
    // The checks above let through one of the two heights, so amsl alone settles both the
    // reference and the key to read.
    own.height = {amsl ? AntennaHeight::Reference::AMSL : AntennaHeight::Reference::AGL,
                  values[amsl ? "rcamsl" : "rcagl"].number};
    if (values.count("pattern")) {
      Result<std::shared_ptr<const AntennaPattern>> pattern = pattern_of(values["pattern"].typed, unit);
      if (!pattern) return pattern.error();
      own.pattern = *pattern;
    }
    if (values.count("rotation")) own.rotation_deg = values["rotation"].number;
    // Set in this branch alone: an empty own is how the station says that it is to be studied at
    // its class maximum.
    s.own = own;
  }
  return s;
}

// Differs from other_station in that own is set in every case: the proposed station is studied at
// the facilities given, not at its class maximum. Site and height come from the site request,
// already read by the caller, and the rest from the command's options.
Result<ContourStation> proposed_station(const Arguments& a, const SiteRequest& site) {
  ContourStation s;
  s.id = a.given("--id") ? a.text("--id") : "proposed";
  s.site = site.site;
  // The station keeps a pointer to the class and does not own it, so the object that station_class
  // returns a reference to must outlive the station.
  s.station_class = &a.station_class("--class");
  s.channel = static_cast<int16_t>(a.whole("--channel"));
  ContourStation::Own own;
  own.height = site.height;
  own.erp_kw = a.real("--erp");
  if (a.given("--pattern")) {
    Result<std::shared_ptr<const AntennaPattern>> pattern = pattern_of(a.text("--pattern"), pattern_unit(a));
    if (!pattern) return pattern.error();
    own.pattern = *pattern;
  }
  if (a.given("--rotation")) own.rotation_deg = a.number("--rotation");
  s.own = own;
  return s;
}

// ---------------------------------------------------------------- stations of the lists

// The other stations chosen from the --stations lists, and what the answer
// says of them: the lists, the spacing study, and each station's record,
// point and facilities.
struct ListedOthers {
  // Kept after the stations have been taken from it, because allocation_end receives it when the
  // command ends.
  GatheredStations gathered;
  // run_overlap moves these into its own list of others; the two maps below then remain the link
  // from a station back to its record, by id.
  std::vector<ContourStation> stations;
  // By station id: the text's lines of its record, and the record's place
  // ("fcc-fm.txt line 4") for the rows.
  std::map<std::string, std::string> record_lines;
  std::map<std::string, std::string> record_places;
  std::string head;   // the text's lines before the stations, ended
  // The chosen records left out, one line each, ended: on stdout in the
  // text, on stderr with the rows.
  std::string left_out;
  bool not_studied = false;  // a chosen record is of a kind this study does not take
  bool failed = false;       // a chosen record could not be studied (said on stderr)
};

// std::stoll throws on text that is not a number or does not fit, and nothing here catches it, so
// the option's values must have been checked as whole numbers when the command line was read.
std::vector<int64_t> facility_ids_of(const Arguments& a) {
  std::vector<int64_t> ids;
  for (const std::string& id : a.texts("--other-facility")) ids.push_back(std::stoll(id));
  return ids;
}

// The record's name as the study's id, made unique: its call, then with
// its status ("KAAA CP"), then with its line.
std::string unique_id(const StationRecord& r, std::set<std::string>& ids) {
  const std::string name = r.name();
  for (const std::string& id : {name, name + " " + or_dash(r.status),
                                name + " line " + std::to_string(r.line),
                                name + " " + *r.file + " line " + std::to_string(r.line)}) {
    if (ids.insert(id).second) return id;
  }
  return name + " " + std::to_string(ids.size());  // not reached: a record is read once
}

// Gives the actual distance first and the required one second: a rounded distance of 110 km where
// 115 are required ends in "110 km of 115". The rounded figure is the one shown.
std::string spacing_text(const SpacingConcern& c) {
  return std::string(relation_name(c.relation)) + " " + std::to_string(c.distance.rounded_km) +
         " km of " + std::to_string(c.required_km);
}

std::string record_line(const ListedStation& s, const ChosenRecord& c) {
  const StationRecord& r = *s.record;
  // A record can be chosen in more than one way at once, so the reasons are collected and then
  // joined: one chosen by its call and its facility id reads "chosen by call sign and facility
  // id".
  std::vector<std::string> by;
  if (c.by_call) by.push_back("call sign");
  if (c.by_facility_id) by.push_back("facility id");
  if (c.short_spaced) {
    by.push_back(std::string("short spacing (") + spacing_text(*c.short_spaced) + ", " +
                 verdict_name(c.short_spaced->verdict) + ")");
  }
  std::string chosen;
  for (size_t i = 0; i < by.size(); ++i) chosen += (i > 0 ? " and " : "") + by[i];
  std::string line = "  Record: " + in_quotes(*r.file) + " line " + std::to_string(r.line) +
                     ", " + r.name() + " " + or_dash(r.status) +
                     (r.facility_id ? ", facility " + std::to_string(*r.facility_id) : "") +
                     ", chosen by " + chosen + "; " + datum_name(r.listed_datum) + " " +
                     fixed(r.listed_point.lat_deg, 6) + ", " + fixed(r.listed_point.lon_deg, 6);
  // The point printed before this is the one in the list, in the list's own datum. What follows
  // tells how it became the studied point, or that it was used unchanged.
  line += s.shift ? " to WGS84 " + shift_text(*s.shift) : std::string(", taken as WGS84");
  return line + "\n  Studied at its " +
         (s.station.own ? "own facilities: " : "class maximum facilities: ") + s.facilities_why +
         "\n";
}

// The stations --call, --other-facility and --short-spaced choose from the
// lists, each with an id no other station has. Bad lines are told on
// stderr as they are read; a chosen record that cannot be studied is told
// in `err`. A USAGE Error for a choice the lists cannot answer.
Result<ListedOthers> listed_others(const Arguments& a, const ContourStation& proposed,
                                   std::set<std::string>& ids, CommandContext& context,
                                   std::string& err) {
  ListedOthers out;
  const CommandSpec& command = a.command();
  // One of the three ways of choosing has to be present: the lists alone do not say which stations
  // are meant, so --stations by itself is refused before the lists are read.
  const bool short_spaced = a.given("--short-spaced");
  if (!a.given("--call") && !a.given("--other-facility") && !short_spaced) {
    return command_error(command, "--stations needs --call, --other-facility or --short-spaced to "
                                  "choose its stations");
  }
  // The proposed site is WGS84, taken as NAD83: the lists are gathered as
  // spacing gathers them for such a site, so their verdicts are its.
  Result<GatheredStations> g = gather_stations(a, Datum::NAD83, context, err);
  if (!g) return g.error();
  out.gathered = std::move(*g);
  // A reference into out, so it must be used before out is returned and gathered must not be
  // replaced in between.
  const AllocationStations& stations = out.gathered.stations;
  out.head = stations_line(out.gathered);

  // Declared outside the block because the choice below keeps a pointer to the result; inside the
  // block it would be gone by the time choose_stations reads it. Empty means that --short-spaced
  // was not given.
  std::optional<SpacingResult> spacing;
  if (short_spaced) {
    // The spacing distances are tabulated by allocation class, so a station class without one
    // cannot be used with --short-spaced. Choosing by call or facility id does not need the table,
    // which is why the check sits inside this block.
    const std::optional<AllocationClass> c = allocation_class_of(proposed.station_class->name);
    if (!c) {
      return value_error("--class", proposed.station_class->name,
                         "has no 73.207 Table 1 distances, so --short-spaced cannot choose",
                         "A, B1, B, C3, C2, C1, C0 or C with --short-spaced");
    }
    Result<std::unique_ptr<DatumShift>> shift = site_datum_shift(Datum::NAD83, stations);
    if (!shift) return shift.error();
    // The spacing is worked out in the datum of the lists, so the proposed site is brought to that
    // datum first. The converted point serves the spacing study; the contours still use
    // proposed.site as it was.
    Result<StudySite> site = study_site(proposed.site, shift->get());
    if (!site) return site.error();
    // The facility id of --facility goes to the spacing study alone; the choice by call sign or
    // facility id below does not consult it.
    std::optional<int64_t> own;
    if (a.given("--facility")) own = a.whole("--facility");
    spacing = study_spacing(stations, {site->point, *c, own}, proposed.channel);
    // This line of the text is left open at its colon. The names of the short-spaced stations, or
    // the remark that there are none, are added after the choice is made, and the newline with
    // them.
    out.head += "Short-spaced to the proposal (spacing in " +
                std::string(datum_name(stations.datum())) +
                (site->shift ? ", the site at " + fixed(site->point.lat_deg, 6) + ", " +
                                   fixed(site->point.lon_deg, 6) + " " + shift_text(*site->shift)
                             : std::string()) +
                "):";
  }
  StationChoice choice{a.texts("--call"), facility_ids_of(a), spacing ? &*spacing : nullptr};
  ChosenStations chosen = choose_stations(stations, choice);
  // One unknown call sign refuses the whole command, even if others were found, so that an answer
  // is not given for fewer stations than were asked for. The message names the first unknown one.
  if (!chosen.unknown_calls.empty()) {
    return value_error("--call", chosen.unknown_calls.front(), "no record of this call sign in "
                       "the station lists", "a call sign of a record of --stations");
  }
  if (!chosen.unknown_facility_ids.empty()) {
    return value_error("--other-facility", std::to_string(chosen.unknown_facility_ids.front()),
                       "no record of this facility id in the station lists",
                       "a facility id of a record of --stations");
  }
  if (spacing) {
    std::string shorts;
    for (const ChosenRecord& c : chosen.chosen) {
      if (c.short_spaced) {
        shorts += (shorts.empty() ? " " : ", ") + c.record->name() + " " + spacing_text(*c.short_spaced);
      }
    }
    // Both wordings begin with a space, as the line so far ends in a colon, and this is the place
    // where that line gets its newline.
    out.head += (shorts.empty() ? " none on a channel contour protection covers" : shorts) + "\n";
    // These stations are short-spaced but do not go on to the contour study. They are told to the
    // user and do not set not_studied, unlike the records of the next loop.
    for (const SpacingConcern& c : chosen.short_on_if) {
      out.left_out += "Left out, short-spaced on an IF channel, which contour protection does not "
                  "cover (the spacing alone decides): " + c.station->name() + " " +
                  spacing_text(c) + "\n";
    }
  }
  for (const auto& [r, why] : chosen.not_studied) {
    out.left_out += "Left out, not studied by this command (its own rules are not built yet): " +
                r->name() + " (" + in_quotes(*r->file) + " line " + std::to_string(r->line) +
                "), " + why + "\n";
    out.not_studied = true;
  }

  // Made when the first chosen record not listed in NAD83 turns up, then shared by the rest, so
  // PROJ is not called on when the chosen records are all in NAD83. A conversion that cannot be
  // set up ends the command, whereas a single station that cannot be converted or read is left out
  // further down.
  std::unique_ptr<DatumShift> to_wgs84;
  for (const ChosenRecord& c : chosen.chosen) {
    if (c.record->listed_datum == Datum::NAD83 || to_wgs84) continue;
    Result<std::unique_ptr<DatumShift>> made = create_datum_shift(c.record->listed_datum, Datum::NAD83);
    if (!made) {
      return Error{made.error().kind, "the chosen stations' NAD27 points must be converted to "
                                      "WGS84, the terrain's datum, through PROJ; " +
                                          made.error().message};
    }
    to_wgs84 = std::move(*made);
  }
  for (const ChosenRecord& c : chosen.chosen) {
    // The id is tried on a copy of the set and kept once the station has been made. If the first
    // KAAA record fails, the name "KAAA" stays free and the next KAAA record gets it, not "KAAA"
    // with its status.
    std::set<std::string> trial = ids;
    Result<ListedStation> s = listed_station(*c.record, unique_id(*c.record, trial), to_wgs84.get());
    if (!s) {
      err += tell_err(context, s.error().message + "; left out");
      out.failed = true;
      continue;
    }
    ids = std::move(trial);
    // The record's texts are stored under the station's id before the station is moved away; after
    // the move neither the id nor the rest of it could be relied on.
    out.record_lines[s->station.id] = record_line(*s, c);
    out.record_places[s->station.id] = *c.record->file + " line " + std::to_string(c.record->line);
    out.stations.push_back(std::move(s->station));
  }
  return out;
}

// ---------------------------------------------------------------- text

std::string facilities_text(const ContourStation& s, const StudiedFacilities& f) {
  // Serves both the proposed station and the others, with the caller putting the words before it.
  // A station at its class maximum has no pattern, hence "non-directional", while one with its own
  // power and no pattern is called "omnidirectional".
  std::string text = s.id + ": " + fixed(s.site.lat_deg, 6) + ", " + fixed(s.site.lon_deg, 6) +
                     ", class " + s.station_class->name + ", channel " +
                     std::to_string(s.channel) + "; " +
                     (f.class_maximum ? "class maximum facilities" : "its own facilities") +
                     ": ERP " + shortest_real(f.erp_kw) + " kW " +
                     (f.pattern ? "directional (" + f.pattern->path() + ", rotated " +
                                      shortest_double(f.rotation_deg) + " deg)"
                                : std::string(f.class_maximum ? "non-directional" : "omnidirectional")) +
                     ", RCAMSL " + fixed(f.rcamsl_m, 1) + " m (ground " + fixed(f.ground_m, 1) +
                     " m, RCAGL " + fixed(f.rcagl_m, 1) + " m), HAAT " + fixed(f.haat_m, 1) +
                     " m on " + std::to_string(f.haat_radials_with_data) + " of 8 radials";
  // At the class maximum the user gave no height, so the text explains where the printed one came
  // from.
  if (f.class_maximum) {
    text += ": the height at which the eight-radial HAAT is the class reference HAAT of " +
            shortest_real(s.station_class->reference_haat_m) + " m";
  }
  text += "\n";
  if (!f.note.empty()) text += "  Note: " + f.note + "\n";
  return text;
}

std::string way_text(const ContourClearance& c) {
  std::string text = "  " + c.interfering.name() + " against " + c.protected_contour.name() + ": ";
  // An overlap is told by its area and a gap by its distance. The clearance and both azimuths are
  // read without a test in the second case, so the study must set them whenever overlaps() is
  // false.
  if (c.overlay.overlaps()) {
    text += "OVERLAP of " + fixed(c.overlay.overlap_km2, 3) + " km2";
  } else {
    // Clearance is held in metres and printed in kilometres with three places: 12500 m gives
    // "12.500 km".
    text += "no overlap, clearance " + fixed(*c.overlay.clearance_m / 1000.0, 3) + " km at " +
            fixed(*c.interfering_azimuth_deg, 1) + " deg from " + c.interfering.station_id +
            " and " + fixed(*c.protected_azimuth_deg, 1) + " deg from " +
            c.protected_contour.station_id;
  }
  text += "\n";
  if (c.interfering.f5050_radials > 0) {
    text += "    F(50,50) on " + std::to_string(c.interfering.f5050_radials) + " of " +
            std::to_string(c.interfering.radials.size()) +
            " radials, where the F(50,10) contour lies under 15 km\n";
  }
  return text;
}

std::string density_text(const PairStudy& p) {
  // When the verdicts stay unsettled, radials is the denser of the last two counts, so half of it
  // is the other: with 720 the text speaks of 360 and 720. When they agree, radials is the count
  // the results are given at and checked_radials the one that confirmed them.
  if (p.density_unsettled) {
    return "the verdicts at " + std::to_string(p.radials / 2) + " and " +
           std::to_string(p.radials) + " radials differ; those at " + std::to_string(p.radials) +
           " (the most) are given";
  }
  return std::to_string(p.radials) + " radials; the same verdicts at " +
         std::to_string(p.checked_radials);
}

std::string unrelated_message(const PairStudy& p) {
  return "channels " + std::to_string(p.first.channel) + " and " +
         std::to_string(p.second.channel) +
         " lie more than three apart: no contour protection applies";
}

// Describes the second station in full but not the first, since the first is the proposed station
// in every pair and run_overlap prints it once ahead of the pairs.
std::string pair_text(const PairStudy& p, const std::map<std::string, std::string>& record_lines) {
  std::string text = facilities_text(p.second, p.second_facilities);
  // Stations of --other and the proposed station have no entry here, so for them the record's
  // lines are simply absent.
  if (auto record = record_lines.find(p.second.id); record != record_lines.end()) {
    text += record->second;
  }
  text += "  " + p.first.id + " and " + p.second.id + ": ";
  // Without a relation there are no directions to report, so the text ends with the reason.
  if (!p.relation) return text + unrelated_message(p) + "\n";
  text += std::string(relation_name(*p.relation)) + ", sites " + fixed(p.sites_km, 3) +
          " km apart, " + density_text(p) + "\n";
  for (const ContourClearance& c : p.directions) text += way_text(c);
  return text;
}

// ---------------------------------------------------------------- rows

const std::vector<std::string>& row_columns() {
  // The names must match those that pair_rows and add_station spell out. The rows carry name and
  // value together, and the row of an unrelated pair names fewer columns, so csv_line is given
  // this list beside the row.
  static const std::vector<std::string> columns{
      "interfering_station", "protected_station", "relation", "sites_km", "interfering_dbu",
      "f5050_radials", "protected_dbu", "overlap", "overlap_km2", "clearance_km",
      "interfering_azimuth_deg", "protected_azimuth_deg", "radials", "checked_radials",
      "estimate", "interfering_facilities", "interfering_erp_kw", "interfering_rcamsl_m",
      "interfering_rcagl_m", "interfering_haat_m", "interfering_lat", "interfering_lon",
      "interfering_record", "protected_facilities", "protected_erp_kw", "protected_rcamsl_m",
      "protected_rcagl_m", "protected_haat_m", "protected_lat", "protected_lon",
      "protected_record", "message"};
  return columns;
}

// The place of each listed station's record, by station id.
using RecordPlaces = std::map<std::string, std::string>;

void add_station(Row& row, bool interfering, const ContourStation& s, const StudiedFacilities& f,
                 const RecordPlaces& places) {
  row.push_back({interfering ? "interfering_facilities" : "protected_facilities",
                 std::string(f.class_maximum ? "class maximum" : "own")});
  row.push_back({interfering ? "interfering_erp_kw" : "protected_erp_kw", f.erp_kw});
  row.push_back({interfering ? "interfering_rcamsl_m" : "protected_rcamsl_m", TerrainNumber{f.rcamsl_m}});
  row.push_back({interfering ? "interfering_rcagl_m" : "protected_rcagl_m", TerrainNumber{f.rcagl_m}});
  row.push_back({interfering ? "interfering_haat_m" : "protected_haat_m", TerrainNumber{f.haat_m}});
  row.push_back({interfering ? "interfering_lat" : "protected_lat", FixedNumber{s.site.lat_deg}});
  row.push_back({interfering ? "interfering_lon" : "protected_lon", FixedNumber{s.site.lon_deg}});
  // An empty value tells a reader of the rows that the station came from the command line and not
  // from a list.
  const auto place = places.find(s.id);
  row.push_back({interfering ? "interfering_record" : "protected_record",
                 place == places.end() ? RowValue{} : RowValue{place->second}});
}

std::vector<Row> pair_rows(const PairStudy& p, const RecordPlaces& places) {
  std::vector<Row> rows;
  // An unrelated pair still gives one row, so that each station studied shows up in the output.
  // Its overlap is false and its message says why, while the contour columns are not named at all.
  if (!p.relation) {
    Row row{{"interfering_station", p.first.id},
            {"protected_station", p.second.id},
            {"relation", std::string("none")},
            {"sites_km", TerrainNumber{p.sites_km}},
            {"overlap", false}};
    add_station(row, true, p.first, p.first_facilities, places);
    add_station(row, false, p.second, p.second_facilities, places);
    row.push_back({"message", unrelated_message(p)});
    rows.push_back(std::move(row));
    return rows;
  }
  // A related pair gives one row for each direction. In the first the proposed station interferes
  // and the other is protected; in the second the parts are exchanged. The order of p.directions
  // is what decides this, and the station and facilities below are picked by the same index.
  for (size_t way = 0; way < p.directions.size(); ++way) {
    const ContourClearance& c = p.directions[way];
    const bool apart = !c.overlay.overlaps();
    // Clearance and azimuths belong to a gap, so they are left empty for an overlap; a 0 there
    // could be read as contours that just touch. The scale turns metres to kilometres, 12500 to
    // 12.5, and is 1.0 for the angles.
    const auto when_apart = [&](const std::optional<double>& x, double scale) {
      return apart && x ? RowValue{TerrainNumber{*x * scale}} : RowValue{};
    };
    Row row{{"interfering_station", c.interfering.station_id},
            {"protected_station", c.protected_contour.station_id},
            {"relation", std::string(relation_name(*p.relation))},
            {"sites_km", TerrainNumber{p.sites_km}},
            {"interfering_dbu", c.interfering.field_dbu},
            {"f5050_radials", int32_t{c.interfering.f5050_radials}},
            {"protected_dbu", c.protected_contour.field_dbu},
            {"overlap", !apart},
            {"overlap_km2", TerrainNumber{c.overlay.overlap_km2}},
            {"clearance_km", when_apart(c.overlay.clearance_m, 0.001)},
            {"interfering_azimuth_deg", when_apart(c.interfering_azimuth_deg, 1.0)},
            {"protected_azimuth_deg", when_apart(c.protected_azimuth_deg, 1.0)},
            {"radials", int32_t{p.radials}},
            {"checked_radials", int32_t{p.checked_radials}},
            {"estimate", c.interfering.estimate() || c.protected_contour.estimate()}};
    add_station(row, true, way == 0 ? p.first : p.second,
                way == 0 ? p.first_facilities : p.second_facilities, places);
    add_station(row, false, way == 0 ? p.second : p.first,
                way == 0 ? p.second_facilities : p.first_facilities, places);
    std::string message = p.density_unsettled ? density_text(p) : std::string();
    // The notes of both stations go into both rows of the pair, each behind its station's id,
    // joined by "; " to an unsettled density if there is one. With nothing to say the message is
    // an empty text.
    for (const StudiedFacilities* f : {&p.first_facilities, &p.second_facilities}) {
      if (f->note.empty()) continue;
      message += (message.empty() ? "" : "; ") + (f == &p.first_facilities ? p.first.id : p.second.id) +
                 ": " + f->note;
    }
    row.push_back({"message", message});
    rows.push_back(std::move(row));
  }
  return rows;
}

// ---------------------------------------------------------------- polygons

const std::vector<AttributeField>& polygon_fields() {
  // contour_feature and overlap_feature fill their values by position, so the order and types here
  // and the ten values in each of them must change together. A value left empty there means that
  // the field does not apply to that kind of polygon.
  static const std::vector<AttributeField> fields = {
      {"id", AttributeType::TEXT},        {"station", AttributeType::TEXT},
      {"contour", AttributeType::TEXT},   {"field_dbu", AttributeType::REAL},
      {"curve", AttributeType::WHOLE},    {"against", AttributeType::TEXT},
      {"relation", AttributeType::TEXT},  {"radials", AttributeType::WHOLE},
      {"area_km2", AttributeType::REAL},  {"estimate", AttributeType::TRUTH}};
  return fields;
}

// Goes through the printed digits because widening a float directly brings out its rounding: the
// float nearest to 0.1 widens to 0.10000000149, while reading the text "0.1" gives the double a
// reader expects. The polygon file and the printed answer thus show the same number.
double as_printed(float x) { return std::strtod(shortest_real(x).c_str(), nullptr); }

PolygonFeature contour_feature(const std::string& id, const StationContour& c,
                               const std::string& against, const char* relation) {
  PolygonFeature f;
  for (const CoverageRadial& r : c.radials) {
    f.vertices.push_back({r.vertex, r.azimuth_deg, as_printed(r.contour.result.distance_km)});
  }
  // The role decides the curve, 10 for F(50,10) and 50 for F(50,50), and whether the station it is
  // held against and the relation are given; a protected contour carries neither. The area is left
  // empty for contours because it is reported for overlaps.
  const bool interfering = c.role == ContourRole::INTERFERING;
  f.values = {id,
              c.station_id,
              std::string(interfering ? "interfering" : "protected"),
              as_printed(c.field_dbu),
              int64_t{interfering ? 10 : 50},
              interfering ? AttributeValue{against} : AttributeValue{},
              interfering ? AttributeValue{std::string(relation)} : AttributeValue{},
              static_cast<int64_t>(c.radials.size()),
              AttributeValue{},
              c.estimate()};
  return f;
}

PolygonFeature overlap_feature(const std::string& id, const ContourClearance& c,
                               const GeoPoint& interfering_site, const std::vector<GeoPoint>& ring,
                               const char* relation) {
  PolygonFeature f;
  for (const GeoPoint& p : ring) {
    // The corners of an overlap do not lie on a station's set radials, so azimuth and distance are
    // worked out afresh from the interfering site. A negative azimuth is turned to the 0 to 360
    // range the vertices use: -90 becomes 270.
    const GeodesicInverse from = geodesic_inverse(interfering_site, p);
    f.vertices.push_back({p, from.azimuth_deg < 0.0 ? from.azimuth_deg + 360.0 : from.azimuth_deg,
                          from.distance_m / 1000.0});
  }
  // Field and curve are empty because two contours, of different fields and curves, bound this
  // polygon. The area is that of the whole overlap, so the parts of a divided overlap carry the
  // same figure.
  f.values = {id,
              c.interfering.station_id,
              std::string("overlap"),
              AttributeValue{},
              AttributeValue{},
              c.protected_contour.station_id,
              std::string(relation),
              static_cast<int64_t>(c.interfering.radials.size()),
              c.overlay.overlap_km2,
              c.interfering.estimate()};
  return f;
}

// Every contour of the pairs once (a contour at another density is
// another polygon, its id saying so), then every part of every overlap;
// with `features`, their polygons for a file too.
std::vector<MapContour> map_contours(const std::vector<PairStudy>& pairs,
                                     std::vector<PolygonFeature>* features) {
  // The entries point into the pairs and do not copy the contours, so the pairs must outlive the
  // returned list and stay where they are.
  std::vector<MapContour> drawn;
  std::set<std::string> seen;
  const auto add = [&](const StationContour& c, bool proposed, const std::string& against,
                       const char* relation) {
    std::string id = c.name();
    // The same contour at another density is another polygon.
    if (seen.count(id) != 0 &&
        std::none_of(drawn.begin(), drawn.end(), [&](const MapContour& m) {
          return m.id == id && m.contour->radials.size() == c.radials.size();
        })) {
      id += " at " + std::to_string(c.radials.size()) + " radials";
    }
    if (!seen.insert(id).second) return;
    drawn.push_back({id, &c, nullptr, proposed});
    if (features) features->push_back(contour_feature(id, c, against, relation));
  };
  for (const PairStudy& p : pairs) {
    if (!p.relation) continue;
    const char* relation = relation_name(*p.relation);
    for (size_t way = 0; way < p.directions.size(); ++way) {
      const ContourClearance& c = p.directions[way];
      // In the first direction the interfering contour is the proposed station's and in the second
      // the protected one is, so the two flags are opposite.
      add(c.interfering, way == 0, c.protected_contour.station_id, relation);
      add(c.protected_contour, way != 0, "", relation);
    }
  }
  // A second pass and not part of the first, so that the contours of every pair come before the
  // overlaps, in the map's list and in the file.
  for (const PairStudy& p : pairs) {
    if (!p.relation) continue;
    for (size_t way = 0; way < p.directions.size(); ++way) {
      const ContourClearance& c = p.directions[way];
      for (size_t k = 0; k < c.overlay.overlap_parts.size(); ++k) {
        std::string id = "overlap of " + c.interfering.name() + " and " + c.protected_contour.name();
        // Parts are numbered from 1, and an overlap in one piece keeps the plain name.
        if (c.overlay.overlap_parts.size() > 1) id += " part " + std::to_string(k + 1);
        drawn.push_back({id, nullptr, &c.overlay.overlap_parts[k], way == 0});
        if (features) {
          features->push_back(overlap_feature(id, c, way == 0 ? p.first.site : p.second.site,
                                               c.overlay.overlap_parts[k],
                                               relation_name(*p.relation)));
        }
      }
    }
  }
  return drawn;
}

Status write_polygons(const std::vector<PairStudy>& pairs, PolygonFormat format,
                      OutputFiles& files) {
  std::vector<PolygonFeature> features;
  // Called for the features alone; the returned list for the map is dropped. Sharing the function
  // gives the file and the map the same polygons under the same ids.
  map_contours(pairs, &features);
  Result<std::unique_ptr<PolygonFileWriter>> writer =
      create_polygon_file_writer(format, "overlap", polygon_fields());
  if (!writer) return writer.error();
  for (const PolygonFeature& f : features) {
    if (Status added = (*writer)->add(f); !added) return added.error();
  }
  Result<std::vector<PolygonFileWriter::Part>> parts = (*writer)->finish();
  if (!parts) return parts.error();
  // The files are handed over after finish has succeeded, so a failure while adding polygons
  // commits nothing.
  return files.commit(*parts);
}

Status write_map(const ContourStation& proposed, const std::vector<PairStudy>& pairs,
                 const TerrainFiles& terrain, OutputFiles& files) {
  const std::vector<MapContour> drawn = map_contours(pairs, nullptr);
  // The half extent is measured from the drawn contours, so the list has to be made before the
  // terrain is read for the relief.
  const double half = overlap_map_half_extent_m(proposed.site, drawn);
  const std::unique_ptr<Terrain> reader = terrain.reader();
  Result<std::vector<float>> elevations =
      relief_elevations(*reader, proposed.site, half, MAP_RELIEF_PIXELS);
  if (!elevations) return elevations.error();
  // The map is a square of twice the half extent, which gives the ground size of one pixel: with
  // half at 100000 m and 1000 pixels a side it would be 200 m. Shading needs it to turn
  // differences in height into slopes.
  const Result<ReliefImage> relief = shaded_relief(*elevations, MAP_RELIEF_PIXELS,
                                                   2.0 * half / MAP_RELIEF_PIXELS);
  return files.commit(overlap_svg(proposed, pairs, drawn, relief, half));
}

}  // namespace

CommandEnd run_overlap(const Arguments& arguments, CommandContext& context) {
  Result<SiteRequest> site = site_request(arguments, OVERLAP_RADIALS_DEFAULT);
  if (!site) return failure(site.error());
  OverlapOptions options;
  options.radials = site->radials;
  options.sampling = site->sampling;
  // The count is doubled in the test because the check runs at twice the radials: 1800 leads to
  // 3600 and passes, 1801 would need 3602 and is refused.
  if (options.radials < COVERAGE_RADIALS_LEAST || options.radials * 2 > RADIALS_MOST) {
    // A polygon needs three vertices, and the verdict is checked at twice
    // the radials.
    return failure(value_error("--radials", arguments.text("--radials"),
                               "outside what overlap can check", "a whole number from 3 to 1800"));
  }
  Result<ContourStation> proposed = proposed_station(arguments, *site);
  if (!proposed) return failure(proposed.error());
  if (!arguments.given("--other") && !arguments.given("--stations")) {
    return failure(command_error(arguments.command(),
                                 "no other station: give --other, or --stations with --call, "
                                 "--other-facility or --short-spaced"));
  }
  std::vector<ContourStation> others;
  // Starts with the proposed station's id, so another station cannot take it. A clash among the
  // --other stations is an error for the user to mend, while listed stations, coming later, are
  // renamed around the ids already taken.
  std::set<std::string> ids{proposed->id};
  for (const std::string& text : arguments.texts("--other")) {
    Result<ContourStation> other = other_station(arguments.command(), text, others.size(), pattern_unit(arguments));
    if (!other) return failure(other.error());
    if (!ids.insert(other->id).second) {
      return failure(value_error("--other", text, "the id " + in_quotes(other->id) +
                                                      " names another station too",
                                 "a name of its own for each station"));
    }
    others.push_back(std::move(*other));
  }
  // Holds what has been said for stderr so far. The returns below put it before their own message,
  // so that remarks about the lists are not lost when a later step fails.
  std::string err;
  ListedOthers listed;
  if (arguments.given("--stations")) {
    Result<ListedOthers> chosen = listed_others(arguments, *proposed, ids, context, err);
    if (!chosen) return {exit_status(chosen.error()), err + error_line(chosen.error().message)};
    listed = std::move(*chosen);
    if (context.format == OutputFormat::TEXT) {
      listed.head += listed.left_out;
    } else {
      // Relies on each entry of left_out ending in a newline. Without the last one, find would
      // give npos, start would wrap round to 0 and the loop would never end.
      for (size_t start = 0; start < listed.left_out.size();) {
        const size_t end = listed.left_out.find('\n', start);
        err += tell_err(context, listed.left_out.substr(start, end - start));
        start = end + 1;
      }
    }
    for (ContourStation& s : listed.stations) others.push_back(std::move(s));
  }
  const std::string output = arguments.given("--output") ? arguments.text("--output") : "";
  const bool map = !output.empty() && is_map(output);
  std::optional<PolygonFormat> format;
  if (!output.empty() && !map) {
    format = polygon_format_of(output);
    if (!format) {
      return {EXIT_USAGE, err + error_line(value_error("--output", output, "unknown file type",
                                                      std::string(polygon_extensions()) + " or .svg")
                                               .message)};
    }
  }
  // The files are made ready before anything is computed, so a path that
  // cannot be written is a usage error at once.
  OutputFiles files_out(output);
  if (!output.empty()) {
    // A map is one file under the name given, so its list of extensions is a single empty one. For
    // polygons format is known to be set, as an unknown file type has already returned.
    if (Status opened = files_out.open(map ? std::vector<std::string>{""} : part_extensions(*format));
        !opened) {
      return {exit_status(opened.error()), err + error_line(opened.error().message)};
    }
  }
  LineSink& out = context.out;
  if (others.empty()) {
    // The lists chose no station that can be studied: nothing can overlap.
    if (context.format == OutputFormat::TEXT) {
      // For JSON nothing is written, as there is no row to give, while CSV still gets its header
      // so that a reader finds the columns.
      out.write(terminal_text(listed.head + "No other station to study: no pair is studied\n"));
    } else if (context.format == OutputFormat::CSV) {
      out.write(csv_header(row_columns()) + "\n");
    }
    if (!output.empty()) {
      err += error_line("--output \"" + output + "\": no pair was studied; the file is not written");
    }
    // With no pair to judge, a good end requires that no chosen record failed and none was of a
    // kind not studied; otherwise an empty study would pass for a clean answer.
    return allocation_end(!listed.failed && !listed.not_studied, listed.gathered, std::move(err),
                          out);
  }
  // Left until the options, lists and output path are settled, and not reached when there is no
  // station to study, so mistakes on the command line show without waiting for a scan.
  Result<std::shared_ptr<const TerrainFiles>> files = scanned_terrain(site->terrain_paths, context);
  if (!files) return {exit_status(files.error()), err + error_line(files.error().message)};

  const ParallelRun run{arguments.given("--jobs") ? arguments.whole("--jobs") : default_jobs(),
                        "overlap", context.hooks, output.empty()};
  OverlapStudy study = study_overlaps(**files, *proposed, others, options, run);
  // The proposed station is part of every pair, so its failure ends the command, whereas the
  // failure of another station costs just its own pair in the loop below.
  if (study.proposed_error) {
    return {exit_status(*study.proposed_error), err + error_line(study.proposed_error->message)};
  }
  std::vector<PairStudy> pairs;
  std::set<std::string> warned;
  int overlapping = 0;
  for (size_t i = 0; i < study.pairs.size(); ++i) {
    Result<PairStudy>& pair = study.pairs[i];
    if (!pair) {
      err += error_line(pair.error().message);
      continue;
    }
    // The same warning can come from several pairs, since they share the proposed station, so each
    // text is said once.
    for (const std::string& w : pair->warnings) {
      if (warned.insert(w).second) err += error_line(w);
    }
    if (pair->overlap()) ++overlapping;
    pairs.push_back(std::move(*pair));
  }
  // The good pairs have been moved out, but study.pairs keeps its length, so the difference is the
  // number that failed. With three pairs studied, one failed and one overlapping, the verdict
  // reads "1 of 2 pairs overlap; 1 could not be studied".
  const bool failed = pairs.size() != study.pairs.size();
  // The proposed station's facilities, as every pair holds them.
  const StudiedFacilities* proposed_facilities = pairs.empty() ? nullptr : &pairs[0].first_facilities;
  switch (context.format) {
    case OutputFormat::TEXT: {
      std::string text = listed.head;
      if (proposed_facilities) text += "Proposed station " + facilities_text(*proposed, *proposed_facilities);
      for (const PairStudy& p : pairs) text += "Other station " + pair_text(p, listed.record_lines);
      bool estimate = false;
      for (const PairStudy& p : pairs) {
        for (const ContourClearance& c : p.directions) estimate = estimate || c.interfering.estimate();
      }
      text += "Verdict: " + std::string(overlapping > 0 ? "OVERLAP" : "no overlap") + ": " +
              std::to_string(overlapping) + " of " + std::to_string(pairs.size()) +
              (pairs.size() == 1 ? " pair overlaps" : " pairs overlap") +
              (failed ? "; " + std::to_string(study.pairs.size() - pairs.size()) +
                            " could not be studied"
                      : "") +
              "\n";
      if (estimate) {
        text += "Note: every interfering contour is an estimate: the F(50,10) curves it is read "
                "from are reconstructed, not the FCC's own\n";
      }
      out.write(terminal_text(text));
      break;
    }
    case OutputFormat::CSV: {
      std::string text = csv_header(row_columns()) + "\n";
      for (const PairStudy& p : pairs) {
        for (const Row& row : pair_rows(p, listed.record_places)) text += csv_line(row, row_columns()) + "\n";
      }
      out.write(text);
      break;
    }
    case OutputFormat::JSON: {
      std::string text;
      for (const PairStudy& p : pairs) {
        for (const Row& row : pair_rows(p, listed.record_places)) text += json_answer(row);
      }
      out.write(text);
      break;
    }
  }
  // The answer is sent before the file is made, so a map or polygon file that fails does not take
  // the finished study with it.
  out.flush();
  if (!output.empty() && !pairs.empty()) {
    const Status written = map ? write_map(*proposed, pairs, **files, files_out)
                               : write_polygons(pairs, *format, files_out);
    if (!written) return checked({EXIT_FAILED, err + error_line(written.error().message)}, out);
    // Said in the text format alone: in CSV or JSON this line would stand among the rows and break
    // their form.
    if (context.format == OutputFormat::TEXT) {
      out.write(terminal_text("Wrote " + output + "\n"));
      out.flush();
    }
  } else if (!output.empty()) {
    err += error_line("--output \"" + output + "\": no pair was studied; the file is not written");
  }
  // The first argument is true when no pair overlaps, none failed and no listed station failed, so
  // an overlap is told by the command's end as well as by its text.
  return allocation_end(overlapping == 0 && !failed && !listed.failed, listed.gathered,
                        std::move(err), out);
}

}  // namespace zamborix
