// The answers as text for people, CSV and JSON Lines.
//
// Every answer becomes a row of named values; the names are the CSV
// columns and the JSON keys. Reals are written as the shortest decimal
// that reads back as the same float, in CSV and in JSON alike (a JSON
// number with exactly that text, never re-printed as a double).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cli/answers.h"
#include "cli/requests.h"

namespace zamborix {

// Nothing (an empty CSV cell, JSON null), a string, a real, a whole number
// or a truth value.
using RowValue = std::variant<std::monostate, std::string, float, int32_t, bool>;

struct RowField {
  const char* name;
  RowValue value;
};

using Row = std::vector<RowField>;

Row answer_row(const Answer& answer);

// The answer as one line for people, without the line end.
std::string answer_text(const Answer& answer);

// CSV: the names of `columns` as the header; the row's value of each
// column, empty when the row has none. Text is quoted when it holds a
// comma, a quote or a line end.
std::string csv_header(const std::vector<std::string>& columns);
// A curve as the command line names it: 50 or 10, "F(50,50)" or "F(50,10)".
int32_t curve_number(Curve curve);
const char* curve_label(Curve curve);

// One text as a CSV cell: as it is, or quoted when it holds a comma, a
// quote or a line end.
std::string csv_text(const std::string& s);
std::string csv_line(const Row& row, const std::vector<std::string>& columns);
std::vector<std::string> column_names(const Row& row);

// JSON: one object, the fields in row order, no line end.
std::string json_object(const Row& row);

// The whole output for the answers of one command (every line ended):
// text one line each; CSV one header line and one line each; JSON one
// object a line.
std::string render_answers(const std::vector<Answer>& answers, OutputFormat format);

// The output of a table: as render_answers, but the text is one line of
// column titles and the values aligned under them.
std::string render_table(const std::vector<Answer>& answers, OutputFormat format);

// The output of class: text, a line for the class found and one for each
// class of the zone; CSV, a header and one line (the classes of the zone in
// columns of their own); JSON, one object with the zone's classes as an
// array.
std::string render_class(const ClassAnswer& answer, OutputFormat format);

// The text table a row at a time: each column as wide as the widest of its
// title and the cells it is widened for, fixed before any row is written.
struct TableTextLayout {
  std::vector<size_t> widths;
};
TableTextLayout table_text_layout();  // the titles' widths
// The cells that the request alone gives (class, HAAT, distance).
void widen_table_text(TableTextLayout& layout, const ErpRequest& request);
// Every cell of an ERP answer.
void widen_table_text(TableTextLayout& layout, const Answer& answer);
std::string table_text_titles(const TableTextLayout& layout);                     // line ended
std::string table_text_row(const Answer& answer, const TableTextLayout& layout);  // line ended

}  // namespace zamborix
