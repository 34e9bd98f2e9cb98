/*
 * Renders answers as rows of named values for CSV and JSON, and as sentences or an aligned table
 * for people. answer_row and answer_text visit the variant and pass on both the concrete answer
 * and the whole one, since status and message are asked of the whole. A value that was not found
 * becomes an empty cell under its usual name, so rows of one kind of curves answer keep the same
 * columns. The aligned table fixes its widths first and writes lines after, through a
 * TableTextLayout that callers can also drive row by row. Class answers take their own path
 * through class_rows.
 */
#include "cli/answer_rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "study/numbers.h"

namespace zamborix {

namespace {

// The one guard of every real in a row: a value that is not finite is no
// number (an empty CSV cell, JSON null).
RowValue real(float x) { return std::isfinite(x) ? RowValue{x} : RowValue{}; }
RowValue text(std::string s) { return s; }
RowValue whole(int32_t n) { return n; }

// erp_kw goes out as a number, while erp_printed and erp_rounded are texts whose digits are
// settled before the row is written. The three are empty together when the search found no ERP.
Row erp_row(const ErpAnswer& a, const Answer& whole_answer) {
  const bool erp = a.has_erp();
  return {{"class", text(a.request.station_class->name)},
          {"haat_m", real(a.request.haat_m)},
          {"distance_km", real(a.request.distance_km)},
          {"field_dbu", real(a.request.field_dbu)},
          {"erp_kw", erp ? real(a.found.erp_kw) : RowValue{}},
          {"erp_printed", erp ? text(erp_printed(a.found.erp_kw)) : RowValue{}},
          {"erp_rounded", erp ? text(erp_rounded(a.found.erp_kw)) : RowValue{}},
          {"status", whole(answer_status(whole_answer))},
          {"message", text(answer_message(whole_answer))},
          {"evaluations", whole(a.found.evaluations)}};
}

// Beyond the curves the distance cell is empty, whatever number the result holds; status, message
// and estimate are still written.
Row contour_row(const ContourAnswer& a, const Answer& whole_answer) {
  return {{"erp_kw", real(a.request.erp_kw)},
          {"haat_m", real(a.request.haat_m)},
          {"field_dbu", real(a.request.field_dbu)},
          {"channel", whole(a.request.channel)},
          {"curve", whole(curve_number(a.request.curve))},
          {"distance_km", a.beyond_curves() ? RowValue{} : real(a.result.distance_km)},
          {"status", whole(answer_status(whole_answer))},
          {"message", text(answer_message(whole_answer))},
          {"estimate", a.result.estimate}};
}

// The mirror of contour_row: the distance is the question here, and the field is the cell that may
// be empty.
Row field_row(const FieldAnswer& a, const Answer& whole_answer) {
  return {{"erp_kw", real(a.request.erp_kw)},
          {"haat_m", real(a.request.haat_m)},
          {"distance_km", real(a.request.distance_km)},
          {"channel", whole(a.request.channel)},
          {"curve", whole(curve_number(a.request.curve))},
          {"field_dbu", a.beyond_curves() ? RowValue{} : real(a.result.field_dbu)},
          {"status", whole(answer_status(whole_answer))},
          {"message", text(answer_message(whole_answer))},
          {"estimate", a.result.estimate}};
}

// haat_tenths counts tenths of a metre, so 305 is written as 30.5. The contour distance is emptied
// along with it, because without a HAAT found the contour held in the answer belongs to no HAAT
// that fits.
Row haat_row(const HaatAnswer& a, const Answer& whole_answer) {
  const bool found = a.found();
  return {{"class", text(a.request.station_class->name)},
          {"erp_kw", real(a.request.erp_kw)},
          {"haat_m", found ? real(grid_haat(a.haat_tenths)) : RowValue{}},
          {"distance_km", found ? real(a.contour.distance_km) : RowValue{}},
          {"status", whole(answer_status(whole_answer))},
          {"message", text(answer_message(whole_answer))}};
}

// Status 0 may still carry a message, shown alone in brackets, and without one there is no note.
// Any other status shows its number too: status 2 with the message "x" gives " [status 2: x]".
std::string status_note(const Answer& answer) {
  const int32_t status = answer_status(answer);
  const std::string message = answer_message(answer);
  if (status == 0) return message.empty() ? "" : " [" + message + "]";
  return " [status " + std::to_string(status) + ": " + message + "]";
}

std::string beyond_curves_text(Curve curve) {
  return "beyond the curves (" + shortest_real(curves_limit_km(curve)) + " km)";
}

std::string estimate_note(const FieldResult& result) {
  return result.estimate ? " (an estimate: these curves are reconstructed, not the FCC's own)"
                         : "";
}

std::string station_text(float erp_kw, float haat_m, int16_t channel, Curve curve) {
  return shortest_real(erp_kw) + " kW at HAAT " + shortest_real(haat_m) + " m, channel " +
         std::to_string(channel) + ", " + curve_label(curve);
}

// Holds a reference to the answer being visited, so it is made for one std::visit call and not
// kept. The reference is needed because status_note takes the whole variant, while each overload
// receives just its alternative.
struct TextOf {
  const Answer& whole_answer;

  std::string operator()(const ErpAnswer& a) const {
    return "Class " + std::string(a.request.station_class->name) + ", HAAT " +
           shortest_real(a.request.haat_m) + " m, " + shortest_real(a.request.field_dbu) +
           " dBu contour at " + shortest_real(a.request.distance_km) + " km: " +
           (a.has_erp() ? "ERP " + erp_printed(a.found.erp_kw) + " kW, rounded " +
                              erp_rounded(a.found.erp_kw) + " kW"
                        : std::string("no ERP")) +
           status_note(whole_answer);
  }
  std::string operator()(const ContourAnswer& a) const {
    const ContourRequest& r = a.request;
    // Beyond the curves there is no distance to print, so the text names the limit of the curve
    // that was asked for.
    const std::string where = a.beyond_curves()
                                  ? beyond_curves_text(r.curve)
                                  : "at " + shortest_real(a.result.distance_km) + " km";
    return station_text(r.erp_kw, r.haat_m, r.channel, r.curve) + ": " +
           shortest_real(r.field_dbu) + " dBu " + where + estimate_note(a.result) +
           status_note(whole_answer);
  }
  std::string operator()(const FieldAnswer& a) const {
    const FieldRequest& r = a.request;
    // The distance asked for is named in both wordings, so a line without a field still says where
    // it was sought.
    const std::string field = a.beyond_curves()
                                  ? "no field at " + shortest_real(r.distance_km) + " km, " +
                                        beyond_curves_text(r.curve)
                                  : shortest_real(a.result.field_dbu) + " dBu at " +
                                        shortest_real(r.distance_km) + " km";
    return station_text(r.erp_kw, r.haat_m, r.channel, r.curve) + ": " + field +
           estimate_note(a.result) + status_note(whole_answer);
  }
  std::string operator()(const HaatAnswer& a) const {
    const StationClass& c = *a.request.station_class;
    const std::string head = "Class " + std::string(c.name) + ", " +
                             shortest_real(a.request.erp_kw) + " kW: ";
    // Made before the branch because the note ends the line whether or not a HAAT was found.
    const std::string exceeds = haat_exceeds_note(a);
    const std::string note = exceeds.empty() ? "" : " [" + exceeds + "]";
    if (!a.found()) {
      return head + "no HAAT from " + shortest_real(CURVES_HAAT_LOWEST_M) + " to " +
             shortest_real(CURVES_HAAT_HIGHEST_M) + " m keeps the " + shortest_real(CONTOUR_FIELD) +
             " dBu contour within " + shortest_real(c.class_distance_km) + " km" + note;
    }
    return head + "greatest HAAT " + shortest_real(grid_haat(a.haat_tenths)) + " m, " +
           shortest_real(CONTOUR_FIELD) + " dBu contour at " +
           shortest_real(a.contour.distance_km) + " km (class distance " +
           shortest_real(c.class_distance_km) + " km)" + note;
  }
};

}  // namespace

Row answer_row(const Answer& answer) {
  // std::visit needs an overload for each alternative, so a new kind of Answer does not compile
  // until it is handled here and in TextOf.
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

namespace {

// The first answer's row decides the CSV columns and every line is written against that list, so
// the answers of one call should be of one kind. The empty check has to come before front(); with
// no answers not even a header is written. JSON needs no such list, as each object carries its own
// names.
std::string render_rows(const std::vector<Answer>& answers, OutputFormat format) {
  std::string out;
  if (answers.empty()) return out;
  if (format == OutputFormat::CSV) {
    const std::vector<std::string> columns = column_names(answer_row(answers.front()));
    out += csv_header(columns) + "\n";
    for (const Answer& a : answers) out += csv_line(answer_row(a), columns) + "\n";
  } else {
    for (const Answer& a : answers) out += json_object(answer_row(a)) + "\n";
  }
  return out;
}

// Column titles and the text of each cell; numbers are aligned right.
// from_request: the cell is read from the request alone, so its width is
// known before the search runs.
struct TextColumn {
  const char* title;
  bool right;
  bool from_request;
  std::string (*cell)(const ErpAnswer&, const Answer&);
};

// The order here is the printed order, and layout.widths is indexed by it. HAAT has to stay
// second, because the overload for a list of HAATs writes widths[1] directly. The lambdas capture
// nothing, which is what lets them convert to the plain function pointer in cell.
const TextColumn TABLE_COLUMNS[] = {
    {"Class", false, true, [](const ErpAnswer& a, const Answer&) {
       return std::string(a.request.station_class->name);
     }},
    {"HAAT m", true, true,
     [](const ErpAnswer& a, const Answer&) { return shortest_real(a.request.haat_m); }},
    {"Dist km", true, true,
     [](const ErpAnswer& a, const Answer&) { return shortest_real(a.request.distance_km); }},
    {"ERP kW", true, false,
     [](const ErpAnswer& a, const Answer&) {
       // A search without an ERP shows "none" here and leaves the Rounded cell blank.
       return a.has_erp() ? erp_printed(a.found.erp_kw) : std::string("none");
     }},
    {"Rounded", true, false,
     [](const ErpAnswer& a, const Answer&) {
       return a.has_erp() ? erp_rounded(a.found.erp_kw) : std::string();
     }},
    {"Status", false, false, [](const ErpAnswer&, const Answer& answer) {
       // Status 0 shows its message alone; another status puts its number first, as in "2 x".
       return answer_status(answer) == 0 ? answer_message(answer)
                                         : std::to_string(answer_status(answer)) + " " +
                                               answer_message(answer);
     }},
};

constexpr size_t TABLE_COLUMN_COUNT = std::size(TABLE_COLUMNS);

// cell_text is called with each column's index in turn, so titles and answers share one way of
// padding. In a right-aligned column 7 wide the cell "28.3" gets three spaces before it; in a
// left-aligned column 5 wide the cell "A" gets four after it.
template <class CellText>
std::string table_text_line(const TableTextLayout& layout, CellText cell_text) {
  std::string line;
  for (size_t c = 0; c < TABLE_COLUMN_COUNT; ++c) {
    const std::string cell = cell_text(c);
    // A cell wider than its column pushes the rest along rather than cut.
    const std::string pad(layout.widths[c] > cell.size() ? layout.widths[c] - cell.size() : 0, ' ');
    if (c > 0) line += "  ";
    line += TABLE_COLUMNS[c].right ? pad + cell : cell + pad;
  }
  // The last column is left-aligned, so its padding would end the line in spaces. If the line held
  // nothing but spaces, find_last_not_of would give npos, npos + 1 would wrap to 0, and the whole
  // line would be erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line + "\n";
}

// Needs two passes, because a wide cell in the last answer changes the padding of the first line.
// The answers must be ERP answers: the std::get calls made for each of them throw on another kind.
std::string render_table_text(const std::vector<Answer>& answers) {
  TableTextLayout layout = table_text_layout();
  for (const Answer& answer : answers) widen_table_text(layout, answer);
  std::string out = table_text_titles(layout);
  for (const Answer& answer : answers) out += table_text_row(answer, layout);
  return out;
}

}  // namespace

// Gives widths its one entry per column. The widening functions and table_text_line index those
// entries without a check, so a layout has to start here. The titles alone give 5, 6, 7, 6, 7 and
// 6.
TableTextLayout table_text_layout() {
  TableTextLayout layout;
  for (const TextColumn& column : TABLE_COLUMNS) {
    layout.widths.push_back(std::string(column.title).size());
  }
  return layout;
}

// Wraps the request in an answer with an empty result, so the table's own cell functions can
// measure it before a search has run. The from_request test keeps out the columns that would read
// that empty result. Widths grow here and never shrink.
void widen_table_text(TableTextLayout& layout, const ErpRequest& request) {
  const ErpAnswer a{request, {}};
  const Answer whole{a};
  for (size_t c = 0; c < TABLE_COLUMN_COUNT; ++c) {
    if (TABLE_COLUMNS[c].from_request) {
      layout.widths[c] = std::max(layout.widths[c], TABLE_COLUMNS[c].cell(a, whole).size());
    }
  }
}

void widen_table_text(TableTextLayout& layout, const StationClass& station_class,
                      const std::vector<float>& haats_m) {
  // With no HAATs there is no row to make room for, and front() below would have no element to
  // give.
  if (haats_m.empty()) return;
  // Class and distance are the class's own; only the HAAT's width varies.
  widen_table_text(layout, ErpRequest{&station_class, haats_m.front(),
                                      station_class.class_distance_km, CONTOUR_FIELD});
  size_t widest = 0;
  for (const float h : haats_m) {
    // The text goes into a buffer on the stack, so no string is built for each HAAT. Only its
    // length matters: 152.4 counts as 5.
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, h, std::chars_format::fixed);
    // A value that to_chars could not write adds nothing to the width.
    if (error == std::errc()) widest = std::max(widest, static_cast<size_t>(end - text));
  }
  // The HAAT column is the second; shortest_real writes the same text.
  layout.widths[1] = std::max(layout.widths[1], widest);
}

// Measures every cell, the ERP and the status message included, so it can run only once the answer
// exists, unlike the overloads that take requests. std::get throws std::bad_variant_access when
// the answer is not an ERP answer.
void widen_table_text(TableTextLayout& layout, const Answer& answer) {
  const ErpAnswer& a = std::get<ErpAnswer>(answer);
  for (size_t c = 0; c < TABLE_COLUMN_COUNT; ++c) {
    layout.widths[c] = std::max(layout.widths[c], TABLE_COLUMNS[c].cell(a, answer).size());
  }
}

std::string table_text_titles(const TableTextLayout& layout) {
  return table_text_line(layout, [](size_t c) { return std::string(TABLE_COLUMNS[c].title); });
}

// Reads the layout without widening it, so rows written one at a time stay in line with titles
// already printed.
std::string table_text_row(const Answer& answer, const TableTextLayout& layout) {
  const ErpAnswer& a = std::get<ErpAnswer>(answer);
  return table_text_line(layout, [&](size_t c) { return TABLE_COLUMNS[c].cell(a, answer); });
}

// CSV and JSON come out the same here and in render_table; the two differ in their text alone.
std::string render_answers(const std::vector<Answer>& answers, OutputFormat format) {
  if (format != OutputFormat::TEXT) return render_rows(answers, format);
  std::string out;
  for (const Answer& a : answers) out += answer_text(a) + "\n";
  return out;
}

std::string render_table(const std::vector<Answer>& answers, OutputFormat format) {
  if (format != OutputFormat::TEXT) return render_rows(answers, format);
  return render_table_text(answers);
}

namespace {

// A null pointer stands for a station that no class took, and gives an empty value in place of a
// name.
RowValue class_name_value(const StationClass* c) {
  return c == nullptr ? RowValue{} : RowValue{std::string(c->name)};
}

// An absent maximum stays distinct from a maximum of 0, which would be written as a number.
RowValue zone_max_value(const ZoneClass& z) {
  return z.erp_max_kw ? real(*z.erp_max_kw) : RowValue{};
}

// What one class of the zone says about the station, in words.
std::string zone_class_text(const ZoneClass& z, const ClassRequest& r, const char* first) {
  std::string name = z.station_class->name;
  // Pads the name to 8 characters so that the maxima line up: "C1" gets six spaces. Taking the
  // larger size keeps resize from cutting a longer name.
  name.resize(std::max<size_t>(name.size(), 8), ' ');
  if (!z.erp_max_kw) {
    // The reason is shown when a search was made and its verdict has a text; otherwise the line
    // ends at "none".
    const char* why = z.search ? verdict_text(z.search->found.verdict) : "";
    return "  " + name + "maximum: none" + (*why == '\0' ? "" : std::string(" [") + why + "]");
  }
  // The order of the tests matters. The last case is what remains when the class does not fit
  // although the power is within its maximum. For a class that does not fit, with a maximum of 6
  // kW, 7 kW reads "exceeded" and 6 kW gets the wording about the minimum.
  const std::string verdict = z.fits                      ? "fits"
                              : r.erp_kw > *z.erp_max_kw ? "exceeded"
                                                         : "below the minimum of class " +
                                                               std::string(first);
  return "  " + name + "maximum " + shortest_real(*z.erp_max_kw) + " kW: " + verdict;
}

std::string class_text(const ClassAnswer& a) {
  const ClassRequest& r = a.request;
  std::string out = "Zone " + std::string(zone_name(r.zone)) + ", " + shortest_real(r.erp_kw) +
                    " kW at HAAT " + shortest_real(r.haat_m) + " m: ";
  if (a.station_class != nullptr) {
    out += "class " + std::string(a.station_class->name);
  } else {
    out += "no class [status " + std::to_string(class_status(a)) + ": " + class_message(a) + "]";
  }
  out += "\n";
  // The first class in the list lends its name to the wording about the minimum. front() is read
  // inside the loop, so an empty list does not reach it.
  for (const ZoneClass& z : a.classes) {
    out += zone_class_text(z, r, a.classes.front().station_class->name) + "\n";
  }
  return out;
}

// The CSV column names of a class of the zone ("erp_max_kw_C1",
// "fits_C1"), made once for every class.
struct ClassColumns {
  // Both arrays are indexed as STATION_CLASSES is.
  std::string erp_max[STATION_CLASS_COUNT];
  std::string fits[STATION_CLASS_COUNT];
};

// The static is built on the first call and lives until the program ends, so the c_str() pointers
// that class_csv_row takes from it remain valid after that function returns.
const ClassColumns& class_columns() {
  static const ClassColumns columns = [] {
    ClassColumns c;
    for (int i = 0; i < STATION_CLASS_COUNT; ++i) {
      c.erp_max[i] = std::string("erp_max_kw_") + STATION_CLASSES[i].name;
      c.fits[i] = std::string("fits_") + STATION_CLASSES[i].name;
    }
    return c;
  }();
  return columns;
}

// CSV: one line, the maximum and the fit of each class of the zone in
// columns named after the class.
Row class_csv_row(const ClassAnswer& a) {
  Row row{{"class", class_name_value(a.station_class)},
          {"zone", text(zone_name(a.request.zone))},
          {"erp_kw", real(a.request.erp_kw)},
          {"haat_m", real(a.request.haat_m)}};
  const ClassColumns& columns = class_columns();
  for (const ZoneClass& z : a.classes) {
    // The distance from the start of the table is the index: a pointer to the third entry gives 2.
    // This holds only while station_class points into STATION_CLASSES itself; a pointer to a copy
    // of the entry would give no usable index.
    const size_t k = static_cast<size_t>(z.station_class - STATION_CLASSES);
    row.push_back({columns.erp_max[k].c_str(), zone_max_value(z)});
    row.push_back({columns.fits[k].c_str(), z.fits});
  }
  // These follow the class columns, so their position depends on how many classes the answer
  // lists.
  row.push_back({"status", whole(class_status(a))});
  row.push_back({"message", text(class_message(a))});
  return row;
}

// The classes are nested as a list, so their keys need no class name in them and the outer keys
// are the same for every zone. A class without a maximum is still listed, with an empty value.
Row class_json_row(const ClassAnswer& a) {
  RowList classes;
  for (const ZoneClass& z : a.classes) {
    classes.rows.push_back({{"class", text(z.station_class->name)},
                            {"erp_max_kw", zone_max_value(z)},
                            {"fits", z.fits}});
  }
  return {{"class", class_name_value(a.station_class)},
          {"zone", text(zone_name(a.request.zone))},
          {"erp_kw", real(a.request.erp_kw)},
          {"haat_m", real(a.request.haat_m)},
          {"classes", std::move(classes)},
          {"status", whole(class_status(a))},
          {"message", text(class_message(a))}};
}

}  // namespace

// All three forms are made on each call, without regard to the output format; the caller takes the
// ones it needs.
ClassRows class_rows(const ClassAnswer& answer) {
  ClassRows rows;
  rows.text = class_text(answer);
  rows.json = class_json_row(answer);
  rows.csv = class_csv_row(answer);
  return rows;
}

}  // namespace zamborix
