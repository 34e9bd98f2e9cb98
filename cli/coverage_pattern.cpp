/*
 * Reads a directional antenna's pattern from CSV text and gives its relative field in any
 * direction. read loads the file and parse checks each row, throwing a UsageError that names the
 * line. relative_field then counts on what parse has ensured: at least one row, with azimuths in
 * [0, 360) strictly increasing.
 */
#include "cli/coverage_pattern.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "cli/arguments.h"
#include "cli/numbers.h"
#include "cli/user_text.h"

namespace zamborix {

AntennaPattern AntennaPattern::parse(const std::string& text, const std::string& path) {
  AntennaPattern pattern;
  pattern.path_ = path;
  const std::string where = "pattern \"" + printable_user_text(path) + "\"";
  // Throws on every call, so the code after a check may use the value without testing it again.
  auto fail = [&](int line, const std::string& why) {
    throw UsageError(where + " line " + std::to_string(line) + ": " + why +
                     "; allowed: rows of azimuth_deg,relative_field, azimuths from 0 up to "
                     "360 in increasing order, fields above 0 up to 1, one of them 1");
  };
  // A spreadsheet's UTF-8 byte order mark is not part of the first cell.
  std::istringstream in(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text);
  std::string line;
  int number = 0;
  bool any_line = false;
  bool has_one = false;
  while (std::getline(in, line)) {
    ++number;
    const std::string content = trimmed(line);
    if (content.empty()) continue;
    // Only the first line with content may be a header, and only if its first cell is not a
    // number. Blank lines are skipped but still counted for the messages.
    const bool first = !any_line;
    any_line = true;
    const size_t comma = content.find(',');
    const std::string first_cell = trimmed(content.substr(0, comma));
    if (first && !parse_finite_double(first_cell)) continue;  // the header
    if (comma == std::string::npos || content.find(',', comma + 1) != std::string::npos) {
      fail(number, "\"" + printable_user_text(content) + "\" is not two cells");
    }
    const std::string second_cell = trimmed(content.substr(comma + 1));
    const std::optional<double> azimuth = parse_finite_double(first_cell);
    if (!azimuth) fail(number, "azimuth \"" + printable_user_text(first_cell) + "\" is not a number");
    if (*azimuth < 0.0 || *azimuth >= 360.0) {
      fail(number, "azimuth " + first_cell + " is outside [0, 360)");
    }
    // Equal azimuths are refused too; relative_field's binary search and its spans depend on this
    // order.
    if (!pattern.points_.empty() && *azimuth <= pattern.points_.back().azimuth_deg) {
      fail(number, "azimuth " + first_cell + " does not follow the one before in increasing order");
    }
    const std::optional<float> field = parse_real(second_cell);
    if (!field) {
      fail(number, "relative field \"" + printable_user_text(second_cell) + "\" is not a number");
    }
    // Written as a negation so that a NaN would fail as well.
    if (!(*field > 0.0f) || *field > 1.0f) {
      fail(number, "relative field " + second_cell + " is outside (0, 1]");
    }
    if (*field == 1.0f) has_one = true;
    pattern.points_.push_back({*azimuth, *field});
  }
  if (pattern.points_.empty()) fail(number == 0 ? 1 : number, "no rows");
  if (!has_one) fail(number, "no relative field equals 1");
  return pattern;
}

AntennaPattern AntennaPattern::read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw UsageError("pattern \"" + printable_user_text(path) +
                     "\": cannot be read; allowed: a readable CSV file");
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return parse(bytes.str(), path);
}

float AntennaPattern::relative_field(double azimuth_deg) const {
  // fmod keeps the sign, so -60 stays -60 here and becomes 300 below.
  double a = std::fmod(azimuth_deg, 360.0);
  if (a < 0.0) a += 360.0;
  if (a >= 360.0) a -= 360.0;  // fmod of a tiny negative can round up to 360
  const size_t n = points_.size();
  // A single row has no neighbour to interpolate with, so its field holds in all directions.
  if (n == 1) return points_[0].relative_field;
  // The row at or before a, and the next one (wrapping past 360): the last
  // row when a lies before the first.
  const auto after = std::upper_bound(points_.begin(), points_.end(), a,
                                      [](double x, const Point& p) { return x < p.azimuth_deg; });
  const size_t below = after == points_.begin() ? n - 1
                                                : static_cast<size_t>(after - points_.begin()) - 1;
  const Point& p0 = points_[below];
  const Point& p1 = points_[(below + 1) % n];
  // Across north both differences come out negative. With rows 10 (field 1.0) and 350 (0.8) and a
  // = 0, p0 is 350 and p1 is 10: the span goes from -340 to 20, the offset from -350 to 10, and
  // halfway between gives 0.9.
  double span = p1.azimuth_deg - p0.azimuth_deg;
  double offset = a - p0.azimuth_deg;
  if (span <= 0.0) span += 360.0;
  if (offset < 0.0) offset += 360.0;
  // Exactly on a row, its field is returned without any rounding.
  if (offset == 0.0) return p0.relative_field;
  // The position between the rows is geometry (double); the field itself
  // is interpolated in float, as the ERP it goes into.
  const float t = static_cast<float>(offset / span);
  return p0.relative_field + t * (p1.relative_field - p0.relative_field);
}

}  // namespace zamborix
