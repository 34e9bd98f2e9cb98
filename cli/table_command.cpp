/*
 * Answers a grid of ERP searches, by station class and HAAT, as a table or as an SVG plot. Both
 * commands turn the arguments into one request whose rows are numbered class after class, then run
 * it through the same ordered stream: rows are taken in turn, computed in parallel slots and
 * delivered in row order. The table writes each delivered row as text, while the plot gathers the
 * answers and draws them after the run. A search without an ERP does not stop either command but
 * makes it exit 1; a fatal report ends the run.
 */
#include "cli/table_command.h"

#include <map>
#include <optional>

#include "cli/answer_rows.h"
#include "cli/plot_svg.h"
#include "cli/user_text.h"
#include "study/answers.h"
#include "study/requests.h"
#include "terminal/replaced_file.h"
#include "terminal/stop_signals.h"

namespace zamborix {

namespace {

// The default HAATs of a class: its reference HAAT and every multiple of
// 100 m above it, up to 1600 m.
std::vector<float> default_haats(const StationClass& c) {
  std::vector<float> haats{c.reference_haat_m};
  for (int32_t hundreds = 1; static_cast<float>(hundreds) * 100.0f <= HAAT_UPPER_BOUND;
       ++hundreds) {
    const float haat = static_cast<float>(hundreds) * 100.0f;
    // Strictly greater, so a reference HAAT that is itself a multiple of 100 is not listed twice:
    // 100 gives 100, 200, 300 and on, 150 gives 150, 200, 300 and on.
    if (haat > c.reference_haat_m) haats.push_back(haat);
  }
  return haats;
}

}  // namespace

// Crosses the classes with the HAATs. With --haat the same range is tried on each class, and a
// HAAT outside a class's bounds is dropped for that class without a message; it is an error only
// when no class keeps a HAAT. A request that is returned therefore has at least one row, which
// run_table relies on.
Result<TableRequest> table_request(const Arguments& a) {
  std::vector<const StationClass*> classes;
  if (a.given("--class")) {
    classes = a.classes("--class");
  } else {
    for (const StationClass& c : STATION_CLASSES) classes.push_back(&c);
  }
  const bool range = a.given("--haat");
  TableRequest r;
  for (const StationClass* c : classes) {
    TableRequest::ClassRows rows{c, {}};
    for (float h : range ? a.haats("--haat") : default_haats(*c)) {
      const std::optional<float> accepted = within_bounds(h, c->reference_haat_m, HAAT_UPPER_BOUND);
      // The row takes the value that within_bounds hands back, not the h that was asked for.
      if (accepted) rows.haats_m.push_back(*accepted);
    }
    // A class left without HAATs is omitted, so the first row of each class in the request exists;
    // text_layout counts on that.
    if (!rows.haats_m.empty()) r.classes.push_back(std::move(rows));
  }
  if (r.classes.empty()) {
    return value_error("--haat", a.text("--haat"),
                       "no HAAT of the range lies within the bounds of the classes",
                       "HAATs from a class's reference HAAT to 1600 m");
  }
  return r;
}

namespace {

int jobs_of(const Arguments& a) { return a.given("--jobs") ? a.whole("--jobs") : default_jobs(); }

// The ERP searches of a table or a plot as an ordered stream: each answer
// goes to `deliver` in row order; a fatal report ends the run there.
class TableStream : public OrderedStream {
 public:
  using Deliver = std::function<bool(size_t row, const Answer& answer, const std::string& text)>;
  using Render = std::function<std::string(const Answer&)>;

  TableStream(const TableRequest& request, size_t window, Render render, Deliver deliver)
      : request_(request), size_(request.size()), items_(window), render_(std::move(render)),
        deliver_(std::move(deliver)) {}

  // Answers computed before the run (the text table's widest rows).
  std::map<size_t, Answer> computed;
  std::string fatal;

  // Hands the next row to a slot, and returns false once the rows are used up. next_ has no lock,
  // so calls to take must not overlap.
  bool take(size_t slot) override {
    if (next_ == size_) return false;
    items_[slot].row = next_++;
    return true;
  }

  void compute(size_t slot) override {
    Item& item = items_[slot];
    // Slots may be computed at the same time: each writes only its own item, and the map is only
    // read, so it must be filled before the run starts.
    const auto known = computed.find(item.row);
    item.answer = known != computed.end() ? known->second
                                          : Answer{answer_erp(request_.search(item.row))};
    item.fatal = fatal_report(*item.answer);
    // Rendering happens here, in the parallel part, so that delivery only has to pass the text on.
    // The plot gives no renderer and its text stays empty.
    if (item.fatal.empty() && render_) item.text = render_(*item.answer);
  }

  bool deliver(size_t slot) override {
    Item& item = items_[slot];
    // A fatal answer never reaches deliver_; its report is kept for the command, and false stops
    // the run. Rows before it have already been delivered.
    const bool go_on = item.fatal.empty() && deliver_(item.row, *item.answer, item.text);
    if (!item.fatal.empty()) fatal = item.fatal;
    // The slot is used again for a later row, so nothing of this one may stay behind.
    item = Item{};
    return go_on;
  }

 private:
  struct Item {
    size_t row = 0;
    std::optional<Answer> answer;
    std::string fatal;
    std::string text;
  };
  // Held by reference: the request must outlive the stream.
  const TableRequest& request_;
  const size_t size_;
  std::vector<Item> items_;
  size_t next_ = 0;
  Render render_;
  Deliver deliver_;
};

// The text table's column widths, fixed before the first row: the class,
// HAAT and distance cells come from the requests; of the answers' cells the
// widest are those of each class's first row, its lowest HAAT, where the
// ERP is greatest (the ERP falls as the HAAT rises), so those rows are
// computed first and kept.
TableTextLayout text_layout(const TableRequest& request, const ParallelRun& run,
                            std::map<size_t, Answer>& computed) {
  TableTextLayout layout = table_text_layout();
  std::vector<size_t> first_rows;
  size_t row = 0;
  for (const TableRequest::ClassRows& c : request.classes) {
    // row counts the rows of the classes before this one: classes of 3, 2 and 4 rows start at rows
    // 0, 3 and 5.
    first_rows.push_back(row);
    widen_table_text(layout, *c.station_class, c.haats_m);
    row += c.haats_m.size();
  }
  const std::vector<Answer> firsts = ordered_parallel_map<Answer>(
      first_rows.size(), run,
      [&](size_t k) { return Answer{answer_erp(request.search(first_rows[k]))}; });
  for (size_t k = 0; k < first_rows.size(); ++k) {
    // A fatal first row does not widen the columns, but it is still kept, so the stream reports it
    // when its turn comes.
    if (fatal_report(firsts[k]).empty()) widen_table_text(layout, firsts[k]);
    computed.emplace(first_rows[k], firsts[k]);
  }
  return layout;
}

// Adds an output failure to the end of a command. It overrides the status, so a run whose searches
// all succeeded still fails when its output could not be written.
CommandEnd checked(CommandEnd end, LineSink& out) {
  if (!out.failure().empty()) {
    end.err += error_line(out.failure());
    end.status = EXIT_FAILED;
  }
  return end;
}

}  // namespace

CommandEnd run_table(const Arguments& arguments, CommandContext& context) {
  Result<TableRequest> table = table_request(arguments);
  if (!table) return {EXIT_USAGE, error_line(table.error().message)};
  const TableRequest& request = *table;
  // Lives until the function returns, so it spans the early searches for the column widths as well
  // as the stream and the last flush.
  const EndBetweenLines long_run;
  const ParallelRun run{jobs_of(arguments), "table", context.hooks};
  const OutputFormat format = context.format;
  LineSink& out = context.out;
  std::map<size_t, Answer> computed;
  TableTextLayout layout;
  std::vector<std::string> columns;
  if (format == OutputFormat::TEXT) {
    layout = text_layout(request, run, computed);
    out.write(table_text_titles(layout));
  } else if (format == OutputFormat::CSV) {
    // The column names come from row 0's request with an empty answer, so the header is written
    // without running a search. Later rows are laid out by these same names.
    columns = column_names(answer_row(Answer{ErpAnswer{request.search(0), {}}}));
    out.write(csv_header(columns) + "\n");
  }
  const size_t window = stream_window(run.jobs);
  bool any_not_found = false;
  TableStream stream(
      request, window,
      [&](const Answer& a) {
        switch (format) {
          case OutputFormat::TEXT: return table_text_row(a, layout);
          case OutputFormat::CSV: return csv_line(answer_row(a), columns) + "\n";
          case OutputFormat::JSON: return json_object(answer_row(a)) + "\n";
        }
        return std::string();
      },
      [&](size_t, const Answer& a, const std::string& text) {
        // A row without an ERP is still given; the table then exits 1.
        if (answer_not_found(a)) any_not_found = true;
        return out.write(text);
      });
  // Moved in only after the layout is complete and before the run begins, so the first rows are
  // not searched twice.
  stream.computed = std::move(computed);
  // A run that stopped early skips this flush; after a fatal report the rows before it are flushed
  // below, ahead of the error.
  const bool completed = run_ordered_stream(run, window, request.size(), stream) && out.flush();
  if (!stream.fatal.empty()) {
    out.flush();
    return checked({EXIT_FAILED, error_line(stream.fatal)}, out);
  }
  return checked({completed && !any_not_found ? EXIT_ANSWERED : EXIT_FAILED, ""}, out);
}

namespace {

bool ends_with_svg(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The name after the last slash must have something before the ending: "maps/A.SVG" passes,
  // "maps/.svg" does not.
  if (name.size() <= 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".svg";
}

}  // namespace

// Runs the searches, draws them in memory, and only then writes the picture to the file or to
// standard output.
CommandEnd run_plot(const Arguments& arguments, CommandContext& context) {
  Result<TableRequest> table = table_request(arguments);
  if (!table) return {EXIT_USAGE, error_line(table.error().message)};
  const TableRequest& request = *table;
  const std::string& path = arguments.text("--output");
  const bool to_stdout = path == "-";
  LineSink& out = context.out;
  // The file is made first, so a path that cannot be written is a usage
  // error before any search runs.
  ReplacedFile file;
  if (!to_stdout) {
    if (!ends_with_svg(path)) {
      return {EXIT_USAGE,
              error_line(value_error("--output", path, "not a file name ending in .svg",
                                     "a file name ending in .svg, or - for standard output")
                             .message)};
    }
    const std::string problem = file.open(path);
    if (!problem.empty()) {
      return {EXIT_USAGE,
              error_line(value_error("--output", path, problem, "a file that can be written").message)};
    }
  }

  // A search without an ERP is no point of the plot.
  std::vector<ErpAnswer> searches;
  searches.reserve(request.size());
  size_t skipped = 0;
  const ParallelRun run{jobs_of(arguments), "plot", context.hooks, to_stdout};
  const size_t window = stream_window(run.jobs);
  TableStream stream(request, window, nullptr, [&](size_t, const Answer& a, const std::string&) {
    if (answer_not_found(a)) {
      ++skipped;
    } else {
      // Delivery comes in row order, so the points are too. Fatal answers were held back by the
      // stream and those without an ERP are counted above, which leaves the ErpAnswer that
      // std::get needs.
      searches.push_back(std::get<ErpAnswer>(a));
    }
    return true;
  });
  {
    const EndBetweenLines long_run;
    run_ordered_stream(run, window, request.size(), stream);
  }
  if (!stream.fatal.empty()) return {EXIT_FAILED, error_line(stream.fatal)};
  // Both returns come before any byte of the picture is written, and the file is not committed.
  if (searches.empty()) return {EXIT_FAILED, error_line("no search gave an ERP; nothing to plot")};
  // Each search without an ERP is said once on stderr; the plot is still
  // written, and the command exits 1.
  const CommandEnd drawn =
      skipped == 0 ? CommandEnd{EXIT_ANSWERED, ""}
                   : CommandEnd{EXIT_FAILED,
                                error_line(std::to_string(skipped) + " of " +
                                           std::to_string(request.size()) +
                                           " searches gave no ERP and are not plotted (see "
                                           "table for their messages)")};
  const PlotSummary summary = write_erp_plot(searches);
  // On standard output the picture is the whole output: no summary row follows that would spoil
  // the SVG.
  if (to_stdout) {
    out.write(summary.svg);
    out.flush();
    return checked(drawn, out);
  }
  std::string failed = file.write(summary.svg);
  // Committed only after a complete write; the summary below is printed after that, so it tells of
  // a file already in place.
  if (failed.empty()) failed = file.commit();
  if (!failed.empty()) return {EXIT_FAILED, error_line("cannot write to \"" + path + "\": " + failed)};

  const Row row{{"file", path},
                {"classes", summary.classes},
                {"points", summary.points}};
  switch (context.format) {
    case OutputFormat::TEXT:
      out.write(terminal_text("Wrote " + path + ": ERP against HAAT, " +
                              std::to_string(summary.classes) + " classes, " +
                              std::to_string(summary.points) + " searches\n"));
      break;
    case OutputFormat::CSV:
      out.write(csv_answer(row));
      break;
    case OutputFormat::JSON:
      out.write(json_answer(row));
      break;
  }
  out.flush();
  return checked(drawn, out);
}

}  // namespace zamborix
