// The progress line of a long run on stderr: "zamborix: table 1200 of 16301
// (7%)", drawn over itself with a carriage return. It is shown only when
// stderr is a terminal and the run's results are not written to one (on a
// terminal the rows themselves show the progress, and the two would be
// drawn over each other), only once a run has taken half a second, and at
// most ten times a second. It is erased before any other line is written
// to stderr, cleared when the run ends, and by a stop signal that ends the
// process.
#pragma once

#include <cstddef>

namespace zamborix {

// A run's progress: `done` of `total` items (total 0 when unknown). Call
// from one thread, the one that hands the results on.
// `results_on_stdout`: the run writes its results to standard output, not
// to a file.
void show_progress(const char* label, size_t done, size_t total, bool results_on_stdout);

// Erases the line if one is shown, for a line of stderr to take its place;
// the next show_progress draws it again. Safe in a signal handler.
void erase_progress_line();

// Clears the line if one is shown, and starts the next run's delay afresh.
// Safe in a signal handler.
void clear_progress_line();

}  // namespace zamborix
