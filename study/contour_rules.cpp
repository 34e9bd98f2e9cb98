#include "study/contour_rules.h"

#include <cstdlib>
#include <string_view>

namespace zamborix {

std::optional<ChannelRelation> channel_relation(int16_t a, int16_t b) {
  switch (std::abs(a - b)) {
    case 0: return ChannelRelation::CO_CHANNEL;
    case 1: return ChannelRelation::FIRST_ADJACENT;
    case 2: return ChannelRelation::SECOND_ADJACENT;
    case 3: return ChannelRelation::THIRD_ADJACENT;
    default: return std::nullopt;
  }
}

const char* relation_name(ChannelRelation relation) {
  switch (relation) {
    case ChannelRelation::CO_CHANNEL: return "co-channel";
    case ChannelRelation::FIRST_ADJACENT: return "first adjacent";
    case ChannelRelation::SECOND_ADJACENT: return "second adjacent";
    case ChannelRelation::THIRD_ADJACENT: return "third adjacent";
  }
  return "";
}

float protected_field_dbu(const StationClass& station_class, int16_t channel) {
  if (channel < COMMERCIAL_CHANNEL_FIRST) return CONTOUR_FIELD;
  // The class before any "-PRVI" or "-3KW": B-PRVI is a class B station.
  const std::string_view name = station_class.name;
  const std::string_view base = name.substr(0, name.find('-'));
  if (base == "B") return 54.0f;
  if (base == "B1") return 57.0f;
  return CONTOUR_FIELD;
}

float interfering_field_dbu(float protected_dbu, ChannelRelation relation) {
  switch (relation) {
    case ChannelRelation::CO_CHANNEL: return protected_dbu - 20.0f;
    case ChannelRelation::FIRST_ADJACENT: return protected_dbu - 6.0f;
    case ChannelRelation::SECOND_ADJACENT:
    case ChannelRelation::THIRD_ADJACENT: return protected_dbu + 40.0f;
  }
  return protected_dbu;
}

}  // namespace zamborix
