#include "cli/commands.h"

#include <map>
#include <optional>

#include "cli/answers.h"
#include "cli/arguments.h"
#include "cli/batch.h"
#ifdef ZAMBORIX_WITH_TERRAIN
#include "cli/coverage_command.h"
#endif
#include "cli/output.h"
#include "cli/plot_svg.h"
#include "cli/svg_file.h"
#include "cli/site_command.h"
#include "cli/standard_streams.h"
#include "cli/user_text.h"

namespace zamborix {

namespace {

std::string error_line(const std::string& text) { return "zamborix: " + text + "\n"; }

CommandEnd failure(int status, const std::string& line) { return {status, error_line(line)}; }

// The end of a command whose last write failed, or `end` as it is.
CommandEnd checked(CommandEnd end, LineSink& out) {
  if (!out.failure().empty()) {
    end.err += error_line(out.failure());
    end.status = EXIT_FAILED;
  }
  return end;
}

CommandEnd run_request(const Request& request, OutputFormat format, LineSink& out) {
  const Answer a = answer(request);
  const std::string fatal = fatal_report(a);
  if (!fatal.empty()) return failure(EXIT_FAILED, fatal);
  out.write(render_answers({a}, format));
  out.flush();
  return checked({answer_not_found(a) ? EXIT_FAILED : EXIT_ANSWERED, ""}, out);
}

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

  bool take(size_t slot) override {
    if (next_ == size_) return false;
    items_[slot].row = next_++;
    return true;
  }

  void compute(size_t slot) override {
    Item& item = items_[slot];
    const auto known = computed.find(item.row);
    item.answer = known != computed.end() ? known->second
                                          : Answer{answer_erp(request_.search(item.row))};
    item.fatal = fatal_report(*item.answer);
    if (item.fatal.empty() && render_) item.text = render_(*item.answer);
  }

  bool deliver(size_t slot) override {
    Item& item = items_[slot];
    const bool go_on = item.fatal.empty() && deliver_(item.row, *item.answer, item.text);
    if (!item.fatal.empty()) fatal = item.fatal;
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
    first_rows.push_back(row);
    for (size_t k = 0; k < c.haats_m.size(); ++k, ++row) {
      widen_table_text(layout, ErpRequest{c.station_class, c.haats_m[k],
                                          c.station_class->class_distance_km, CONTOUR_FIELD});
    }
  }
  const std::vector<Answer> firsts = ordered_parallel_map<Answer>(
      first_rows.size(), run,
      [&](size_t k) { return Answer{answer_erp(request.search(first_rows[k]))}; });
  for (size_t k = 0; k < first_rows.size(); ++k) {
    if (fatal_report(firsts[k]).empty()) widen_table_text(layout, firsts[k]);
    computed.emplace(first_rows[k], firsts[k]);
  }
  return layout;
}

CommandEnd run_table(const TableRequest& request, OutputFormat format, LineSink& out,
                     const RunHooks& hooks) {
  const ParallelRun run{request.jobs, "table", hooks};
  std::map<size_t, Answer> computed;
  TableTextLayout layout;
  if (format == OutputFormat::TEXT) {
    layout = text_layout(request, run, computed);
    out.write(table_text_titles(layout));
  } else if (format == OutputFormat::CSV) {
    const Answer first{ErpAnswer{request.search(0), {}}};
    out.write(csv_header(column_names(answer_row(first))) + "\n");
  }
  std::vector<std::string> columns;
  if (format == OutputFormat::CSV) {
    columns = column_names(answer_row(Answer{ErpAnswer{request.search(0), {}}}));
  }
  const size_t window = stream_window(request.jobs);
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
  stream.computed = std::move(computed);
  const bool completed = run_ordered_stream(run, window, request.size(), stream) &&
                         out.flush();
  if (!stream.fatal.empty()) {
    out.flush();
    return checked(failure(EXIT_FAILED, stream.fatal), out);
  }
  return checked({completed && !any_not_found ? EXIT_ANSWERED : EXIT_FAILED, ""}, out);
}

CommandEnd run_class(const ClassRequest& request, OutputFormat format, LineSink& out) {
  const ClassAnswer a = answer_class(request);
  const std::string fatal = class_fatal_report(a);
  if (!fatal.empty()) return failure(EXIT_FAILED, fatal);
  out.write(render_class(a, format));
  out.flush();
  return checked({class_status(a) == 0 ? EXIT_ANSWERED : EXIT_FAILED, ""}, out);
}

CommandEnd run_plot(const PlotRequest& request, OutputFormat format, LineSink& out,
                    const RunHooks& hooks) {
  const bool to_stdout = request.output_path == "-";
  // The file is made first, so a path that cannot be written is a usage
  // error before any search runs.
  SvgFile file;
  if (!to_stdout) {
    const std::string problem = file.open(request.output_path);
    if (!problem.empty()) return failure(EXIT_USAGE, problem);
    remove_on_stop(file.temporary_path());
  }
  struct Unregister {
    ~Unregister() { remove_on_stop(""); }
  } unregister;

  // A search without an ERP is no point of the plot.
  std::vector<ErpAnswer> searches;
  searches.reserve(request.table.size());
  size_t skipped = 0;
  const size_t window = stream_window(request.table.jobs);
  TableStream stream(request.table, window, nullptr,
                     [&](size_t, const Answer& a, const std::string&) {
                       if (answer_not_found(a)) {
                         ++skipped;
                       } else {
                         searches.push_back(std::get<ErpAnswer>(a));
                       }
                       return true;
                     });
  run_ordered_stream({request.table.jobs, "plot", hooks}, window, request.table.size(),
                     stream);
  if (!stream.fatal.empty()) return failure(EXIT_FAILED, stream.fatal);
  if (searches.empty()) return failure(EXIT_FAILED, "no search gave an ERP; nothing to plot");
  // Each search without an ERP is said once on stderr; the plot is still
  // written, and the command exits 1.
  const CommandEnd drawn =
      skipped == 0 ? CommandEnd{EXIT_ANSWERED, ""}
                   : failure(EXIT_FAILED, std::to_string(skipped) + " of " +
                                              std::to_string(request.table.size()) +
                                              " searches gave no ERP and are not plotted (see "
                                              "table for their messages)");
  const PlotSummary summary = write_erp_plot(searches);
  if (hooks.poll != nullptr) hooks.poll();
  if (to_stdout) {
    out.write(summary.svg);
    out.flush();
    return checked(drawn, out);
  }
  const std::string written = file.commit(summary.svg);
  if (!written.empty()) return failure(EXIT_FAILED, written);

  const Row row{{"file", request.output_path},
                {"classes", summary.classes},
                {"points", summary.points}};
  switch (format) {
    case OutputFormat::TEXT:
      out.write("Wrote " + printable_user_text(request.output_path) + ": ERP against HAAT, " +
                std::to_string(summary.classes) + " classes, " + std::to_string(summary.points) +
                " searches\n");
      break;
    case OutputFormat::CSV:
      out.write(csv_header(column_names(row)) + "\n" + csv_line(row, column_names(row)) + "\n");
      break;
    case OutputFormat::JSON:
      out.write(json_object(row) + "\n");
      break;
  }
  out.flush();
  return checked(drawn, out);
}

CommandEnd run_batch_command(const BatchRequest& request, OutputFormat format, LineSource& in,
                             LineSink& out, const RunHooks& hooks) {
  const BatchSummary summary = run_batch(in, format, {request.jobs, "batch", hooks}, out);
  CommandEnd end;
  if (summary.failed > 0) {
    end.status = EXIT_FAILED;
    end.err += error_line(batch_failure_summary(summary));
  }
  if (!summary.read_failure.empty()) {
    end.status = EXIT_FAILED;
    end.err += error_line(summary.read_failure);
  }
  return checked(end, out);
}

}  // namespace

CommandEnd stream_command(const std::vector<std::string>& words,
                          const std::function<LineSource&()>& input, LineSink& out,
                          const RunHooks& hooks,
                          // Unused in a build without terrain: only coverage takes it.
                          [[maybe_unused]]
                          const std::function<bool(std::string_view)>& err_lines) {
  if (!words.empty() && words.front() == "coverage") {
#ifdef ZAMBORIX_WITH_TERRAIN
    // A station list's radials go out as they are computed, so its memory
    // does not grow with the list.
    const auto radials = [&](std::string_view text) { return out.write(text); };
    const auto bad_rows = [&](std::string_view text) {
      out.flush();  // so a bad row's line follows the radials before it
      return err_lines(text);
    };
    const CommandOutcome c = run_coverage_command(words, nullptr, radials,
                                                  err_lines ? OutputSink(bad_rows) : nullptr);
    out.write(c.out);  // --help
    out.flush();
    return checked({c.status, c.err}, out);
#else
    // The wording of the other terrain commands' stand-in.
    return failure(EXIT_USAGE, "coverage: not built: this zamborix was built without terrain "
                               "support (ZAMBORIX_TERRAIN=OFF)");
#endif
  }
  if (std::optional<CommandOutcome> terrain = run_terrain_command(words)) {
    out.write(terrain->out);
    out.flush();
    return checked({terrain->status, terrain->err}, out);
  }
  Invocation invocation;
  try {
    invocation = parse_command_line(words);
  } catch (const UsageError& e) {
    return failure(EXIT_USAGE, e.what());
  }
  const OutputFormat format = invocation.format;
  struct Run {
    OutputFormat format;
    const std::function<LineSource&()>& input;
    LineSink& out;
    const RunHooks& hooks;
    CommandEnd operator()(const HelpText& help) const {
      out.write(help.text);
      out.flush();
      return checked({EXIT_ANSWERED, ""}, out);
    }
    CommandEnd operator()(const Request& r) const { return run_request(r, format, out); }
    CommandEnd operator()(const TableRequest& r) const { return run_table(r, format, out, hooks); }
    CommandEnd operator()(const ClassRequest& r) const { return run_class(r, format, out); }
    CommandEnd operator()(const PlotRequest& r) const { return run_plot(r, format, out, hooks); }
    CommandEnd operator()(const BatchRequest& r) const {
      return run_batch_command(r, format, input(), out, hooks);
    }
  };
  return std::visit(Run{format, input, out, hooks}, invocation.command);
}

CommandOutcome run_command(const std::vector<std::string>& words,
                           const std::function<std::string()>& read_input) {
  std::optional<StringLineSource> in;
  StringLineSink out;
  const CommandEnd end = stream_command(
      words, [&]() -> LineSource& { return in.emplace(read_input()); }, out);
  return {end.status, std::move(out.text), end.err};
}

int run_command_line(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  // Only the long runs catch the stop signals: they end between whole lines.
  // Any other command ends at once as the signal's default action has it.
  if (!words.empty() && (words.front() == "table" || words.front() == "batch" ||
                         words.front() == "plot")) {
    catch_run_stop_signals();
  }
  StandardInput in;
  StandardOutput out;
  const CommandEnd end = stream_command(
      words, [&]() -> LineSource& { return in; }, out, {poll_stop_signals, nullptr},
      [](std::string_view text) {
        const bool written = std::fwrite(text.data(), 1, text.size(), stderr) == text.size();
        return std::fflush(stderr) == 0 && written;
      });
  std::fputs(end.err.c_str(), stderr);
  std::fflush(stderr);
  return end.status;
}

}  // namespace zamborix
