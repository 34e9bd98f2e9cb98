// The contour values of contour protection (47 CFR 73.215(a)): which
// channel relation two FM channels stand in, the field of a station's
// protected contour, and the field of the interfering contour that must
// not reach it.
//
// Protected contours are F(50,50): 54 dBu for class B and 57 dBu for class
// B1 on the commercial channels 221-300, 60 dBu for every other station
// (a PR/VI class counts as its base class: B-PRVI as B, B1-PRVI as B1).
// Interfering contours are F(50,10), relative to the protected contour
// they face: 20 dB below it co-channel, 6 dB below it first adjacent,
// 40 dB above it second and third adjacent. Where an F(50,10) contour lies
// under 15 km, the F(50,50) curve gives it instead.
#pragma once

#include <cstdint>
#include <optional>

#include "model/station_classes.h"
#include "study/allocation_rules.h"

namespace zamborix {

// Within this distance, km, an F(50,10) contour is taken from F(50,50).
inline constexpr float F5010_NEAREST_KM = 15.0f;

// The relation of two channels that contour protection covers (co-channel
// to third adjacent), or nothing when they lie more than three channels
// apart: the IF relations are a matter of spacing only.
std::optional<ChannelRelation> protection_relation(int a, int b);

// The protected contour's field, dBu, of a station of this class on this
// channel.
float protected_field_dbu(const StationClass& station_class, int16_t channel);

// The interfering contour's field, dBu, against a protected contour of
// protected_dbu in this relation.
float interfering_field_dbu(float protected_dbu, ChannelRelation relation);

}  // namespace zamborix
