// The other stations of a contour study chosen from station lists
// (study/allocation_stations.h): by call sign, by facility id, or every
// station that the spacing study of the proposal finds short of its Table 1
// distance on a relation contour protection covers (co-channel to third
// adjacent; a station short on an IF relation only is a matter of spacing,
// which no contour can answer). Every record of a chosen call or facility
// is taken (a licence and its construction permit alike), each record once.
//
// A chosen record becomes a station of the study (study/facilities.h) with
// its point in WGS84, the terrain's datum (NAD83 is taken as WGS84, as
// geo/datum_shift.h says), converted through PROJ from the NAD27 of the
// FCC's records. It is studied at its own facilities when its record gives
// them, an ERP and an antenna height (rcamsl_m or rcagl_m), else at its
// class maximum facilities, the rule for a station not authorized under
// 73.215: the FCC FM Query export gives ERP and HAAT but no antenna height,
// so its stations are studied at their class maximum.
//
// Pure functions of their arguments; any number of threads may call them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geo/datum_shift.h"
#include "geo/status.h"
#include "study/allocation_stations.h"
#include "study/facilities.h"
#include "study/spacing.h"

namespace zamborix {

struct StationChoice {
  std::vector<std::string> calls;  // any case; "KAAA" and "KAAA-FM" name one station
  std::vector<int64_t> facility_ids;
  // The spacing study of the proposal, when its short-spaced stations are
  // chosen.
  const SpacingResult* short_spaced = nullptr;
};

struct ChosenRecord {
  const StationRecord* record = nullptr;
  bool by_call = false;
  bool by_facility_id = false;
  // Its spacing to the proposal, when it is short-spaced on a relation
  // contour protection covers.
  std::optional<SpacingConcern> short_spaced;
};

struct ChosenStations {
  // The records to study, in list order (file, then line).
  std::vector<ChosenRecord> chosen;
  // Records of a chosen call or facility that contour protection does not
  // take (LPFM, translators, boosters, class D), each with why.
  std::vector<std::pair<const StationRecord*, std::string>> not_studied;
  // Short of their spacing on an IF relation only: left out, since 73.215
  // does not cover it.
  std::vector<SpacingConcern> short_on_if;
  // Calls and facility ids that name no record of the lists.
  std::vector<std::string> unknown_calls;
  std::vector<int64_t> unknown_facility_ids;
};

ChosenStations choose_stations(const AllocationStations& stations, const StationChoice& choice);

// A chosen record as a station of the contour study.
struct ListedStation {
  ContourStation station;
  const StationRecord* record = nullptr;
  // How its point came into WGS84; nothing when it was listed in NAD83 or
  // WGS84.
  std::optional<ShiftedPoint> shift;
  // Why it is studied at the facilities it is: "the record gives its ERP
  // and RCAMSL", "the record gives no antenna height ...".
  std::string facilities_why;
};

// The station named `id` of `record`, its point brought into WGS84 by
// `to_wgs84` (a NAD27 to NAD83 shift; needed only for NAD27 records). A
// FAILED Error, naming the record, for own facilities outside what the
// options allow (ERP above 0 up to 10000 kW, RCAMSL -500 to 9000 m, RCAGL 0
// to 1000 m), both heights given, a directional pattern (the lists' pattern
// files are not read here), or a point PROJ cannot convert.
Result<ListedStation> listed_station(const StationRecord& record, std::string id,
                                     DatumShift* to_wgs84);

}  // namespace zamborix
