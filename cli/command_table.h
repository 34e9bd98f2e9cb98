// The commands of the command line, once: each command's name, its one-line
// summary and its options with their value names and help. The parser
// (cli/arguments), the help texts, the list of batch commands, the man page
// and the shell completions are all made from this table, so a command or
// an option is added here and nowhere else.
//
// site and coverage are read by their own code (cli/site_command,
// cli/coverage_command, cli/terrain_arguments); their options are listed
// here for their help, the man page and the completions.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zamborix {

// Where an option's value comes from, for the completions.
enum class ValueKind {
  WORD,   // anything the user types: a number, a list
  FILE,   // a file name (or a folder): completed from the file system
  CLASS,  // a station class name
  CHOICE, // one of `choices`
};

struct OptionSpec {
  const char* name = "";         // "--haat", or a positional's name ("CLASS")
  const char* value_name = "";   // "M": the value as the help shows it
  const char* help = "";
  bool required = false;
  ValueKind kind = ValueKind::WORD;
  const char* choices = "";      // blank-separated, for ValueKind::CHOICE
  const char* fallback = "";     // the value when the option is not given ("" for none)
  // Read by cli/terrain_arguments (site's options, and erp's and class's
  // at a site); erp --help and class --help leave them to site --help.
  bool site_option = false;
  // May be given more than once (only --terrain).
  bool repeatable = false;

  bool positional() const { return name[0] != '-'; }
};

struct CommandSpec {
  const char* name = "";
  const char* summary = "";
  std::span<const OptionSpec> options;
  const char* footer = "";       // after the options in --help ("" for none)
  // A line of a batch may be this command.
  bool batch_line = false;
  // Read by cli/arguments; site and coverage are read by their own code.
  bool parsed_here = true;
};

// Every command in the order of zamborix --help.
std::span<const CommandSpec> command_table();

// The command named `name`, or nullptr.
const CommandSpec* find_command(std::string_view name);

// "erp, contour, ...": the names of every command, or of the batch
// commands, separated by ", ".
std::string command_names();
std::string batch_command_names();
// "erp, contour, field and haat": the batch commands as a sentence names them.
std::string batch_command_sentence();

// The help of an option as --help shows it: a positional CLASS's help ends
// with the class names.
std::string option_help(const OptionSpec& option);

// The station class names, "A, B1, ... (any case)".
std::string class_name_list();

inline constexpr const char* PROGRAM_SUMMARY =
    "ZAMBORIX: FM station ERP, contour, field and HAAT from the FCC F(50,50) and F(50,10) "
    "curves. Without arguments it runs the interactive screen.";
inline constexpr const char* PROGRAM_FOOTER =
    "Each command has --help. Exit status: 0 answered, 1 not found or a fatal report, 2 a "
    "usage error.";

}  // namespace zamborix
