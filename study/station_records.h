// Station records: the stations an allocation study compares a site with,
// read from station lists of two kinds, one record at a time, so a list of
// any length takes no more memory than its longest line (whatever the
// caller keeps of the records is its own):
//
//   - the project's CSV: a header naming its columns (any order, any
//     case), one station a row. Columns: lat and lon (decimal degrees,
//     north and east positive), class, channel or frequency_mhz (or both,
//     which must agree), call or id (or both; the call is shown, else the
//     id); optionally facility_id, service (FM when none), status, datum
//     (NAD27, or NAD83 or WGS84, which are taken as one; NAD83 when none,
//     as every other command's coordinates are), erp_kw, haat_m, rcamsl_m,
//     rcagl_m and pattern (kept as given: whether the station is
//     directional), and the other columns of `coverage --stations`
//     (field_dbu, curve, rotation_deg), read past, so one list serves
//     both. Cells are split as that list's are (csv_cells).
//   - the FCC FM Query's pipe-delimited text export, recognised by its
//     first line starting with '|': the fields by position (0 the call
//     sign, 1 the frequency "98.5  MHz", 2 the service, 3 the channel, 6
//     the class, 8 the status, 13/14 the ERP "50.0   kW" horizontal and
//     vertical, 15/16 the HAAT, 17 the facility id, 18-21 the latitude and
//     22-25 the longitude as N/S or W/E, degrees, minutes and seconds);
//     "-" is none; the coordinates are NAD27. Later fields are ignored, so
//     the export has no RCAMSL here.
//
// A record of any service is read (FM, FL for LPFM, FX for translators,
// FB for boosters...); which ones a study takes is the study's rule. A bad
// line is a RecordProblem naming the file, the line and the field, and the
// lines after it are read on; a file that cannot be opened, or a CSV
// header that is not one, ends the reading with an Error (USAGE).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geo/datum_shift.h"
#include "geo/geo_point.h"
#include "geo/status.h"

namespace zamborix {

struct StationRecord {
  std::string call;  // "KABC-FM"; the CSV's id when it has no call; "" for none
  std::optional<int64_t> facility_id;
  std::string service = "FM";  // upper case
  int channel = 0;             // 200-300
  std::string station_class;   // upper case, as given ("C1", "D", "L1"); may be "" off FM
  std::string status;          // "LIC", "CP", "APP"...; "" for none
  GeoPoint point;              // decimal degrees in `datum`
  Datum datum = Datum::NAD83;
  // The larger of the horizontal and vertical values where a list gives
  // both; nothing where it gives none.
  std::optional<double> erp_kw;
  std::optional<double> haat_m;
  std::optional<double> rcamsl_m;
  std::optional<double> rcagl_m;
  std::string pattern;  // the CSV's pattern cell as given; "" for none
  // The point and its datum as the list gave them: a study that brings
  // every record into one datum changes `point` and `datum`, not these.
  GeoPoint listed_point;
  Datum listed_datum = Datum::NAD83;
  // Where it was read: the file as named, shared by its records, and the
  // line, counted from 1.
  std::shared_ptr<const std::string> file;
  int64_t line = 0;

  // The call, or "facility N", or "-": how a message names the station.
  std::string name() const;
};

// A line that is no record, and why.
struct RecordProblem {
  std::string file;
  int64_t line = 0;
  std::string field;  // "lat", "latitude (fields 18-21)", "line"
  std::string why;    // "\"91\" is outside -90 to 90"

  // `stations.txt line 7, lat: "91" is outside -90 to 90`.
  std::string message() const;
};

// The lines of one list, one at a time, in order: the first line that is
// not blank says the list's kind (and is a CSV's header).
class StationRecordParser {
 public:
  explicit StationRecordParser(std::string file);

  struct Parsed {
    std::optional<StationRecord> record;
    std::optional<RecordProblem> problem;
  };
  // One line, `too_long` when the reader cut it. Neither a record nor a
  // problem for a blank line or the header; a USAGE Error for a CSV header
  // that is not one.
  Result<Parsed> line(int64_t number, std::string_view text, bool too_long);
  // Whether the list's kind is known yet (a line that is not blank came).
  bool started() const { return kind_ != Kind::UNKNOWN; }

 private:
  enum class Kind : uint8_t { UNKNOWN, CSV, FCC };
  Status csv_header(int64_t number, std::string_view text);
  Parsed csv_row(int64_t number, std::string_view text);
  Parsed fcc_row(int64_t number, std::string_view text);

  std::shared_ptr<const std::string> file_;
  Kind kind_ = Kind::UNKNOWN;
  std::vector<int> columns_;  // the cell of each known column, -1 when absent
  size_t cell_count_ = 0;
};

// Told each record and each problem, in file order; false ends the reading
// (no Error).
struct RecordReading {
  std::function<bool(StationRecord&&)> record;
  std::function<bool(const RecordProblem&)> problem;
};

// Reads the files one after another. An Error (USAGE) for a file that
// cannot be opened or whose header is bad, FAILED for one that cannot be
// read to its end; the records before it are delivered.
Status read_station_records(const std::vector<std::string>& paths, const RecordReading& reading);

}  // namespace zamborix
