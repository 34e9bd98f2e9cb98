// A directional antenna's horizontal pattern: the relative field (0 to 1 of
// the field towards the main lobe) at each azimuth, read from a text file
// as engineers have them.
//
// The forms of the file:
//   - rows of azimuth and value, the cells separated by a comma, a
//     semicolon or a tab, or (on a line with none of them) by blanks;
//     azimuths from 0 to 360 in increasing order; a row at 360 must equal
//     the row at 0 (a file without one takes it as 0);
//   - the FCC's tabulation: 36 values, one every 10 degrees from 0, on one
//     line or one a line, to which rows of azimuth and value may add the
//     maxima and minima between them (a row on a tabulated azimuth must
//     equal the tabulated value).
// Values are relative fields in (0, 1] or dB (0 dB the maximum, negative
// below it): the unit the caller asks, else the one the header names,
// else relative field. The greatest value must be 1 (0 dB): a pattern is
// relative to its maximum.
//
// The first line that is not blank is a header when its cells are words
// (names of an azimuth and of a field, "azimuth_deg,relative_field",
// "Azimuth<TAB>dB"); a line of numbers is data; any other first line is an
// error, never silently dropped. Blank lines are skipped. Between rows the
// relative field is interpolated linearly in azimuth, wrapping from the
// last row past 360 to the first. A file has at most PATTERN_MOST_BYTES.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geo/status.h"

namespace zamborix {

inline constexpr size_t PATTERN_MOST_BYTES = 1024 * 1024;

// The unit of a pattern's values: as its header says (relative field when
// it says nothing), or the one the caller gives.
enum class PatternUnit : uint8_t { FROM_FILE, FIELD, DB };

class AntennaPattern {
 public:
  struct Point {
    double azimuth_deg;
    float relative_field;
  };

  // The pattern of `text` (the file's bytes); the Error names the file and
  // the line and says what is wrong (`pattern "f.csv" line 3: ...`).
  static Result<AntennaPattern> parse(std::string_view text, const std::string& path,
                                      PatternUnit unit = PatternUnit::FROM_FILE);
  // The file at `path`: a folder, a file that cannot be read or one longer
  // than PATTERN_MOST_BYTES is an Error too.
  static Result<AntennaPattern> read(const std::string& path,
                                     PatternUnit unit = PatternUnit::FROM_FILE);

  // The relative field at azimuth_deg (any real; taken modulo 360).
  float relative_field(double azimuth_deg) const;

  const std::string& path() const { return path_; }
  const std::vector<Point>& points() const { return points_; }

 private:
  std::string path_;
  std::vector<Point> points_;  // increasing azimuths in [0, 360)
};

}  // namespace zamborix
