/*
 * Runs one command line from its words to an exit status. stream_command parses the words, then
 * writes ready-made text, calls the command's own run handler, or has run_answer format a single
 * answer. Output goes to the sink as it is made, while error text comes back in the CommandEnd for
 * the caller to print. run_command wraps this with strings for input and output, and
 * run_command_line with the standard streams and stop signals.
 */
#include "cli/commands.h"

#include <cstdio>

#include "cli/answer_rows.h"
#include "cli/user_text.h"
#include "geo/geo_module.h"
#include "terminal/progress_line.h"
#include "terminal/standard_streams.h"
#include "terminal/stop_signals.h"

namespace zamborix {

int exit_status(const Error& error) {
  return error.kind == Error::Kind::USAGE ? EXIT_USAGE : EXIT_FAILED;
}

std::string error_line(const std::string& message) {
  return "zamborix: " + printable_user_text(message) + "\n";
}

// The key is the list as given, so the same paths in another order are scanned again. The lock is
// held during the scan: a second thread asking for the same list waits and gets the stored result,
// failure included.
Result<std::shared_ptr<const TerrainFiles>> TerrainScans::scan(
    const std::vector<std::string>& paths) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = scans_.find(paths);
  if (found == scans_.end()) found = scans_.emplace(paths, scan_terrain_files(paths)).first;
  return found->second;
}

namespace {

// A command with one answer, on its own: the answer in the run's format.
CommandEnd run_answer(const Arguments& arguments, CommandContext& context) {
  // Reached only when the command has no run handler, so its table entry must then set answer.
  const LineAnswer answer = arguments.command().answer(arguments, context);
  if (answer.error) return {exit_status(*answer.error), error_line(answer.error->message)};
  switch (context.format) {
    case OutputFormat::TEXT:
      context.out.write(terminal_text(answer.text));
      break;
    case OutputFormat::CSV:
      // A csv_row, when present, replaces the row for CSV alone; JSON is made from row either way.
      context.out.write(csv_answer(answer.csv_row ? *answer.csv_row : answer.row));
      break;
    case OutputFormat::JSON:
      context.out.write(json_answer(answer.row));
      break;
  }
  return {answer.status, ""};
}

}  // namespace

CommandEnd stream_command(const std::vector<std::string>& words,
                          const std::function<LineSource&()>& input, LineSink& out,
                          const RunHooks& hooks,
                          const std::function<bool(std::string_view)>& err_line) {
  Result<Invocation> invocation = parse_command_line(words);
  CommandEnd end;
  if (!invocation) {
    end = {exit_status(invocation.error()), error_line(invocation.error().message)};
  } else if (!invocation->arguments) {
    out.write(invocation->text);
  } else {
    const Arguments& arguments = *invocation->arguments;
    CommandContext context{.format = arguments.format(), .out = out, .input = input,
                           .hooks = hooks, .err_line = err_line, .scans = nullptr};
    const CommandSpec& command = arguments.command();
    end = command.run != nullptr ? command.run(arguments, context) : run_answer(arguments, context);
  }
  out.flush();
  // Checked after the flush, so a failure in the last buffered write counts too. If the command's
  // error text already holds the failure message, it is not added twice and the command's status
  // stands.
  if (!out.failure().empty() && end.err.find(out.failure()) == std::string::npos) {
    end.err += error_line(out.failure());
    end.status = EXIT_FAILED;
  }
  return end;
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
  // A stop signal ends a command at once, leaving no temporary file; a
  // long run ends between whole lines instead (it says so while it runs).
  catch_stop_signals();
  end_at_once_on_stop(true);
  StandardInput in;
  StandardOutput out;
  const RunHooks hooks{.poll = poll_stop_signals,
                       .progress = show_progress,
                       .progress_done = clear_progress_line,
                       .start_thread = start_thread_without_stop_signals};
  const CommandEnd end = stream_command(
      words, [&]() -> LineSource& { return in; }, out, hooks, [](std::string_view text) {
        // Clears the progress line first, so the message does not run into it.
        erase_progress_line();
        const bool written = std::fwrite(text.data(), 1, text.size(), stderr) == text.size();
        return std::fflush(stderr) == 0 && written;
      });
  std::fputs(end.err.c_str(), stderr);
  std::fflush(stderr);
  poll_stop_signals();
  return end.status;
}

}  // namespace zamborix
