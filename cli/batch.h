// A batch: one erp, contour, field or haat command per input line, the
// answers in input order, computed in parallel.
#pragma once

#include <string>

#include "cli/parallel.h"
#include "cli/requests.h"

namespace zamborix {

struct BatchOutput {
  std::string text;     // every answer, each line ended
  bool failed = false;  // a line had an error, or an answer of "not found"
};

// Blank lines and lines whose first non-blank is '#' are skipped; the
// others are split at blanks and tabs. A line that cannot be read, or whose
// answer is a fatal report, gets an error answer naming it; every other
// line is still answered. Lines are counted from 1 as in the input.
//   text: "line N: <answer>" or "line N: error: <what>"
//   csv:  one header (line, command, every answer column, error), a row each
//   json: the answer's object with "line" and "command" in front, or
//         {"line":N,"error":"..."}
BatchOutput run_batch(const std::string& input, OutputFormat format, const ParallelRun& run);

}  // namespace zamborix
