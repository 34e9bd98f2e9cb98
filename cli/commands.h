// The command line's entry: reads the words, runs the command, and says
// what goes on stdout and stderr and with which exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/parallel.h"
#include "cli/streams.h"

namespace zamborix {

inline constexpr int EXIT_ANSWERED = 0;
inline constexpr int EXIT_FAILED = 1;  // a fatal report, "not found", a failed batch line or write
inline constexpr int EXIT_USAGE = 2;

struct CommandOutcome {
  int status = EXIT_ANSWERED;
  std::string out;  // nothing on a usage error; the rows before a failure
  std::string err;  // one line per problem, each ended
};

// Runs the command of `words` (the arguments after the program name), its
// output kept in the outcome. `read_input` gives standard input; only
// batch calls it. A plot writes its file here.
CommandOutcome run_command(const std::vector<std::string>& words,
                           const std::function<std::string()>& read_input);

// What a command leaves when its output has been written.
struct CommandEnd {
  int status = EXIT_ANSWERED;
  std::string err;  // one line per problem, each ended
};

// Runs the command of `words`, writing its stdout on `out` as it goes: a
// table or a batch writes each row as soon as it and every row before it
// are done. `input` gives standard input (only batch asks for it). A
// failed write ends the run with status 1 and one stderr line; a fatal
// report ends a table after the rows before it. When `err_lines` is given,
// a coverage list's bad rows go there as they are found (after what `out`
// holds), so their memory does not grow with the list; otherwise they are
// the end's `err`.
CommandEnd stream_command(const std::vector<std::string>& words,
                          const std::function<LineSource&()>& input, LineSink& out,
                          const RunHooks& hooks = {},
                          const std::function<bool(std::string_view)>& err_lines = nullptr);

// main's entry for a command line: runs it on the process's standard
// streams, writes stderr, and returns the exit status. A table, batch or
// plot ended by SIGINT, SIGTERM or SIGHUP ends between whole lines with
// that signal's status (128 + its number); a closed pipe ends any command
// quietly with 141.
int run_command_line(int argc, char** argv);

}  // namespace zamborix
