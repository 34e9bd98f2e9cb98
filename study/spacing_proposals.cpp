/*
 * Turns the lines of a proposals CSV into SpacingProposal values, one call for each line. header()
 * must succeed before the first row(): it fills columns_, which gives the cell position of each
 * known column, and cell_count_, and row() indexes columns_ without checking that it was filled. A
 * bad header is returned as a usage Error, while a bad row comes back as a proposal with `error`
 * set, so the caller can go on to the next line. row() is const and keeps nothing between calls.
 */
#include "study/spacing_proposals.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "study/limits.h"
#include "study/numbers.h"
#include "study/station_list.h"
#include "study/text.h"

namespace zamborix {

namespace {

// The values index both COLUMN_NAMES and columns_, so the two lists must stay in the same order,
// with COLUMN_COUNT last because it sizes them both.
enum Column : uint8_t { ID, LAT, LON, CLASS, CHANNEL, FREQUENCY_MHZ, FACILITY_ID, COLUMN_COUNT };
constexpr const char* COLUMN_NAMES[COLUMN_COUNT] = {"id",      "lat",           "lon",
                                                    "class",   "channel",       "frequency_mhz",
                                                    "facility_id"};
constexpr const char* ALLOWED =
    "id, lat, lon, class, channel or frequency_mhz; optionally facility_id";

// Carries the reason a row is refused from the lambdas in row() to the catch at its end, where it
// becomes the proposal's `error`.
struct Problem {
  std::string why;
};

}  // namespace

SpacingProposalParser::SpacingProposalParser(std::string path) : path_(std::move(path)) {}

Status SpacingProposalParser::header(int64_t line, std::string_view text) {
  // A byte order mark left in place would become part of the first name, and a good header would
  // be refused for an unknown column.
  if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
  const std::string where = "--proposals " + in_quotes(path_) + " line " + std::to_string(line) + ": ";
  const std::vector<std::string> names = csv_cells(text);
  // -1 marks a column the header does not have; csv_cell answers a negative index with nothing, so
  // row() needs no separate test for it.
  columns_.assign(COLUMN_COUNT, -1);
  for (size_t i = 0; i < names.size(); ++i) {
    std::string name = names[i];
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto* known = std::find_if(std::begin(COLUMN_NAMES), std::end(COLUMN_NAMES),
                                     [&](const char* n) { return name == n; });
    if (known == std::end(COLUMN_NAMES)) {
      return Error::usage(where + "unknown column " + in_quotes(names[i]) + "; allowed: " + ALLOWED);
    }
    int& column = columns_[static_cast<size_t>(known - std::begin(COLUMN_NAMES))];
    if (column >= 0) return Error::usage(where + "column " + in_quotes(name) + " twice; allowed: each column once");
    column = static_cast<int>(i);
  }
  for (const Column needed : {ID, LAT, LON, CLASS}) {
    if (columns_[needed] < 0) {
      return Error::usage(where + "no column " + COLUMN_NAMES[needed] + "; allowed: a header with " + ALLOWED);
    }
  }
  if (columns_[CHANNEL] < 0 && columns_[FREQUENCY_MHZ] < 0) {
    return Error::usage(where + "no column channel or frequency_mhz; allowed: a header with " + ALLOWED);
  }
  cell_count_ = names.size();
  return {};
}

SpacingProposal SpacingProposalParser::row(int64_t line, std::string_view text,
                                           bool too_long) const {
  SpacingProposal p;
  p.line = line;
  if (too_long) {
    p.error = "line: longer than " + std::to_string(STATION_LINE_MOST_BYTES) + " bytes";
    return p;
  }
  const std::vector<std::string> cells = csv_cells(text);
  const auto cell = [&](Column c) { return csv_cell(cells, columns_[c]); };
  const auto required = [&](Column c) {
    std::optional<std::string> value = cell(c);
    if (!value) throw Problem{std::string(COLUMN_NAMES[c]) + ": none given"};
    return *value;
  };
  // `most` is printed through int so that a limit of 90 reads "-90 to 90" and not "-90.000000 to
  // 90.000000". The limits themselves are accepted.
  const auto degrees = [&](Column c, double most) {
    const std::string text_value = required(c);
    const std::optional<double> x = parse_finite_double(text_value);
    if (!x) throw Problem{std::string(COLUMN_NAMES[c]) + ": " + in_quotes(text_value) + " is not a number"};
    if (std::abs(*x) > most) {
      throw Problem{std::string(COLUMN_NAMES[c]) + ": " + text_value + " is outside " +
                    std::to_string(-static_cast<int>(most)) + " to " + std::to_string(static_cast<int>(most))};
    }
    return *x;
  };
  // Taken before any check, so that a row refused below still carries its id.
  if (std::optional<std::string> id = cell(ID)) p.id = *id;
  try {
    // Only a surplus of cells is refused. A row that stops short is read as if its last cells were
    // empty, so a trailing facility_id may simply be left off.
    if (cells.size() > cell_count_) {
      throw Problem{"line: " + std::to_string(cells.size()) + " cells for " +
                    std::to_string(cell_count_) + " columns"};
    }
    if (p.id.empty()) throw Problem{"id: none given"};
    if (!is_valid_utf8(p.id)) throw Problem{"id: not valid UTF-8"};
    p.point.lat_deg = degrees(LAT, LATITUDE_MOST_DEG);
    p.point.lon_deg = degrees(LON, LONGITUDE_MOST_DEG);
    const std::string class_text = required(CLASS);
    const std::optional<AllocationClass> c = allocation_class_of(class_text);
    if (!c) throw Problem{"class: " + in_quotes(class_text) + " is not A, B1, B, C3, C2, C1, C0 or C"};
    p.station_class = *c;
    std::optional<int> channel;
    if (std::optional<std::string> n = cell(CHANNEL)) {
      const std::optional<int32_t> whole = parse_whole(*n);
      if (!whole || *whole < FM_CHANNEL_FIRST || *whole > FM_CHANNEL_LAST) {
        throw Problem{"channel: " + in_quotes(*n) + " is not 201 to 300"};
      }
      channel = *whole;
    }
    if (std::optional<std::string> f = cell(FREQUENCY_MHZ)) {
      const std::optional<double> mhz = parse_finite_double(*f);
      const std::optional<int> of = mhz ? frequency_channel(*mhz) : std::nullopt;
      if (!of || *of < FM_CHANNEL_FIRST) {
        throw Problem{"frequency_mhz: " + in_quotes(*f) + " is not 88.1 to 107.9 MHz in steps of 0.2"};
      }
      // When both cells are filled they must name one channel: 201 with 88.1 agrees, 201 with 88.3
      // (channel 202) is refused.
      if (channel && *channel != *of) {
        throw Problem{"channel: " + std::to_string(*channel) + " is not that of " + *f + " MHz"};
      }
      channel = *of;
    }
    // The header check asks for one of the two columns only; a row can still leave blank whichever
    // it has.
    if (!channel) throw Problem{"channel: none given"};
    p.channel = *channel;
    if (std::optional<std::string> facility = cell(FACILITY_ID)) {
      const std::optional<int32_t> id = parse_whole(*facility);
      if (!id || *id < 0) throw Problem{"facility_id: " + in_quotes(*facility) + " is not a facility id"};
      p.facility_id = *id;
    }
  } catch (const Problem& problem) {
    // Fields read before the failure stay set, so a caller must look at `error` before using the
    // rest.
    p.error = problem.why;
  }
  return p;
}

}  // namespace zamborix
