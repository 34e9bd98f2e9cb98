/*
 * Answers a stream of command lines in input order while the answers themselves are computed in
 * parallel. BatchStream gives run_ordered_stream a fixed window of slots: take reads and splits
 * one line into a slot, compute parses and answers it there, and deliver writes the finished text
 * and clears the slot. State that spans lines, the line counter and the summary, is touched in
 * take and deliver, while compute keeps to its own slot. A mistake in a line becomes that line's
 * answer; a failed read or write makes take or deliver return false.
 */
#include "cli/batch.h"

#include <optional>
#include <vector>

#include "cli/user_text.h"
#include "study/text.h"
#include "terminal/stop_signals.h"

namespace zamborix {

namespace {

// Knows no quoting or escaping: a blank always ends a word, so a batch line cannot give a value
// that holds a blank.
std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  for (;;) {
    i = line.find_first_not_of(" \t\r\v\f", i);
    if (i == std::string::npos) break;
    const size_t end = line.find_first_of(" \t\r\v\f", i);
    words.push_back(line.substr(i, end == std::string::npos ? end : end - i));
    // After the last word end is npos; the next search from npos finds nothing, and the loop ends
    // there.
    i = end;
  }
  return words;
}

// Why a line's bytes cannot be a command, "" when they can.
std::string bytes_problem(const std::string& line, bool too_long) {
  const char* const allowed = "allowed: a line of UTF-8 text without NUL bytes";
  if (too_long) {
    // The start of the line is enough to find it; a cut sequence is escaped.
    return "line \"" + std::string(std::string_view(line).substr(0, 40)) + "...\": longer than " +
           std::to_string(BATCH_LINE_MOST_BYTES) + " bytes; " + allowed + ", at most " +
           std::to_string(BATCH_LINE_MOST_BYTES) + " bytes";
  }
  // A NUL is valid UTF-8 by itself, so it needs its own test ahead of the sequence check.
  if (line.find('\0') != std::string::npos) {
    return "line " + in_quotes(line) + ": holds a NUL byte; " + allowed;
  }
  for (size_t i = 0; i < line.size();) {
    const size_t length = utf8_sequence_length(std::string_view(line).substr(i));
    // Length 0 marks a malformed sequence. Returning here also matters for the loop, which would
    // not advance by 0.
    if (length == 0) {
      return "line " + in_quotes(line) + ": not valid UTF-8; " + allowed;
    }
    i += length;
  }
  return "";
}

// Every column an answer can have, in one order for the CSV header.
const std::vector<std::string> CSV_COLUMNS = {
    "line",        "command",     "class",    "erp_kw",   "haat_m",  "distance_km",
    "field_dbu",   "channel",     "curve",    "erp_printed", "erp_rounded", "status",
    "message",     "evaluations", "estimate",
    // erp at a site
    "haat_source", "site_haat_m", "lat", "lon", "ground_m", "rcamsl_m", "rcagl_m", "radials",
    "radials_with_data", "terrain", "site_message",
    "error"};

// One command line in its slot: its words when taken, its output line
// when computed.
struct LineItem {
  // Counted over all input lines, skipped ones too, so it is the number an editor shows.
  int64_t number = 0;
  std::vector<std::string> words;
  std::string problem;  // the bytes' error, found when the line is taken
  std::string text;     // the answer's output line, ended
  bool failed = false;
};

// Formats one answer for the chosen output. The row is built for CSV and JSON alone; text puts the
// line number in front of the answer's own text.
std::string line_output(const LineItem& item, const LineAnswer& a, const char* command,
                        OutputFormat format) {
  const auto row = [&] {
    // Row numbers are int32_t, so a line number past INT32_MAX is shown as INT32_MAX instead of
    // wrapping. The text form prints the full number.
    Row r{{"line", static_cast<int32_t>(std::min<int64_t>(item.number, INT32_MAX))}};
    if (a.error) {
      // A message for people, about what they typed: shown safely in
      // every format.
      r.push_back({"error", printable_user_text(a.error->message)});
      // An error row ends here with just line and error; the command's name may be unknown at this
      // point.
      return r;
    }
    r.push_back({"command", std::string(command)});
    for (const RowField& field : a.row) r.push_back(field);
    return r;
  };
  switch (format) {
    case OutputFormat::TEXT: {
      const std::string head = "line " + std::to_string(item.number) + ": ";
      if (a.error) return terminal_text(head + "error: " + a.error->message + "\n");
      std::string out;
      size_t start = 0;
      while (start < a.text.size()) {
        const size_t end = a.text.find('\n', start);
        out += head + a.text.substr(start, end - start) + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
      }
      return terminal_text(out);
    }
    case OutputFormat::CSV:
      return csv_line(row(), CSV_COLUMNS) + "\n";
    case OutputFormat::JSON:
      return json_object(row()) + "\n";
  }
  return "";
}

// Tries three steps in turn: the bytes' problem noted by take, the parse, then the command's own
// answer. The first to fail supplies the error, so words from a line with bad bytes are never
// parsed.
void answer_item(LineItem& item, OutputFormat format, const CommandContext& context) {
  LineAnswer answer;
  const char* command = "";
  if (!item.problem.empty()) {
    answer.error = Error::usage(item.problem);
  } else if (Result<Arguments> arguments = parse_batch_line(item.words); !arguments) {
    answer.error = arguments.error();
  } else {
    command = arguments->command().name;
    answer = arguments->command().answer(*arguments, context);
  }
  // An answer without an error still counts as failed when its status is not EXIT_ANSWERED, such
  // as a "not found".
  item.failed = answer.error.has_value() || answer.status != EXIT_ANSWERED;
  item.text = line_output(item, answer, command, format);
  // A finished slot may wait for earlier lines to be delivered, so it gives its words' memory back
  // and keeps only the output.
  item.words.clear();
  item.words.shrink_to_fit();
}

class BatchStream : public OrderedStream {
 public:
  BatchStream(LineSource& in, OutputFormat format, size_t window, LineSink& out,
              const CommandContext& context)
      : in_(in), format_(format), items_(window), out_(out), context_(context) {}

  bool take(size_t slot) override {
    std::string line;
    bool too_long = false;
    for (;;) {
      const LineSource::Read read = in_.read_line(line, BATCH_LINE_MOST_BYTES, too_long);
      if (read == LineSource::Read::FAILED) summary.read_failure = in_.failure();
      if (read != LineSource::Read::LINE) return false;
      // Counted before blank and comment lines are skipped, so reported numbers match the input.
      ++number_;
      if (number_ == 1 && std::string_view(line).starts_with(BYTE_ORDER_MARK)) {
        line.erase(0, BYTE_ORDER_MARK.size());
      }
      std::vector<std::string> words = split_words(line);
      // A line without words is skipped unless it was too long: the part that was kept may be all
      // blanks, and the line still needs its error. A '#' line is skipped whatever its length.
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

  void compute(size_t slot) override { answer_item(items_[slot], format_, context_); }

  bool deliver(size_t slot) override {
    LineItem& item = items_[slot];
    ++summary.lines;
    if (item.failed) {
      // Tested before failed is incremented. Lines are delivered in input order, so the first
      // failure seen has the lowest line number.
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
  // The source, the sink and the context are borrowed and must outlive the stream. items_ has one
  // entry per slot, so its size must be the window given to run_ordered_stream.
  LineSource& in_;
  OutputFormat format_;
  std::vector<LineItem> items_;
  LineSink& out_;
  const CommandContext& context_;
  int64_t number_ = 0;
};

}  // namespace

BatchSummary run_batch(LineSource& in, OutputFormat format, const ParallelRun& run,
                       LineSink& out) {
  // The header goes out even when no line follows. If it cannot be written, the run ends before
  // any input is read.
  if (format == OutputFormat::CSV && !out.write(csv_header(CSV_COLUMNS) + "\n")) {
    BatchSummary summary;
    summary.written = false;
    return summary;
  }
  const size_t window = stream_window(run.jobs);
  // One object for the whole run, shared by all lines through the context's pointer; it must be
  // declared before the context and outlive the stream.
  TerrainScans scans;
  const CommandContext context{.format = format, .out = out, .input = nullptr, .hooks = run.hooks,
                               .err_line = nullptr, .scans = &scans};
  BatchStream stream(in, format, window, out, context);
  const bool completed = run_ordered_stream(run, window, 0, stream);
  // The flush is tried only when the stream completed; written is true when both succeeded.
  stream.summary.written = completed && out.flush();
  return stream.summary;
}

std::string batch_failure_summary(const BatchSummary& summary) {
  if (summary.failed == 0) return "";
  // The singular follows the total, not the failures: "1 of 1 line failed", but "1 of 2 lines
  // failed".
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

CommandEnd run_batch_command(const Arguments& arguments, CommandContext& context) {
  const EndBetweenLines long_run;
  const int jobs = arguments.given("--jobs") ? arguments.whole("--jobs") : default_jobs();
  const BatchSummary summary =
      run_batch(context.input(), context.format, {jobs, "batch", context.hooks}, context.out);
  // The three checks are independent: a run can have failed lines, a read failure and an output
  // failure at once, and each adds its own line to err.
  CommandEnd end;
  if (summary.failed > 0) {
    end.status = EXIT_FAILED;
    end.err += error_line(batch_failure_summary(summary));
  }
  if (!summary.read_failure.empty()) {
    end.status = EXIT_FAILED;
    end.err += error_line(summary.read_failure);
  }
  if (!context.out.failure().empty()) {
    end.status = EXIT_FAILED;
    end.err += error_line(context.out.failure());
  }
  return end;
}

}  // namespace zamborix
