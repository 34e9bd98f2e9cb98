#include "model/station_classes.h"

#include <cmath>

namespace zamborix {

const StationClass STATION_CLASSES[STATION_CLASS_COUNT] = {
    {'1', "A", 6.0f, 100.0f, 28.3f, 14.0f},
    {'2', "B1", 25.0f, 100.0f, 39.1f, 28.3f},
    {'3', "B", 50.0f, 150.0f, 52.2f, 39.1f},
    {'4', "C3", 25.0f, 100.0f, 39.1f, 28.3f},
    {'5', "C2", 50.0f, 150.0f, 52.2f, 39.1f},
    {'6', "C1", 100.0f, 299.0f, 72.3f, 52.2f},
    {'\0', "C0", 100.0f, 450.0f, 83.4f, 72.3f},
    {'7', "C", 100.0f, 600.0f, 91.8f, 72.3f},
    {'8', "A-PRVI", 6.0f, 240.0f, 41.8f, 28.3f},
    {'9', "B1-PRVI", 25.0f, 150.0f, 46.0f, 41.8f},
    {'0', "B-PRVI", 50.0f, 472.0f, 77.85f, 46.0f},
    {'A', "A-3KW", 3.0f, 100.0f, 24.2f, 14.0f},
};

namespace {

char to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_name(std::string_view typed, std::string_view name) {
  if (typed.size() != name.size()) return false;
  for (size_t i = 0; i < typed.size(); ++i) {
    if (to_upper(typed[i]) != name[i]) return false;
  }
  return true;
}

constexpr int BOUND_SLACK_STEPS = 2;

float widen(float bound, float direction) {
  float widened = bound;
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
    x = lower;
  }
  if (x > upper) {
    if (x > widen(upper, HUGE_VALF)) return std::nullopt;
    x = upper;
  }
  if (std::isnan(x)) return std::nullopt;
  return x;
}

}  // namespace zamborix
