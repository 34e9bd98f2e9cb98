// The progress line of a long run on stderr: "zamborix: table 1200 of 16301
// (7%)", drawn over itself with a carriage return. It is shown only when
// stderr is a terminal and stdout is not (on a terminal the rows themselves
// show the progress, and the two would be drawn over each other), only once
// a run has taken half a second, and at most ten times a second. It is
// cleared when the run ends, and by a stop signal that ends the process.
#pragma once

#include <cstddef>

namespace zamborix {

// A run's progress: `done` of `total` items (total 0 when unknown). Call
// from one thread, the one that hands the results on.
void show_progress(const char* label, size_t done, size_t total);

// Clears the line if one is shown, and starts the next run's delay afresh.
// Safe in a signal handler.
void clear_progress_line();

}  // namespace zamborix
