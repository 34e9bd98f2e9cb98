// One answer, however it is asked: `zamborix erp` prints the ERP the
// interactive program shows, for every class of the screen, at its
// reference HAAT and distance and at a spread of HAATs and distances.
// Both sides are the built program: the screen in plain mode with the keys
// on stdin (class key, H and a HAAT, X and a distance), and the command
// line with the same values.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/station_classes.h"
#include "tests/cli/program_runner.h"

namespace zamborix {
namespace {

// A value typed on the screen, with the same text as the option's value.
struct Entry {
  char key;  // 'H' or 'X'
  std::string value;
};

struct ScreenResult {
  std::string haat;      // "1000.00", as on row 5
  std::string distance;  // "91.80", as on row 3
  std::string power;     // the F8.3 ERP, blanks removed
};

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  const size_t last = s.find_last_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// The result on every screen that waits for a class or command key: the
// first is the start-up search of class A, then one per key typed.
std::vector<ScreenResult> screen_results(const std::string& output) {
  std::vector<ScreenResult> results;
  std::istringstream lines(output);
  std::string line;
  ScreenResult current;
  while (std::getline(lines, line)) {
    const size_t dist = line.find("Dist<km> =");
    if (dist != std::string::npos) current.distance = trimmed(line.substr(dist + 10));
    const size_t haat = line.find("HAAT<m> =");
    const size_t power = line.find("Power<kw> =");
    if (haat != std::string::npos && power != std::string::npos) {
      current.haat = trimmed(line.substr(haat + 9, power - haat - 9));
      current.power = trimmed(line.substr(power + 11, 9));
    }
    if (line.find("ENTER Station Class") != std::string::npos) results.push_back(current);
  }
  return results;
}

std::string csv_value(const std::string& csv, const std::string& column) {
  std::istringstream lines(csv);
  std::string header;
  std::string values;
  std::getline(lines, header);
  std::getline(lines, values);
  std::istringstream names(header);
  std::istringstream cells(values);
  std::string name;
  std::string cell;
  while (std::getline(names, name, ',') && std::getline(cells, cell, ',')) {
    if (name == column) return cell;
  }
  return "?";
}

std::string fixed(float x, int decimals) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(decimals);
  text << x;
  return text.str();
}

// Typed values that are exact in binary and others that are not, so both
// sides must convert a decimal the same way; bounds typed as decimals.
std::vector<Entry> entries_for(const StationClass& c) {
  const float lower = c.distance_min_km;
  const float middle_haat = (c.reference_haat_m + 1600.0f) / 2.0f;
  return {{'H', "1000"},
          {'H', "1600"},
          {'X', fixed(lower, 2)},
          {'H', fixed(middle_haat, 1)},
          {'X', fixed((lower + c.class_distance_km) / 2.0f, 2)},
          {'H', "1234.56"},
          {'X', fixed(c.class_distance_km - 0.37f, 2)},
          {'H', fixed(c.reference_haat_m + 0.3f, 1)}};
}

class CliScreenAgreement : public testing::TestWithParam<int> {};

TEST_P(CliScreenAgreement, ErpPrintsTheErpOfTheScreen) {
  const StationClass& c = STATION_CLASSES[GetParam()];
  const std::vector<Entry> entries = entries_for(c);
  std::string keys = "\n" + std::string(1, c.key) + "\n";
  for (const Entry& e : entries) keys += std::string(1, e.key) + "\n" + e.value + "\n";
  keys += "q\n";
  const ProgramRun screen = run_program({}, keys);
  ASSERT_EQ(screen.status, 0) << screen.err;
  const std::vector<ScreenResult> results = screen_results(screen.out);
  ASSERT_EQ(results.size(), entries.size() + 2);

  // The class key's search, then each entry's with the values in force.
  std::string haat = fixed(c.reference_haat_m, 2);
  std::string distance = fixed(c.class_distance_km, 2);
  std::vector<std::string> haat_option;
  std::vector<std::string> distance_option;
  for (size_t i = 0; i <= entries.size(); ++i) {
    if (i > 0) {
      const Entry& e = entries[i - 1];
      (e.key == 'H' ? haat_option : distance_option) = {e.key == 'H' ? "--haat" : "--distance",
                                                        e.value};
    }
    const ScreenResult& shown = results[i + 1];
    std::vector<std::string> words = {"erp", c.name, "--format", "csv"};
    words.insert(words.end(), haat_option.begin(), haat_option.end());
    words.insert(words.end(), distance_option.begin(), distance_option.end());
    const ProgramRun cli = run_program(words);
    ASSERT_EQ(cli.status, 0) << cli.err;
    const std::string printed = csv_value(cli.out, "erp_printed");
    // The screen leaves out the zero before the point.
    const std::string screen_power = shown.power.starts_with('.') ? "0" + shown.power : shown.power;
    EXPECT_EQ(printed, screen_power) << c.name << " HAAT " << shown.haat << " distance "
                                     << shown.distance;
    EXPECT_EQ(fixed(std::stof(csv_value(cli.out, "haat_m")), 2), shown.haat) << c.name;
    EXPECT_EQ(fixed(std::stof(csv_value(cli.out, "distance_km")), 2), shown.distance) << c.name;
  }
}

std::vector<int> screen_classes() {
  std::vector<int> classes;
  for (int i = 0; i < STATION_CLASS_COUNT; ++i) {
    if (STATION_CLASSES[i].key != '\0') classes.push_back(i);
  }
  return classes;
}

INSTANTIATE_TEST_SUITE_P(Classes, CliScreenAgreement, testing::ValuesIn(screen_classes()),
                         [](const testing::TestParamInfo<int>& info) {
                           std::string name = STATION_CLASSES[info.param].name;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace zamborix
