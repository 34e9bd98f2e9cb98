#include "cli/arguments.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>
#include <sstream>

#include "cli/command_table.h"
#include "cli/numbers.h"
#include "cli/parallel.h"
#include "cli/user_text.h"

namespace zamborix {

void reject_value(const std::string& argument, const std::string& value,
                  const std::string& problem, const std::string& allowed) {
  throw UsageError(argument + " \"" + printable_user_text(value) + "\": " + problem +
                   "; allowed: " + allowed);
}

namespace {

// The HAAT range of every command but erp, m: the curves' own.
constexpr float HAAT_LOWEST = CURVES_HAAT_LOWEST_M;
// The most HAATs one --haat range may give, so a tiny step cannot make a
// run without end.
constexpr float HAAT_RANGE_MOST_POINTS = 100000.0f;
constexpr int JOBS_MOST = 4096;
// The ERPs and distances a question may name: beyond them the curves say
// nothing true (the F(50,10) curves end at 500 km, F(50,50) at 300 km).
constexpr float ERP_MOST_KW = 10000.0f;
constexpr float DISTANCE_MOST_KM = 500.0f;

std::string range_text(float lower, float upper, const char* unit) {
  return shortest_real(lower) + " to " + shortest_real(upper) + " " + unit;
}

const StationClass& class_argument(const std::string& argument, const std::string& value) {
  const StationClass* c = find_station_class(value);
  if (c == nullptr) reject_value(argument, value, "unknown class", class_name_list());
  return *c;
}

float real_argument(const std::string& argument, const std::string& value,
                    const std::string& allowed) {
  const std::optional<float> x = parse_real(value);
  if (!x) reject_value(argument, value, "not a number", allowed);
  return *x;
}

float bounded_argument(const std::string& argument, const std::string& value, float lower,
                       float upper, const char* unit, const std::string& what) {
  const std::string allowed = range_text(lower, upper, unit);
  const float x = real_argument(argument, value, allowed);
  const std::optional<float> accepted = within_bounds(x, lower, upper);
  if (!accepted) reject_value(argument, value, "outside " + what, allowed);
  return *accepted;
}

float haat_argument(const std::string& value) {
  return bounded_argument("--haat", value, HAAT_LOWEST, HAAT_UPPER_BOUND, "m",
                          "the HAAT range of the curves");
}


float class_distance_argument(const std::string& value, const StationClass& c) {
  return bounded_argument("--distance", value, c.distance_min_km, c.class_distance_km, "km",
                          "the distance bounds of class " + std::string(c.name));
}

// A number above 0 and at most `most`.
float positive_argument(const std::string& argument, const std::string& value, float most,
                        const char* unit) {
  const std::string allowed = "above 0 up to " + shortest_real(most) + " " + unit;
  const float x = real_argument(argument, value, allowed);
  if (!(x > 0.0f)) reject_value(argument, value, "not above 0", allowed);
  if (x > most) reject_value(argument, value, "above " + shortest_real(most) + " " + unit, allowed);
  return x;
}

float erp_argument(const std::string& value) {
  return positive_argument("--erp", value, ERP_MOST_KW, "kW");
}

float distance_argument(const std::string& value) {
  return positive_argument("--distance", value, DISTANCE_MOST_KM, "km");
}

Zone zone_argument(const std::string& value) {
  std::string upper;
  for (char c : value) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (upper == "I") return Zone::I;
  if (upper == "IA") return Zone::IA;
  if (upper == "II") return Zone::II;
  if (upper == "PRVI") return Zone::PRVI;
  reject_value("--zone", value, "unknown zone", "I, IA, II or PRVI (any case)");
}

float field_argument(const std::string& value) {
  return real_argument("--field", value, "a number of dBu");
}

int16_t channel_argument(const std::string& value) {
  const char* allowed = "2-6, 7-13, 14-83 or 200-300";
  const std::optional<int32_t> n = parse_whole(value);
  if (!n) reject_value("--channel", value, "not a whole number", allowed);
  // Checked in range first: a larger number would wrap as a 16-bit one.
  const bool valid = *n >= 0 && *n <= 300 && is_curve_channel(static_cast<int16_t>(*n));
  if (!valid) reject_value("--channel", value, "not a channel of the curves", allowed);
  return static_cast<int16_t>(*n);
}

Curve curve_argument(const std::string& value) {
  if (value == "50") return Curve::F50_50;
  if (value == "10") return Curve::F50_10;
  reject_value("--curve", value, "unknown curve", "50 (F(50,50)) or 10 (F(50,10))");
}

OutputFormat format_argument(const std::string& value) {
  if (value == "text") return OutputFormat::TEXT;
  if (value == "csv") return OutputFormat::CSV;
  if (value == "json") return OutputFormat::JSON;
  reject_value("--format", value, "unknown format", "text, csv or json");
}

int jobs_argument(const std::string& value) {
  const std::string allowed = "a whole number from 1 to " + std::to_string(JOBS_MOST);
  const std::optional<int32_t> n = parse_whole(value);
  if (!n) reject_value("--jobs", value, "not a whole number", allowed);
  if (*n < 1 || *n > JOBS_MOST) reject_value("--jobs", value, "out of range", allowed);
  return static_cast<int>(*n);
}

// The classes of a --class list, in class order, each once.
std::vector<const StationClass*> class_list_argument(const std::string& value) {
  bool chosen[STATION_CLASS_COUNT] = {};
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    std::string name = value.substr(start, comma == std::string::npos ? comma : comma - start);
    // Blanks around a name are allowed: "A, B1".
    const size_t first = name.find_first_not_of(" \t");
    name = first == std::string::npos
               ? std::string()
               : name.substr(first, name.find_last_not_of(" \t") - first + 1);
    chosen[&class_argument("--class", name) - STATION_CLASSES] = true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::vector<const StationClass*> classes;
  for (int i = 0; i < STATION_CLASS_COUNT; ++i) {
    if (chosen[i]) classes.push_back(&STATION_CLASSES[i]);
  }
  return classes;
}

// FROM:TO:STEP, m: FROM, FROM + STEP, ... up to TO; each HAAT is FROM plus
// a whole number of steps, formed in float from the count, so no rounding
// piles up along the range.
std::vector<float> haat_range_argument(const std::string& value) {
  const char* allowed = "FROM:TO:STEP in m, 30 <= FROM <= TO <= 1600, STEP above 0";
  const size_t first = value.find(':');
  const size_t second = first == std::string::npos ? first : value.find(':', first + 1);
  if (second == std::string::npos || value.find(':', second + 1) != std::string::npos) {
    reject_value("--haat", value, "not FROM:TO:STEP", allowed);
  }
  const std::optional<float> from = parse_real(value.substr(0, first));
  const std::optional<float> to = parse_real(value.substr(first + 1, second - first - 1));
  const std::optional<float> step = parse_real(value.substr(second + 1));
  if (!from || !to || !step) reject_value("--haat", value, "not three numbers", allowed);
  const std::optional<float> low = within_bounds(*from, HAAT_LOWEST, HAAT_UPPER_BOUND);
  const std::optional<float> high = within_bounds(*to, HAAT_LOWEST, HAAT_UPPER_BOUND);
  if (!low || !high) reject_value("--haat", value, "outside the HAAT range of the curves", allowed);
  if (*low > *high) reject_value("--haat", value, "an empty range (FROM above TO)", allowed);
  if (!(*step > 0.0f)) reject_value("--haat", value, "a step not above 0", allowed);
  const float steps = std::floor((*high - *low) / *step);
  if (steps + 1.0f > HAAT_RANGE_MOST_POINTS) {
    reject_value("--haat", value, "too many HAATs", "at most 100000 HAATs in a range");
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

// The default HAATs of a class: its reference HAAT and every multiple of
// 100 m above it, up to 1600 m.
std::vector<float> default_haats(const StationClass& c) {
  std::vector<float> haats{c.reference_haat_m};
  for (int32_t hundreds = 1; static_cast<float>(hundreds) * 100.0f <= HAAT_UPPER_BOUND;
       ++hundreds) {
    const float haat = static_cast<float>(hundreds) * 100.0f;
    if (haat > c.reference_haat_m) haats.push_back(haat);
  }
  return haats;
}

// The words as CLI11 leaves them, by command and option name ("erp",
// "--haat"): every value is kept as typed and checked here, so each message
// can name the value. An option not given holds its fallback from the
// command table.
struct Words {
  std::map<std::pair<std::string, std::string>, std::string> values;

  std::string& slot(const char* command, const char* option) {
    return values[{command, option}];
  }
  const std::string& of(const std::string& command, const char* option) const {
    static const std::string none;
    const auto found = values.find({command, option});
    return found == values.end() ? none : found->second;
  }
};

struct Parser {
  CLI::App app{PROGRAM_SUMMARY, "zamborix"};
  Words words;
  std::vector<CLI::App*> subcommands;  // those read here, in table order

  // `with_format`: the commands take --format (not on the lines of a batch).
  explicit Parser(bool with_format) {
    app.set_version_flag("--version", PROGRAM_VERSION);
    app.require_subcommand(1, 1);
    app.footer(PROGRAM_FOOTER);
    for (const CommandSpec& command : command_table()) {
      CLI::App* sub = app.add_subcommand(command.name, command.summary);
      if (*command.footer != '\0') sub->footer(command.footer);
      if (!command.parsed_here) {
        // Listed for the help only: run_command hands these words to their
        // own code before they get here.
        sub->allow_extras();
        continue;
      }
      for (const OptionSpec& option : command.options) {
        if (option.site_option) continue;  // taken out by cli/terrain_arguments
        if (!with_format && std::string_view(option.name) == "--format") continue;
        std::string& value = words.slot(command.name, option.name);
        value = option.fallback;
        CLI::Option* added = sub->add_option(option.name, value, option_help(option));
        if (!option.positional()) added->type_name(option.value_name);
        if (option.required) added->required();
      }
      subcommands.push_back(sub);
    }
  }

  CLI::App* chosen() const {
    for (CLI::App* sub : subcommands) {
      if (sub->parsed()) return sub;
    }
    return nullptr;
  }

  bool chose(std::string_view name) const { return chosen()->get_name() == name; }

  // The value of an option of the chosen command, as typed.
  const std::string& word(const char* option) const {
    return words.of(chosen()->get_name(), option);
  }

  bool given(const CLI::App* sub, const char* option) const { return sub->count(option) > 0; }

  Request request() const {
    const CLI::App* sub = chosen();
    if (sub->get_name() == "erp") {
      const StationClass& c = class_argument("CLASS", word("CLASS"));
      ErpRequest r{&c, c.reference_haat_m, c.class_distance_km, CONTOUR_FIELD};
      if (given(sub, "--haat")) r.haat_m = haat_argument(word("--haat"));
      if (given(sub, "--distance")) r.distance_km = class_distance_argument(word("--distance"), c);
      if (given(sub, "--field")) r.field_dbu = field_argument(word("--field"));
      return r;
    }
    if (sub->get_name() == "contour") {
      ContourRequest r;
      r.erp_kw = erp_argument(word("--erp"));
      r.haat_m = haat_argument(word("--haat"));
      if (given(sub, "--field")) r.field_dbu = field_argument(word("--field"));
      r.channel = channel_argument(word("--channel"));
      r.curve = curve_argument(word("--curve"));
      return r;
    }
    if (sub->get_name() == "field") {
      FieldRequest r;
      r.erp_kw = erp_argument(word("--erp"));
      r.haat_m = haat_argument(word("--haat"));
      r.distance_km = distance_argument(word("--distance"));
      r.channel = channel_argument(word("--channel"));
      r.curve = curve_argument(word("--curve"));
      return r;
    }
    HaatRequest r;
    r.station_class = &class_argument("CLASS", word("CLASS"));
    r.erp_kw = erp_argument(word("--erp"));
    return r;
  }

  ClassRequest class_request() const {
    ClassRequest r;
    r.erp_kw = erp_argument(word("--erp"));
    r.haat_m = haat_argument(word("--haat"));
    r.zone = zone_argument(word("--zone"));
    return r;
  }

  int jobs() const {
    return given(chosen(), "--jobs") ? jobs_argument(word("--jobs")) : default_jobs();
  }

  TableRequest table_request() const {
    const CLI::App* sub = chosen();
    TableRequest r;
    const std::vector<const StationClass*> classes =
        given(sub, "--class") ? class_list_argument(word("--class")) : all_classes();
    const bool range = given(sub, "--haat");
    const std::vector<float> haats =
        range ? haat_range_argument(word("--haat")) : std::vector<float>{};
    for (const StationClass* c : classes) {
      TableRequest::ClassRows rows{c, {}};
      for (float h : range ? haats : default_haats(*c)) {
        const std::optional<float> accepted = within_bounds(h, c->reference_haat_m,
                                                            HAAT_UPPER_BOUND);
        if (accepted) rows.haats_m.push_back(*accepted);
      }
      if (!rows.haats_m.empty()) r.classes.push_back(std::move(rows));
    }
    if (r.classes.empty()) {
      reject_value("--haat", word("--haat"),
             "no HAAT of the range lies within the bounds of the classes",
             "HAATs from a class's reference HAAT to 1600 m");
    }
    if (sub->get_name() == "table") r.jobs = jobs();
    return r;
  }

  static std::vector<const StationClass*> all_classes() {
    std::vector<const StationClass*> classes;
    for (const StationClass& c : STATION_CLASSES) classes.push_back(&c);
    return classes;
  }
};


// The words of one command, read before CLI11 sees them, so that every
// complaint is in this program's own words and quotes the user's text
// safely. What they pass is handed to CLI11 in a form it cannot misread
// (`--name=value`), which then only fills in the Words.
struct ScannedWords {
  std::vector<std::string> positionals;
  std::vector<std::pair<std::string, std::string>> options;  // long name, value
  bool help = false;
};

bool is_help_word(const std::string& word) { return word == "-h" || word == "--help"; }

[[noreturn]] void reject_words(const CLI::App& sub, const std::string& problem) {
  throw UsageError(sub.get_name() + ": " + problem + "; see zamborix " + sub.get_name() +
                   " --help");
}

std::string quote_typed(const std::string& typed) { return "\"" + printable_user_text(typed) + "\""; }

// The option of `sub` that `name` names ("--haat"), or none.
const CLI::Option* option_named(const CLI::App& sub, const std::string& name) {
  if (!name.starts_with("--")) return nullptr;
  for (const CLI::Option* option : sub.get_options()) {
    if (option->get_positional() || option == sub.get_help_ptr()) continue;
    for (const std::string& long_name : option->get_lnames()) {
      if ("--" + long_name == name) return option;
    }
  }
  return nullptr;
}

ScannedWords scan_words(const CLI::App& sub, const std::vector<std::string>& words) {
  std::vector<const CLI::Option*> positional_options;
  for (const CLI::Option* option : sub.get_options()) {
    if (option->get_positional()) positional_options.push_back(option);
  }
  ScannedWords scanned;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (is_help_word(word)) {
      if (i + 1 < words.size()) {
        reject_words(sub, quote_typed(words[i + 1]) + ": not expected after " + word);
      }
      scanned.help = true;
      return scanned;
    }
    if (word.size() > 1 && word.starts_with('-')) {
      const size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
      const std::string name = word.substr(0, equals);
      const CLI::Option* option = option_named(sub, name);
      if (option == nullptr) reject_words(sub, quote_typed(name) + ": unknown option");
      std::string value;
      if (equals != std::string::npos) {
        value = word.substr(equals + 1);
      } else {
        const bool next_is_option =
            i + 1 < words.size() &&
            (is_help_word(words[i + 1]) ||
             option_named(sub, words[i + 1].substr(0, words[i + 1].find('='))) != nullptr);
        if (i + 1 == words.size() || next_is_option) reject_words(sub, name + ": no value given");
        value = words[++i];
      }
      for (const auto& [given_name, given_value] : scanned.options) {
        if (given_name == name) {
          reject_words(sub, name + " given twice (" + quote_typed(given_value) + " and " +
                                quote_typed(value) + ")");
        }
      }
      scanned.options.emplace_back(name, value);
      continue;
    }
    if (scanned.positionals.size() == positional_options.size()) {
      reject_words(sub, quote_typed(word) + ": not expected");
    }
    scanned.positionals.push_back(word);
  }
  for (size_t p = scanned.positionals.size(); p < positional_options.size(); ++p) {
    if (positional_options[p]->get_required()) {
      reject_words(sub, positional_options[p]->get_name() + " is required");
    }
  }
  for (const CLI::Option* option : sub.get_options()) {
    if (option->get_positional() || !option->get_required()) continue;
    const std::string name = "--" + option->get_lnames().front();
    bool present = false;
    for (const auto& given : scanned.options) present = present || given.first == name;
    if (!present) reject_words(sub, name + " is required");
  }
  return scanned;
}

void parse_with_cli11(Parser& parser, const std::vector<std::string>& words) {
  std::vector<std::string> texts{"zamborix"};
  texts.insert(texts.end(), words.begin(), words.end());
  std::vector<const char*> argv;
  for (const std::string& t : texts) argv.push_back(t.c_str());
  parser.app.parse(static_cast<int>(argv.size()), argv.data());
}

// The command's words checked, then read into the parser. Returns the help
// text when the words ask for it.
std::optional<std::string> parse_words(Parser& parser, const std::vector<std::string>& words) {
  const CLI::App* sub = parser.app.get_subcommand(words.front());
  const ScannedWords scanned =
      scan_words(*sub, std::vector<std::string>(words.begin() + 1, words.end()));
  std::vector<std::string> canonical{words.front()};
  if (scanned.help) {
    canonical.emplace_back("--help");
  } else {
    // "--" ends CLI11's options, so a class name is read as typed.
    for (const auto& [name, value] : scanned.options) canonical.push_back(name + "=" + value);
    if (!scanned.positionals.empty()) canonical.emplace_back("--");
    canonical.insert(canonical.end(), scanned.positionals.begin(), scanned.positionals.end());
  }
  try {
    parse_with_cli11(parser, canonical);
  } catch (const CLI::Success& e) {
    std::ostringstream out;
    std::ostringstream err;
    parser.app.exit(e, out, err);
    return out.str() + err.str();
  } catch (const CLI::ParseError&) {
    // The words passed the checks above, so CLI11 has no cause to refuse
    // them; should it still, it is said without its wording.
    reject_words(*sub, "the words could not be read");
  }
  return std::nullopt;
}

}  // namespace

Invocation parse_command_line(const std::vector<std::string>& words) {
  if (words.empty()) throw UsageError("no command given; see zamborix --help");
  const std::string& first = words.front();
  if (is_help_word(first) || first == "--version") {
    if (words.size() > 1) {
      throw UsageError(quote_typed(words[1]) + ": not expected after " + first +
                       "; see zamborix --help");
    }
    Parser parser(true);
    try {
      parse_with_cli11(parser, words);
    } catch (const CLI::Success& e) {
      std::ostringstream out;
      std::ostringstream err;
      parser.app.exit(e, out, err);
      return {HelpText{out.str() + err.str()}, OutputFormat::TEXT};
    } catch (const CLI::ParseError&) {
    }
    throw UsageError("the words could not be read; see zamborix --help");
  }
  if (first.starts_with('-')) {
    reject_value("option", first, "not an option of zamborix itself",
           "--help, --version, or a command first: " + command_names());
  }
  if (find_command(first) == nullptr) {
    reject_value("command", first, "unknown command", command_names());
  }
  Parser parser(true);
  if (std::optional<std::string> help = parse_words(parser, words)) {
    return {HelpText{*help}, OutputFormat::TEXT};
  }
  Invocation invocation{HelpText{}, format_argument(parser.word("--format"))};
  if (parser.chose("table")) {
    invocation.command = parser.table_request();
  } else if (parser.chose("plot")) {
    invocation.command = PlotRequest{parser.table_request(), parser.word("--output")};
  } else if (parser.chose("batch")) {
    invocation.command = BatchRequest{parser.jobs()};
  } else if (parser.chose("class")) {
    invocation.command = parser.class_request();
  } else {
    invocation.command = parser.request();
  }
  return invocation;
}

Request parse_batch_line(const std::vector<std::string>& words) {
  if (words.empty()) throw UsageError("an empty command");
  const std::string& first = words.front();
  const CommandSpec* command = find_command(first);
  // site and coverage are not read here at all, so a line names them as
  // unknown, as it does any other word.
  if (command != nullptr && command->parsed_here && !command->batch_line) {
    reject_value("command", first, "not a command of a batch line", batch_command_names());
  }
  if (first.starts_with('-')) {
    reject_value("command", first, "a line must start with its command", batch_command_names());
  }
  if (command == nullptr || !command->batch_line) {
    reject_value("command", first, "unknown command", batch_command_names());
  }
  for (const std::string& word : words) {
    if (word == "--format" || word.starts_with("--format=")) {
      reject_value("--format", word, "belongs on the batch command, not on its lines",
             "the options of " + batch_command_sentence());
    }
    if (is_help_word(word)) reject_value(first, word, "no help in a batch", batch_command_names());
  }
  Parser parser(false);
  parse_words(parser, words);
  return parser.request();
}

}  // namespace zamborix
