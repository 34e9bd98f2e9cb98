// Runs the built zamborix as a separate process: the words as its
// arguments, `input` on its stdin, and its stdout and stderr collected.
#pragma once

#include <string>
#include <vector>

namespace zamborix {

struct ProgramRun {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// stdout_path: a file to send stdout to instead of collecting it (such as
// /dev/full); `out` is then empty.
ProgramRun run_program(const std::vector<std::string>& words, const std::string& input = "",
                       const char* stdout_path = nullptr);

// Runs `script` with sh, the built program's path in $Z; its stdout and
// stderr collected, its exit status that of the script.
ProgramRun shell(const std::string& script);

}  // namespace zamborix
