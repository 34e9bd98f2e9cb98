// A directional antenna's horizontal pattern: the relative field (0 to 1 of
// the field towards the main lobe) at each azimuth, read from a CSV file of
// `azimuth_deg,relative_field` rows.
//
// Rules of the file: an optional header line (a first line whose first
// cell is not a number), azimuths in [0, 360) in increasing order, relative
// fields in (0, 1] with at least one equal to 1. Blank lines are skipped.
// Between rows the relative field is interpolated linearly in azimuth,
// wrapping from the last row past 360 to the first.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zamborix {

class AntennaPattern {
 public:
  struct Point {
    double azimuth_deg;
    float relative_field;
  };

  // The pattern of `text` (the file's bytes); throws UsageError naming the
  // line and what is wrong ("pattern \"f.csv\" line 3: ...").
  static AntennaPattern parse(const std::string& text, const std::string& path);
  // The file at `path`; a file that cannot be read is a UsageError too.
  static AntennaPattern read(const std::string& path);

  // The relative field at azimuth_deg (any real; taken modulo 360).
  float relative_field(double azimuth_deg) const;

  const std::string& path() const { return path_; }
  const std::vector<Point>& points() const { return points_; }

 private:
  std::string path_;
  std::vector<Point> points_;
};

}  // namespace zamborix
