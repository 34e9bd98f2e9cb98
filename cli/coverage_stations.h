// A station list for coverage: a CSV file with a header line naming its
// columns, one station a row, read one row at a time so a list of any
// length takes no more memory than a row.
//
// Columns (any order, names in any case): id, lat, lon, one of rcamsl_m and
// rcagl_m, erp_kw; optionally field_dbu or class (not both; neither: 60
// dBu), curve (50 or 10), channel, pattern (a pattern file; a relative path
// is taken from the list's folder) and rotation_deg. An empty cell is a
// value not given. Cells may be quoted ("a, b"); a quoted cell does not
// span lines.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/coverage.h"

namespace zamborix {

struct StationRow {
  int32_t line = 0;  // counted from 1, the header included
  std::string id;
  std::optional<CoverageStation> station;
  std::string error;  // "" when station holds the row
};

class StationListReader {
 public:
  // Opens the list and reads its header; throws UsageError naming the
  // file when it cannot be read or its header lacks a column. `defaults`
  // gives what a row does not (radials, sampling, channel).
  StationListReader(const std::string& path, const CoverageStation& defaults);

  // The next row that is not blank, or nothing at the end of the file.
  std::optional<StationRow> next();

  // The rows that are not blank after the header, counted by a pass of
  // their own over the file (for a progress line).
  int64_t count_rows() const;

 private:
  StationRow parse_row(int32_t line, const std::vector<std::string>& cells);
  std::shared_ptr<const AntennaPattern> pattern(const std::string& cell);

  std::string path_;
  std::string folder_;
  std::ifstream file_;
  CoverageStation defaults_;
  std::map<std::string, int> columns_;
  int32_t line_ = 0;
  // Each pattern file read once for the whole list.
  std::map<std::string, std::shared_ptr<const AntennaPattern>> patterns_;
};

// A CSV line's cells, quotes removed.
std::vector<std::string> csv_cells(const std::string& line);

}  // namespace zamborix
