/*
 * Turns a CSV list of stations into station records, one row at a time. The constructor has to
 * settle the header first, because it fills the map from column name to cell index by which
 * parse_row finds its values. A fault in the file or its header is thrown as UsageError and ends
 * the reading, while a fault in a row travels as RowProblem inside parse_row and comes back in
 * that row's error, so the caller can go on to the next row. Both next() and the constructor
 * advance the same stream and line count.
 */
#include "cli/coverage_stations.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "cli/arguments.h"
#include "cli/numbers.h"
#include "cli/user_text.h"

namespace zamborix {

namespace {

// Kept in lower case because header names are lowered before they are looked up here. A new column
// must also be named in the constructor's error texts and read in parse_row.
constexpr const char* KNOWN_COLUMNS[] = {"id",     "lat",   "lon",   "rcamsl_m", "rcagl_m",
                                         "erp_kw", "field_dbu", "class", "curve", "channel",
                                         "pattern", "rotation_deg"};

std::string lower(std::string s) {
  // The lambda takes unsigned char because std::tolower is undefined for the negative values a
  // plain char may hold.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A row's problem, to be reported as "line N (ID): why".
struct RowProblem {
  // Thrown by parse_row's helpers and by pattern(), and caught at the end of parse_row, so it does
  // not reach the caller of next().
  std::string why;
};

}  // namespace

// Splits in one pass with two flags: quoted while inside quotes, was_quoted until the cell ends.
// The line x,"a, b","say ""hi""" gives the three cells x / a, b / say "hi". An empty line gives
// one empty cell.
std::vector<std::string> csv_cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  bool was_quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"' && trimmed(cell).empty()) {
      // A quote opens a quoted cell only when nothing but blanks stands before it, and those
      // blanks are dropped. After other text, as in 5" mast, it is an ordinary character.
      quoted = true;
      was_quoted = true;
      cell.clear();
    } else if (c == ',') {
      cells.push_back(was_quoted ? cell : trimmed(cell));
      cell.clear();
      was_quoted = false;
    } else {
      cell += c;
    }
  }
  // The last cell has no comma to end it. After a trailing comma this adds an empty cell, which
  // counts towards the row's cell total.
  cells.push_back(was_quoted ? cell : trimmed(cell));
  return cells;
}

StationListReader::StationListReader(const std::string& path, const CoverageStation& defaults)
    : path_(path), file_(path, std::ios::binary), defaults_(defaults) {
  const std::string where = "--stations \"" + printable_user_text(path) + "\"";
  if (!file_) throw UsageError(where + ": cannot be read; allowed: a readable CSV file");
  folder_ = std::filesystem::path(path).parent_path().string();
  std::string header;
  while (std::getline(file_, header)) {
    ++line_;
    // Blank lines before the header are skipped but counted, so reported line numbers match the
    // file. If no other line follows, the single empty name is refused below as an unknown column.
    if (!trimmed(header).empty()) break;
  }
  // A spreadsheet's UTF-8 byte order mark is not part of the first name.
  if (header.starts_with("\xEF\xBB\xBF")) header.erase(0, 3);
  const std::vector<std::string> names = csv_cells(header);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string name = lower(names[i]);
    if (std::find(std::begin(KNOWN_COLUMNS), std::end(KNOWN_COLUMNS), name) ==
        std::end(KNOWN_COLUMNS)) {
      throw UsageError(where + " line " + std::to_string(line_) + ": unknown column \"" +
                       printable_user_text(names[i]) +
                       "\"; allowed: id, lat, lon, rcamsl_m or rcagl_m, erp_kw, field_dbu, "
                       "class, curve, channel, pattern, rotation_deg");
    }
    if (columns_.count(name) != 0) {
      throw UsageError(where + " line " + std::to_string(line_) + ": column \"" + name +
                       "\" twice; allowed: each column once");
    }
    // Unknown and repeated names have been refused by now, so columns_ ends up with one entry for
    // each header cell. parse_row relies on that when it compares a row's cell count with
    // columns_.size().
    columns_[name] = static_cast<int>(i);
  }
  for (const char* needed : {"id", "lat", "lon", "erp_kw"}) {
    if (columns_.count(needed) == 0) {
      throw UsageError(where + " line " + std::to_string(line_) + ": no column \"" + needed +
                       "\"; allowed: a header with id, lat, lon, rcamsl_m or rcagl_m, erp_kw");
    }
  }
  // The two tests are equal when both height columns are there or both are missing, and either
  // case is refused.
  if ((columns_.count("rcamsl_m") == 0) == (columns_.count("rcagl_m") == 0)) {
    throw UsageError(where + " line " + std::to_string(line_) +
                     ": needs exactly one of the columns rcamsl_m and rcagl_m; allowed: a "
                     "header with id, lat, lon, rcamsl_m or rcagl_m, erp_kw");
  }
}

std::optional<StationRow> StationListReader::next() {
  std::string text;
  while (std::getline(file_, text)) {
    ++line_;
    if (trimmed(text).empty()) continue;
    return parse_row(line_, csv_cells(text));
  }
  return std::nullopt;
}

// Opens a second stream, so the position of next() does not move. Rows that parse_row would reject
// are counted as well; if the file cannot be opened again the result is 0.
int64_t StationListReader::count_rows() const {
  std::ifstream file(path_, std::ios::binary);
  std::string text;
  int64_t rows = 0;
  bool header = true;
  while (std::getline(file, text)) {
    if (trimmed(text).empty()) continue;
    if (header) header = false;
    else ++rows;
  }
  return rows;
}

std::shared_ptr<const AntennaPattern> StationListReader::pattern(const std::string& cell) {
  std::filesystem::path p(cell);
  // With the list at lists/a.csv, the cell p.csv becomes lists/p.csv. The joined path is also the
  // cache key, and it is not normalised, so two spellings of one path are two entries.
  if (p.is_relative() && !folder_.empty()) p = std::filesystem::path(folder_) / p;
  const std::string key = p.string();
  auto found = patterns_.find(key);
  if (found != patterns_.end()) return found->second;
  // A bad pattern file fails each of its rows with the same reason, read once.
  std::shared_ptr<const AntennaPattern> read;
  std::string error;
  try {
    read = std::make_shared<const AntennaPattern>(AntennaPattern::read(key));
  } catch (const UsageError& e) {
    error = e.what();
  }
  if (!read) {
    patterns_[key] = nullptr;
    throw RowProblem{error};
  }
  patterns_[key] = read;
  return read;
}

StationRow StationListReader::parse_row(int32_t line, const std::vector<std::string>& cells) {
  StationRow row;
  row.line = line;
  // Treats a column missing from the header, a row too short to reach it and an empty cell alike,
  // as a value not given.
  auto cell = [&](const char* name) -> std::optional<std::string> {
    auto column = columns_.find(name);
    if (column == columns_.end()) return std::nullopt;
    const size_t i = static_cast<size_t>(column->second);
    if (i >= cells.size() || cells[i].empty()) return std::nullopt;
    return cells[i];
  };
  auto required = [&](const char* name) {
    std::optional<std::string> value = cell(name);
    if (!value) throw RowProblem{std::string("no ") + name};
    return *value;
  };
  auto number = [&](const char* name, const std::string& text) {
    const std::optional<double> x = parse_finite_double(text);
    if (!x) throw RowProblem{std::string(name) + " \"" + printable_user_text(text) + "\" is not a number"};
    return *x;
  };
  auto real = [&](const char* name, const std::string& text) {
    const std::optional<float> x = parse_real(text);
    if (!x) throw RowProblem{std::string(name) + " \"" + printable_user_text(text) + "\" is not a number"};
    return *x;
  };
  // Set before the checks, so a row that fails one of them still carries its id for the message.
  if (std::optional<std::string> id = cell("id")) row.id = printable_user_text(*id);
  try {
    // A short row is allowed, its missing cells being values not given; a surplus cell is refused
    // because no column names it.
    if (cells.size() > columns_.size()) {
      throw RowProblem{std::to_string(cells.size()) + " cells for " +
                       std::to_string(columns_.size()) + " columns"};
    }
    if (row.id.empty()) throw RowProblem{"no id"};
    // Starts from the defaults, so an optional cell left out keeps the default value.
    CoverageStation s = defaults_;
    s.id = row.id;
    s.site.lat_deg = number("lat", required("lat"));
    s.site.lon_deg = number("lon", required("lon"));
    if (std::abs(s.site.lat_deg) > 90.0) throw RowProblem{"lat " + required("lat") + " is outside -90 to 90"};
    if (std::abs(s.site.lon_deg) > 180.0) throw RowProblem{"lon " + required("lon") + " is outside -180 to 180"};
    const bool agl = columns_.count("rcagl_m") != 0;
    const char* height_name = agl ? "rcagl_m" : "rcamsl_m";
    s.height.reference = agl ? AntennaHeight::Reference::AGL : AntennaHeight::Reference::AMSL;
    s.height.metres = number(height_name, required(height_name));
    // The bounds of --rcamsl and --rcagl.
    const double lowest = agl ? 0.0 : -500.0;
    const double highest = agl ? 1000.0 : 9000.0;
    if (s.height.metres < lowest || s.height.metres > highest) {
      throw RowProblem{std::string(height_name) + " " + required(height_name) + " is outside " +
                       (agl ? "0 to 1000" : "-500 to 9000") + " m"};
    }
    s.erp_kw = real("erp_kw", required("erp_kw"));
    // Written as a negation so that a NaN would be refused too.
    if (!(s.erp_kw > 0.0f)) throw RowProblem{"erp_kw " + required("erp_kw") + " is not above 0"};
    const std::optional<std::string> field = cell("field_dbu");
    const std::optional<std::string> class_cell = cell("class");
    if (field && class_cell) throw RowProblem{"both field_dbu and class; give one"};
    if (field) {
      s.field_dbu = real("field_dbu", *field);
      // The defaults may carry a class name, which would no longer describe a field given by the
      // row.
      s.class_name.clear();
    }
    if (class_cell) {
      const StationClass* c = find_station_class(*class_cell);
      if (c == nullptr) throw RowProblem{"class \"" + printable_user_text(*class_cell) + "\" is unknown"};
      s.class_name = c->name;
      s.field_dbu = class_service_field(*c);
    }
    if (std::optional<std::string> curve = cell("curve")) {
      if (*curve == "50") s.curve = Curve::F50_50;
      else if (*curve == "10") s.curve = Curve::F50_10;
      else throw RowProblem{"curve \"" + printable_user_text(*curve) + "\" is not 50 or 10"};
    }
    if (std::optional<std::string> channel = cell("channel")) {
      const std::optional<int32_t> n = parse_whole(*channel);
      // The range is tested before the cast to int16_t; otherwise 65538 would wrap to 2 and pass
      // as a channel.
      if (!n || *n < 0 || *n > 300 || !is_curve_channel(static_cast<int16_t>(*n))) {
        throw RowProblem{"channel \"" + printable_user_text(*channel) +
                         "\" is not 2-6, 7-13, 14-83 or 200-300"};
      }
      s.channel = static_cast<int16_t>(*n);
    }
    if (std::optional<std::string> file = cell("pattern")) s.pattern = pattern(*file);
    if (std::optional<std::string> rotation = cell("rotation_deg")) {
      s.rotation_deg = number("rotation_deg", *rotation);
    }
    // Reached only when no check has thrown, so a failed row leaves station empty.
    row.station = std::move(s);
  } catch (const RowProblem& problem) {
    row.error = problem.why;
  }
  return row;
}

}  // namespace zamborix
