#include "cli/arguments.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "cli/numbers.h"
#include "cli/parallel.h"

namespace zamborix {

namespace {

constexpr const char* COMMANDS[] = {"erp", "contour", "field", "haat", "table", "plot", "batch"};
constexpr const char* BATCH_COMMANDS = "erp, contour, field, haat";

// The HAAT range of every command but erp, m: the curves' own.
constexpr float HAAT_LOWEST = CURVES_HAAT_LOWEST_M;
// The most HAATs one --haat range may give, so a tiny step cannot make a
// run without end.
constexpr float HAAT_RANGE_MOST_POINTS = 100000.0f;
constexpr int JOBS_MOST = 4096;

[[noreturn]] void reject(const std::string& argument, const std::string& value,
                         const std::string& problem, const std::string& allowed) {
  throw UsageError(argument + " \"" + value + "\": " + problem + "; allowed: " + allowed);
}

std::string class_names() {
  std::string names;
  for (const StationClass& c : STATION_CLASSES) {
    if (!names.empty()) names += ", ";
    names += c.name;
  }
  return names + " (any case)";
}

std::string range_text(float lower, float upper, const char* unit) {
  return shortest_real(lower) + " to " + shortest_real(upper) + " " + unit;
}

const StationClass& class_argument(const std::string& argument, const std::string& value) {
  const StationClass* c = find_station_class(value);
  if (c == nullptr) reject(argument, value, "unknown class", class_names());
  return *c;
}

float real_argument(const std::string& argument, const std::string& value,
                    const std::string& allowed) {
  const std::optional<float> x = parse_real(value);
  if (!x) reject(argument, value, "not a number", allowed);
  return *x;
}

float bounded_argument(const std::string& argument, const std::string& value, float lower,
                       float upper, const char* unit, const std::string& what) {
  const std::string allowed = range_text(lower, upper, unit);
  const float x = real_argument(argument, value, allowed);
  const std::optional<float> accepted = within_bounds(x, lower, upper);
  if (!accepted) reject(argument, value, "outside " + what, allowed);
  return *accepted;
}

float haat_argument(const std::string& value) {
  return bounded_argument("--haat", value, HAAT_LOWEST, HAAT_UPPER_BOUND, "m",
                          "the HAAT range of the curves");
}

float class_haat_argument(const std::string& value, const StationClass& c) {
  return bounded_argument("--haat", value, c.reference_haat_m, HAAT_UPPER_BOUND, "m",
                          "the HAAT bounds of class " + std::string(c.name));
}

float class_distance_argument(const std::string& value, const StationClass& c) {
  return bounded_argument("--distance", value, c.distance_min_km, c.class_distance_km, "km",
                          "the distance bounds of class " + std::string(c.name));
}

float positive_argument(const std::string& argument, const std::string& value,
                        const char* unit) {
  const std::string allowed = std::string("a number above 0 ") + unit;
  const float x = real_argument(argument, value, allowed);
  if (!(x > 0.0f)) reject(argument, value, "not above 0", allowed);
  return x;
}

float field_argument(const std::string& value) {
  return real_argument("--field", value, "a number of dBu");
}

int16_t channel_argument(const std::string& value) {
  const char* allowed = "2-6, 7-13, 14-83 or 200-300";
  const std::optional<int32_t> n = parse_whole(value);
  if (!n) reject("--channel", value, "not a whole number", allowed);
  // Checked in range first: a larger number would wrap as a 16-bit one.
  const bool valid = *n >= 0 && *n <= 300 && is_curve_channel(static_cast<int16_t>(*n));
  if (!valid) reject("--channel", value, "not a channel of the curves", allowed);
  return static_cast<int16_t>(*n);
}

Curve curve_argument(const std::string& value) {
  if (value == "50") return Curve::F50_50;
  if (value == "10") return Curve::F50_10;
  reject("--curve", value, "unknown curve", "50 (F(50,50)) or 10 (F(50,10))");
}

OutputFormat format_argument(const std::string& value) {
  if (value == "text") return OutputFormat::TEXT;
  if (value == "csv") return OutputFormat::CSV;
  if (value == "json") return OutputFormat::JSON;
  reject("--format", value, "unknown format", "text, csv or json");
}

int jobs_argument(const std::string& value) {
  const std::string allowed = "a whole number from 1 to " + std::to_string(JOBS_MOST);
  const std::optional<int32_t> n = parse_whole(value);
  if (!n) reject("--jobs", value, "not a whole number", allowed);
  if (*n < 1 || *n > JOBS_MOST) reject("--jobs", value, "out of range", allowed);
  return static_cast<int>(*n);
}

// The classes of a --class list, in class order, each once.
std::vector<const StationClass*> class_list_argument(const std::string& value) {
  bool chosen[STATION_CLASS_COUNT] = {};
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    const std::string name = value.substr(start, comma == std::string::npos ? comma : comma - start);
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
    reject("--haat", value, "not FROM:TO:STEP", allowed);
  }
  const std::optional<float> from = parse_real(value.substr(0, first));
  const std::optional<float> to = parse_real(value.substr(first + 1, second - first - 1));
  const std::optional<float> step = parse_real(value.substr(second + 1));
  if (!from || !to || !step) reject("--haat", value, "not three numbers", allowed);
  const std::optional<float> low = within_bounds(*from, HAAT_LOWEST, HAAT_UPPER_BOUND);
  const std::optional<float> high = within_bounds(*to, HAAT_LOWEST, HAAT_UPPER_BOUND);
  if (!low || !high) reject("--haat", value, "outside the HAAT range of the curves", allowed);
  if (*low > *high) reject("--haat", value, "an empty range (FROM above TO)", allowed);
  if (!(*step > 0.0f)) reject("--haat", value, "a step not above 0", allowed);
  const float steps = std::floor((*high - *low) / *step);
  if (steps + 1.0f > HAAT_RANGE_MOST_POINTS) {
    reject("--haat", value, "too many HAATs", "at most 100000 HAATs in a range");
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

// The words as CLI11 leaves them: every value is kept as typed and checked
// here, so each message can name the value.
struct Words {
  std::string format = "text";
  std::string class_name;
  std::string haat;
  std::string distance;
  std::string field;
  std::string erp;
  std::string channel = "265";
  std::string curve = "50";
  std::string classes;
  std::string jobs;
  std::string output;
};

struct Parser {
  CLI::App app{"ZAMBORIX: FM station ERP, contour, field and HAAT from the FCC F(50,50) and "
               "F(50,10) curves. Without arguments it runs the interactive screen.",
               "zamborix"};
  Words words;
  CLI::App* erp = nullptr;
  CLI::App* contour = nullptr;
  CLI::App* field = nullptr;
  CLI::App* haat = nullptr;
  CLI::App* table = nullptr;
  CLI::App* plot = nullptr;
  CLI::App* batch = nullptr;

  explicit Parser(bool with_format) {
    app.set_version_flag("--version", PROGRAM_VERSION);
    app.require_subcommand(1, 1);
    app.footer("Each command has --help. Exit status: 0 answered, 1 not found or a fatal "
               "report, 2 a usage error.");

    erp = app.add_subcommand("erp", "The ERP at which the contour lies at the class distance "
                                    "(the screen's search)");
    erp->add_option("CLASS", words.class_name, "Station class: " + class_names())->required();
    erp->add_option("--haat", words.haat, "HAAT, m (class reference HAAT to 1600; default "
                                          "the reference HAAT)")->type_name("M");
    erp->add_option("--distance", words.distance, "Contour distance, km (class lower bound "
                                                  "to class distance; default the class "
                                                  "distance)")->type_name("KM");
    erp->add_option("--field", words.field, "Contour field, dBu (default 60)")->type_name("DBU");

    contour = app.add_subcommand("contour", "The distance at which the field falls to a value");
    contour->add_option("--erp", words.erp, "ERP, kW")->type_name("KW")->required();
    contour->add_option("--haat", words.haat, "HAAT, m (30 to 1600)")->type_name("M")->required();
    contour->add_option("--field", words.field, "Field, dBu (default 60)")->type_name("DBU");
    add_channel_and_curve(contour);

    field = app.add_subcommand("field", "The field at a distance");
    field->add_option("--erp", words.erp, "ERP, kW")->type_name("KW")->required();
    field->add_option("--haat", words.haat, "HAAT, m (30 to 1600)")->type_name("M")->required();
    field->add_option("--distance", words.distance, "Distance, km")->type_name("KM")->required();
    add_channel_and_curve(field);

    haat = app.add_subcommand("haat", "The greatest HAAT (to 0.1 m) at which an ERP keeps the "
                                      "60 dBu contour within the class distance");
    haat->add_option("CLASS", words.class_name, "Station class: " + class_names())->required();
    haat->add_option("--erp", words.erp, "ERP, kW")->type_name("KW")->required();

    table = app.add_subcommand("table", "The ERP of each class at each HAAT");
    add_table_options(table);
    table->add_option("--jobs", words.jobs, "Parallel searches (default: every core)")
        ->type_name("N");

    plot = app.add_subcommand("plot", "ERP against HAAT for each class, as an SVG picture");
    add_table_options(plot);
    plot->add_option("--output", words.output, "The SVG file to write")
        ->type_name("FILE.svg")
        ->required();

    batch = app.add_subcommand("batch", "One erp, contour, field or haat command per line of "
                                        "standard input; answers in input order");
    batch->add_option("--jobs", words.jobs, "Parallel answers (default: every core)")
        ->type_name("N");

    if (with_format) {
      for (CLI::App* sub : {erp, contour, field, haat, table, plot, batch}) {
        sub->add_option("--format", words.format, "Output: text (default), csv or json")
            ->type_name("FORMAT");
      }
    }
  }

  void add_channel_and_curve(CLI::App* sub) {
    sub->add_option("--channel", words.channel, "Channel: 2-6, 7-13, 14-83 or 200-300 "
                                                "(default 265)")->type_name("N");
    sub->add_option("--curve", words.curve, "Curve: 50 for F(50,50) (default), 10 for "
                                            "F(50,10)")->type_name("50|10");
  }

  void add_table_options(CLI::App* sub) {
    sub->add_option("--class", words.classes, "Classes, comma-separated (default: all)")
        ->type_name("LIST");
    sub->add_option("--haat", words.haat, "HAATs FROM:TO:STEP, m (default: each class's "
                                          "reference HAAT and every 100 m above it)")
        ->type_name("FROM:TO:STEP");
  }

  CLI::App* chosen() const {
    for (CLI::App* sub : {erp, contour, field, haat, table, plot, batch}) {
      if (sub->parsed()) return sub;
    }
    return nullptr;
  }

  bool given(const CLI::App* sub, const char* option) const { return sub->count(option) > 0; }

  Request request() const {
    const CLI::App* sub = chosen();
    if (sub == erp) {
      const StationClass& c = class_argument("CLASS", words.class_name);
      ErpRequest r{&c, c.reference_haat_m, c.class_distance_km, CONTOUR_FIELD};
      if (given(sub, "--haat")) r.haat_m = class_haat_argument(words.haat, c);
      if (given(sub, "--distance")) r.distance_km = class_distance_argument(words.distance, c);
      if (given(sub, "--field")) r.field_dbu = field_argument(words.field);
      return r;
    }
    if (sub == contour) {
      ContourRequest r;
      r.erp_kw = positive_argument("--erp", words.erp, "kW");
      r.haat_m = haat_argument(words.haat);
      if (given(sub, "--field")) r.field_dbu = field_argument(words.field);
      r.channel = channel_argument(words.channel);
      r.curve = curve_argument(words.curve);
      return r;
    }
    if (sub == field) {
      FieldRequest r;
      r.erp_kw = positive_argument("--erp", words.erp, "kW");
      r.haat_m = haat_argument(words.haat);
      r.distance_km = positive_argument("--distance", words.distance, "km");
      r.channel = channel_argument(words.channel);
      r.curve = curve_argument(words.curve);
      return r;
    }
    HaatRequest r;
    r.station_class = &class_argument("CLASS", words.class_name);
    r.erp_kw = positive_argument("--erp", words.erp, "kW");
    return r;
  }

  int jobs() const {
    return given(chosen(), "--jobs") ? jobs_argument(words.jobs) : default_jobs();
  }

  TableRequest table_request() const {
    const CLI::App* sub = chosen();
    TableRequest r;
    const std::vector<const StationClass*> classes =
        given(sub, "--class") ? class_list_argument(words.classes) : all_classes();
    const bool range = given(sub, "--haat");
    const std::vector<float> haats = range ? haat_range_argument(words.haat) : std::vector<float>{};
    for (const StationClass* c : classes) {
      for (float h : range ? haats : default_haats(*c)) {
        const std::optional<float> accepted = within_bounds(h, c->reference_haat_m,
                                                            HAAT_UPPER_BOUND);
        if (accepted) r.searches.push_back({c, *accepted, c->class_distance_km, CONTOUR_FIELD});
      }
    }
    if (r.searches.empty()) {
      reject("--haat", words.haat, "no HAAT of the range lies within the bounds of the classes",
             "HAATs from a class's reference HAAT to 1600 m");
    }
    if (sub == table) r.jobs = jobs();
    return r;
  }

  static std::vector<const StationClass*> all_classes() {
    std::vector<const StationClass*> classes;
    for (const StationClass& c : STATION_CLASSES) classes.push_back(&c);
    return classes;
  }
};

// A CLI11 message as one line: its own text, with the command to ask for
// help.
std::string one_line(const CLI::ParseError& e, const CLI::App& app, const CLI::App* sub) {
  std::string message = e.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    // CLI11 lists the extra words last to first; name them as typed.
    std::string extras;
    for (const std::string& word : (sub == nullptr ? app : *sub).remaining()) {
      extras += (extras.empty() ? "" : " ") + word;
    }
    message = "\"" + extras + "\": not expected";
  }
  std::replace(message.begin(), message.end(), '\n', ' ');
  while (!message.empty() && message.back() == ' ') message.pop_back();
  const std::string help = sub == nullptr ? "zamborix --help"
                                          : "zamborix " + sub->get_name() + " --help";
  const std::string where = sub == nullptr ? "" : sub->get_name() + ": ";
  return where + message + "; see " + help;
}

void check_command_word(const std::vector<std::string>& words, const char* allowed,
                        const std::vector<std::string>& commands) {
  if (words.empty() || words.front().starts_with('-')) return;
  if (std::find(commands.begin(), commands.end(), words.front()) == commands.end()) {
    reject("command", words.front(), "unknown command", allowed);
  }
}

void parse_words(Parser& parser, const std::vector<std::string>& words) {
  // CLI11's argc/argv form, so its messages list the words in typed order.
  std::vector<std::string> texts{"zamborix"};
  texts.insert(texts.end(), words.begin(), words.end());
  std::vector<const char*> argv;
  for (const std::string& t : texts) argv.push_back(t.c_str());
  parser.app.parse(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

Invocation parse_command_line(const std::vector<std::string>& words) {
  check_command_word(words, "erp, contour, field, haat, table, plot, batch",
                     std::vector<std::string>(std::begin(COMMANDS), std::end(COMMANDS)));
  if (!words.empty() && words.front().starts_with('-') && words.front() != "--help" &&
      words.front() != "-h" && words.front() != "--version") {
    reject("option", words.front(), "not an option of zamborix itself",
           "--help, --version, or a command first: erp, contour, field, haat, table, plot, batch");
  }
  Parser parser(true);
  try {
    parse_words(parser, words);
  } catch (const CLI::Success& e) {
    // --help or --version: CLI11 writes the help of the command asked for.
    std::ostringstream out;
    std::ostringstream err;
    parser.app.exit(e, out, err);
    return {HelpText{out.str() + err.str()}, OutputFormat::TEXT};
  } catch (const CLI::ParseError& e) {
    throw UsageError(one_line(e, parser.app, parser.chosen()));
  }
  Invocation invocation{HelpText{}, format_argument(parser.words.format)};
  const CLI::App* sub = parser.chosen();
  if (sub == parser.table) {
    invocation.command = parser.table_request();
  } else if (sub == parser.plot) {
    invocation.command = PlotRequest{parser.table_request(), parser.words.output};
  } else if (sub == parser.batch) {
    invocation.command = BatchRequest{parser.jobs()};
  } else {
    invocation.command = parser.request();
  }
  return invocation;
}

Request parse_batch_line(const std::vector<std::string>& words) {
  if (words.empty()) throw UsageError("an empty command");
  if (words.front() == "table" || words.front() == "plot" || words.front() == "batch") {
    reject("command", words.front(), "not a command of a batch line", BATCH_COMMANDS);
  }
  check_command_word(words, BATCH_COMMANDS, {"erp", "contour", "field", "haat"});
  if (words.front().starts_with('-')) {
    reject("command", words.front(), "a line must start with its command", BATCH_COMMANDS);
  }
  for (const std::string& word : words) {
    if (word == "--format" || word.starts_with("--format=")) {
      reject("--format", word, "belongs on the batch command, not on its lines",
             "the options of erp, contour, field and haat");
    }
  }
  Parser parser(false);
  try {
    parse_words(parser, words);
  } catch (const CLI::Success&) {
    reject(words.front(), "--help", "no help in a batch", BATCH_COMMANDS);
  } catch (const CLI::ParseError& e) {
    throw UsageError(one_line(e, parser.app, parser.chosen()));
  }
  return parser.request();
}

}  // namespace zamborix
