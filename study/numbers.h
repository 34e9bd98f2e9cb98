// Reals and whole numbers as the command line reads and writes them.
//
// A real is read into a float with the float overload of std::from_chars:
// the whole text must be one finite decimal number (no blanks, no trailing
// characters, no inf or nan, nothing beyond the float range). A real is
// written as the shortest fixed-point decimal that reads back as the same
// float ("28.294931", "100", "0.076").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zamborix {

std::optional<float> parse_real(std::string_view text);

// A double, for geometry and terrain (degrees, metres, the cells of a
// pattern or station file): the whole text one finite decimal number, as
// parse_real asks of a float.
std::optional<double> parse_finite_double(std::string_view text);

// A whole decimal number, optionally with a leading '-', that fits in 32 bits.
std::optional<int32_t> parse_whole(std::string_view text);

// Every real the command line prints goes through shortest_real,
// erp_printed or erp_rounded, which write this instead of "inf" or "nan";
// the CSV and JSON writers print nothing and null for such a value.
inline constexpr const char* NO_NUMBER_TEXT = "(no number)";

std::string shortest_real(float x);

// Metres of terrain and height as every answer prints them, to 0.1 m
// ("264.0"); a value that rounds to zero is "0.0", never "-0.0".
std::string metres_text(double m);

// The ERP as the screen prints it (F8.3), without the blanks in front and
// with a zero before a leading point: "30.650", "0.076".
std::string erp_printed(float erp_kw);

// The ERP rounded to nearest in the pattern of the screen's note, the
// pattern chosen by the ERP itself before rounding:
//   100 kW and above        ###.   whole kW         "100", "245"
//   10 kW up to 100 kW      ##.#   one decimal      "30.6", "99.96" -> "100.0"
//   1 kW up to 10 kW        #.##   two decimals     "6.01", "9.996" -> "10.00"
//   below 1 kW              .###   three decimals   "0.076"
// The rounding is of the float's exact value; an exact half goes up.
std::string erp_rounded(float erp_kw);

}  // namespace zamborix
