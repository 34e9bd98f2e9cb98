#include "study/pattern.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "study/numbers.h"
#include "study/text.h"

namespace zamborix {

Result<AntennaPattern> AntennaPattern::parse(std::string_view text, const std::string& path) {
  AntennaPattern pattern;
  pattern.path_ = path;
  const std::string where = "pattern " + in_quotes(path);
  const auto failure = [&](int line, const std::string& why) {
    return Error::usage(where + " line " + std::to_string(line) + ": " + why +
                        "; allowed: rows of azimuth_deg,relative_field, azimuths from 0 up to "
                        "360 in increasing order, fields above 0 up to 1, one of them 1");
  };
  if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
  int number = 0;
  bool any_line = false;
  bool has_one = false;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string content = trimmed(text.substr(start, end - start));
    start = end + 1;
    ++number;
    if (content.empty()) continue;
    const bool first = !any_line;
    any_line = true;
    const size_t comma = content.find(',');
    const std::string first_cell = trimmed(content.substr(0, comma));
    if (first && !parse_finite_double(first_cell)) continue;  // the header
    if (comma == std::string::npos || content.find(',', comma + 1) != std::string::npos) {
      return failure(number, in_quotes(content) + " is not two cells");
    }
    const std::string second_cell = trimmed(content.substr(comma + 1));
    const std::optional<double> azimuth = parse_finite_double(first_cell);
    if (!azimuth) return failure(number, "azimuth " + in_quotes(first_cell) + " is not a number");
    if (*azimuth < 0.0 || *azimuth >= 360.0) {
      return failure(number, "azimuth " + first_cell + " is outside [0, 360)");
    }
    if (!pattern.points_.empty() && *azimuth <= pattern.points_.back().azimuth_deg) {
      return failure(number, "azimuth " + first_cell +
                                 " does not follow the one before in increasing order");
    }
    const std::optional<float> field = parse_real(second_cell);
    if (!field) {
      return failure(number, "relative field " + in_quotes(second_cell) + " is not a number");
    }
    if (!(*field > 0.0f) || *field > 1.0f) {
      return failure(number, "relative field " + second_cell + " is outside (0, 1]");
    }
    if (*field == 1.0f) has_one = true;
    pattern.points_.push_back({*azimuth, *field});
  }
  if (pattern.points_.empty()) return failure(number == 0 ? 1 : number, "no rows");
  if (!has_one) return failure(number, "no relative field equals 1");
  return pattern;
}

Result<AntennaPattern> AntennaPattern::read(const std::string& path) {
  const std::string where = "pattern " + in_quotes(path);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    return Error::usage(where + ": a folder, not a file; allowed: a CSV file");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return Error::usage(where + ": cannot be read (" + std::strerror(errno) +
                        "); allowed: a readable CSV file");
  }
  // One byte more than a pattern may have tells a file that is too long
  // (or endless, as /dev/zero) without reading it all.
  std::string bytes(PATTERN_MOST_BYTES + 1, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(file.gcount()));
  if (bytes.size() > PATTERN_MOST_BYTES) {
    return Error::usage(where + ": longer than " + std::to_string(PATTERN_MOST_BYTES) +
                        " bytes; allowed: a pattern file of at most that many");
  }
  if (file.bad()) {
    return Error::usage(where + ": cannot be read (" + std::strerror(errno) + ")");
  }
  return parse(bytes, path);
}

float AntennaPattern::relative_field(double azimuth_deg) const {
  double a = std::fmod(azimuth_deg, 360.0);
  if (a < 0.0) a += 360.0;
  if (a >= 360.0) a -= 360.0;  // fmod of a tiny negative can round up to 360
  const size_t n = points_.size();
  if (n == 1) return points_[0].relative_field;
  // The row at or before a, and the next one (wrapping past 360): the last
  // row when a lies before the first.
  const auto after = std::upper_bound(points_.begin(), points_.end(), a,
                                      [](double x, const Point& p) { return x < p.azimuth_deg; });
  const size_t below = after == points_.begin() ? n - 1
                                                : static_cast<size_t>(after - points_.begin()) - 1;
  const Point& p0 = points_[below];
  const Point& p1 = points_[(below + 1) % n];
  double span = p1.azimuth_deg - p0.azimuth_deg;
  double offset = a - p0.azimuth_deg;
  if (span <= 0.0) span += 360.0;
  if (offset < 0.0) offset += 360.0;
  if (offset == 0.0) return p0.relative_field;
  // The position between the rows is geometry (double); the field itself
  // is interpolated in float, as the ERP it goes into.
  const float t = static_cast<float>(offset / span);
  return p0.relative_field + t * (p1.relative_field - p0.relative_field);
}

}  // namespace zamborix
