// The fatal error report and the arithmetic error report.
//
// Both are written byte by byte through console_output_byte, without
// carriage control. A fatal report ends the program with exit status 1; an
// arithmetic report lets execution go on.
#pragma once

#include <cstdint>

namespace zamborix {

inline constexpr int16_t UNIT_CONSOLE = 1;
inline constexpr int16_t UNIT_INTERNAL = 100;

inline constexpr int EXIT_NORMAL = 0;
inline constexpr int EXIT_FATAL_ERROR = 1;
inline constexpr int EXIT_INTERRUPTED = 130;

// A read statement given a format its reader does not take (a programming
// error); like every code below 100 it reports "#<code> ILLEGAL FORMAT".
inline constexpr int16_t FORMAT_ERROR_NOT_TAKEN = 1;

// Text of an input/output error code (205, 210, 211, 212), or nullptr.
const char* io_error_text(int16_t code);

// An input or output error: report with the unit line, then program end.
// `place` names the routine and statement that failed, in plain words; it
// is printed behind ">>>in ".
[[noreturn]] void fatal_io_error(int16_t code, int16_t unit, const char* place);

// A math-function error (codes 100-199): report without a unit line, then
// program end.
[[noreturn]] void fatal_math_error(int16_t code, const char* place);

// An arithmetic fault: report ("floating overflow." and the others), then
// execution goes on.
void arithmetic_error(const char* message, const char* place);

}  // namespace zamborix
