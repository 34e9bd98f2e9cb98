// What each answer of the curves looks like: its row of named values (the
// CSV columns and JSON keys, written by cli/row_writer) and its text for
// people.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/row_writer.h"
#include "study/answers.h"
#include "study/requests.h"

namespace zamborix {

Row answer_row(const Answer& answer);

// The answer as one line for people, without the line end.
std::string answer_text(const Answer& answer);

// The whole output for the answers of one command (every line ended):
// text one line each; CSV one header line and one line each; JSON one
// object a line.
std::string render_answers(const std::vector<Answer>& answers, OutputFormat format);

// The output of a table: as render_answers, but the text is one line of
// column titles and the values aligned under them.
std::string render_table(const std::vector<Answer>& answers, OutputFormat format);

// The class of a station: text, a line for the class found and one for
// each class of the zone; JSON, one object with the zone's classes as an
// array; CSV, one row with the classes of the zone in columns of their own.
struct ClassRows {
  std::string text;  // lines ended
  Row json;
  Row csv;
};
ClassRows class_rows(const ClassAnswer& answer);

// The text table a row at a time: each column as wide as the widest of its
// title and the cells it is widened for, fixed before any row is written.
struct TableTextLayout {
  std::vector<size_t> widths;
};
TableTextLayout table_text_layout();  // the titles' widths
// The cells that the request alone gives (class, HAAT, distance).
void widen_table_text(TableTextLayout& layout, const ErpRequest& request);
// The same for every search of a class at its HAATs, without a text made
// for each row: a million rows are laid out in milliseconds.
void widen_table_text(TableTextLayout& layout, const StationClass& station_class,
                      const std::vector<float>& haats_m);
// Every cell of an ERP answer.
void widen_table_text(TableTextLayout& layout, const Answer& answer);
std::string table_text_titles(const TableTextLayout& layout);                     // line ended
std::string table_text_row(const Answer& answer, const TableTextLayout& layout);  // line ended

}  // namespace zamborix
