#include "cli/arguments.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "study/limits.h"
#include "study/numbers.h"
#include "study/text.h"

namespace zamborix {

Error value_error(std::string_view argument, std::string_view value, const std::string& problem,
                  const std::string& allowed) {
  return Error::usage(std::string(argument) + " " + in_quotes(value) + ": " + problem +
                      "; allowed: " + allowed);
}

Error command_error(const CommandSpec& command, const std::string& problem) {
  return Error::usage(std::string(command.name) + ": " + problem + "; see zamborix " +
                      command.name + " --help");
}

namespace {

constexpr const char* SITE = "@site";

bool is_help_word(std::string_view word) { return word == "-h" || word == "--help"; }

// The choices of an option, one by one.
std::vector<std::string> choices_of(const OptionSpec& option) {
  std::vector<std::string> choices;
  std::string_view rest = option.choices;
  while (!rest.empty()) {
    const size_t blank = std::min(rest.find(' '), rest.size());
    if (blank > 0) choices.emplace_back(rest.substr(0, blank));
    rest.remove_prefix(std::min(blank + 1, rest.size()));
  }
  return choices;
}

bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The classes of a --class list, in class order, each once.
Result<std::vector<const StationClass*>> class_list(const OptionSpec& option,
                                                     const std::string& value) {
  bool chosen[STATION_CLASS_COUNT] = {};
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    // Blanks around a name are allowed: "A, B1".
    const std::string name = trimmed(std::string_view(value).substr(
        start, comma == std::string::npos ? std::string::npos : comma - start));
    const StationClass* c = find_station_class(name);
    if (c == nullptr) return value_error(option.name, name, "unknown class", class_name_list());
    chosen[c - STATION_CLASSES] = true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::vector<const StationClass*> classes;
  for (int i = 0; i < STATION_CLASS_COUNT; ++i) {
    if (chosen[i]) classes.push_back(&STATION_CLASSES[i]);
  }
  return classes;
}

// The most HAATs one --haat range may give, so a tiny step cannot make a
// run without end.
constexpr float HAAT_RANGE_MOST_POINTS = 100000.0f;

// FROM:TO:STEP, m: FROM, FROM + STEP, ... up to TO; each HAAT is FROM plus
// a whole number of steps, formed in float from the count, so no rounding
// piles up along the range.
Result<std::vector<float>> haat_range(const OptionSpec& option, const std::string& value) {
  const char* allowed = "FROM:TO:STEP in m, 30 <= FROM <= TO <= 1600, STEP above 0";
  const auto reject = [&](const std::string& problem, const std::string& why = "") {
    return value_error(option.name, value, problem, why.empty() ? allowed : why);
  };
  const size_t first = value.find(':');
  const size_t second = first == std::string::npos ? first : value.find(':', first + 1);
  if (second == std::string::npos || value.find(':', second + 1) != std::string::npos) {
    return reject("not FROM:TO:STEP");
  }
  const std::optional<float> from = parse_real(value.substr(0, first));
  const std::optional<float> to = parse_real(value.substr(first + 1, second - first - 1));
  const std::optional<float> step = parse_real(value.substr(second + 1));
  if (!from || !to || !step) return reject("not three numbers");
  const std::optional<float> low = within_bounds(*from, CURVES_HAAT_LOWEST_M, HAAT_UPPER_BOUND);
  const std::optional<float> high = within_bounds(*to, CURVES_HAAT_LOWEST_M, HAAT_UPPER_BOUND);
  if (!low || !high) return reject("outside the HAAT range of the curves");
  if (*low > *high) return reject("an empty range (FROM above TO)");
  if (!(*step > 0.0f)) return reject("a step not above 0");
  const float steps = std::floor((*high - *low) / *step);
  if (steps + 1.0f > HAAT_RANGE_MOST_POINTS) {
    return reject("too many HAATs", "at most 100000 HAATs in a range");
  }
  std::vector<float> haats;
  const int32_t last = static_cast<int32_t>(steps) + 1;
  for (int32_t i = 0; i <= last; ++i) {
    const float haat = *low + static_cast<float>(i) * *step;
    const std::optional<float> accepted = within_bounds(haat, *low, *high);
    if (accepted && (haats.empty() || *accepted > haats.back())) haats.push_back(*accepted);
  }
  return haats;
}

// The cells of a comma-separated list, blanks around each trimmed.
std::vector<std::string> list_cells(const std::string& value) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    cells.push_back(trimmed(std::string_view(value).substr(
        start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) return cells;
    start = comma + 1;
  }
}

// The most values a list option takes: as many as radials.
constexpr size_t LIST_MOST_VALUES = static_cast<size_t>(RADIALS_MOST);

}  // namespace

// ---------------------------------------------------------------- values

const Arguments::Value* Arguments::find(std::string_view name) const {
  for (const Value& v : values_) {
    if (name == v.option->name) return &v;
  }
  return nullptr;
}

const Arguments::Value& Arguments::value(std::string_view name) const {
  const Value* v = find(name);
  if (v == nullptr) {
    // A handler reads only what the table makes it sure of.
    std::fprintf(stderr, "zamborix: %s of %s read but not given\n", std::string(name).c_str(),
                 command_->name);
    std::abort();
  }
  return *v;
}

bool Arguments::site_given() const {
  return std::any_of(values_.begin(), values_.end(),
                     [](const Value& v) { return is_site_option(*v.option); });
}

float Arguments::real(std::string_view name) const { return value(name).real; }
double Arguments::number(std::string_view name) const { return value(name).number; }
int32_t Arguments::whole(std::string_view name) const { return value(name).whole; }
const std::string& Arguments::text(std::string_view name) const { return value(name).typed; }
const StationClass& Arguments::station_class(std::string_view name) const {
  return *value(name).station_class;
}
const std::vector<const StationClass*>& Arguments::classes(std::string_view name) const {
  return value(name).classes;
}
const std::vector<float>& Arguments::haats(std::string_view name) const {
  return value(name).haats;
}
const std::vector<double>& Arguments::numbers(std::string_view name) const {
  return value(name).numbers;
}
const std::vector<float>& Arguments::reals(std::string_view name) const {
  return value(name).reals;
}

std::vector<const ArgumentValue*> Arguments::all(std::string_view name) const {
  std::vector<const ArgumentValue*> all;
  for (const Value& v : values_) {
    if (name == v.option->name) all.push_back(&v);
  }
  return all;
}

std::vector<std::string> Arguments::texts(std::string_view name) const {
  std::vector<std::string> all;
  for (const Value& v : values_) {
    if (name == v.option->name) all.push_back(v.typed);
  }
  return all;
}

// ---------------------------------------------------------------- parsing

namespace {


Result<ArgumentValue> check_value(const OptionSpec& option, const std::string& typed) {
  ArgumentValue c;
  c.option = &option;
  c.typed = typed;
  const auto reject = [&](const std::string& problem) {
    return value_error(option.name, typed, problem, allowed_values(option));
  };
  const Bounds& b = option.bounds;
  switch (option.kind) {
    case ValueKind::REAL: {
      const std::optional<float> x = parse_real(typed);
      if (!x) return reject("not a number");
      if (b.lower == b.upper) {  // no bounds: any finite number
        c.real = *x;
        break;
      }
      if (b.lower_open) {
        if (!(*x > static_cast<float>(b.lower))) return reject("not above " + shortest_real(static_cast<float>(b.lower)));
        if (*x > static_cast<float>(b.upper)) {
          return reject("above " + shortest_real(static_cast<float>(b.upper)) + " " + b.unit);
        }
        c.real = *x;
        break;
      }
      const std::optional<float> accepted =
          within_bounds(*x, static_cast<float>(b.lower), static_cast<float>(b.upper));
      if (!accepted) return reject("out of range");
      c.real = *accepted;
      break;
    }
    case ValueKind::DOUBLE: {
      const std::optional<double> x = parse_finite_double(typed);
      if (!x) return reject("not a number");
      if (*x < b.lower || *x > b.upper) return reject("out of range");
      c.number = *x;
      break;
    }
    case ValueKind::WHOLE: {
      const std::optional<int32_t> n = parse_whole(typed);
      if (!n) return reject("not a whole number");
      if (*n < b.lower || *n > b.upper) return reject("out of range");
      c.whole = *n;
      break;
    }
    case ValueKind::CHANNEL: {
      const std::optional<int32_t> n = parse_whole(typed);
      if (!n) return reject("not a whole number");
      const std::optional<int16_t> channel = curve_channel(*n);
      if (!channel) return reject("not a channel of the curves");
      c.whole = *channel;
      break;
    }
    case ValueKind::CHOICE: {
      bool found = false;
      for (const std::string& choice : choices_of(option)) {
        if (same_letters(choice, typed)) {
          c.typed = choice;
          found = true;
        }
      }
      if (!found) {
        // "unknown format": the value's name when it is a word, else the
        // option's ("unknown curve").
        std::string noun;
        for (const char* letter = option.value_name; *letter != '\0'; ++letter) {
          if (!std::isalpha(static_cast<unsigned char>(*letter))) {
            noun = std::string(option.name).substr(2);
            break;
          }
          noun += static_cast<char>(std::tolower(static_cast<unsigned char>(*letter)));
        }
        return reject("unknown " + noun);
      }
      break;
    }
    case ValueKind::CLASS:
      c.station_class = find_station_class(typed);
      if (c.station_class == nullptr) return reject("unknown class");
      break;
    case ValueKind::CLASS_LIST: {
      Result<std::vector<const StationClass*>> classes = class_list(option, typed);
      if (!classes) return classes.error();
      c.classes = std::move(*classes);
      break;
    }
    case ValueKind::HAAT_RANGE: {
      Result<std::vector<float>> haats = haat_range(option, typed);
      if (!haats) return haats.error();
      c.haats = std::move(*haats);
      break;
    }
    case ValueKind::DOUBLE_LIST: {
      const std::vector<std::string> cells = list_cells(typed);
      if (cells.size() > LIST_MOST_VALUES) return reject("too many values");
      for (const std::string& cell : cells) {
        const std::optional<double> x = parse_finite_double(cell);
        if (!x) return value_error(option.name, cell, "not a number", allowed_values(option));
        if (*x < b.lower || *x > b.upper) {
          return value_error(option.name, cell, "out of range", allowed_values(option));
        }
        c.numbers.push_back(*x);
      }
      break;
    }
    case ValueKind::REAL_LIST: {
      const std::vector<std::string> cells = list_cells(typed);
      if (cells.size() > LIST_MOST_VALUES) return reject("too many values");
      for (const std::string& cell : cells) {
        const std::optional<float> x = parse_real(cell);
        if (!x) return value_error(option.name, cell, "not a number", allowed_values(option));
        c.reals.push_back(*x);
      }
      if (cells.size() == 1) c.real = c.reals.front();
      break;
    }
    case ValueKind::KM_WINDOW: {
      const size_t colon = typed.find(':');
      if (colon == std::string::npos || typed.find(':', colon + 1) != std::string::npos) {
        return reject("not FROM:TO");
      }
      const std::optional<double> from = parse_finite_double(trimmed(typed.substr(0, colon)));
      const std::optional<double> to = parse_finite_double(trimmed(typed.substr(colon + 1)));
      if (!from || !to) return reject("not two numbers");
      if (*from < 0.0 || *to > b.upper) return reject("out of range");
      if (!(*from < *to)) return reject("an empty window (FROM not below TO)");
      c.numbers = {*from, *to};
      break;
    }
    case ValueKind::CONTOUR_LEVEL: {
      const size_t colon = typed.find(':');
      if (colon == std::string::npos) return reject("not DBU:CURVE");
      const std::optional<float> field = parse_real(trimmed(typed.substr(0, colon)));
      const std::string curve = trimmed(typed.substr(colon + 1));
      if (!field) return reject("a field that is not a number");
      if (curve != "50" && curve != "10") return reject("a curve that is not 50 or 10");
      c.real = *field;
      c.whole = curve == "10" ? 10 : 50;
      break;
    }
    case ValueKind::FILE:
      if (typed.empty()) return reject("an empty path");
      break;
    case ValueKind::TEXT:
      if (typed.empty()) return reject("an empty text");
      break;
    case ValueKind::FLAG:
      break;
  }
  return c;
}

}  // namespace

Result<ArgumentValue> option_value(const OptionSpec& option, const std::string& typed) {
  return check_value(option, typed);
}

namespace {

std::string quote(std::string_view word) { return in_quotes(word); }

// The option of `command` that `word` names: "--haat" or "--haat=700".
const OptionSpec* option_of_word(const CommandSpec& command, std::string_view word) {
  if (!word.starts_with("--")) return nullptr;
  return find_option(command, word.substr(0, word.find('=')));
}

bool rule_given(const Arguments& arguments, const char* name) {
  return std::string_view(name) == SITE ? arguments.site_given() : arguments.given(name);
}

std::string rule_name(const char* name) {
  return std::string_view(name) == SITE ? "the site options" : name;
}

bool site_in_use(const CommandSpec& command, const Arguments& arguments) {
  switch (command.site) {
    case SiteUse::NONE: return false;
    case SiteUse::ALWAYS: return true;
    case SiteUse::WHEN_GIVEN: return arguments.site_given();
    case SiteUse::UNLESS_OPTION: return !arguments.given(command.site_unless);
  }
  return false;
}

Status check_rules(const CommandSpec& command, const Arguments& arguments) {
  for (const OptionRule& rule : command.rules) {
    const bool a = rule_given(arguments, rule.a);
    const bool b = rule_given(arguments, rule.b);
    switch (rule.kind) {
      case OptionRule::NOT_TOGETHER:
        if (a && b) {
          return command_error(command, rule_name(rule.a) + " and " + rule_name(rule.b) +
                                            " given together; allowed: one of them");
        }
        break;
      case OptionRule::ONE_OF:
        if (a && b) {
          return command_error(command, rule_name(rule.a) + " and " + rule_name(rule.b) +
                                            " given together; allowed: one of them");
        }
        if (!a && !b) {
          return command_error(command, rule_name(rule.a) + " or " + rule_name(rule.b) +
                                            " is required; allowed: one of them");
        }
        break;
      case OptionRule::NEEDS:
        if (a && !b) {
          return command_error(command, rule_name(rule.a) + " needs " + rule_name(rule.b));
        }
        break;
      case OptionRule::REQUIRED_UNLESS:
        if (!a && !b) {
          return command_error(command, rule_name(rule.a) + " is required (or " +
                                            rule_name(rule.b) + ")");
        }
        break;
    }
  }
  if (site_in_use(command, arguments)) {
    for (const char* needed : {"--lat", "--lon"}) {
      if (!arguments.given(needed)) {
        return command_error(command, std::string(needed) + " is required for a site");
      }
    }
    const bool amsl = arguments.given("--rcamsl");
    const bool agl = arguments.given("--rcagl");
    if (amsl && agl) {
      return command_error(command, "--rcamsl and --rcagl given together; allowed: one of them");
    }
    if (!amsl && !agl) {
      return command_error(command, "--rcamsl or --rcagl is required; allowed: one of them");
    }
  }
  return {};
}

}  // namespace

Result<Arguments> parse_arguments(const CommandSpec& command, std::span<const std::string> words,
                                  bool batch_line) {
  Arguments arguments;
  arguments.command_ = &command;
  // --help anywhere asks for the help, whatever else is typed.
  if (!batch_line && std::any_of(words.begin(), words.end(), [](const std::string& w) {
        return is_help_word(w);
      })) {
    arguments.help_ = true;
    return arguments;
  }
  std::vector<const OptionSpec*> positionals;
  for (const OptionSpec& option : command.options) {
    if (option.positional()) positionals.push_back(&option);
  }
  size_t positional = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const bool looks_like_option = word.size() > 1 && word.starts_with('-') &&
                                   !parse_finite_double(word).has_value();
    if (word == "--") {
      // Everything after it is positional.
      for (++i; i < words.size(); ++i) {
        if (positional == positionals.size()) {
          return command_error(command, quote(words[i]) + ": not expected");
        }
        Result<ArgumentValue> c = check_value(*positionals[positional++], words[i]);
        if (!c) return c.error();
        arguments.values_.push_back(std::move(*c));
      }
      break;
    }
    if (looks_like_option) {
      const size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
      const std::string name = word.substr(0, equals);
      if (batch_line && name == "--format") {
        return value_error("--format", word, "belongs on the batch command, not on its lines",
                           "the options of " + batch_command_sentence());
      }
      const OptionSpec* option = option_of_word(command, word);
      if (option == nullptr) return command_error(command, quote(name) + ": unknown option");
      std::string value;
      if (option->kind == ValueKind::FLAG) {
        if (equals != std::string::npos) {
          return command_error(command, name + " takes no value");
        }
      } else if (equals != std::string::npos) {
        value = word.substr(equals + 1);
      } else {
        // The next word is the value, unless it is an option of the
        // command (a value may start with '-': a negative number).
        if (i + 1 == words.size() || option_of_word(command, words[i + 1]) != nullptr) {
          return command_error(command, name + ": no value given");
        }
        value = words[++i];
      }
      if (!option->repeatable) {
        if (const Arguments::Value* before = arguments.find(option->name)) {
          return command_error(command, name + " given twice (" + quote(before->typed) +
                                            " and " + quote(value) + ")");
        }
      }
      Result<ArgumentValue> c = check_value(*option, value);
      if (!c) return c.error();
      arguments.values_.push_back(std::move(*c));
      continue;
    }
    if (positional == positionals.size()) return command_error(command, quote(word) + ": not expected");
    Result<ArgumentValue> c = check_value(*positionals[positional++], word);
    if (!c) return c.error();
    arguments.values_.push_back(std::move(*c));
  }
  for (size_t p = positional; p < positionals.size(); ++p) {
    if (positionals[p]->required) {
      return command_error(command, std::string(positionals[p]->name) + " is required");
    }
  }
  for (const ListedOption& listed : command_options(command)) {
    const OptionSpec& option = *listed.option;
    if (option.positional() || !option.required || arguments.given(option.name)) continue;
    return command_error(command, std::string(option.name) + " is required");
  }
  if (Status rules = check_rules(command, arguments); !rules) return rules.error();
  if (arguments.given("--format")) {
    const std::string& format = arguments.text("--format");
    arguments.format_ = format == "csv"    ? OutputFormat::CSV
                        : format == "json" ? OutputFormat::JSON
                                           : OutputFormat::TEXT;
  }
  return arguments;
}

Result<Invocation> parse_command_line(std::span<const std::string> words) {
  if (words.empty()) return Error::usage("no command given; see zamborix --help");
  const std::string& first = words.front();
  if (is_help_word(first) || first == "--version") {
    if (words.size() > 1) {
      return Error::usage(quote(words[1]) + ": not expected after " + first +
                          "; see zamborix --help");
    }
    return Invocation{first == "--version" ? std::string(PROGRAM_VERSION) + "\n" : program_help(),
                      std::nullopt};
  }
  if (first.starts_with('-')) {
    return value_error("option", first, "not an option of zamborix itself",
                       "--help, --version, or a command first: " + command_names());
  }
  const CommandSpec* command = find_command(first);
  if (command == nullptr) return value_error("command", first, "unknown command", command_names());
  Result<Arguments> arguments = parse_arguments(*command, words.subspan(1), false);
  if (!arguments) return arguments.error();
  if (arguments->help()) return Invocation{command_help(*command), std::nullopt};
  return Invocation{"", std::move(*arguments)};
}

Result<Arguments> parse_batch_line(std::span<const std::string> words) {
  if (words.empty()) return Error::usage("an empty command");
  const std::string& first = words.front();
  if (first.starts_with('-')) {
    return value_error("command", first, "a line must start with its command",
                       batch_command_names());
  }
  const CommandSpec* command = find_command(first);
  if (command != nullptr && !command->batch_line) {
    return value_error("command", first, "not a command of a batch line", batch_command_names());
  }
  if (command == nullptr) {
    return value_error("command", first, "unknown command", batch_command_names());
  }
  for (const std::string& word : words) {
    if (is_help_word(word)) {
      return value_error(first, word, "no help in a batch", batch_command_names());
    }
  }
  return parse_arguments(*command, words.subspan(1), true);
}

// ---------------------------------------------------------------- help

namespace {

constexpr size_t HELP_COLUMN = 30;  // where an option's help starts

// `left` (a name and its value) and its help on one line.
std::string help_line(const std::string& left, const std::string& help) {
  const size_t pad = left.size() + 2 > HELP_COLUMN ? 2 : HELP_COLUMN - left.size();
  return left + std::string(pad, ' ') + help + "\n";
}

std::string option_line(const OptionSpec& option) {
  std::string left = "  " + std::string(option.name);
  if (!option.positional() && option.kind != ValueKind::FLAG) {
    left += " " + std::string(option.value_name);
  }
  std::string help = option_help(option);
  if (option.repeatable) help += " (may be repeated)";
  if (option.required) help += " (required)";
  return help_line(left, help);
}

std::string usage_line(const CommandSpec& command) {
  std::string usage = "Usage: zamborix " + std::string(command.name);
  for (const OptionSpec& option : command.options) {
    if (option.positional()) usage += " " + std::string(option.name);
  }
  for (const ListedOption& listed : command_options(command)) {
    const OptionSpec& o = *listed.option;
    if (!o.positional() && o.required) usage += " " + std::string(o.name) + " " + o.value_name;
  }
  return usage + " [OPTIONS]\n";
}

}  // namespace

std::string command_help(const CommandSpec& command) {
  std::string text = std::string(command.summary) + "\n" + usage_line(command);
  bool positionals = false;
  for (const OptionSpec& option : command.options) {
    if (!option.positional()) continue;
    if (!positionals) text += "\nPositionals:\n";
    positionals = true;
    text += option_line(option);
  }
  text += "\nOptions:\n" + help_line("  -h,--help", "Print this help message and exit");
  const OptionGroup* group = nullptr;
  for (const ListedOption& listed : command_options(command)) {
    if (listed.option->positional()) continue;
    if (listed.group != group && listed.group != nullptr) {
      text += "\n" + std::string(listed.group->title) + ":\n";
    }
    group = listed.group;
    text += option_line(*listed.option);
  }
  if (*command.footer != '\0') text += "\n" + std::string(command.footer) + "\n";
  return text;
}

std::string program_help() {
  std::string text = std::string(PROGRAM_SUMMARY) + "\nUsage: zamborix [OPTIONS] SUBCOMMAND\n\n" +
                     "Options:\n" + help_line("  -h,--help", "Print this help message and exit") +
                     help_line("  --version", "Display program version information and exit") +
                     "\nSubcommands:\n";
  for (const CommandSpec& command : command_table()) {
    text += help_line("  " + std::string(command.name), command.summary);
  }
  return text + "\n" + PROGRAM_FOOTER + "\n";
}

}  // namespace zamborix
