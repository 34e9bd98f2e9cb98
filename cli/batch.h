// zamborix batch: one erp, contour, field or haat command per input line
// (erp with the site options too), the answers in input order, computed in
// parallel and written as they come.
#pragma once

#include <cstdint>
#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"

namespace zamborix {

// What a batch run leaves for its summary and exit status.
struct BatchSummary {
  int64_t lines = 0;         // command lines answered (not blank, not comments)
  int64_t failed = 0;        // of those, lines with an error or a "not found" answer
  int64_t first_failed = 0;  // the input line number of the first, 0 when none
  std::string read_failure;  // "cannot read standard input: ...", "" when read to its end
  bool written = true;       // false when the output failed (out.failure() says why)
};

// Reads `in` line by line and writes each answer on `out` as soon as it and
// every answer before it are done. A UTF-8 byte-order mark before line 1 is
// passed over. Blank lines and lines whose first non-blank is '#' are
// skipped; the others are split at blanks and tabs. A line that holds a NUL
// byte or bytes that are not UTF-8, is too long, cannot be read as a
// command, or whose answer is a fatal report gets an error answer naming
// it; every other line is still answered. Lines are counted from 1.
//   text: "line N: <answer>" (each line of it) or "line N: error: <what>"
//   csv:  one header (line, command, every answer column, error), a row each
//   json: the answer's object with "line" and "command" in front, or
//         {"line":N,"error":"..."}
// Terrain named by the lines is scanned once for the run.
BatchSummary run_batch(LineSource& in, OutputFormat format, const ParallelRun& run,
                       LineSink& out);

// The stderr line of a batch with failed lines, without the program name:
// "2 of 5 lines failed; first: line 2"; "" when none failed.
std::string batch_failure_summary(const BatchSummary& summary);

// A line longer than this is an error answer; its bytes are not kept.
inline constexpr size_t BATCH_LINE_MOST_BYTES = 4096;

// The whole batch of a string, kept in a string (tests, benchmarks).
struct BatchOutput {
  std::string text;     // every answer, each line ended
  bool failed = false;  // a line had an error, or an answer of "not found"
};
BatchOutput run_batch(const std::string& input, OutputFormat format, const ParallelRun& run);

// The batch command.
CommandEnd run_batch_command(const Arguments& arguments, CommandContext& context);

}  // namespace zamborix
