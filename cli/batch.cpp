#include "cli/batch.h"

#include <optional>
#include <vector>

#include "cli/answers.h"
#include "cli/arguments.h"
#include "cli/output.h"

namespace zamborix {

namespace {

struct InputLine {
  int32_t number;
  std::vector<std::string> words;
};

struct LineAnswer {
  int32_t number = 0;
  std::string command;
  std::optional<Answer> answer;
  std::string error;
};

std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  for (;;) {
    i = line.find_first_not_of(" \t\r\v\f", i);
    if (i == std::string::npos) break;
    const size_t end = line.find_first_of(" \t\r\v\f", i);
    words.push_back(line.substr(i, end == std::string::npos ? end : end - i));
    i = end;
  }
  return words;
}

std::vector<InputLine> read_lines(const std::string& input) {
  std::vector<InputLine> lines;
  int32_t number = 0;
  size_t start = 0;
  while (start < input.size()) {
    const size_t end = input.find('\n', start);
    const std::string line = input.substr(start, end == std::string::npos ? end : end - start);
    ++number;
    std::vector<std::string> words = split_words(line);
    if (!words.empty() && !words.front().starts_with('#')) {
      lines.push_back({number, std::move(words)});
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

LineAnswer answer_line(const InputLine& line) {
  LineAnswer a;
  a.number = line.number;
  try {
    const Request request = parse_batch_line(line.words);
    a.command = command_name(request);
    Answer computed = answer(request);
    a.error = fatal_report(computed);
    if (a.error.empty()) a.answer = std::move(computed);
  } catch (const UsageError& e) {
    a.error = e.what();
  }
  return a;
}

// Every column an answer can have, in one order for the CSV header.
const std::vector<std::string> CSV_COLUMNS = {
    "line",        "command",     "class",    "erp_kw",   "haat_m",  "distance_km",
    "field_dbu",   "channel",     "curve",    "erp_printed", "erp_rounded", "status",
    "message",     "evaluations", "estimate", "error"};

Row line_row(const LineAnswer& a) {
  Row row{{"line", a.number}};
  if (!a.answer) {
    row.push_back({"error", a.error});
    return row;
  }
  row.push_back({"command", a.command});
  for (RowField& field : answer_row(*a.answer)) row.push_back(std::move(field));
  return row;
}

std::string line_text(const LineAnswer& a) {
  const std::string head = "line " + std::to_string(a.number) + ": ";
  return a.answer ? head + answer_text(*a.answer) : head + "error: " + a.error;
}

}  // namespace

BatchOutput run_batch(const std::string& input, OutputFormat format, const ParallelRun& run) {
  const std::vector<InputLine> lines = read_lines(input);
  const std::vector<LineAnswer> answers = ordered_parallel_map<LineAnswer>(
      lines.size(), run, [&](size_t i) { return answer_line(lines[i]); });
  BatchOutput output;
  if (format == OutputFormat::CSV) output.text = csv_header(CSV_COLUMNS) + "\n";
  for (const LineAnswer& a : answers) {
    output.failed = output.failed || !a.answer || answer_not_found(*a.answer);
    switch (format) {
      case OutputFormat::TEXT:
        output.text += line_text(a);
        break;
      case OutputFormat::CSV:
        output.text += csv_line(line_row(a), CSV_COLUMNS);
        break;
      case OutputFormat::JSON:
        output.text += json_object(line_row(a));
        break;
    }
    output.text += "\n";
  }
  return output;
}

}  // namespace zamborix
