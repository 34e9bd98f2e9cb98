// A directional antenna's horizontal pattern: the relative field (0 to 1 of
// the field towards the main lobe) at each azimuth, read from a CSV file of
// `azimuth_deg,relative_field` rows.
//
// Rules of the file: an optional header line (a first line whose first
// cell is not a number), azimuths in [0, 360) in increasing order, relative
// fields in (0, 1] with at least one equal to 1. Blank lines are skipped.
// Between rows the relative field is interpolated linearly in azimuth,
// wrapping from the last row past 360 to the first. A file has at most
// PATTERN_MOST_BYTES.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "geo/status.h"

namespace zamborix {

inline constexpr size_t PATTERN_MOST_BYTES = 1024 * 1024;

class AntennaPattern {
 public:
  struct Point {
    double azimuth_deg;
    float relative_field;
  };

  // The pattern of `text` (the file's bytes); the Error names the file and
  // the line and says what is wrong (`pattern "f.csv" line 3: ...`).
  static Result<AntennaPattern> parse(std::string_view text, const std::string& path);
  // The file at `path`: a folder, a file that cannot be read or one longer
  // than PATTERN_MOST_BYTES is an Error too.
  static Result<AntennaPattern> read(const std::string& path);

  // The relative field at azimuth_deg (any real; taken modulo 360).
  float relative_field(double azimuth_deg) const;

  const std::string& path() const { return path_; }
  const std::vector<Point>& points() const { return points_; }

 private:
  std::string path_;
  std::vector<Point> points_;
};

}  // namespace zamborix
