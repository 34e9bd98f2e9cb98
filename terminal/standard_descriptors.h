// Standard input, output and error closed at start (`zamborix <&-`, `>&-`,
// `2>&-`): the next descriptor the program opens would take the free number,
// and then a screen would be written into the signal pipe, or keys read from
// a terminfo file. So before anything else opens a descriptor, each closed
// one of 0, 1 and 2 is taken by /dev/null opened the other way round
// (write-only for input, read-only for output and error): the number is
// held, and every read or write on it still fails with EBADF, as it would
// on the closed descriptor. A closed standard output therefore ends a run
// as any failed write does (status 1, a line on standard error if that is
// open), a closed standard input reads as an input that cannot be read, and
// a closed standard error swallows its lines.
#pragma once

namespace zamborix {

// Call first in main, before any file, pipe or library opens a descriptor.
// Descriptors that are open are left alone. If /dev/null cannot be opened
// the number stays free; the signal pipe still keeps clear of 0-2.
void hold_standard_descriptors();

}  // namespace zamborix
