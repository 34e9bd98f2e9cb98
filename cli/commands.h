// The command line's entry: reads the words, runs the command, and says
// what goes on stdout and stderr and with which exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zamborix {

inline constexpr int EXIT_ANSWERED = 0;
inline constexpr int EXIT_FAILED = 1;  // a fatal report, "not found", a failed batch line or write
inline constexpr int EXIT_USAGE = 2;

struct CommandOutcome {
  int status = EXIT_ANSWERED;
  std::string out;  // nothing on a usage error or a fatal report
  std::string err;  // one line per problem, each ended
};

// Runs the command of `words` (the arguments after the program name).
// `read_input` gives standard input; only batch calls it. A plot writes its
// file here; everything else is left in the outcome.
CommandOutcome run_command(const std::vector<std::string>& words,
                           const std::function<std::string()>& read_input);

// main's entry for a command line: runs it, writes stdout and then stderr,
// and returns the exit status. A failed write on stdout gives status 1 and
// one line on stderr.
int run_command_line(int argc, char** argv);

}  // namespace zamborix
