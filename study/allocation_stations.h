// The stations an allocation study compares sites with, gathered once from
// station lists: the full-power FM records of Table 1's classes, each in
// the one datum every distance is computed in, behind a spatial index; the
// records of other services and classes kept apart as not studied.
//
// The datum rule: both ends of every distance are in one datum. That is
// NAD27, the datum of the FCC's records, unless the site and every record
// are in NAD83/WGS84 (then NAD83, and nothing is converted); a point in
// the other datum is converted through PROJ, and each conversion says
// which operation PROJ used.
//
// Built once, then only read: any number of threads may study sites
// against it at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geo/datum_shift.h"
#include "geo/status.h"
#include "study/station_records.h"

namespace zamborix {

// Points converted by one PROJ operation.
struct DatumConversion {
  Datum from = Datum::NAD83;
  Datum to = Datum::NAD27;
  std::string operation;
  double accuracy_m = 0.0;  // NaN when unknown
  bool ballpark = false;
  int64_t points = 0;
};

// Why spacing does not study a record, or nothing when it does: another
// service (LPFM 73.807, translators 74.1204, boosters, ...), class D, or
// channel 200.
std::optional<std::string> why_not_studied(const StationRecord& record);

class AllocationStations {
 public:
  AllocationStations();
  ~AllocationStations();
  AllocationStations(AllocationStations&&) noexcept;
  AllocationStations& operator=(AllocationStations&&) noexcept;

  // The datum of every studied record's point, and of the sites studied
  // against them.
  Datum datum() const { return datum_; }
  const std::vector<StationRecord>& studied() const { return studied_; }
  const std::vector<StationRecord>& not_studied() const { return not_studied_; }
  // How the records not in datum() were brought into it.
  const std::vector<DatumConversion>& conversions() const { return conversions_; }
  int64_t files() const { return files_; }

  // Calls `each` for every studied record that may lie within reach_km of
  // `site` by 73.208(c) (a few beyond may come too; none within is left
  // out).
  void near(const GeoPoint& site, double reach_km,
            const std::function<void(const StationRecord&)>& each) const;

 private:
  friend Result<AllocationStations> gather_allocation_stations(
      const std::vector<std::string>&, Datum, const std::function<bool(const RecordProblem&)>&);
  struct Index;
  Datum datum_ = Datum::NAD27;
  std::vector<StationRecord> studied_;
  std::vector<StationRecord> not_studied_;
  std::vector<DatumConversion> conversions_;
  int64_t files_ = 0;
  std::unique_ptr<Index> index_;
};

// Reads the lists (each bad line told to `problem`, and read past) and
// gathers their stations for sites in `site_datum`. An Error when a list
// cannot be read (study/station_records.h), or when records must be
// converted and PROJ cannot do it (USAGE in a build without it).
Result<AllocationStations> gather_allocation_stations(
    const std::vector<std::string>& paths, Datum site_datum,
    const std::function<bool(const RecordProblem&)>& problem);

// The site in the stations' datum: `site` itself when it is in it already
// (no conversion), else shifted through PROJ. The shift is made by
// site_datum_shift, once for many sites; nullptr when none is needed.
Result<std::unique_ptr<DatumShift>> site_datum_shift(Datum site_datum,
                                                     const AllocationStations& stations);

}  // namespace zamborix
