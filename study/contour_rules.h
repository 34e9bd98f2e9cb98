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

namespace zamborix {

// FM channels: 201 (88.1 MHz) to 300 (107.9 MHz); 221 on is the
// commercial band.
inline constexpr int16_t FM_CHANNEL_FIRST = 201;
inline constexpr int16_t FM_CHANNEL_LAST = 300;
inline constexpr int16_t COMMERCIAL_CHANNEL_FIRST = 221;

// Within this distance, km, an F(50,10) contour is taken from F(50,50).
inline constexpr float F5010_NEAREST_KM = 15.0f;

enum class ChannelRelation : uint8_t { CO_CHANNEL, FIRST_ADJACENT, SECOND_ADJACENT, THIRD_ADJACENT };

// The relation of two channels that contour protection covers, or nothing
// when they lie more than three channels apart.
std::optional<ChannelRelation> channel_relation(int16_t a, int16_t b);

// "co-channel", "first adjacent", ...
const char* relation_name(ChannelRelation relation);

// The protected contour's field, dBu, of a station of this class on this
// channel.
float protected_field_dbu(const StationClass& station_class, int16_t channel);

// The interfering contour's field, dBu, against a protected contour of
// protected_dbu in this relation.
float interfering_field_dbu(float protected_dbu, ChannelRelation relation);

}  // namespace zamborix
