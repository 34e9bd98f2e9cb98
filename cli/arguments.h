// The command line's words, read with CLI11 and checked: every value a
// request holds is a number within its bounds. Whatever is wrong comes back
// as a UsageError naming the argument, the value and what is allowed.
#pragma once

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "cli/requests.h"

namespace zamborix {

// One line for stderr (without the program name and line end), such as
// `--haat "20": below the HAAT bounds of class C; allowed: 600 to 1600 m`.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws the UsageError `ARGUMENT "VALUE": PROBLEM; allowed: ALLOWED`, the
// value quoted as printable_user_text writes it.
[[noreturn]] void reject_value(const std::string& argument, const std::string& value,
                               const std::string& problem, const std::string& allowed);

// Help or version text the command line asked for; written on stdout.
struct HelpText {
  std::string text;
};

using Command =
    std::variant<HelpText, Request, TableRequest, PlotRequest, BatchRequest, ClassRequest>;

struct Invocation {
  Command command;
  OutputFormat format = OutputFormat::TEXT;
};

inline constexpr const char* PROGRAM_VERSION = "zamborix 1.1.0";

// The words after the program name. Throws UsageError.
Invocation parse_command_line(const std::vector<std::string>& words);

// One line of a batch: an erp, contour, field or haat command without
// --format (the batch's format is that of every answer). Throws UsageError.
Request parse_batch_line(const std::vector<std::string>& words);

}  // namespace zamborix
