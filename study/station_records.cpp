/*
 * Turns station lists, CSV or FCC export, into StationRecords, or into problems that say where a
 * line went wrong. read_station_records opens each path in turn, LineFile cuts it into lines of
 * bounded length, and a StationRecordParser made for that file takes them in order. The first line
 * that is not blank fixes the list's kind, and a CSV header also fills the column map that later
 * rows are read through. The small field functions throw a Problem, which the row functions catch
 * and turn into a RecordProblem, so one bad line does not end the list. Trouble with a file or a
 * header comes back as an Error and does.
 */
#include "study/station_records.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "study/allocation_rules.h"
#include "study/limits.h"
#include "study/numbers.h"
#include "study/station_list.h"
#include "study/text.h"

namespace zamborix {

namespace {

// ---------------------------------------------------------------- cells

struct Problem {
  // The place at fault as the message shows it: a column name, an FCC field with its position, or
  // "line" for the row as a whole. The file and line number are added where the Problem is caught.
  std::string field;
  std::string why;
};

std::string lower(std::string_view s) {
  std::string l(s);
  // std::tolower is defined only for EOF and unsigned char values, so a byte of a UTF-8 sequence,
  // negative where char is signed, has to be cast first.
  for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return l;
}

// Throws on bad text and has no value for an absent one, so callers settle first whether the cell
// was given. `field` serves the message only.
double number_of(const std::string& field, const std::string& text) {
  const std::optional<double> x = parse_finite_double(text);
  if (!x) throw Problem{field, in_quotes(text) + " is not a number"};
  return *x;
}

// A text kept for messages and output: UTF-8 only.
std::string text_of(const std::string& field, const std::string& text) {
  if (!is_valid_utf8(text)) throw Problem{field, in_quotes(text) + " is not valid UTF-8"};
  return text;
}

int channel_of(const std::string& field, const std::string& text) {
  const std::optional<int32_t> n = parse_whole(text);
  // Both ends are included: "200" passes and "199" does not. The empty optional is tested first
  // because the other two terms read through it.
  if (!n || *n < 200 || *n > FM_CHANNEL_LAST) {
    throw Problem{field, in_quotes(text) + " is not an FM channel (200 to 300)"};
  }
  return *n;
}

// Channel 200 is at 87.9 MHz and each channel is 0.2 MHz higher, so "98.5" is 53 steps up, channel
// 253. "98.4" falls between two channels and is a Problem.
int frequency_channel_of(const std::string& field, const std::string& text) {
  const double mhz = number_of(field, text);
  const std::optional<int> channel = frequency_channel(mhz);
  if (!channel) {
    throw Problem{field, in_quotes(text) + " MHz is not the frequency of an FM channel (87.9 to "
                                           "107.9 MHz in steps of 0.2)"};
  }
  return *channel;
}

// The channel of a record that may give a channel, a frequency or both.
int record_channel(const std::optional<std::string>& channel_text, const char* channel_field,
                   const std::optional<std::string>& frequency_text, const char* frequency_field) {
  // With neither value given, the blame goes to the channel field, and the message names the
  // frequency field as the other way to give it.
  if (!channel_text && !frequency_text) {
    throw Problem{channel_field, std::string("no channel and no ") + frequency_field};
  }
  std::optional<int> from_channel;
  if (channel_text) from_channel = channel_of(channel_field, *channel_text);
  if (!frequency_text) return *from_channel;
  const int from_frequency = frequency_channel_of(frequency_field, *frequency_text);
  // Channel 253 with 98.5 MHz agrees and passes; 254 with 98.5 MHz is refused, since nothing in
  // the record says which of the two is right. Past this test the frequency's channel stands for
  // both.
  if (from_channel && *from_channel != from_frequency) {
    throw Problem{channel_field, "channel " + std::to_string(*from_channel) +
                                     " is not that of the frequency " + *frequency_text +
                                     " MHz (channel " + std::to_string(from_frequency) + ")"};
  }
  return from_frequency;
}

std::optional<int64_t> facility_of(const std::string& field,
                                   const std::optional<std::string>& text) {
  // No text is no id, which is not an error; text that is not a whole number of 0 or more is.
  if (!text) return std::nullopt;
  const std::optional<int32_t> n = parse_whole(*text);
  if (!n || *n < 0) throw Problem{field, in_quotes(*text) + " is not a facility id"};
  return *n;
}

void check_latitude(const std::string& field, double lat, const std::string& text) {
  // The limits themselves pass, so a pole is a valid latitude. The cell's own text is handed in so
  // that the message shows what the list says, not a reprinted double.
  if (std::abs(lat) > LATITUDE_MOST_DEG) throw Problem{field, text + " is outside -90 to 90"};
}

void check_longitude(const std::string& field, double lon, const std::string& text) {
  if (std::abs(lon) > LONGITUDE_MOST_DEG) throw Problem{field, text + " is outside -180 to 180"};
}

// The class of an FM record: one of Table 1's, or D (secondary); a study
// says what it does with each. Other services keep theirs as given.
std::string class_of(const std::string& field, const std::string& service,
                     const std::optional<std::string>& text) {
  // Relies on `service` being upper case already: "fm" would take this branch and skip the class
  // check. Without a class, another service gets "" where FM gets a Problem.
  if (service != "FM") return text ? upper(text_of(field, *text)) : "";
  if (!text) throw Problem{field, "no class"};
  const std::string name = upper(*text);
  // D is let through by name, without asking allocation_class_of.
  if (name != "D" && !allocation_class_of(name)) {
    throw Problem{field, in_quotes(*text) + " is not a class of FM station (A, B1, B, C3, C2, "
                                            "C1, C0, C or D)"};
  }
  return name;
}

std::optional<double> positive_of(const std::string& field, const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const double x = number_of(field, *text);
  // Zero passes, whatever the function's name suggests; only values below it are refused.
  if (x < 0.0) throw Problem{field, in_quotes(*text) + " is below 0"};
  return x;
}

// ---------------------------------------------------------------- CSV

enum Column : uint8_t {
  // The values index both COLUMN_NAMES and the parser's columns_, so the order here and in the
  // name table must stay the same. A new column goes before COLUMN_COUNT, with its name at the
  // matching place.
  ID, CALL, FACILITY_ID, SERVICE, LAT, LON, DATUM, CHANNEL, FREQUENCY_MHZ, CLASS, STATUS, ERP_KW,
  HAAT_M, RCAMSL_M, RCAGL_M, PATTERN,
  // Read past: the columns of a coverage list.
  FIELD_DBU, CURVE, ROTATION_DEG,
  COLUMN_COUNT
};
// Names are lower case because header cells are lowered before they are compared. The array's size
// is fixed by COLUMN_COUNT, so a forgotten name would compile and leave a null pointer at the end,
// which the string comparison in csv_header must not meet.
constexpr const char* COLUMN_NAMES[COLUMN_COUNT] = {
    "id",     "call",   "facility_id", "service",  "lat",      "lon",       "datum",
    "channel", "frequency_mhz", "class", "status", "erp_kw",  "haat_m",    "rcamsl_m",
    "rcagl_m", "pattern", "field_dbu", "curve", "rotation_deg"};
constexpr const char* CSV_ALLOWED =
    "lat, lon, class, channel or frequency_mhz, call or id; optionally facility_id, service, "
    "status, datum, erp_kw, haat_m, rcamsl_m, rcagl_m, pattern and the columns of coverage "
    "--stations";

// ---------------------------------------------------------------- FCC

// The fields of the FCC FM Query export, counted from the first after the
// opening '|'.
constexpr size_t FCC_CALL = 0;
constexpr size_t FCC_FREQUENCY = 1;
constexpr size_t FCC_SERVICE = 2;
constexpr size_t FCC_CHANNEL = 3;
constexpr size_t FCC_CLASS = 6;
constexpr size_t FCC_STATUS = 8;
constexpr size_t FCC_ERP_H = 13;
constexpr size_t FCC_ERP_V = 14;
constexpr size_t FCC_HAAT_H = 15;
constexpr size_t FCC_HAAT_V = 16;
constexpr size_t FCC_FACILITY = 17;
// First of four fields in a row: hemisphere, degrees, minutes, seconds. The longitude is laid out
// the same way.
constexpr size_t FCC_LATITUDE = 18;
constexpr size_t FCC_LONGITUDE = 22;
// A record reaches at least the longitude's seconds.
constexpr size_t FCC_FIELDS_LEAST = 26;

std::vector<std::string> pipe_fields(std::string_view line) {
  std::vector<std::string> fields;
  // Needs a line that is not empty; fcc_row checks for the leading '|' before it calls this.
  line.remove_prefix(1);  // the opening '|'
  // A closing '|' ends the last field; nothing follows it.
  if (!line.empty() && line.back() == '|') line.remove_suffix(1);
  else if (line.size() > 1 && line.ends_with("|\r")) line.remove_suffix(2);
  // Empty fields are kept, because fields are known by position: "|A||B|" gives "A", "" and "B".
  // Dropping the empty one would shift every field after it.
  size_t start = 0;
  for (;;) {
    const size_t bar = line.find('|', start);
    // For the last field `bar` is npos, and passing it on as the length takes the rest of the
    // line.
    fields.push_back(trimmed(line.substr(start, bar == std::string_view::npos ? bar : bar - start)));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return fields;
}

// "98.5  MHz" or "50.0   kW": the number before the unit; nothing for "-"
// or an empty field.
std::optional<std::string> with_unit(const std::string& field, const std::string& text,
                                     std::string_view unit) {
  if (text.empty() || text == "-") return std::nullopt;
  std::string number = text;
  // The unit may be absent and its case does not matter: "50.0   kW" and "50.0" both give "50.0".
  // What is left is not checked to be a number here; number_of does that later.
  if (lower(number).ends_with(lower(std::string(unit)))) {
    number = trimmed(std::string_view(number).substr(0, number.size() - unit.size()));
  }
  // A unit alone, such as "kW", is a Problem and not a missing value.
  if (number.empty()) throw Problem{field, in_quotes(text) + " has no number"};
  return number;
}

// Degrees, minutes and seconds with their hemisphere: N/S for a latitude,
// W/E for a longitude; south and west negative.
double dms_of(const std::string& field, const std::vector<std::string>& f, size_t first,
              bool latitude) {
  // Reads f[first] to f[first + 3] without a bounds check. FCC_FIELDS_LEAST covers this: the
  // longitude's last index is 22 + 3 = 25, and fcc_row refuses records with fewer than 26 fields.
  const std::string& hemisphere = f[first];
  const std::string text = hemisphere + " " + f[first + 1] + " " + f[first + 2] + " " +
                           f[first + 3];
  const std::string h = upper(hemisphere);
  const char* positive = latitude ? "N" : "E";
  const char* negative = latitude ? "S" : "W";
  if (h != positive && h != negative) {
    throw Problem{field, in_quotes(text) + ": the hemisphere is not " + positive + " or " +
                             negative};
  }
  const std::optional<int32_t> degrees = parse_whole(f[first + 1]);
  const std::optional<int32_t> minutes = parse_whole(f[first + 2]);
  const std::optional<double> seconds = parse_finite_double(f[first + 3]);
  const int most = latitude ? 90 : 180;
  // The sign comes from the hemisphere alone, so negative degrees are refused; otherwise "S -10"
  // would end up north of the equator.
  if (!degrees || !minutes || !seconds || *degrees < 0 || *degrees > most || *minutes < 0 ||
      *minutes >= 60 || *seconds < 0.0 || *seconds >= 60.0) {
    throw Problem{field, in_quotes(text) + " is not degrees (0 to " + std::to_string(most) +
                             "), minutes (0 to 59) and seconds (0 to below 60)"};
  }
  // W 118 20 42.0 gives 118 + 0.33333 + 0.01167 = 118.345, returned as -118.345.
  const double value = *degrees + *minutes / 60.0 + *seconds / 3600.0;
  // The degree check lets 90 through with any minutes, so N 90 30 0 gets this far and is refused
  // as 90.5.
  if (value > most) throw Problem{field, in_quotes(text) + " is beyond " + std::to_string(most) + " degrees"};
  return h == negative ? -value : value;
}

// The larger of a horizontal and a vertical value, either of which may be
// none.
std::optional<double> larger(std::optional<double> a, std::optional<double> b) {
  // A lone value is returned as it is. Counting the absent one as 0 would turn none and -20 into 0
  // instead of -20.
  if (!a) return b;
  if (!b) return a;
  return std::max(*a, *b);
}

// ---------------------------------------------------------------- files

// The longest line of a list that the reader passes over before it gives
// up on the file (an endless line: /dev/zero).
constexpr size_t PASSED_OVER_MOST_BYTES = 16u * 1024 * 1024;

// A file's lines, each at most STATION_LINE_MOST_BYTES kept.
class LineFile {
 public:
  // Takes ownership of an open file, which must not be null: the destructor closes it. Copying is
  // deleted because two owners would close it twice.
  explicit LineFile(std::FILE* file) : file_(file) {}
  ~LineFile() { std::fclose(file_); }
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  enum class Read : uint8_t { LINE, END, FAILED };
  // Fills the caller's string again on each call, so views into the previous line end here. Only a
  // LINE result gives a whole line; after FAILED the string may hold part of one.
  Read next(std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    size_t passed_over = 0;
    bool any = false;
    for (;;) {
      // The buffer is refilled only once it is used up. Bytes read beyond one line's end wait in
      // it for the next call.
      if (at_ == end_) {
        const size_t got = std::fread(buffer_, 1, sizeof buffer_, file_);
        if (got == 0) {
          // fread gives 0 both at the end and on an error, and ferror tells them apart. errno is
          // saved at once, before another call can change it.
          if (std::ferror(file_)) {
            error_ = errno;
            return Read::FAILED;
          }
          // A last line without '\n' still counts as a line, while a file that ends in '\n' gives
          // no extra empty one.
          return any ? Read::LINE : Read::END;
        }
        at_ = 0;
        end_ = got;
      }
      any = true;
      const char* start = buffer_ + at_;
      const void* found = std::memchr(start, '\n', end_ - at_);
      const size_t length = found == nullptr ? end_ - at_
                                             : static_cast<size_t>(static_cast<const char*>(found) - start);
      // Cannot wrap below zero, since the line is never grown past the limit. Once it is full the
      // room is 0 and later bytes are scanned but not kept, so the next call still starts at a
      // true line start.
      const size_t room = STATION_LINE_MOST_BYTES - line.size();
      line.append(start, std::min(length, room));
      if (length > room) {
        too_long = true;
        passed_over += length - room;
        if (passed_over > PASSED_OVER_MOST_BYTES) return Read::FAILED;
      }
      at_ += length;
      if (found != nullptr) {
        ++at_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return Read::LINE;
      }
    }
  }
  std::string failure() const {
    // error_ stays 0 when next() gave up on an overlong line, and that is how the two failures are
    // told apart.
    return error_ != 0 ? std::strerror(error_)
                       : "a line longer than " + std::to_string(PASSED_OVER_MOST_BYTES) +
                             " bytes; not a station list";
  }

 private:
  std::FILE* file_;
  char buffer_[64 * 1024];
  size_t at_ = 0;
  size_t end_ = 0;
  int error_ = 0;
};

}  // namespace

std::string StationRecord::name() const {
  if (!call.empty()) return call;
  if (facility_id) return "facility " + std::to_string(*facility_id);
  return "-";
}

std::string RecordProblem::message() const {
  return in_quotes(file) + " line " + std::to_string(line) + ", " + field + ": " + why;
}

StationRecordParser::StationRecordParser(std::string file)
    : file_(std::make_shared<const std::string>(std::move(file))) {}

Result<StationRecordParser::Parsed> StationRecordParser::line(int64_t number,
                                                              std::string_view text,
                                                              bool too_long) {
  // Entered until the kind is known. An FCC first line is already a record, so it falls through to
  // be parsed below; a CSV header holds no station and returns.
  if (kind_ == Kind::UNKNOWN) {
    // Taken off before the tests below, or the mark would hide a leading '|' or become part of the
    // first column's name.
    if (number == 1 && text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
    // A cut line that looks blank is not skipped, since the part that was dropped may hold text.
    if (trimmed(text).empty() && !too_long) return Parsed{};
    if (text.starts_with('|')) {
      kind_ = Kind::FCC;
    } else {
      // A cut header may have lost columns, which would spoil every row, so it ends the list; a
      // cut row costs only itself.
      if (too_long) {
        return Error::usage("--stations " + in_quotes(*file_) + " line " +
                            std::to_string(number) + ": a header longer than " +
                            std::to_string(STATION_LINE_MOST_BYTES) + " bytes");
      }
      if (Status header = csv_header(number, text); !header) return header.error();
      // Set only after the header is accepted, so no row is read through a column map left half
      // filled by a bad one.
      kind_ = Kind::CSV;
      return Parsed{};
    }
  }
  if (trimmed(text).empty() && !too_long) return Parsed{};
  Parsed parsed;
  if (too_long) {
    parsed.problem = RecordProblem{*file_, number, "line",
                                   "longer than " + std::to_string(STATION_LINE_MOST_BYTES) +
                                       " bytes (it begins " + in_quotes(text) + ")"};
    return parsed;
  }
  if (text.find('\0') != std::string_view::npos) {
    parsed.problem = RecordProblem{*file_, number, "line", "holds a NUL byte"};
    return parsed;
  }
  parsed = kind_ == Kind::CSV ? csv_row(number, text) : fcc_row(number, text);
  // The point as the list gives it, kept when a study moves the record to
  // another datum.
  if (parsed.record) {
    parsed.record->listed_point = parsed.record->point;
    parsed.record->listed_datum = parsed.record->datum;
  }
  return parsed;
}

Status StationRecordParser::csv_header(int64_t number, std::string_view text) {
  const auto where = [&] {
    return "--stations " + in_quotes(*file_) + " line " + std::to_string(number) + ": ";
  };
  const std::vector<std::string> names = csv_cells(text);
  // -1 marks a column the header lacks. csv_cell gives nothing for it, so an absent column and an
  // empty cell look the same to csv_row.
  columns_.assign(COLUMN_COUNT, -1);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string name = lower(names[i]);
    const auto* known = std::find_if(std::begin(COLUMN_NAMES), std::end(COLUMN_NAMES),
                                     [&](const char* n) { return name == n; });
    if (known == std::end(COLUMN_NAMES)) {
      return Error::usage(where() + "unknown column " + in_quotes(names[i]) +
                          " (neither a CSV header nor a line of the FCC FM Query export); "
                          "allowed: " + CSV_ALLOWED);
    }
    int& column = columns_[static_cast<size_t>(known - std::begin(COLUMN_NAMES))];
    // A filled slot means the name came before. Names are compared in lower case, so "Lat" and
    // "LAT" count as the same column.
    if (column >= 0) return Error::usage(where() + "column " + in_quotes(name) + " twice; allowed: each column once");
    column = static_cast<int>(i);
  }
  const auto has = [&](Column c) { return columns_[c] >= 0; };
  // Names the first thing missing, in this order. The last two tests fail only when both columns
  // of the pair are absent.
  const char* missing = !has(LAT)                           ? "lat"
                        : !has(LON)                         ? "lon"
                        : !has(CLASS)                       ? "class"
                        : !has(CHANNEL) && !has(FREQUENCY_MHZ) ? "channel or frequency_mhz"
                        : !has(CALL) && !has(ID)            ? "call or id"
                                                            : nullptr;
  if (missing != nullptr) {
    return Error::usage(where() + "no column " + missing + "; allowed: a header with " +
                        CSV_ALLOWED);
  }
  cell_count_ = names.size();
  return {};
}

StationRecordParser::Parsed StationRecordParser::csv_row(int64_t number, std::string_view text) {
  const std::vector<std::string> cells = csv_cells(text);
  Parsed parsed;
  const auto cell = [&](Column c) { return csv_cell(cells, columns_[c]); };
  const auto required = [&](Column c) {
    std::optional<std::string> value = cell(c);
    if (!value) throw Problem{COLUMN_NAMES[c], "none given"};
    return *value;
  };
  try {
    // Extra cells often mean an unquoted comma, as when 34,05 is written for 34.05, and the cells
    // after it would land in the wrong columns. A shorter row is taken, its missing cells counting
    // as not given.
    if (cells.size() > cell_count_) {
      throw Problem{"line", std::to_string(cells.size()) + " cells for " +
                                std::to_string(cell_count_) + " columns"};
    }
    StationRecord r;
    r.file = file_;
    r.line = number;
    const std::optional<std::string> call = cell(CALL);
    const std::optional<std::string> id = cell(ID);
    // Names the column the header does have, so a list with only an id column is not told about a
    // call.
    if (!call && !id) throw Problem{columns_[CALL] >= 0 ? "call" : "id", "none given"};
    r.call = call ? text_of("call", *call) : text_of("id", *id);
    r.facility_id = facility_of("facility_id", cell(FACILITY_ID));
    // Must come before class_of, which decides by r.service. An empty cell leaves the record's
    // default, FM.
    if (const std::optional<std::string> service = cell(SERVICE)) {
      r.service = upper(text_of("service", *service));
    }
    // Both texts are fetched before either is converted, so a missing lon is reported ahead of a
    // malformed lat.
    const std::string lat = required(LAT);
    const std::string lon = required(LON);
    r.point.lat_deg = number_of("lat", lat);
    check_latitude("lat", r.point.lat_deg, lat);
    r.point.lon_deg = number_of("lon", lon);
    check_longitude("lon", r.point.lon_deg, lon);
    if (const std::optional<std::string> datum = cell(DATUM)) {
      const std::string d = upper(*datum);
      if (d == "NAD27") r.datum = Datum::NAD27;
      else if (d == "NAD83" || d == "WGS84") r.datum = Datum::NAD83;
      else throw Problem{"datum", in_quotes(*datum) + " is not NAD27, NAD83 or WGS84"};
    }
    r.channel = record_channel(cell(CHANNEL), "channel", cell(FREQUENCY_MHZ), "frequency_mhz");
    r.station_class = class_of("class", r.service, cell(CLASS));
    if (const std::optional<std::string> status = cell(STATUS)) {
      r.status = upper(text_of("status", *status));
    }
    r.erp_kw = positive_of("erp_kw", cell(ERP_KW));
    // Heights go through number_of, not positive_of, because they may be below zero.
    if (const std::optional<std::string> haat = cell(HAAT_M)) r.haat_m = number_of("haat_m", *haat);
    if (const std::optional<std::string> rcamsl = cell(RCAMSL_M)) {
      r.rcamsl_m = number_of("rcamsl_m", *rcamsl);
    }
    if (const std::optional<std::string> rcagl = cell(RCAGL_M)) {
      r.rcagl_m = number_of("rcagl_m", *rcagl);
    }
    if (const std::optional<std::string> pattern = cell(PATTERN)) r.pattern = *pattern;
    // The record is handed over only after every field has passed, so a Problem anywhere leaves no
    // half-filled record behind.
    parsed.record = std::move(r);
  } catch (const Problem& problem) {
    parsed.problem = RecordProblem{*file_, number, problem.field, problem.why};
  }
  return parsed;
}

StationRecordParser::Parsed StationRecordParser::fcc_row(int64_t number, std::string_view text) {
  Parsed parsed;
  try {
    // The kind was fixed by the first line, so a later line of other text can still arrive here.
    // It becomes a problem and reading goes on.
    if (!text.starts_with('|')) {
      throw Problem{"line", "not a record of the FCC FM Query export (it does not start with "
                            "'|'): " + in_quotes(text)};
    }
    const std::vector<std::string> f = pipe_fields(text);
    if (f.size() < FCC_FIELDS_LEAST) {
      throw Problem{"line", std::to_string(f.size()) + " fields; a record of the FCC FM Query "
                                                       "export has at least " +
                                std::to_string(FCC_FIELDS_LEAST)};
    }
    const auto given = [&](size_t i) -> std::optional<std::string> {
      if (f[i].empty() || f[i] == "-") return std::nullopt;
      return f[i];
    };
    StationRecord r;
    r.file = file_;
    r.line = number;
    r.datum = Datum::NAD27;
    if (const std::optional<std::string> call = given(FCC_CALL)) {
      r.call = text_of("call sign (field 0)", *call);
    }
    // The service is required here, with no falling back to FM, and it is set before class_of
    // needs it.
    const std::optional<std::string> service = given(FCC_SERVICE);
    if (!service) throw Problem{"service (field 2)", "none given"};
    r.service = upper(text_of("service (field 2)", *service));
    // The unit is taken off first, so record_channel sees "98.5" for "98.5  MHz" and can compare
    // it with the channel field.
    r.channel = record_channel(given(FCC_CHANNEL), "channel (field 3)",
                               with_unit("frequency (field 1)", f[FCC_FREQUENCY], "MHz"),
                               "frequency (field 1)");
    r.station_class = class_of("class (field 6)", r.service, given(FCC_CLASS));
    if (const std::optional<std::string> status = given(FCC_STATUS)) {
      r.status = upper(text_of("status (field 8)", *status));
    }
    // With "50.0   kW" horizontal and "48.0   kW" vertical the record gets 50.0; with "-" in both
    // it gets none.
    r.erp_kw = larger(positive_of("ERP (field 13)", with_unit("ERP (field 13)", f[FCC_ERP_H], "kW")),
                      positive_of("ERP (field 14)", with_unit("ERP (field 14)", f[FCC_ERP_V], "kW")));
    const auto haat = [&](size_t i, const char* field) -> std::optional<double> {
      const std::optional<std::string> h = with_unit(field, f[i], "m");
      return h ? std::optional<double>(number_of(field, *h)) : std::nullopt;
    };
    r.haat_m = larger(haat(FCC_HAAT_H, "HAAT (field 15)"), haat(FCC_HAAT_V, "HAAT (field 16)"));
    r.facility_id = facility_of("facility id (field 17)", given(FCC_FACILITY));
    r.point.lat_deg = dms_of("latitude (fields 18-21)", f, FCC_LATITUDE, true);
    r.point.lon_deg = dms_of("longitude (fields 22-25)", f, FCC_LONGITUDE, false);
    parsed.record = std::move(r);
  } catch (const Problem& problem) {
    parsed.problem = RecordProblem{*file_, number, problem.field, problem.why};
  }
  return parsed;
}

Status read_station_records(const std::vector<std::string>& paths, const RecordReading& reading) {
  for (const std::string& path : paths) {
    std::FILE* opened = std::fopen(path.c_str(), "rb");
    if (opened == nullptr) {
      return Error::usage("--stations " + in_quotes(path) + ": cannot be opened (" +
                          std::strerror(errno) + "); allowed: a readable station list");
    }
    // From here the file is closed on every way out of the loop body.
    LineFile file(opened);
    // A folder opens but reads nothing: it is not a list, whatever it holds.
    struct stat status {};
    if (fstat(fileno(opened), &status) == 0 && S_ISDIR(status.st_mode)) {
      return Error::usage("--stations " + in_quotes(path) +
                          ": a folder; allowed: a readable station list");
    }
    // A new parser for each path, so neither kind nor columns carry over and one call can mix CSV
    // lists with FCC exports.
    StationRecordParser parser(path);
    std::string text;
    bool too_long = false;
    // Blank lines and the header are counted too, so the number in a message is the line's place
    // in the file.
    for (int64_t number = 1;; ++number) {
      const LineFile::Read read = file.next(text, too_long);
      if (read == LineFile::Read::END) break;
      if (read == LineFile::Read::FAILED) {
        return Error::failed("--stations " + in_quotes(path) + ": cannot be read at line " +
                             std::to_string(number) + " (" + file.failure() + ")");
      }
      Result<StationRecordParser::Parsed> parsed = parser.line(number, text, too_long);
      if (!parsed) return parsed.error();
      // A false from the callback ends the whole call, the remaining paths included, and still
      // returns success.
      if (parsed->record && !reading.record(std::move(*parsed->record))) return {};
      if (parsed->problem && !reading.problem(*parsed->problem)) return {};
    }
    // Also reached by a file that holds nothing but blank lines.
    if (!parser.started()) {
      return Error::usage("--stations " + in_quotes(path) +
                          ": empty; allowed: a CSV station list with a header, or the FCC FM "
                          "Query's text export");
    }
  }
  return {};
}

}  // namespace zamborix
