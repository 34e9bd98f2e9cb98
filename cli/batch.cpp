#include "cli/batch.h"

#include <optional>
#include <vector>

#include "cli/answers.h"
#include "cli/arguments.h"
#include "cli/output.h"
#include "cli/user_text.h"

namespace zamborix {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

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

// Why a line's bytes cannot be a command, "" when they can.
std::string bytes_problem(const std::string& line, bool too_long) {
  const char* const allowed = "allowed: a line of UTF-8 text without NUL bytes";
  if (too_long) {
    // The start of the line is enough to find it; a cut sequence is escaped.
    return "line \"" + printable_user_text(std::string_view(line).substr(0, 40)) +
           "...\": longer than " + std::to_string(BATCH_LINE_MOST_BYTES) + " bytes; " +
           allowed + ", at most " + std::to_string(BATCH_LINE_MOST_BYTES) + " bytes";
  }
  if (line.find('\0') != std::string::npos) {
    return "line \"" + printable_user_text(line) + "\": holds a NUL byte; " + allowed;
  }
  for (size_t i = 0; i < line.size();) {
    const size_t length = utf8_sequence_length(std::string_view(line).substr(i));
    if (length == 0) {
      return "line \"" + printable_user_text(line) + "\": not valid UTF-8; " + allowed;
    }
    i += length;
  }
  return "";
}

// Every column an answer can have, in one order for the CSV header.
const std::vector<std::string> CSV_COLUMNS = {
    "line",        "command",     "class",    "erp_kw",   "haat_m",  "distance_km",
    "field_dbu",   "channel",     "curve",    "erp_printed", "erp_rounded", "status",
    "message",     "evaluations", "estimate", "error"};

// One command line in its slot: its words when taken, its output line
// when computed.
struct LineItem {
  int64_t number = 0;
  std::vector<std::string> words;
  std::string problem;  // the bytes' error, found when the line is taken
  std::string text;     // the answer's output line, ended
  bool failed = false;
};

std::string line_output(const LineItem& item, const std::optional<Answer>& a,
                        const std::string& command, const std::string& error,
                        OutputFormat format) {
  const auto row = [&] {
    Row r{{"line", static_cast<int32_t>(std::min<int64_t>(item.number, INT32_MAX))}};
    if (!a) {
      r.push_back({"error", error});
      return r;
    }
    r.push_back({"command", command});
    for (RowField& field : answer_row(*a)) r.push_back(std::move(field));
    return r;
  };
  switch (format) {
    case OutputFormat::TEXT: {
      const std::string head = "line " + std::to_string(item.number) + ": ";
      return (a ? head + answer_text(*a) : head + "error: " + error) + "\n";
    }
    case OutputFormat::CSV:
      return csv_line(row(), CSV_COLUMNS) + "\n";
    case OutputFormat::JSON:
      return json_object(row()) + "\n";
  }
  return "";
}

void answer_item(LineItem& item, OutputFormat format) {
  std::optional<Answer> a;
  std::string command;
  std::string error = item.problem;
  if (error.empty()) {
    try {
      const Request request = parse_batch_line(item.words);
      command = command_name(request);
      Answer computed = answer(request);
      error = fatal_report(computed);
      if (error.empty()) a = std::move(computed);
    } catch (const UsageError& e) {
      error = e.what();
    }
  }
  item.failed = !a || answer_not_found(*a);
  item.text = line_output(item, a, command, error, format);
  item.words.clear();
  item.words.shrink_to_fit();
}

class BatchStream : public OrderedStream {
 public:
  BatchStream(LineSource& in, OutputFormat format, size_t window, LineSink& out)
      : in_(in), format_(format), items_(window), out_(out) {}

  bool take(size_t slot) override {
    std::string line;
    bool too_long = false;
    for (;;) {
      const LineSource::Read read = in_.read_line(line, BATCH_LINE_MOST_BYTES, too_long);
      if (read == LineSource::Read::FAILED) summary.read_failure = in_.failure();
      if (read != LineSource::Read::LINE) return false;
      ++number_;
      if (number_ == 1 && std::string_view(line).starts_with(BYTE_ORDER_MARK)) {
        line.erase(0, BYTE_ORDER_MARK.size());
      }
      std::vector<std::string> words = split_words(line);
      if (words.empty() ? !too_long : words.front().starts_with('#')) continue;
      LineItem& item = items_[slot];
      item = LineItem{};
      item.number = number_;
      item.problem = bytes_problem(line, too_long);
      item.words = std::move(words);
      return true;
    }
  }

  bool can_take_now() override { return in_.has_whole_line(); }

  void compute(size_t slot) override { answer_item(items_[slot], format_); }

  bool deliver(size_t slot) override {
    LineItem& item = items_[slot];
    ++summary.lines;
    if (item.failed) {
      if (summary.failed == 0) summary.first_failed = item.number;
      ++summary.failed;
    }
    const bool written = out_.write(item.text);
    item = LineItem{};
    return written;
  }

  bool flush() override { return out_.flush(); }

  BatchSummary summary;

 private:
  LineSource& in_;
  OutputFormat format_;
  std::vector<LineItem> items_;
  LineSink& out_;
  int64_t number_ = 0;
};

}  // namespace

BatchSummary run_batch(LineSource& in, OutputFormat format, const ParallelRun& run,
                       LineSink& out) {
  if (format == OutputFormat::CSV && !out.write(csv_header(CSV_COLUMNS) + "\n")) {
    BatchSummary summary;
    summary.written = false;
    return summary;
  }
  const size_t window = stream_window(run.jobs);
  BatchStream stream(in, format, window, out);
  const bool completed = run_ordered_stream(run, window, 0, stream);
  stream.summary.written = completed && out.flush();
  return stream.summary;
}

std::string batch_failure_summary(const BatchSummary& summary) {
  if (summary.failed == 0) return "";
  return std::to_string(summary.failed) + " of " + std::to_string(summary.lines) + " " +
         (summary.lines == 1 ? "line" : "lines") + " failed; first: line " +
         std::to_string(summary.first_failed);
}

BatchOutput run_batch(const std::string& input, OutputFormat format, const ParallelRun& run) {
  StringLineSource in(input);
  StringLineSink out;
  const BatchSummary summary = run_batch(in, format, run, out);
  return {out.text, summary.failed > 0};
}

}  // namespace zamborix
