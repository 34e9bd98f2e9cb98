// A station list and a pattern file on any bytes: the input is read as a
// list, a line at a time, its first line the header; every row is a
// station within its bounds or an error of its own, bounded in length. The
// same bytes read as a pattern file give a pattern of increasing azimuths
// and fields in (0, 1], one of them 1, or an error naming a line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "study/limits.h"
#include "study/pattern.h"
#include "study/station_list.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zamborix::StationListParser parser("fuzz/list.csv", {}, false);
  bool header = false;
  int64_t line = 0;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view row = text.substr(start, end - start);
    start = end + 1;
    ++line;
    const bool too_long = row.size() > 200;
    if (too_long) row = row.substr(0, 200);
    if (!header) {
      header = parser.header(line, row).ok();
      if (!header) break;
      continue;
    }
    const zamborix::StationRow r = parser.row(line, row, too_long);
    check(r.line == line);
    check(r.station.has_value() != !r.error.empty());
    check(r.error.size() < 2000);
    if (r.station) {
      check(!r.station->id.empty());
      check(std::abs(r.station->site.lat_deg) <= 90.0 && std::abs(r.station->site.lon_deg) <= 180.0);
      check(r.station->erp_kw > 0.0f && r.station->erp_kw <= zamborix::ERP_MOST_KW);
      check(!r.station->levels.empty());
      for (const zamborix::ContourLevel& level : r.station->levels) {
        check(std::isfinite(level.field_dbu));
      }
    }
  }
  const zamborix::Result<zamborix::AntennaPattern> pattern =
      zamborix::AntennaPattern::parse(text, "fuzz/pattern.csv");
  if (pattern) {
    bool has_one = false;
    double before = -1.0;
    for (const zamborix::AntennaPattern::Point& p : pattern->points()) {
      check(p.azimuth_deg > before && p.azimuth_deg < 360.0);
      check(p.relative_field > 0.0f && p.relative_field <= 1.0f);
      has_one = has_one || p.relative_field == 1.0f;
      before = p.azimuth_deg;
    }
    check(has_one);
    const float f = pattern->relative_field(123.4);
    check(f > 0.0f && f <= 1.0f);
  }
  return 0;
}
