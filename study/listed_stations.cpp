/*
 * Picks the stations of a contour study out of station lists, then turns each picked record into a
 * station the study can compute. choose_stations gathers records by call sign, facility id and
 * spacing shortfall into one map, so each record comes out once, and sorts what it found. It also
 * reports what it left out or could not find. listed_station then takes one record at a time,
 * moves its point to the terrain's datum and decides between the record's own facilities and the
 * class maximum. The results point at the caller's records, which must outlive them.
 */
#include "study/listed_stations.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "study/contour_rules.h"
#include "study/limits.h"
#include "study/numbers.h"
#include "study/site.h"
#include "study/text.h"

namespace zamborix {

namespace {

// A call sign as chosen: upper case, without the "-FM" that tells an FM
// station from an AM station of the same call.
std::string call_key(const std::string& call) {
  // Case and one "-FM" suffix are dropped, so "kaaa-fm" and "KAAA" both give "KAAA". The chosen
  // calls and the records' calls must both pass through here, or the lookups below miss.
  std::string key = upper(call);
  if (key.ends_with("-FM")) key.resize(key.size() - 3);
  return key;
}

// List order: the records of each file as read, the files as given.
bool listed_before(const StationRecord* a, const StationRecord* b) {
  return std::tie(*a->file, a->line) < std::tie(*b->file, b->line);
}

std::string where(const StationRecord& r) {
  return r.name() + " (" + in_quotes(*r.file) + " line " + std::to_string(r.line) + ")";
}

}  // namespace

ChosenStations choose_stations(const AllocationStations& stations, const StationChoice& choice) {
  ChosenStations out;
  // Keyed by the record's address: a record reached by its call and again by its spacing fills one
  // entry, provided the spacing study points at the same record objects.
  std::map<const StationRecord*, ChosenRecord> chosen;
  std::map<std::string, bool> calls;  // key -> found
  for (const std::string& c : choice.calls) calls.emplace(call_key(c), false);
  std::map<int64_t, bool> ids;
  for (const int64_t id : choice.facility_ids) ids.emplace(id, false);

  std::vector<const StationRecord*> left_out;
  const auto match = [&](const StationRecord& r, bool studied) {
    bool by_call = false;
    bool by_id = false;
    // A record without a call can match by its facility id only.
    if (auto found = calls.find(call_key(r.call)); found != calls.end() && !r.call.empty()) {
      // Marked found before it is known whether the record is studied, so a call that names only
      // unstudied records is reported with their reasons, not as unknown.
      found->second = by_call = true;
    }
    if (r.facility_id) {
      if (auto found = ids.find(*r.facility_id); found != ids.end()) found->second = by_id = true;
    }
    if (!by_call && !by_id) return;
    if (!studied) {
      left_out.push_back(&r);
      return;
    }
    ChosenRecord& c = chosen[&r];
    c.record = &r;
    c.by_call = by_call;
    c.by_facility_id = by_id;
  };
  if (!calls.empty() || !ids.empty()) {
    for (const StationRecord& r : stations.studied()) match(r, true);
    for (const StationRecord& r : stations.not_studied()) match(r, false);
  }
  if (choice.short_spaced != nullptr) {
    for (const SpacingConcern& c : choice.short_spaced->concerns) {
      if (c.verdict == SpacingVerdict::MEETS) continue;
      // No protection relation between the two channels means that contours cannot settle this
      // shortfall, so it is reported apart and never enters the map.
      if (!protection_relation(c.channel, c.station->channel)) {
        out.short_on_if.push_back(c);
        continue;
      }
      ChosenRecord& r = chosen[c.station];
      r.record = c.station;
      r.short_spaced = c;
    }
  }
  for (auto& [record, c] : chosen) out.chosen.push_back(std::move(c));
  // The map runs in order of addresses, which may differ from run to run; sorting by file and line
  // makes the answer repeatable.
  std::sort(out.chosen.begin(), out.chosen.end(), [](const ChosenRecord& a, const ChosenRecord& b) {
    return listed_before(a.record, b.record);
  });
  std::sort(left_out.begin(), left_out.end(), listed_before);
  // The reason is dereferenced unchecked: this relies on not_studied() holding only records that
  // why_not_studied gives a reason for.
  for (const StationRecord* r : left_out) out.not_studied.emplace_back(r, *why_not_studied(*r));
  for (const std::string& c : choice.calls) {
    // Unknown calls are reported as the caller spelled them, not as keys; one given twice is
    // listed twice.
    if (!calls[call_key(c)]) out.unknown_calls.push_back(c);
  }
  for (const int64_t id : choice.facility_ids) {
    if (!ids[id]) out.unknown_facility_ids.push_back(id);
  }
  return out;
}

Result<ListedStation> listed_station(const StationRecord& r, std::string id,
                                     DatumShift* to_wgs84) {
  const auto bad = [&](const std::string& why) { return Error::failed(where(r) + ": " + why); };
  ListedStation s;
  s.record = &r;
  s.station.id = std::move(id);
  // Every studied record has a class of Table 1 and an FM channel
  // (why_not_studied), each one the contour study knows.
  s.station.station_class = find_station_class(r.station_class);
  s.station.channel = static_cast<int16_t>(r.channel);
  s.station.site = r.listed_point;
  // A NAD83 point is used as listed, so a null to_wgs84 is an error only for a record in another
  // datum.
  if (r.listed_datum != Datum::NAD83) {
    if (to_wgs84 == nullptr) return bad("its " + std::string(datum_name(r.listed_datum)) + " point has no conversion to WGS84");
    Result<ShiftedPoint> shifted = to_wgs84->shift(r.listed_point);
    if (!shifted) return bad(shifted.error().message);
    s.station.site = shifted->point;
    s.shift = std::move(*shifted);
  }
  const bool height = r.rcamsl_m || r.rcagl_m;
  // This return comes before the checks on pattern and ranges: a record lacking its ERP or height
  // leaves `own` empty, is studied at its class maximum, and none of its other values can make it
  // fail.
  if (!r.erp_kw || !height) {
    s.facilities_why = std::string(!r.erp_kw && !height ? "the record gives no ERP and no antenna height"
                                   : !height ? "the record gives no antenna height (RCAMSL or "
                                               "RCAGL)"
                                             : "the record gives no ERP") +
                       ", so it is taken as a station not authorized under 73.215";
    return s;
  }
  if (r.rcamsl_m && r.rcagl_m) return bad("rcamsl_m and rcagl_m given together; allowed: one");
  if (!r.pattern.empty()) {
    return bad("its pattern " + in_quotes(r.pattern) +
               " is not read from a station list by this study; give the station as --other "
               "with pattern=FILE");
  }
  const double erp = *r.erp_kw;
  // Written as !(erp > 0.0) so that a NaN is refused too. The messages here spell their limits
  // out, so a change in study/limits.h must be carried into them.
  if (!(erp > 0.0) || erp > static_cast<double>(ERP_MOST_KW)) {
    return bad("erp_kw " + shortest_double(erp) + " is outside above 0 up to 10000 kW");
  }
  ContourStation::Own own;
  own.erp_kw = static_cast<float>(erp);
  if (r.rcamsl_m) {
    if (*r.rcamsl_m < RCAMSL_LOWEST_M || *r.rcamsl_m > RCAMSL_HIGHEST_M) {
      return bad("rcamsl_m " + shortest_double(*r.rcamsl_m) + " is outside -500 to 9000 m");
    }
    own.height = {AntennaHeight::Reference::AMSL, *r.rcamsl_m};
  } else {
    if (*r.rcagl_m < 0.0 || *r.rcagl_m > RCAGL_HIGHEST_M) {
      return bad("rcagl_m " + shortest_double(*r.rcagl_m) + " is outside 0 to 1000 m");
    }
    own.height = {AntennaHeight::Reference::AGL, *r.rcagl_m};
  }
  // Setting `own` is what makes studied_facilities leave the class maximum. Its pattern stays
  // null, non-directional, which is true to the record because one with a pattern was refused
  // above.
  s.station.own = own;
  s.facilities_why = std::string("the record gives its ERP and ") + (r.rcamsl_m ? "RCAMSL" : "RCAGL");
  return s;
}

}  // namespace zamborix
