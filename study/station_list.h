// A station list for coverage: a CSV file with a header line naming its
// columns, one station a row. The parser takes one line at a time, as the
// caller reads them, so a list of any length takes no more memory than a
// row, and a pipe is read once.
//
// Columns (any order, names in any case): id, lat, lon, rcamsl_m or
// rcagl_m or both (each row then gives one of them), erp_kw; optionally
// field_dbu or class (not both in a row; neither: the run's contours; either
// gives the row its one contour, on its curve), curve (50 or 10), channel,
// pattern (a pattern file; a relative path is taken from the list's
// folder, and a path that leads out of that folder is refused unless the
// run allows it) and rotation_deg. A row has as many cells as the header
// has columns. An empty cell is a value not given. Cells may be quoted ("a,
// b"); a quoted cell does not span lines. An id is kept as its bytes; it
// must be UTF-8; an id seen before is a warning naming both lines.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geo/status.h"
#include "study/coverage.h"

namespace zamborix {

// The longest line of a list, bytes: the rest of a longer line is not
// kept, and the row is an error.
inline constexpr size_t STATION_LINE_MOST_BYTES = 64 * 1024;

struct StationRow {
  int64_t line = 0;  // counted from 1, the header included
  std::string id;
  std::optional<CoverageStation> station;
  std::string error;    // "" when station holds the row
  std::string warning;  // "" or one line: the id seen before, on line N
};

class StationListParser {
 public:
  // `path` names the list in messages and gives the folder that pattern
  // paths start from; `defaults` gives what a row does not (radials,
  // sampling, field, curve, channel).
  StationListParser(std::string path, CoverageStation defaults, bool allow_outside_paths,
                    PatternUnit pattern_unit = PatternUnit::FROM_FILE);

  // The header, the list's first line that is not blank; a USAGE Error
  // naming the list and the line when a column is unknown, twice or
  // missing.
  Status header(int64_t line, std::string_view text);
  // The Error of a list that ends before its header.
  Error no_header() const;

  // A row after the header; `too_long` when the reader cut the line at
  // STATION_LINE_MOST_BYTES. Rows come one at a time, in order (each
  // pattern file is read once for the whole list).
  StationRow row(int64_t line, std::string_view text, bool too_long);

 private:
  struct Problem {
    std::string why;
  };
  StationRow parse_row(int64_t line, const std::vector<std::string>& cells);
  std::shared_ptr<const AntennaPattern> pattern(const std::string& cell);
  std::string where(int64_t line) const;

  std::string path_;
  std::string folder_;
  CoverageStation defaults_;
  bool allow_outside_paths_;
  PatternUnit pattern_unit_;
  std::map<std::string, int> columns_;
  std::map<std::string, int64_t> id_lines_;  // each id's first line
  std::map<std::string, Result<std::shared_ptr<const AntennaPattern>>> patterns_;
};

// A CSV line's cells, quotes removed.
std::vector<std::string> csv_cells(std::string_view line);

// The cell of column `index` (-1: a column the header has not), or nothing
// when the row has no such cell or it is empty: a value not given.
std::optional<std::string> csv_cell(const std::vector<std::string>& cells, int index);

}  // namespace zamborix
