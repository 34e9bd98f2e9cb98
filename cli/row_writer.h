// The one writer of the command line's answers in CSV and JSON: every
// answer, radial, summary and site is a Row of named values, written as CSV
// (the names are the columns) or as a JSON object (the names are the keys,
// in row order). The text format lays the same values out for people.
//
// Reals of the curves are floats, written as the shortest decimal that
// reads back as the same float ("28.294931", not "28.3" or
// "28.29493141174316"), in CSV and in JSON alike. Terrain and geodesy are
// doubles, written as the shortest decimal that reads back as the same
// double. A value that is not finite is no number: an empty CSV cell, JSON
// null. Text is written as given: CSV quotes a cell that holds a comma, a
// quote or a line end; JSON escapes what JSON needs and the characters
// that would reorder or control a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zamborix {

struct RowField;
using Row = std::vector<RowField>;

// A double written as JSON writes a number of terrain ("262.0", "49.8"),
// and in CSV as its shortest decimal ("262", "49.8").
struct TerrainNumber {
  double value;
};
// A double written in fixed notation in both, its shortest such decimal
// ("0", "6.1", "49.900397415222805").
struct FixedNumber {
  double value;
};
// Texts: a JSON array of strings; in CSV joined by "; ".
struct TextList {
  std::vector<std::string> texts;
};
// Rows: a JSON array of objects; not written in CSV.
struct RowList {
  std::vector<Row> rows;
};

using RowValue = std::variant<std::monostate, std::string, float, int32_t, bool, TerrainNumber,
                              FixedNumber, TextList, RowList>;

struct RowField {
  const char* name;
  RowValue value;
};

// A value or nothing.
template <class T>
RowValue value_or_none(const std::optional<T>& x) {
  return x ? RowValue{*x} : RowValue{};
}

std::vector<std::string> column_names(const Row& row);

// CSV: the header of `columns`, and the row's cells under them (empty
// where the row has no such field). No line end.
std::string csv_header(const std::vector<std::string>& columns);
std::string csv_line(const Row& row, const std::vector<std::string>& columns);
// One text as a CSV cell: as it is, or quoted.
std::string csv_text(std::string_view s);

// JSON: one object, the fields in row order, no line end.
std::string json_object(const Row& row);
std::string json_string(std::string_view s);

// One row as a whole answer: CSV a header and the row, JSON one object
// (each line ended).
std::string csv_answer(const Row& row);
std::string json_answer(const Row& row);

}  // namespace zamborix
