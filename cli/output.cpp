/*
 * Turns answers into text for people, CSV or JSON Lines. For CSV and JSON a visitor first makes
 * each answer a Row of named values, and the two formats differ just in how they write that row.
 * Text skips the rows: TextOf writes a sentence for each kind of answer, and a table of ERP
 * answers is measured first and then laid out in aligned columns. Nothing is kept between calls.
 */
#include "cli/output.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/numbers.h"

namespace zamborix {

namespace {

const char* curve_label(Curve curve) { return curve == Curve::F50_10 ? "F(50,10)" : "F(50,50)"; }
int32_t curve_number(Curve curve) { return curve == Curve::F50_10 ? 10 : 50; }

RowValue real(float x) { return x; }
// Taking a std::string turns a C string into text before the variant sees it; under older variant
// rules a bare pointer could have been stored as a bool.
RowValue text(std::string s) { return s; }
RowValue whole(int32_t n) { return n; }

// The row functions take the whole answer beside its alternative because the status and message
// are worked out from the variant. The names here are the CSV columns and JSON keys, and their
// order is the output order, so a change alters what readers of the output see.
Row erp_row(const ErpAnswer& a, const Answer& whole_answer) {
  return {{"class", text(a.request.station_class->name)},
          {"haat_m", real(a.request.haat_m)},
          {"distance_km", real(a.request.distance_km)},
          {"field_dbu", real(a.request.field_dbu)},
          {"erp_kw", real(a.found.erp_kw)},
          {"erp_printed", text(erp_printed(a.found.erp_kw))},
          {"erp_rounded", text(erp_rounded(a.found.erp_kw))},
          {"status", whole(answer_status(whole_answer))},
          {"message", text(answer_message(whole_answer))},
          {"evaluations", whole(a.found.evaluations)}};
}

Row contour_row(const ContourAnswer& a, const Answer& whole_answer) {
  return {{"erp_kw", real(a.request.erp_kw)},
          {"haat_m", real(a.request.haat_m)},
          {"field_dbu", real(a.request.field_dbu)},
          {"channel", whole(a.request.channel)},
          {"curve", whole(curve_number(a.request.curve))},
          {"distance_km", real(a.result.distance_km)},
          {"status", whole(answer_status(whole_answer))},
          {"message", text(answer_message(whole_answer))},
          {"estimate", a.result.estimate}};
}

// The mirror of contour_row: here the distance is asked and the field is found. The shared columns
// keep the same names in both.
Row field_row(const FieldAnswer& a, const Answer& whole_answer) {
  return {{"erp_kw", real(a.request.erp_kw)},
          {"haat_m", real(a.request.haat_m)},
          {"distance_km", real(a.request.distance_km)},
          {"channel", whole(a.request.channel)},
          {"curve", whole(curve_number(a.request.curve))},
          {"field_dbu", real(a.result.field_dbu)},
          {"status", whole(answer_status(whole_answer))},
          {"message", text(answer_message(whole_answer))},
          {"estimate", a.result.estimate}};
}

Row haat_row(const HaatAnswer& a, const Answer& whole_answer) {
  // Without a HAAT found, the two result fields stay in the row but hold nothing. The columns are
  // thus the same for every HAAT answer, with an empty CSV cell or a JSON null.
  const bool found = a.found();
  return {{"class", text(a.request.station_class->name)},
          {"erp_kw", real(a.request.erp_kw)},
          {"haat_m", found ? real(grid_haat(a.haat_tenths)) : RowValue{}},
          {"distance_km", found ? real(a.contour.distance_km) : RowValue{}},
          {"status", whole(answer_status(whole_answer))},
          {"message", text(answer_message(whole_answer))}};
}

// Empty for status 0, and otherwise starts with its own space, so callers can append it without a
// test.
std::string status_note(const Answer& answer) {
  const int32_t status = answer_status(answer);
  if (status == 0) return "";
  return " [status " + std::to_string(status) + ": " + answer_message(answer) + "]";
}

std::string estimate_note(const FieldResult& result) {
  return result.estimate ? " (an estimate: these curves are reconstructed, not the FCC's own)"
                         : "";
}

std::string station_text(float erp_kw, float haat_m, int16_t channel, Curve curve) {
  return shortest_real(erp_kw) + " kW at HAAT " + shortest_real(haat_m) + " m, channel " +
         std::to_string(channel) + ", " + curve_label(curve);
}

// The visitor for std::visit. It holds a reference to the variant that is being visited, because
// status_note needs the whole answer and each overload receives just its alternative; it must not
// outlive that answer.
struct TextOf {
  const Answer& whole_answer;

  std::string operator()(const ErpAnswer& a) const {
    return "Class " + std::string(a.request.station_class->name) + ", HAAT " +
           shortest_real(a.request.haat_m) + " m, " + shortest_real(a.request.field_dbu) +
           " dBu contour at " + shortest_real(a.request.distance_km) + " km: ERP " +
           erp_printed(a.found.erp_kw) + " kW, rounded " + erp_rounded(a.found.erp_kw) +
           " kW" + status_note(whole_answer);
  }
  std::string operator()(const ContourAnswer& a) const {
    const ContourRequest& r = a.request;
    return station_text(r.erp_kw, r.haat_m, r.channel, r.curve) + ": " +
           shortest_real(r.field_dbu) + " dBu at " + shortest_real(a.result.distance_km) +
           " km" + estimate_note(a.result) + status_note(whole_answer);
  }
  std::string operator()(const FieldAnswer& a) const {
    const FieldRequest& r = a.request;
    return station_text(r.erp_kw, r.haat_m, r.channel, r.curve) + ": " +
           shortest_real(a.result.field_dbu) + " dBu at " + shortest_real(r.distance_km) +
           " km" + estimate_note(a.result) + status_note(whole_answer);
  }
  std::string operator()(const HaatAnswer& a) const {
    // The class is reached through a pointer that is not tested, so the request must carry one.
    const StationClass& c = *a.request.station_class;
    const std::string head = "Class " + std::string(c.name) + ", " +
                             shortest_real(a.request.erp_kw) + " kW: ";
    // The sentence itself says that nothing was found, and it returns before the contour result is
    // read.
    if (!a.found()) {
      return head + "no HAAT from 30 to 1600 m keeps the " + shortest_real(CONTOUR_FIELD) +
             " dBu contour within " + shortest_real(c.class_distance_km) + " km";
    }
    return head + "greatest HAAT " + shortest_real(grid_haat(a.haat_tenths)) + " m, " +
           shortest_real(CONTOUR_FIELD) + " dBu contour at " +
           shortest_real(a.contour.distance_km) + " km (class distance " +
           shortest_real(c.class_distance_km) + " km)";
  }
};

// Writes one value as a CSV cell. A quote inside quoted text is doubled, so a"b becomes "a""b".
// The visitor needs an overload for every alternative of RowValue, or a type added there may fail
// to compile or fall into a converting overload.
std::string csv_cell(const RowValue& value) {
  struct Cell {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(const std::string& s) const {
      if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
      std::string quoted = "\"";
      for (char c : s) {
        if (c == '"') quoted += '"';
        quoted += c;
      }
      return quoted + "\"";
    }
    std::string operator()(float x) const { return shortest_real(x); }
    std::string operator()(int32_t n) const { return std::to_string(n); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
  };
  return std::visit(Cell{}, value);
}

// The indent of -1 keeps the result on one line, which JSON Lines depends on, and the false leaves
// characters beyond ASCII as UTF-8 instead of escape sequences.
std::string json_string(const std::string& s) {
  // nlohmann only escapes; invalid UTF-8 (a typed argument) becomes U+FFFD.
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string json_value(const RowValue& value) {
  struct Value {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(const std::string& s) const { return json_string(s); }
    // JSON has no infinity or NaN, so these become null. Finite values are written as text
    // directly: the float nearest 0.1, widened to a double, could print as 0.10000000149011612.
    std::string operator()(float x) const { return std::isfinite(x) ? shortest_real(x) : "null"; }
    std::string operator()(int32_t n) const { return std::to_string(n); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
  };
  return std::visit(Value{}, value);
}

// A linear search by content, which suits short rows; the first field of that name wins. The
// pointer leads into the row and is valid only while the row lives unchanged.
const RowValue* find_value(const Row& row, const std::string& name) {
  for (const RowField& field : row) {
    if (name == field.name) return &field.value;
  }
  return nullptr;
}

// Joins cells as they are, so each must already have been through csv_cell; a raw comma here would
// split a column.
std::string join_csv(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    line += cells[i];
  }
  return line;
}

}  // namespace

// Picks the row function by the kind of answer, and hands it the whole variant along with the
// alternative.
Row answer_row(const Answer& answer) {
  struct RowOf {
    const Answer& whole_answer;
    Row operator()(const ErpAnswer& a) const { return erp_row(a, whole_answer); }
    Row operator()(const ContourAnswer& a) const { return contour_row(a, whole_answer); }
    Row operator()(const FieldAnswer& a) const { return field_row(a, whole_answer); }
    Row operator()(const HaatAnswer& a) const { return haat_row(a, whole_answer); }
  };
  return std::visit(RowOf{answer}, answer);
}

std::string answer_text(const Answer& answer) { return std::visit(TextOf{answer}, answer); }

std::vector<std::string> column_names(const Row& row) {
  std::vector<std::string> names;
  for (const RowField& field : row) names.emplace_back(field.name);
  return names;
}

std::string csv_header(const std::vector<std::string>& columns) {
  std::vector<std::string> cells;
  // Names go through the same quoting as values, so a header cell with a comma still counts as one
  // column.
  for (const std::string& name : columns) cells.push_back(csv_cell(name));
  return join_csv(cells);
}

// The columns set the order and the number of cells, not the row. A field that no column names is
// left out, and a column the row lacks gives an empty cell, so lines stay aligned with the header.
std::string csv_line(const Row& row, const std::vector<std::string>& columns) {
  std::vector<std::string> cells;
  for (const std::string& name : columns) {
    const RowValue* value = find_value(row, name);
    cells.push_back(value == nullptr ? "" : csv_cell(*value));
  }
  return join_csv(cells);
}

std::string json_object(const Row& row) {
  std::string object = "{";
  for (size_t i = 0; i < row.size(); ++i) {
    if (i > 0) object += ',';
    // The name is escaped like any other string. Fields are written in row order, and an empty row
    // gives {}.
    object += json_string(row[i].name);
    object += ':';
    object += json_value(row[i].value);
  }
  return object + "}";
}

namespace {

std::string render_rows(const std::vector<Answer>& answers, OutputFormat format) {
  std::string out;
  // The CSV header is taken from the first answer, so no answers means no output at all, not even
  // a header.
  if (answers.empty()) return out;
  if (format == OutputFormat::CSV) {
    // The first answer fixes the columns for all lines. Answers of another kind would lose the
    // fields that the first one lacks; in JSON each object carries its own names.
    const std::vector<std::string> columns = column_names(answer_row(answers.front()));
    out += csv_header(columns) + "\n";
    for (const Answer& a : answers) out += csv_line(answer_row(a), columns) + "\n";
  } else {
    for (const Answer& a : answers) out += json_object(answer_row(a)) + "\n";
  }
  return out;
}

// Column titles and the text of each cell; numbers are aligned right.
struct TextColumn {
  const char* title;
  bool right;
  // A plain function pointer, so the lambdas in the table must capture nothing; what they need
  // comes in as the answer and its variant.
  std::string (*cell)(const ErpAnswer&, const Answer&);
};

// The order here is the order on the page. The count is derived from the array, so a new column
// needs just an entry here.
const TextColumn TABLE_COLUMNS[] = {
    {"Class", false, [](const ErpAnswer& a, const Answer&) {
       return std::string(a.request.station_class->name);
     }},
    {"HAAT m", true, [](const ErpAnswer& a, const Answer&) { return shortest_real(a.request.haat_m); }},
    {"Dist km", true,
     [](const ErpAnswer& a, const Answer&) { return shortest_real(a.request.distance_km); }},
    {"ERP kW", true, [](const ErpAnswer& a, const Answer&) { return erp_printed(a.found.erp_kw); }},
    {"Rounded", true,
     [](const ErpAnswer& a, const Answer&) { return erp_rounded(a.found.erp_kw); }},
    {"Status", false, [](const ErpAnswer&, const Answer& answer) {
       // Status 0 leaves the cell blank, so that lines with something to report stand out.
       return answer_status(answer) == 0 ? std::string()
                                         : std::to_string(answer_status(answer)) + " " +
                                               answer_message(answer);
     }},
};

// Works in two passes: every cell is made and measured before a line is laid out, since one long
// value further down widens its column for the title and all the rows.
std::string render_table_text(const std::vector<Answer>& answers) {
  constexpr size_t COLUMN_COUNT = std::size(TABLE_COLUMNS);
  std::vector<std::vector<std::string>> cells;
  size_t widths[COLUMN_COUNT];
  for (size_t c = 0; c < COLUMN_COUNT; ++c) widths[c] = std::string(TABLE_COLUMNS[c].title).size();
  for (const Answer& answer : answers) {
    // The text table is for ERP answers; std::get throws std::bad_variant_access for another kind.
    const ErpAnswer& a = std::get<ErpAnswer>(answer);
    std::vector<std::string>& line = cells.emplace_back();
    for (size_t c = 0; c < COLUMN_COUNT; ++c) {
      line.push_back(TABLE_COLUMNS[c].cell(a, answer));
      widths[c] = std::max(widths[c], line.back().size());
    }
  }
  // Lays out one line from a function that gives the text of column c, so the titles and the rows
  // share the same padding.
  auto layout = [&](auto cell_text) {
    std::string line;
    for (size_t c = 0; c < COLUMN_COUNT; ++c) {
      const std::string cell = cell_text(c);
      // The width is at least the size of each cell measured above, so this unsigned subtraction
      // cannot wrap. A title of 6 characters over the cell "100" gives 3 spaces, put in front when
      // the column is aligned right.
      const std::string pad(widths[c] - cell.size(), ' ');
      if (c > 0) line += "  ";
      line += TABLE_COLUMNS[c].right ? pad + cell : cell + pad;
    }
    // Removes the padding that a blank or short last cell leaves. For a line of nothing but spaces
    // the search gives npos, and npos + 1 is 0, which clears the line.
    line.erase(line.find_last_not_of(' ') + 1);
    return line + "\n";
  };
  std::string out = layout([](size_t c) { return std::string(TABLE_COLUMNS[c].title); });
  for (const std::vector<std::string>& line : cells) {
    out += layout([&](size_t c) { return line[c]; });
  }
  return out;
}

}  // namespace

std::string render_answers(const std::vector<Answer>& answers, OutputFormat format) {
  if (format != OutputFormat::TEXT) return render_rows(answers, format);
  std::string out;
  for (const Answer& a : answers) out += answer_text(a) + "\n";
  return out;
}

std::string render_table(const std::vector<Answer>& answers, OutputFormat format) {
  // CSV and JSON take the same path as in render_answers, so the two functions differ only for
  // text.
  if (format != OutputFormat::TEXT) return render_rows(answers, format);
  return render_table_text(answers);
}

}  // namespace zamborix
