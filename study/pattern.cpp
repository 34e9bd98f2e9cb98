/*
 * Turns the text of an antenna pattern into points of azimuth and relative field, and interpolates
 * between them for any bearing. Reading a file loads a bounded number of bytes and passes them to
 * the parser, which sorts the lines into tabulated values, azimuth rows and a row at 360, then
 * merges the three into one list. Lookup depends on what the parser leaves behind: at least one
 * point, azimuths strictly increasing within [0, 360), fields in (0, 1] with the greatest exactly
 * 1. Input that breaks a rule ends in a usage error that names the file and, where one line is to
 * blame, that line.
 */
#include "study/pattern.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "study/numbers.h"
#include "study/site.h"
#include "study/text.h"

namespace zamborix {

namespace {

constexpr const char* PATTERN_ALLOWED =
    "rows of azimuth and relative field (or dB), comma-, tab- or blank-separated, azimuths 0 to "
    "360 in increasing order, or the 36 values of a 10-degree tabulation; the greatest value 1 "
    "(0 dB)";

// A line's cells: split at commas, semicolons and tabs when it has any,
// else at runs of blanks; each cell trimmed.
std::vector<std::string> pattern_cells(const std::string& line) {
  // One separator anywhere turns off splitting at blanks, so "10, 0.5" is two cells. Empty cells
  // are kept: "10,0.5," has three, which the caller then refuses by its count.
  std::vector<std::string> cells;
  if (line.find_first_of(",;\t") != std::string::npos) {
    size_t start = 0;
    for (;;) {
      const size_t end = line.find_first_of(",;\t", start);
      cells.push_back(trimmed(std::string_view(line).substr(
          start, end == std::string::npos ? std::string::npos : end - start)));
      if (end == std::string::npos) return cells;
      start = end + 1;
    }
  }
  size_t start = 0;
  while (start < line.size()) {
    const size_t begin = line.find_first_not_of(" ", start);
    if (begin == std::string::npos) break;
    const size_t end = std::min(line.find(' ', begin), line.size());
    cells.push_back(line.substr(begin, end - begin));
    // The blank at `end` is left for the next find_first_not_of to skip.
    start = end;
  }
  return cells;
}

// A header cell as a name: lower case, runs of other characters as one _.
std::string header_name(const std::string& cell) {
  // "Relative Field (dB)" becomes "relative_field_db": leading and trailing marks vanish, and a
  // blank followed by a parenthesis leaves a single underscore.
  std::string name;
  for (const char ch : cell) {
    // std::isalnum is undefined for a negative char, which a byte of UTF-8 text can be.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (std::isalnum(c)) {
      name += static_cast<char>(std::tolower(c));
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

// "az" matches as a prefix, so "az_deg" counts; the other names must match whole, so "angle_deg"
// does not.
bool is_azimuth_name(const std::string& n) {
  return n.starts_with("az") || n == "deg" || n == "degrees" || n == "bearing" ||
         n == "direction" || n == "angle";
}

// The unit a value column's name says: dB, relative field, either ("value"),
// or none (not a value's name).
enum class NamedUnit : uint8_t { NONE, ANY, FIELD, DB };
NamedUnit value_name_unit(const std::string& n) {
  // Tested before the field names, because "relative_field_db" holds both and its values are dB.
  // "db" must stand as a word of its own between underscores.
  const bool db = n == "db" || n.starts_with("db_") || n.ends_with("_db") ||
                  n.find("_db_") != std::string::npos;
  if (db) return NamedUnit::DB;
  if (n.find("field") != std::string::npos || n.find("relative") != std::string::npos ||
      n.find("ratio") != std::string::npos || n.find("emax") != std::string::npos) {
    return NamedUnit::FIELD;
  }
  return n == "value" ? NamedUnit::ANY : NamedUnit::NONE;
}

// The line and the cell's own text are kept so that an error found later, while merging, can still
// quote the file.
struct Row {
  int line;
  double azimuth_deg;
  float relative_field;
  std::string value_text;
};

}  // namespace

// Lines are read first and merged afterwards, since the tabulation's azimuths are known only by
// position and a row at 360 has to be compared with one at 0, wherever that came from.
Result<AntennaPattern> AntennaPattern::parse(std::string_view text, const std::string& path,
                                             PatternUnit unit) {
  AntennaPattern pattern;
  pattern.path_ = path;
  const std::string where = "pattern " + in_quotes(path);
  // A line of 0 leaves the line number out, for a failure that concerns the pattern as a whole.
  const auto failure = [&](int line, const std::string& why) {
    return Error::usage(where + (line > 0 ? " line " + std::to_string(line) : std::string()) +
                        ": " + why + "; allowed: " + PATTERN_ALLOWED);
  };
  // Left in place, the mark would cling to the first cell, and a first row of numbers would be
  // taken for a header.
  if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
  // With FROM_FILE this starts as relative field and a header may switch it. field_of captures it
  // by reference, so the switch holds for the rows that follow.
  bool db = unit == PatternUnit::DB;
  int number = 0;
  bool any_line = false;
  std::vector<Row> pairs;       // rows of azimuth and value, in file order
  std::vector<Row> tabulated;   // the values of the 10-degree tabulation
  std::optional<Row> full_circle;  // the row at 360
  size_t start = 0;
  // A value in the file's unit as a relative field, or why not.
  const auto field_of = [&](int line, const std::string& cell) -> Result<float> {
    const std::optional<float> x = parse_real(cell);
    const char* what = db ? "value in dB " : "relative field ";
    if (!x) return failure(line, what + in_quotes(cell) + " is not a number");
    if (db) {
      if (*x > 0.0f) return failure(line, "value " + cell + " dB is above 0 dB, the maximum");
      // The relative field of a dB value, in float as the ERP it goes into.
      const float field = std::pow(10.0f, *x / 20.0f);
      // Catches a value so low that the float underflows (-1000 dB would be 1e-50), and NaN, which
      // passes the comparison above. An ordinary -20 dB gives 0.1.
      if (!(field > 0.0f)) return failure(line, "value " + cell + " dB is no field at all");
      return field;
    }
    // Written as a negation so that NaN is refused too.
    if (!(*x > 0.0f)) {
      return failure(line, "relative field " + cell +
                               " is outside (0, 1] (a value in dB? give --pattern-unit db, or a "
                               "header that names dB)");
    }
    if (*x > 1.0f) return failure(line, "relative field " + cell + " is outside (0, 1]");
    return *x;
  };
  while (start < text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string content = trimmed(text.substr(start, end - start));
    start = end + 1;
    // Blank lines are counted as well, so the numbers in messages match the file.
    ++number;
    if (content.empty()) continue;
    const std::vector<std::string> cells = pattern_cells(content);
    // Only the first line with content may be a header; words further down fail as values or
    // azimuths. A header split at blanks, such as "Azimuth Relative Field", has three cells and is
    // refused, while "Azimuth,Relative Field" passes.
    const bool first = !any_line;
    any_line = true;
    bool numbers = true;
    for (const std::string& cell : cells) numbers = numbers && parse_finite_double(cell).has_value();
    if (first && !numbers) {
      // A header: an azimuth's name and a value's, or a value's alone (a
      // tabulation); anything else is no header, and no data either.
      const std::string value_cell = cells.back();
      const NamedUnit named = value_name_unit(header_name(value_cell));
      const bool names = (cells.size() == 2 && is_azimuth_name(header_name(cells[0])) &&
                          named != NamedUnit::NONE) ||
                         (cells.size() == 1 && named != NamedUnit::NONE);
      if (!names) {
        return failure(number, in_quotes(content) +
                                   " is neither a header that names an azimuth and a relative "
                                   "field or dB, nor a row of numbers");
      }
      const bool header_db = named == NamedUnit::DB;
      // A unit given by the caller must agree with the header rather than override it; the name
      // "value" commits to neither and goes with both.
      if (unit != PatternUnit::FROM_FILE && named != NamedUnit::ANY &&
          header_db != (unit == PatternUnit::DB)) {
        return failure(number, std::string("the header names ") +
                                   (header_db ? "dB" : "a relative field") +
                                   ", but --pattern-unit " +
                                   (unit == PatternUnit::DB ? "db" : "field") + " is given");
      }
      // A header named just "value" leaves the unit at relative field.
      if (unit == PatternUnit::FROM_FILE) db = header_db;
      continue;
    }
    if (cells.size() == 2) {
      const std::optional<double> azimuth = parse_finite_double(cells[0]);
      if (!azimuth) return failure(number, "azimuth " + in_quotes(cells[0]) + " is not a number");
      if (*azimuth < 0.0 || *azimuth > 360.0) {
        return failure(number, "azimuth " + cells[0] + " is outside 0 to 360");
      }
      Result<float> field = field_of(number, cells[1]);
      if (!field) return field.error();
      if (full_circle) {
        return failure(number, "a row after the row at 360 degrees (line " +
                                   std::to_string(full_circle->line) + ")");
      }
      const Row row{number, *azimuth, *field, cells[1]};
      // Held back from `pairs`, since 360 is the same direction as 0; it is reconciled with that
      // row after the merge.
      if (*azimuth == 360.0) {
        full_circle = row;
        continue;
      }
      // Equal azimuths are refused too, so `pairs` holds no duplicates.
      if (!pairs.empty() && *azimuth <= pairs.back().azimuth_deg) {
        return failure(number, "azimuth " + cells[0] +
                                   " does not follow the one before in increasing order");
      }
      pairs.push_back(row);
    } else if (cells.size() == 1 || cells.size() == 36) {
      // One line of 36 and 36 lines of one value fill the same list; the azimuth stays 0 until the
      // position in the list gives it.
      for (const std::string& cell : cells) {
        Result<float> field = field_of(number, cell);
        if (!field) return field.error();
        tabulated.push_back({number, 0.0, *field, cell});
      }
    } else {
      return failure(number, in_quotes(content) + " has " + std::to_string(cells.size()) +
                                 " cells, not an azimuth and a value, one value or 36 values");
    }
  }
  if (!tabulated.empty() && tabulated.size() != 36) {
    return failure(tabulated.back().line,
                   std::to_string(tabulated.size()) +
                       " values of a 10-degree tabulation, not 36 (0 to 350 degrees)");
  }
  // The tabulation's azimuths, and the added rows merged into it.
  std::vector<Row> rows;
  for (size_t i = 0; i < tabulated.size(); ++i) {
    Row r = tabulated[i];
    r.azimuth_deg = 10.0 * static_cast<double>(i);
    rows.push_back(r);
  }
  for (const Row& pair : pairs) {
    // With 0.8 tabulated at 10 degrees, a row "10,0.8" is dropped as a repeat, "10,0.7" is refused
    // and "15,0.9" is added. Exact comparison works because multiples of 10 are exact in a double.
    const auto same = std::find_if(rows.begin(), rows.end(),
                                   [&](const Row& r) { return r.azimuth_deg == pair.azimuth_deg; });
    if (same == rows.end()) {
      rows.push_back(pair);
    } else if (same->relative_field != pair.relative_field) {
      return failure(pair.line, "azimuth " + shortest_double(pair.azimuth_deg) + " gives " +
                                    pair.value_text + ", but the tabulation gives " +
                                    same->value_text + " (line " + std::to_string(same->line) +
                                    ")");
    }
  }
  // Added rows sit behind the one at 350 until now; the binary search in relative_field needs them
  // in order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.azimuth_deg < b.azimuth_deg; });
  // The row at 360 either becomes the missing row at 0 or must equal the one there. No point is
  // ever stored at 360, which would give one direction two entries.
  if (full_circle) {
    if (rows.empty() || rows.front().azimuth_deg != 0.0) {
      Row zero = *full_circle;
      zero.azimuth_deg = 0.0;
      rows.insert(rows.begin(), zero);
    } else if (rows.front().relative_field != full_circle->relative_field) {
      return failure(full_circle->line, "the row at 360 degrees gives " +
                                            full_circle->value_text + ", but the row at 0 (line " +
                                            std::to_string(rows.front().line) + ") gives " +
                                            rows.front().value_text +
                                            ": they are the same direction");
    }
  }
  if (rows.empty()) return failure(number == 0 ? 1 : number, "no rows");
  const Row* greatest = &rows.front();
  for (const Row& r : rows) {
    if (r.relative_field > greatest->relative_field) greatest = &r;
    pattern.points_.push_back({r.azimuth_deg, r.relative_field});
  }
  // Exact equality is meant: 0 dB converts to exactly 1, while a maximum of -0.001 dB gives about
  // 0.9999 and is refused.
  if (greatest->relative_field != 1.0f) {
    return failure(0, "the greatest value is " + greatest->value_text +
                          (db ? " dB, not 0 dB" : ", not 1") +
                          " (line " + std::to_string(greatest->line) +
                          "): a pattern is relative to its maximum");
  }
  return pattern;
}

Result<AntennaPattern> AntennaPattern::read(const std::string& path, PatternUnit unit) {
  const std::string where = "pattern " + in_quotes(path);
  std::error_code ec;
  // The error code keeps a missing path from throwing; it yields false here and is reported when
  // the file fails to open.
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
  // A file shorter than the buffer sets the stream's eof and fail bits, which is the normal case;
  // hence the size comes from gcount and only bad() below counts as a read error.
  bytes.resize(static_cast<size_t>(file.gcount()));
  if (bytes.size() > PATTERN_MOST_BYTES) {
    return Error::usage(where + ": longer than " + std::to_string(PATTERN_MOST_BYTES) +
                        " bytes; allowed: a pattern file of at most that many");
  }
  if (file.bad()) {
    return Error::usage(where + ": cannot be read (" + std::strerror(errno) + ")");
  }
  return parse(bytes, path, unit);
}

// Takes any finite bearing, negative or beyond a full turn. With rows at 10 (1.0) and 350 (0.5), a
// bearing of 355 falls between 350 and 10: span 20, offset 5, so 0.5 + 0.25 * 0.5 = 0.625.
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
  // Just the pair that wraps from the last row to the first has a span below zero, as azimuths
  // strictly increase.
  if (span <= 0.0) span += 360.0;
  // Happens when the bearing lies before the first row: 5 measured from 350 is -345, which becomes
  // 15.
  if (offset < 0.0) offset += 360.0;
  if (offset == 0.0) return p0.relative_field;
  // The position between the rows is geometry (double); the field itself
  // is interpolated in float, as the ERP it goes into.
  const float t = static_cast<float>(offset / span);
  return p0.relative_field + t * (p1.relative_field - p0.relative_field);
}

}  // namespace zamborix
