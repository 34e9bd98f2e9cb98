// The command line's entry: reads the words against the command table,
// runs the command's handler, and says what goes on stdout and stderr and
// with which exit status. One rule for every answer: status 0 and exit 0
// for a true answer, exit 1 for no answer (with its status and message),
// exit 2 for a usage error.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/row_writer.h"
#include "geo/status.h"
#include "geo/terrain_files.h"
#include "study/parallel.h"
#include "terminal/line_streams.h"

namespace zamborix {

inline constexpr int EXIT_ANSWERED = 0;
inline constexpr int EXIT_FAILED = 1;  // no answer, a fatal report, a failed line, write or file
inline constexpr int EXIT_USAGE = 2;

// The exit status of an Error: 2 for a USAGE Error, 1 otherwise.
int exit_status(const Error& error);

// The terrain files a run has scanned, by the paths that named them, so a
// batch of questions at sites scans each set of files once. Any thread.
class TerrainScans {
 public:
  Result<std::shared_ptr<const TerrainFiles>> scan(const std::vector<std::string>& paths);

 private:
  std::mutex mutex_;
  std::map<std::vector<std::string>, Result<std::shared_ptr<const TerrainFiles>>> scans_;
};

// What a handler works with.
struct CommandContext {
  OutputFormat format = OutputFormat::TEXT;
  LineSink& out;
  // Standard input (only batch asks for it).
  std::function<LineSource&()> input;
  RunHooks hooks;
  // Where a line for stderr goes as soon as it is known (a station list's
  // bad rows), so the lines of a long run do not pile up; each ended.
  std::function<bool(std::string_view)> err_line;
  TerrainScans* scans = nullptr;
};

// What a command leaves when its output has been written.
struct CommandEnd {
  int status = EXIT_ANSWERED;
  std::string err;  // one line per problem, each ended
};

// The answer of a command with one answer (erp, contour, field, haat,
// class, site): a row, its text, and whether it is a true answer.
struct LineAnswer {
  Row row;
  // The CSV row where it differs from the JSON one (class: the zone's
  // classes in columns of their own).
  std::optional<Row> csv_row;
  std::string text;  // the text format: whole lines, each ended
  int status = EXIT_ANSWERED;
  // No answer at all (a site whose terrain cannot be read, a fatal
  // report): said on stderr, or as a batch line's error.
  std::optional<Error> error;
};

// A line for stderr: "zamborix: " + the message made safe for a terminal.
std::string error_line(const std::string& message);

// Runs the command of `words` (the arguments after the program name),
// writing its stdout on `out` as it goes: a table or a batch writes each
// row as soon as it and every row before it are done. `input` gives
// standard input (only batch asks for it). A failed write ends the run
// with status 1 and one stderr line. When `err_line` is given, lines for
// stderr that come during a long run go there as they are found;
// otherwise they are the end's `err`.
CommandEnd stream_command(const std::vector<std::string>& words,
                          const std::function<LineSource&()>& input, LineSink& out,
                          const RunHooks& hooks = {},
                          const std::function<bool(std::string_view)>& err_line = nullptr);

struct CommandOutcome {
  int status = EXIT_ANSWERED;
  std::string out;  // nothing on a usage error; the rows before a failure
  std::string err;  // one line per problem, each ended
};

// The same, the output kept in the outcome; `read_input` gives standard
// input.
CommandOutcome run_command(const std::vector<std::string>& words,
                           const std::function<std::string()>& read_input);

// main's entry for a command line: runs it on the process's standard
// streams, writes stderr, and returns the exit status. A stop signal ends
// a long run (table, batch, plot, a station list) between whole lines, and
// any other command at once, with the signal's status (128 + its number)
// and no temporary file left; a closed pipe ends any command quietly with
// 141.
int run_command_line(int argc, char** argv);

}  // namespace zamborix
