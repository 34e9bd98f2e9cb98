// The commands of the command line, once: each command's name, summary,
// options and the rules between them, and the handler that answers it.
// The parser and checker (cli/arguments), the dispatcher (cli/commands),
// every --help, the batch lines, the man page and the shell completions
// are all made from this table, so a command or an option is added here
// and nowhere else.
//
// An option is declared once, with its kind, its bounds, its default, its
// help and its completion; options that several commands take (the site
// options, the output format, --jobs) are declared once as a group that
// each of those commands names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zamborix {

// What an option's value is, how it is checked, and what the completions
// offer for it.
enum class ValueKind : uint8_t {
  REAL,        // a float within the bounds
  DOUBLE,      // a double within the bounds (degrees, metres of terrain)
  WHOLE,       // a whole number within the bounds
  CHANNEL,     // a channel of the curves
  CHOICE,      // one of `choices`
  CLASS,       // a station class name (any case)
  CLASS_LIST,  // station classes, comma-separated
  HAAT_RANGE,  // FROM:TO:STEP, m
  DOUBLE_LIST,    // doubles within the bounds, comma-separated (azimuths)
  REAL_LIST,      // floats, comma-separated (contour fields)
  KM_WINDOW,      // FROM:TO, km, 0 <= FROM < TO <= the bounds' upper
  CONTOUR_LEVEL,  // DBU:50 or DBU:10, a field and its curve
  FILE,        // a file name (or a folder): completed from the file system
  TEXT,        // any text that is not empty (a name, a list of key=value)
  FLAG,        // no value: given or not
};

// The bounds of a number: lower <= x <= upper, or lower < x when
// lower_open ("above 0").
struct Bounds {
  double lower = 0.0;
  double upper = 0.0;
  bool lower_open = false;
  const char* unit = "";  // "kW", "m", "degrees"; "" for a count
};

struct OptionSpec {
  const char* name = "";        // "--haat", or a positional's name ("CLASS")
  const char* value_name = "";  // "M": the value as the help shows it
  const char* help = "";
  ValueKind kind = ValueKind::REAL;
  Bounds bounds = {};
  const char* choices = "";  // blank-separated, for CHOICE (matched in any case)
  // What a usage error says is allowed, when the kind and bounds do not
  // say it well ("a number of dBu"); "" to say it from them.
  const char* allowed = "";
  bool required = false;
  bool repeatable = false;  // may be given more than once (--terrain)

  bool positional() const { return name[0] != '-'; }
};

// Options several commands take, declared once.
struct OptionGroup {
  const char* title;  // the heading of the group in --help ("Site")
  std::span<const OptionSpec> options;
};

// When a command takes a site (the site options): the site is then whole,
// --lat, --lon and one of --rcamsl and --rcagl.
enum class SiteUse : uint8_t {
  NONE,           // the command has no site options
  ALWAYS,         // site
  WHEN_GIVEN,     // erp: any site option asks for the HAAT of a site
  UNLESS_OPTION,  // coverage: unless `site_unless` (--stations) is given
};

// A rule between two options. "@site" stands for any site option.
struct OptionRule {
  enum Kind : uint8_t {
    NOT_TOGETHER,  // a and b are not given together
    ONE_OF,        // exactly one of a and b is given
    NEEDS,         // a, given, needs b
    REQUIRED_UNLESS,  // a is given unless b is
  } kind;
  const char* a;
  const char* b;
};

class Arguments;
struct CommandContext;
struct CommandEnd;
struct LineAnswer;

struct CommandSpec {
  const char* name = "";
  const char* summary = "";
  std::span<const OptionSpec> options = {};         // the command's own, positionals first
  std::span<const OptionGroup* const> groups = {};  // then these groups, in order
  std::span<const OptionRule> rules = {};
  SiteUse site = SiteUse::NONE;
  const char* site_unless = "";
  const char* footer = "";  // after the options in --help ("" for none)
  // A command with one answer (a line of a batch, or a command of its
  // own): its answer as a row. Others run as a whole.
  LineAnswer (*answer)(const Arguments&, const CommandContext&) = nullptr;
  CommandEnd (*run)(const Arguments&, CommandContext&) = nullptr;
  // A line of a batch may be this command.
  bool batch_line = false;
  // The command reads terrain or writes a GIS file: it loads the terrain
  // module (when it takes a site, only when one is given).
  bool needs_geo = false;
};

// Every command in the order of zamborix --help.
std::span<const CommandSpec> command_table();

// The command named `name`, or nullptr.
const CommandSpec* find_command(std::string_view name);

// A command's options in --help order: its own, then each group's.
struct ListedOption {
  const OptionSpec* option;
  const OptionGroup* group;  // nullptr for the command's own
};
std::vector<ListedOption> command_options(const CommandSpec& command);

// The option of `command` named `name`, or nullptr.
const OptionSpec* find_option(const CommandSpec& command, std::string_view name);

// Whether `option` is one of the site options.
bool is_site_option(const OptionSpec& option);

// "erp, contour, ...": the names of every command, or of the batch
// commands, separated by ", ".
std::string command_names();
std::string batch_command_names();
// "erp, contour, field and haat": the batch commands as a sentence names them.
std::string batch_command_sentence();

// The help of an option as --help shows it: a class's help ends with the
// class names.
std::string option_help(const OptionSpec& option);

// The station class names, "A, B1, ... (any case)".
std::string class_name_list();

// What a value of `option` may be, as a usage error says it ("30 to 1600
// m", "above 0 up to 10000 kW", "text, csv or json").
std::string allowed_values(const OptionSpec& option);

inline constexpr const char* PROGRAM_VERSION = "zamborix 1.1.0";
// The date of this version, as the man page gives it.
inline constexpr const char* PROGRAM_DATE = "2026-12-31";
inline constexpr const char* PROGRAM_SUMMARY =
    "ZAMBORIX: FM station ERP, contour, field and HAAT from the FCC F(50,50) and F(50,10) "
    "curves. Without arguments it runs the interactive screen.";
inline constexpr const char* PROGRAM_FOOTER =
    "Each command has --help. Exit status: 0 answered, 1 not found or a fatal report, 2 a "
    "usage error.";

}  // namespace zamborix
