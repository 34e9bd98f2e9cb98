/*
 * Holds the constant table of station classes and two checks on entered values: a name lookup that
 * yields a pointer into the table, or null, and a range test that yields the accepted number, or
 * nothing. The lookup scans the rows in order, and nothing here changes after start-up.
 */
#include "model/station_classes.h"

#include <cmath>

namespace zamborix {

// Names must be in capitals, because same_name folds only the typed side. The row count must equal
// STATION_CLASS_COUNT: a missing row would still compile but leave a null name for the lookup to
// read.
const StationClass STATION_CLASSES[STATION_CLASS_COUNT] = {
    {.key = '1', .name = "A", .erp_max_kw = 6.0f, .reference_haat_m = 100.0f,
     .class_distance_km = 28.3f, .distance_min_km = 14.0f},
    {.key = '2', .name = "B1", .erp_max_kw = 25.0f, .reference_haat_m = 100.0f,
     .class_distance_km = 39.1f, .distance_min_km = 28.3f},
    {.key = '3', .name = "B", .erp_max_kw = 50.0f, .reference_haat_m = 150.0f,
     .class_distance_km = 52.2f, .distance_min_km = 39.1f},
    {.key = '4', .name = "C3", .erp_max_kw = 25.0f, .reference_haat_m = 100.0f,
     .class_distance_km = 39.1f, .distance_min_km = 28.3f},
    {.key = '5', .name = "C2", .erp_max_kw = 50.0f, .reference_haat_m = 150.0f,
     .class_distance_km = 52.2f, .distance_min_km = 39.1f},
    {.key = '6', .name = "C1", .erp_max_kw = 100.0f, .reference_haat_m = 299.0f,
     .class_distance_km = 72.3f, .distance_min_km = 52.2f},
    {.key = '\0', .name = "C0", .erp_max_kw = 100.0f, .reference_haat_m = 450.0f,
     .class_distance_km = 83.4f, .distance_min_km = 72.3f},
    {.key = '7', .name = "C", .erp_max_kw = 100.0f, .reference_haat_m = 600.0f,
     .class_distance_km = 91.8f, .distance_min_km = 72.3f},
    {.key = '8', .name = "A-PRVI", .erp_max_kw = 6.0f, .reference_haat_m = 240.0f,
     .class_distance_km = 41.8f, .distance_min_km = 28.3f},
    {.key = '9', .name = "B1-PRVI", .erp_max_kw = 25.0f, .reference_haat_m = 150.0f,
     .class_distance_km = 46.0f, .distance_min_km = 41.8f},
    {.key = '0', .name = "B-PRVI", .erp_max_kw = 50.0f, .reference_haat_m = 472.0f,
     .class_distance_km = 77.85f, .distance_min_km = 46.0f},
    {.key = 'A', .name = "A-3KW", .erp_max_kw = 3.0f, .reference_haat_m = 100.0f,
     .class_distance_km = 24.2f, .distance_min_km = 14.0f},
};

namespace {

char to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(std::string_view typed, std::string_view name) {
  // Equal lengths keep name[i] in range and stop "B" from matching "B1".
  if (typed.size() != name.size()) return false;
  for (size_t i = 0; i < typed.size(); ++i) {
    if (to_upper(typed[i]) != name[i]) return false;
  }
  return true;
}

constexpr int BOUND_SLACK_STEPS = 2;

float widen(float bound, float direction) {
  float widened = bound;
  // Steps by neighbouring floats, so the slack scales with the bound: at 14.0 two steps down are
  // about 0.0000019.
  for (int i = 0; i < BOUND_SLACK_STEPS; ++i) widened = std::nextafter(widened, direction);
  return widened;
}

}  // namespace

const StationClass* find_station_class(std::string_view name) {
  for (const StationClass& c : STATION_CLASSES) {
    if (same_name(name, c.name)) return &c;
  }
  return nullptr;
}

std::optional<float> within_bounds(float x, float lower, float upper) {
  if (x < lower) {
    if (x < widen(lower, -HUGE_VALF)) return std::nullopt;
    // Snapping to the bound means callers never receive a value outside the limits.
    x = lower;
  }
  if (x > upper) {
    if (x > widen(upper, HUGE_VALF)) return std::nullopt;
    x = upper;
  }
  // NaN fails both comparisons above and would otherwise be returned as accepted.
  if (std::isnan(x)) return std::nullopt;
  return x;
}

}  // namespace zamborix
