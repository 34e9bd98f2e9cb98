// A list of proposed sites for spacing: a CSV file with a header naming its
// columns (any order, any case), one proposal a row: id, lat, lon (decimal
// degrees in the run's datum), class (A, B1, B, C3, C2, C1, C0 or C) and
// channel or frequency_mhz (or both, which must agree); optionally
// facility_id, the proposed station's own facility, whose records are left
// out. Lines come one at a time, as the caller reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geo/geo_point.h"
#include "geo/status.h"
#include "study/allocation_rules.h"

namespace zamborix {

struct SpacingProposal {
  int64_t line = 0;  // counted from 1, the header included
  std::string id;
  GeoPoint point;  // in the run's datum
  AllocationClass station_class = AllocationClass::A;
  int channel = 0;
  std::optional<int64_t> facility_id;
  std::string error;  // "" for a proposal; else "lat: \"91\" is outside -90 to 90"
};

class SpacingProposalParser {
 public:
  explicit SpacingProposalParser(std::string path);
  // The header, the first line that is not blank: a USAGE Error naming the
  // file and the line when a column is unknown, twice or missing.
  Status header(int64_t line, std::string_view text);
  // A row after the header; `too_long` when the reader cut it.
  SpacingProposal row(int64_t line, std::string_view text, bool too_long) const;

 private:
  std::string path_;
  std::vector<int> columns_;
  size_t cell_count_ = 0;
};

}  // namespace zamborix
