#include "cli/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>

#include "cli/answers.h"
#include "cli/arguments.h"
#include "cli/batch.h"
#include "cli/output.h"
#include "cli/parallel.h"
#include "cli/plot_svg.h"

namespace zamborix {

namespace {

CommandOutcome failure(int status, const std::string& line) {
  return {status, "", "zamborix: " + line + "\n"};
}

CommandOutcome run_request(const Request& request, OutputFormat format) {
  const Answer a = answer(request);
  const std::string fatal = fatal_report(a);
  if (!fatal.empty()) return failure(EXIT_FAILED, fatal);
  return {answer_not_found(a) ? EXIT_FAILED : EXIT_ANSWERED, render_answers({a}, format), ""};
}

// The table's searches on the run's threads; a fatal report of any row is
// the outcome's, in row order.
std::vector<Answer> run_searches(const TableRequest& request, std::string& fatal) {
  const ParallelRun run{request.jobs, "table"};
  std::vector<Answer> answers = ordered_parallel_map<Answer>(
      request.searches.size(), run, [&](size_t i) { return answer_erp(request.searches[i]); });
  for (const Answer& a : answers) {
    fatal = fatal_report(a);
    if (!fatal.empty()) break;
  }
  return answers;
}

CommandOutcome run_table(const TableRequest& request, OutputFormat format) {
  std::string fatal;
  const std::vector<Answer> answers = run_searches(request, fatal);
  if (!fatal.empty()) return failure(EXIT_FAILED, fatal);
  return {EXIT_ANSWERED, render_table(answers, format), ""};
}

CommandOutcome run_plot(const PlotRequest& request, OutputFormat format) {
  // The file is opened first, so a path that cannot be written is a usage
  // error before any search runs.
  std::FILE* file = std::fopen(request.output_path.c_str(), "w");
  if (file == nullptr) {
    return failure(EXIT_USAGE, "--output \"" + request.output_path + "\": cannot be written (" +
                                   std::strerror(errno) + "); allowed: a file that can be written");
  }
  std::string fatal;
  const std::vector<Answer> answers = run_searches(request.table, fatal);
  if (!fatal.empty()) {
    std::fclose(file);
    return failure(EXIT_FAILED, fatal);
  }
  std::vector<ErpAnswer> searches;
  for (const Answer& a : answers) searches.push_back(std::get<ErpAnswer>(a));
  const PlotSummary summary = write_erp_plot(searches);
  const bool written = std::fwrite(summary.svg.data(), 1, summary.svg.size(), file) ==
                       summary.svg.size();
  const int write_errno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    return failure(EXIT_FAILED, "--output \"" + request.output_path + "\": writing failed (" +
                                    std::strerror(written ? errno : write_errno) + ")");
  }
  const Row row{{"file", request.output_path},
                {"classes", summary.classes},
                {"points", summary.points}};
  std::string out;
  switch (format) {
    case OutputFormat::TEXT:
      out = "Wrote " + request.output_path + ": ERP against HAAT, " +
            std::to_string(summary.classes) + " classes, " + std::to_string(summary.points) +
            " searches\n";
      break;
    case OutputFormat::CSV:
      out = csv_header(column_names(row)) + "\n" + csv_line(row, column_names(row)) + "\n";
      break;
    case OutputFormat::JSON:
      out = json_object(row) + "\n";
      break;
  }
  return {EXIT_ANSWERED, out, ""};
}

CommandOutcome run_batch_command(const BatchRequest& request, OutputFormat format,
                                 const std::function<std::string()>& read_input) {
  const BatchOutput output = run_batch(read_input(), format, {request.jobs, "batch"});
  return {output.failed ? EXIT_FAILED : EXIT_ANSWERED, output.text, ""};
}

}  // namespace

CommandOutcome run_command(const std::vector<std::string>& words,
                           const std::function<std::string()>& read_input) {
  Invocation invocation;
  try {
    invocation = parse_command_line(words);
  } catch (const UsageError& e) {
    return failure(EXIT_USAGE, e.what());
  }
  const OutputFormat format = invocation.format;
  struct Run {
    OutputFormat format;
    const std::function<std::string()>& read_input;
    CommandOutcome operator()(const HelpText& help) const { return {EXIT_ANSWERED, help.text, ""}; }
    CommandOutcome operator()(const Request& r) const { return run_request(r, format); }
    CommandOutcome operator()(const TableRequest& r) const { return run_table(r, format); }
    CommandOutcome operator()(const PlotRequest& r) const { return run_plot(r, format); }
    CommandOutcome operator()(const BatchRequest& r) const {
      return run_batch_command(r, format, read_input);
    }
  };
  return std::visit(Run{format, read_input}, invocation.command);
}

int run_command_line(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  CommandOutcome outcome = run_command(words, [] {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  });
  errno = 0;
  const bool written =
      std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout) == outcome.out.size() &&
      std::fflush(stdout) == 0;
  if (!written) {
    outcome.err += "zamborix: cannot write on standard output (" +
                   std::string(errno == 0 ? "write error" : std::strerror(errno)) + ")\n";
    outcome.status = EXIT_FAILED;
  }
  std::fputs(outcome.err.c_str(), stderr);
  std::fflush(stderr);
  return outcome.status;
}

}  // namespace zamborix
