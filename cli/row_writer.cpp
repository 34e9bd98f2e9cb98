/*
 * Turns a Row of named values into text, as CSV cells under a header or as a JSON object. Both
 * ways meet in a visitor with one overload for each RowValue alternative, so a new alternative
 * will not compile until csv_cell and json_value both handle it. CSV looks its cells up by column
 * name through find_value, while JSON walks the row in order and recurses through json_object for
 * nested rows. Strings pass through csv_text or json_string, which do the quoting and escaping.
 * The functions keep no state and return new strings.
 */
#include "cli/row_writer.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "study/numbers.h"
#include "study/site.h"
#include "study/text.h"

namespace zamborix {

namespace {

std::string fixed_shortest(double x) {
  // Room for the longest fixed form: the largest double has 309 digits before the point, and the
  // smallest need over 320 places after it, plus sign and point. Without a precision argument
  // std::to_chars picks the shortest digits that read back as the same double, so 1e21 becomes
  // "1000000000000000000000".
  char text[400];
  const auto [end, error] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed);
  return error == std::errc() ? std::string(text, end) : "";
}

std::string join(const std::vector<std::string>& cells, const char* between) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += between;
    line += cells[i];
  }
  return line;
}

std::string csv_cell(const RowValue& value) {
  struct Cell {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(const std::string& s) const { return csv_text(s); }
    std::string operator()(float x) const { return std::isfinite(x) ? shortest_real(x) : ""; }
    std::string operator()(int32_t n) const { return std::to_string(n); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const TerrainNumber& x) const {
      return std::isfinite(x.value) ? shortest_double(x.value) : "";
    }
    std::string operator()(const FixedNumber& x) const {
      return std::isfinite(x.value) ? fixed_shortest(x.value) : "";
    }
    std::string operator()(const TextList& list) const { return csv_text(join(list.texts, "; ")); }
    // Nested rows have no flat form, so the cell stays empty but keeps its place and the columns
    // after it do not move.
    std::string operator()(const RowList&) const { return ""; }
  };
  return std::visit(Cell{}, value);
}

std::string json_value(const RowValue& value) {
  struct Value {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(const std::string& s) const { return json_string(s); }
    std::string operator()(float x) const { return std::isfinite(x) ? shortest_real(x) : "null"; }
    std::string operator()(int32_t n) const { return std::to_string(n); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const TerrainNumber& x) const {
      // nlohmann writes a double as its shortest decimal, with ".0" on a
      // whole number, so a reader sees a real.
      return std::isfinite(x.value) ? nlohmann::json(x.value).dump() : "null";
    }
    std::string operator()(const FixedNumber& x) const {
      return std::isfinite(x.value) ? fixed_shortest(x.value) : "null";
    }
    std::string operator()(const TextList& list) const {
      std::string array = "[";
      // The opening bracket makes the size 1, so a larger size means an element is already there
      // and a comma is due. An empty list gives "[]".
      for (const std::string& t : list.texts) array += (array.size() > 1 ? "," : "") + json_string(t);
      return array + "]";
    }
    std::string operator()(const RowList& list) const {
      std::string array = "[";
      for (const Row& r : list.rows) array += (array.size() > 1 ? "," : "") + json_object(r);
      return array + "]";
    }
  };
  return std::visit(Value{}, value);
}

// Compares the text of the names and returns the first match, so a repeated name hides the later
// field. The pointer points into `row` and lasts no longer than it; null means there is no such
// field.
const RowValue* find_value(const Row& row, const std::string& name) {
  for (const RowField& field : row) {
    if (name == field.name) return &field.value;
  }
  return nullptr;
}

// The code point of a valid UTF-8 sequence of two or three bytes.
uint32_t code_point(std::string_view sequence) {
  // Goes through uint8_t because char may be signed: 0xE2 widened directly could become 0xFFFFFFE2
  // and spoil the shifts.
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(sequence[i])); };
  if (sequence.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  // The bytes E2 80 AE give 0x2000 | 0x00 | 0x2E = 0x202E.
  return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

// Characters that are data to JSON but control or reorder a terminal that
// shows them: written as \uNNNN, which every JSON reader reads back as the
// same character.
bool escaped_for_terminals(uint32_t c) {
  return c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void append_u(std::string& out, uint32_t c) {
  static constexpr char HEX[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(c >> shift) & 0x0F];
}

}  // namespace

std::string csv_text(std::string_view s) {
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
  std::string quoted = "\"";
  for (char c : s) {
    // A quote inside a quoted cell is doubled: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Walks the text one UTF-8 sequence at a time, so a multi-byte character is escaped or copied
// whole. A length of 0 marks a byte that starts no valid sequence.
std::string json_string(std::string_view s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    const size_t length = utf8_sequence_length(s.substr(i));
    if (length == 0) {
      // Not UTF-8, which JSON text must be: the replacement character.
      out += "\xEF\xBF\xBD";
      // Skips just the one bad byte, so a valid character right after it is still read.
      ++i;
      continue;
    }
    if (length == 1) {
      switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (b < 0x20 || b == 0x7F) {
            append_u(out, b);
          } else {
            out += static_cast<char>(b);
          }
      }
      ++i;
      continue;
    }
    // code_point handles two and three bytes only. Four-byte characters are copied as they are,
    // since the ranges of escaped_for_terminals all lie below 0x10000.
    if (length <= 3 && escaped_for_terminals(code_point(s.substr(i, length)))) {
      append_u(out, code_point(s.substr(i, length)));
    } else {
      out.append(s.substr(i, length));
    }
    i += length;
  }
  return out + "\"";
}

std::vector<std::string> column_names(const Row& row) {
  std::vector<std::string> names;
  for (const RowField& field : row) names.emplace_back(field.name);
  return names;
}

std::string csv_header(const std::vector<std::string>& columns) {
  std::vector<std::string> cells;
  for (const std::string& name : columns) cells.push_back(csv_text(name));
  return join(cells, ",");
}

// The order of `columns` decides the order of the cells, not the row's, so rows with different
// fields still line up under one header.
std::string csv_line(const Row& row, const std::vector<std::string>& columns) {
  std::vector<std::string> cells;
  for (const std::string& name : columns) {
    const RowValue* value = find_value(row, name);
    cells.push_back(value == nullptr ? "" : csv_cell(*value));
  }
  return join(cells, ",");
}

std::string json_object(const Row& row) {
  std::string object = "{";
  for (size_t i = 0; i < row.size(); ++i) {
    if (i > 0) object += ',';
    object += json_string(row[i].name);
    object += ':';
    object += json_value(row[i].value);
  }
  return object + "}";
}

std::string csv_answer(const Row& row) {
  const std::vector<std::string> columns = column_names(row);
  return csv_header(columns) + "\n" + csv_line(row, columns) + "\n";
}

std::string json_answer(const Row& row) { return json_object(row) + "\n"; }

}  // namespace zamborix
