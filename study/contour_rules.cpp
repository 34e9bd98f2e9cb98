/*
 * Turns two channels and a station's class into the field values contour protection compares. The
 * relation found by protection_relation selects the offset that interfering_field_dbu applies to
 * the field from protected_field_dbu. The functions depend on their arguments alone and share no
 * state.
 */
#include "study/contour_rules.h"

#include <string_view>

namespace zamborix {

std::optional<ChannelRelation> protection_relation(int a, int b) {
  const std::optional<ChannelRelation> relation = channel_relation(a, b);
  if (!relation || *relation == ChannelRelation::IF_53 || *relation == ChannelRelation::IF_54) {
    return std::nullopt;
  }
  return relation;
}

float protected_field_dbu(const StationClass& station_class, int16_t channel) {
  if (channel <= FM_RESERVED_LAST) return CONTOUR_FIELD;
  // The class before any "-PRVI" or "-3KW": B-PRVI is a class B station.
  const std::string_view name = station_class.name;
  // Without a hyphen, find gives npos and substr keeps the whole name, so "B1" stays "B1".
  const std::string_view base = name.substr(0, name.find('-'));
  if (base == "B") return 54.0f;
  if (base == "B1") return 57.0f;
  return CONTOUR_FIELD;
}

float interfering_field_dbu(float protected_dbu, ChannelRelation relation) {
  switch (relation) {
    case ChannelRelation::CO: return protected_dbu - 20.0f;
    case ChannelRelation::FIRST: return protected_dbu - 6.0f;
    case ChannelRelation::SECOND:
    case ChannelRelation::THIRD: return protected_dbu + 40.0f;
    case ChannelRelation::IF_53:
    case ChannelRelation::IF_54: break;  // not a relation of contour protection
  }
  return protected_dbu;
}

}  // namespace zamborix
