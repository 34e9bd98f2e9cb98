// The read statements: READ_RECORD takes one typed console line into a
// character variable, READ_TEXT converts a character variable's text into a
// real.
//
// Promise: every console read statement starts on a fresh line and uses up
// the whole line, whatever the format takes of it; a failure never returns:
// it ends the program with the error report (console/runtime_errors.h).
//
// The pieces they stand on have their own headers, included here for the
// callers: character variables (console/char_var.h), the typed line
// (console/console_line.h), the byte rules of a record
// (console/record_bytes.h) and the F conversion (console/f_input.h).
#pragma once

#include <cstdint>

#include "console/char_var.h"
#include "console/console_line.h"
#include "console/f_input.h"

namespace zamborix {

// One read statement on the console with "(1A1)" or "(1A10)" (any "(rAw)"
// is taken): reads a typed line, stores up to w bytes in `target` (its length
// becomes the number stored, 0 on an empty line, the bytes behind it keep
// their old values) and discards the rest of the line.
// In the record a NUL is passed over, a form feed ends it (one at its start
// is skipped), and a Ctrl-Z (byte 26) that the reader or the discard reaches
// ends the program with the "ENDFILE ON UNIT" report on unit 1; `place`
// names the statement for that report. Any other format is reported as
// "#1 ILLEGAL FORMAT" before a key is read.
void READ_RECORD(const char* format, CharVar& target, const char* place);

// Internal read with "(F10.6)" (any "(Fw.d)" is taken): converts the first
// current-length bytes of `source` (continued by blanks) into a float; a
// source longer than w is read whole, so ten digits with the point appended
// behind them read as the number typed. A conversion error ends the program
// with the error report on unit 100 and leaves `target`; `place` names the
// statement. The source is not changed.
void READ_TEXT(const CharVar& source, const char* format, float& target, const char* place);

// Program-start state of the reader (no line pending).
void reset_record_reader();

}  // namespace zamborix
