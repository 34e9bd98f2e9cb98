/*
 * Reads a station list line by line into CoverageStation values, and holds the CSV splitter that
 * the proposals parser uses too. header() must succeed first, since it records where each named
 * column stands; row() then splits a line and parse_row() builds the station on a copy of the
 * run's defaults. A row's failure is thrown as a Problem, caught in parse_row() and returned as
 * text in the row, so later rows can still be read. The ids seen and the pattern files read are
 * kept from row to row, so row() changes the parser and calls on one parser must not overlap.
 */
#include "study/station_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "study/limits.h"
#include "study/numbers.h"
#include "study/text.h"

namespace zamborix {

namespace {

// Names must be in lower case here: header() lowers what it reads before looking it up, so an
// entry with a capital would never match.
constexpr const char* KNOWN_COLUMNS[] = {"id",     "lat",   "lon",   "rcamsl_m", "rcagl_m",
                                         "erp_kw", "field_dbu", "class", "curve", "channel",
                                         "pattern", "rotation_deg"};

// The lambda takes an unsigned char because std::tolower is undefined for the negative values a
// plain char can have.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Whether `path`, made absolute and normal, lies within `folder`.
bool within_folder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  // Resolves symbolic links and ".." in the part of the path that exists, so a link inside the
  // folder is judged by where it points. A path that cannot be resolved counts as outside.
  std::error_code ec;
  const std::filesystem::path inside = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  const std::filesystem::path top = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return false;
  // Compares whole path components, not characters: with the folder /a/b, /a/b/c.txt is inside but
  // /a/bc.txt is not. The second test below allows for a folder written with a trailing slash,
  // whose last component is empty.
  auto [stop, at] = std::mismatch(top.begin(), top.end(), inside.begin(), inside.end());
  return stop == top.end() || (std::next(stop) == top.end() && stop->empty());
}

}  // namespace

// An absent column, a row that ends too soon and an empty cell all give nothing, so callers treat
// them alike.
std::optional<std::string> csv_cell(const std::vector<std::string>& cells, int index) {
  if (index < 0 || static_cast<size_t>(index) >= cells.size()) return std::nullopt;
  const std::string& cell = cells[static_cast<size_t>(index)];
  if (cell.empty()) return std::nullopt;
  return cell;
}

// Splits one line in a single pass, with `quoted` telling whether a comma is text or a separator.
// For example, a, "b ""c"", d",e gives three cells: a, then b "c", d, then e. A quoted cell cannot
// run on to another line; an unclosed quote takes the rest of this one.
std::vector<std::string> csv_cells(std::string_view line) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  // Outlives the closing quote, so that a quoted cell is stored as written, with its spaces, while
  // a bare one is trimmed.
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
      // A quote opens a quoted cell only when nothing but blanks came before it, and those blanks
      // are dropped. Later in a bare cell, as in 5" mast, it is an ordinary character.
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
  // The last cell has no comma to end it. So a line ending in a comma gives a final empty cell,
  // and an empty line gives one empty cell.
  cells.push_back(was_quoted ? cell : trimmed(cell));
  return cells;
}

StationListParser::StationListParser(std::string path, CoverageStation defaults,
                                     bool allow_outside_paths, PatternUnit pattern_unit)
    : path_(std::move(path)), defaults_(std::move(defaults)),
      allow_outside_paths_(allow_outside_paths), pattern_unit_(pattern_unit) {
  // Empty when the list is named without a folder, as in stations.csv; pattern() then uses "." for
  // the containment test.
  folder_ = std::filesystem::path(path_).parent_path().string();
}

std::string StationListParser::where(int64_t line) const {
  return "--stations " + in_quotes(path_) + " line " + std::to_string(line);
}

Error StationListParser::no_header() const {
  return Error::usage("--stations " + in_quotes(path_) +
                      ": no header line; allowed: a CSV file whose first line names its "
                      "columns: id, lat, lon, rcamsl_m or rcagl_m, erp_kw");
}

Status StationListParser::header(int64_t line, std::string_view text) {
  if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
  const std::vector<std::string> names = csv_cells(text);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string name = lower(names[i]);
    if (std::find(std::begin(KNOWN_COLUMNS), std::end(KNOWN_COLUMNS), name) ==
        std::end(KNOWN_COLUMNS)) {
      return Error::usage(where(line) + ": unknown column " + in_quotes(names[i]) +
                          "; allowed: id, lat, lon, rcamsl_m or rcagl_m, erp_kw, field_dbu, "
                          "class, curve, channel, pattern, rotation_deg");
    }
    // Refusing duplicates also keeps columns_.size() equal to the number of header cells, which
    // parse_row() compares each row with.
    if (columns_.count(name) != 0) {
      return Error::usage(where(line) + ": column " + in_quotes(name) +
                          " twice; allowed: each column once");
    }
    columns_[name] = static_cast<int>(i);
  }
  for (const char* needed : {"id", "lat", "lon", "erp_kw"}) {
    if (columns_.count(needed) == 0) {
      return Error::usage(where(line) + ": no column \"" + needed +
                          "\"; allowed: a header with id, lat, lon, rcamsl_m or rcagl_m, erp_kw");
    }
  }
  if (columns_.count("rcamsl_m") == 0 && columns_.count("rcagl_m") == 0) {
    return Error::usage(where(line) +
                        ": needs a column rcamsl_m or rcagl_m (or both, each row giving one); "
                        "allowed: a header with id, lat, lon, rcamsl_m or rcagl_m, erp_kw");
  }
  return {};
}

StationRow StationListParser::row(int64_t line, std::string_view text, bool too_long) {
  // The text was cut, so none of it is parsed: the row gets no id, and its id is not remembered
  // for the duplicate warning.
  if (too_long) {
    StationRow row;
    row.line = line;
    row.error = "a line longer than " + std::to_string(STATION_LINE_MOST_BYTES) +
                " bytes (it begins " + in_quotes(text) + ")";
    return row;
  }
  return parse_row(line, csv_cells(text));
}

// Returns the pattern a row names, shared by the rows that name the same file. It throws Problem
// on failure, so it must be called inside parse_row()'s try block.
std::shared_ptr<const AntennaPattern> StationListParser::pattern(const std::string& cell) {
  std::filesystem::path p(cell);
  // A relative name is taken from the list's own folder, not from the working directory.
  if (p.is_relative() && !folder_.empty()) p = std::filesystem::path(folder_) / p;
  // The key is the path as spelled: a.pat and ./a.pat are read separately, which costs a second
  // read but changes no result.
  const std::string key = p.string();
  auto found = patterns_.find(key);
  if (found == patterns_.end()) {
    // Each pattern file is read once for the whole list; a bad one fails
    // each of its rows with the same reason.
    const std::filesystem::path folder = folder_.empty() ? "." : folder_;
    // A placeholder, as the Result needs a value from the start; each branch below replaces it.
    Result<std::shared_ptr<const AntennaPattern>> read = Error::usage("");
    // Tested before the read, so a file refused for its place is never opened.
    if (!allow_outside_paths_ && !within_folder(p, folder)) {
      read = Error::usage("pattern " + in_quotes(cell) +
                          " lies outside the list's folder; allowed: a pattern file in the "
                          "list's folder or below it (or --allow-outside-paths)");
    } else if (Result<AntennaPattern> parsed = AntennaPattern::read(key, pattern_unit_); parsed) {
      read = std::make_shared<const AntennaPattern>(std::move(*parsed));
    } else {
      read = parsed.error();
    }
    found = patterns_.emplace(key, std::move(read)).first;
  }
  if (!found->second) throw Problem{found->second.error().message};
  return *found->second;
}

StationRow StationListParser::parse_row(int64_t line, const std::vector<std::string>& cells) {
  StationRow row;
  row.line = line;
  // Looks a cell up by column name; a column missing from the header gives nothing, just like an
  // empty cell.
  auto cell = [&](const char* name) -> std::optional<std::string> {
    auto column = columns_.find(name);
    return column == columns_.end() ? std::nullopt : csv_cell(cells, column->second);
  };
  auto required = [&](const char* name) {
    std::optional<std::string> value = cell(name);
    if (!value) throw Problem{std::string("no ") + name};
    return *value;
  };
  auto number = [&](const char* name, const std::string& text) {
    const std::optional<double> x = parse_finite_double(text);
    if (!x) throw Problem{std::string(name) + " " + in_quotes(text) + " is not a number"};
    return *x;
  };
  auto real = [&](const char* name, const std::string& text) {
    const std::optional<float> x = parse_real(text);
    if (!x) throw Problem{std::string(name) + " " + in_quotes(text) + " is not a number"};
    return *x;
  };
  if (std::optional<std::string> id = cell("id")) row.id = *id;
  try {
    // The count must match exactly, because a stray comma would shift the later values under the
    // wrong names. With five columns, A,45,-75,300,10, has six cells and is refused.
    if (cells.size() != columns_.size()) {
      throw Problem{std::to_string(cells.size()) + (cells.size() == 1 ? " cell" : " cells") +
                    " for " + std::to_string(columns_.size()) + " columns"};
    }
    if (row.id.empty()) throw Problem{"no id"};
    if (!is_valid_utf8(row.id)) throw Problem{"the id is not valid UTF-8"};
    if (const auto [seen, fresh] = id_lines_.emplace(row.id, line); !fresh) {
      row.warning = "the id " + in_quotes(row.id) + " again, first on line " +
                    std::to_string(seen->second) + " (both are computed)";
    }
    // Optional cells left blank keep the run's values through this copy. The defaults must hold at
    // least one contour level, since levels.front() is read below.
    CoverageStation s = defaults_;
    s.id = row.id;
    s.site.lat_deg = number("lat", required("lat"));
    s.site.lon_deg = number("lon", required("lon"));
    if (std::abs(s.site.lat_deg) > LATITUDE_MOST_DEG) throw Problem{"lat " + required("lat") + " is outside -90 to 90"};
    if (std::abs(s.site.lon_deg) > LONGITUDE_MOST_DEG) throw Problem{"lon " + required("lon") + " is outside -180 to 180"};
    const std::optional<std::string> amsl_cell = cell("rcamsl_m");
    const std::optional<std::string> agl_cell = cell("rcagl_m");
    if (amsl_cell && agl_cell) throw Problem{"both rcamsl_m and rcagl_m; give one"};
    // Both height columns may be in the header, but a row fills exactly one. The message names
    // only the columns this header has.
    if (!amsl_cell && !agl_cell) {
      throw Problem{columns_.count("rcamsl_m") != 0 && columns_.count("rcagl_m") != 0
                        ? "no rcamsl_m or rcagl_m"
                        : columns_.count("rcagl_m") != 0 ? "no rcagl_m" : "no rcamsl_m"};
    }
    const bool agl = agl_cell.has_value();
    const char* height_name = agl ? "rcagl_m" : "rcamsl_m";
    s.height.reference = agl ? AntennaHeight::Reference::AGL : AntennaHeight::Reference::AMSL;
    s.height.metres = number(height_name, required(height_name));
    // The bounds of --rcamsl and --rcagl.
    const double lowest = agl ? 0.0 : RCAMSL_LOWEST_M;
    const double highest = agl ? RCAGL_HIGHEST_M : RCAMSL_HIGHEST_M;
    // Both ends are allowed. The limits in the message are written out as text, so a change to the
    // constants has to be made there too.
    if (s.height.metres < lowest || s.height.metres > highest) {
      throw Problem{std::string(height_name) + " " + required(height_name) + " is outside " +
                       (agl ? "0 to 1000" : "-500 to 9000") + " m"};
    }
    s.erp_kw = real("erp_kw", required("erp_kw"));
    // Zero is refused and the upper limit accepted. Written as a negated comparison, the first
    // test would also catch a NaN.
    if (!(s.erp_kw > 0.0f) || s.erp_kw > ERP_MOST_KW) {
      throw Problem{"erp_kw " + required("erp_kw") + " is outside above 0 up to 10000 kW"};
    }
    const std::optional<std::string> field = cell("field_dbu");
    const std::optional<std::string> class_cell = cell("class");
    if (field && class_cell) throw Problem{"both field_dbu and class; give one"};
    // Kept optional because the steps below must tell a curve the row names from one taken from
    // the run.
    std::optional<Curve> curve;
    if (std::optional<std::string> text = cell("curve")) {
      if (*text == "50") curve = Curve::F50_50;
      else if (*text == "10") curve = Curve::F50_10;
      else throw Problem{"curve " + in_quotes(*text) + " is not 50 or 10"};
    }
    // The row's field or class gives it one contour, on the row's curve
    // (or the run's first); otherwise the run's contours, on the row's
    // curve if it names one.
    const Curve row_curve = curve.value_or(s.levels.front().curve);
    if (field) {
      s.levels = {ContourLevel{real("field_dbu", *field), row_curve}};
      // The contour now comes from the row's own field, so a class name copied from the defaults
      // would no longer describe it.
      s.class_name.clear();
    }
    if (class_cell) {
      const StationClass* c = find_station_class(*class_cell);
      if (c == nullptr) throw Problem{"class " + in_quotes(*class_cell) + " is unknown"};
      s.class_name = c->name;
      s.levels = {ContourLevel{class_service_field(*c), row_curve}};
    }
    // Keeps the run's field strengths and changes only their curve. With run contours of 60 and 40
    // dBu, a row with curve 10 gets both on F50_10; had it also given field_dbu 54, it would have
    // the single 54 dBu contour set above.
    if (curve && !field && !class_cell) {
      for (ContourLevel& level : s.levels) level.curve = *curve;
    }
    if (std::optional<std::string> channel = cell("channel")) {
      const std::optional<int32_t> n = parse_whole(*channel);
      const std::optional<int16_t> valid = n ? curve_channel(*n) : std::nullopt;
      if (!valid) throw Problem{"channel " + in_quotes(*channel) + " is not " + CHANNELS_ALLOWED};
      s.channel = *valid;
    }
    if (std::optional<std::string> file = cell("pattern")) s.pattern = pattern(*file);
    // Without this cell the run's rotation stays in force, even for a row that names its own
    // pattern.
    if (std::optional<std::string> rotation = cell("rotation_deg")) {
      s.rotation_deg = number("rotation_deg", *rotation);
      if (std::abs(s.rotation_deg) > ROTATION_MOST_DEG) {
        throw Problem{"rotation_deg " + *rotation + " is outside -360 to 360"};
      }
    }
    // Assigned only after the last check, so a refused row never carries a half-filled station.
    row.station = std::move(s);
  } catch (const Problem& problem) {
    // A duplicate-id warning set earlier stays in the row beside the error.
    row.error = problem.why;
  }
  return row;
}

}  // namespace zamborix
