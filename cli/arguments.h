// The command line's words read against the command table and checked:
// every option known, given once (or repeatable), with a value of its kind
// within its bounds, no stray word, the command's rules kept. What is
// wrong comes back as one usage Error, each kind of mistake in one
// wording for every command:
//
//   erp: "--bogus": unknown option; see zamborix erp --help
//   erp: --haat given twice ("700" and "800"); see zamborix erp --help
//   erp: --haat: no value given; see zamborix erp --help
//   erp: "x": not expected; see zamborix erp --help
//   contour: --erp is required; see zamborix contour --help
//   coverage: --field and --class given together; allowed: one of them; see ...
//   --haat "20": out of range; allowed: 30 to 1600 m
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_table.h"
#include "geo/status.h"
#include "model/station_classes.h"

namespace zamborix {

enum class OutputFormat : uint8_t { TEXT, CSV, JSON };

// The USAGE Error `ARGUMENT "VALUE": PROBLEM; allowed: ALLOWED`, the value
// quoted as given (at most its first 80 bytes).
Error value_error(std::string_view argument, std::string_view value, const std::string& problem,
                  const std::string& allowed);

// The USAGE Error `COMMAND: PROBLEM; see zamborix COMMAND --help`.
Error command_error(const CommandSpec& command, const std::string& problem);

// One option's value as its kind reads it: the text as typed (a choice:
// as listed) and, by kind, the number, the class, the classes or the HAATs.
struct ArgumentValue {
  const OptionSpec* option = nullptr;
  std::string typed;
  double number = 0.0;
  float real = 0.0f;
  int32_t whole = 0;
  const StationClass* station_class = nullptr;
  std::vector<const StationClass*> classes;
  std::vector<float> haats;
  std::vector<double> numbers;  // a DOUBLE_LIST's, or a KM_WINDOW's two ends
  std::vector<float> reals;     // a REAL_LIST's
};

// One value of `option` read and checked as the command line reads it (a
// value given inside another option's, such as a station of --other).
Result<ArgumentValue> option_value(const OptionSpec& option, const std::string& typed);

// The words of one command, checked.
class Arguments {
 public:
  const CommandSpec& command() const { return *command_; }
  // --help or -h was among the words: nothing else is checked.
  bool help() const { return help_; }
  OutputFormat format() const { return format_; }

  bool given(std::string_view name) const { return find(name) != nullptr; }
  // Whether any site option is given.
  bool site_given() const;
  // The value of a given option (or positional), as its kind reads it.
  float real(std::string_view name) const;
  double number(std::string_view name) const;
  int32_t whole(std::string_view name) const;
  const std::string& text(std::string_view name) const;  // as typed (a choice: as listed)
  std::vector<std::string> texts(std::string_view name) const;  // a repeatable option's
  const StationClass& station_class(std::string_view name) const;
  const std::vector<const StationClass*>& classes(std::string_view name) const;
  const std::vector<float>& haats(std::string_view name) const;
  const std::vector<double>& numbers(std::string_view name) const;
  const std::vector<float>& reals(std::string_view name) const;
  // Every value of a repeatable option, in the order given.
  std::vector<const ArgumentValue*> all(std::string_view name) const;

 private:
  friend Result<Arguments> parse_arguments(const CommandSpec&, std::span<const std::string>,
                                           bool);
  using Value = ArgumentValue;
  const Value* find(std::string_view name) const;
  const Value& value(std::string_view name) const;

  const CommandSpec* command_ = nullptr;
  bool help_ = false;
  OutputFormat format_ = OutputFormat::TEXT;
  std::vector<Value> values_;
};

// The words after the command's name. `batch_line`: the words of a line of
// a batch (no --format, no --help: the batch's own are those of every
// line).
Result<Arguments> parse_arguments(const CommandSpec& command, std::span<const std::string> words,
                                  bool batch_line);

// The words after the program name: help or version text, or a command
// and its arguments.
struct Invocation {
  std::string text;  // the help or version text to print, or ""
  std::optional<Arguments> arguments;
};
Result<Invocation> parse_command_line(std::span<const std::string> words);

// One line of a batch: a batch command and its words.
Result<Arguments> parse_batch_line(std::span<const std::string> words);

// A command's --help, and the program's.
std::string command_help(const CommandSpec& command);
std::string program_help();

}  // namespace zamborix
