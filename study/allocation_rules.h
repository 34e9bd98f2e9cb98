// The FCC's rules for where an FM station may stand, as tables and one
// formula: the channels and their frequencies, the relations between two
// channels, the domestic minimum distance separations of 47 CFR 73.207
// Table 1, the least separations that contour protection still asks of
// 73.215(e), and the distance between two reference points of 73.208(c).
// Pure functions of their arguments; distances in km.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zamborix {

// FM channels 201 (88.1 MHz) to 300 (107.9 MHz); 201-220 are the reserved
// (noncommercial) band, 221-300 the commercial band.
inline constexpr int FM_CHANNEL_FIRST = 201;
inline constexpr int FM_CHANNEL_LAST = 300;
inline constexpr int FM_RESERVED_LAST = 220;

// The frequency of a channel, MHz: 87.9 + 0.2 (N - 200).
double channel_frequency_mhz(int channel);
// The channel whose frequency `mhz` is (to within 1 kHz), from 200 (87.9
// MHz, which translators and LPFM stations may use) to 300; nothing for a
// frequency between channels or outside the band.
std::optional<int> frequency_channel(double mhz);

// The classes of Table 1, in its order.
enum class AllocationClass : uint8_t { A, B1, B, C3, C2, C1, C0, C };
inline constexpr int ALLOCATION_CLASS_COUNT = 8;
// "A", "B1", ..., "C".
const char* allocation_class_name(AllocationClass c);
// The class of a name (any case), or nothing (D, L1, A-PRVI...).
std::optional<AllocationClass> allocation_class_of(std::string_view name);

// How two channels are related: the same, 200, 400 or 600 kHz apart, or
// 53 or 54 channels apart (10.6 and 10.8 MHz, the receivers' intermediate
// frequency).
enum class ChannelRelation : uint8_t { CO, FIRST, SECOND, THIRD, IF_53, IF_54 };
// The relation of two channels, or nothing when they have none.
std::optional<ChannelRelation> channel_relation(int a, int b);
// "co-channel", "1st adjacent", "2nd adjacent", "3rd adjacent", "IF 53",
// "IF 54".
const char* relation_name(ChannelRelation relation);
// The channel offsets that have a relation: 0, ±1, ±2, ±3, ±53, ±54.
inline constexpr int RELATED_OFFSETS[] = {0, -1, 1, -2, 2, -3, 3, -53, 53, -54, 54};

// The 73.207 Table 1 distance, km, between stations of classes a and b
// (in either order) on channels so related.
int table1_distance_km(ChannelRelation relation, AllocationClass a, AllocationClass b);
// The 73.215(e) distance, km: the least separation with contour
// protection. Nothing for the IF relations, which 73.215 does not cover.
std::optional<int> contour_protection_distance_km(ChannelRelation relation, AllocationClass a,
                                                  AllocationClass b);
// The largest Table 1 distance of any pair with a station of class `c`
// (its co-channel distance to a class C station): no station farther away
// can be short-spaced to it.
int table1_reach_km(AllocationClass c);

// 73.208(c) holds for distances up to this, km; every Table 1 distance is
// shorter, so no spacing applies to a pair farther apart.
inline constexpr double SPACING_FORMULA_MOST_KM = 475.0;

// The distance between two reference points by 73.208(c), in double and in
// the rule's order of operations: the middle latitude, the kilometres per
// degree of latitude and of longitude there, the north-south and east-west
// components, their root sum square, rounded to the nearest kilometre
// (a half rounds up). Both points in the same datum, degrees, north and
// east positive.
struct SpacingDistance {
  double km = 0.0;  // unrounded
  int rounded_km = 0;
  // Within the formula's 475 km.
  bool valid() const { return km <= SPACING_FORMULA_MOST_KM; }
};
SpacingDistance spacing_distance(double lat1_deg, double lon1_deg, double lat2_deg,
                                 double lon2_deg);

// A spacing's verdict: met (the rounded distance at least the Table 1
// one); short but not below the 73.215(e) distance, so possible with
// contour protection; or prohibited (below 73.215(e), or short on an IF
// relation).
enum class SpacingVerdict : uint8_t { MEETS, CONTOUR_PROTECTION, PROHIBITED };
SpacingVerdict spacing_verdict(int rounded_km, int required_km,
                               std::optional<int> contour_protection_km);
// "meets", "short: contour protection", "short: prohibited".
const char* verdict_name(SpacingVerdict verdict);
// The verdict's word for CSV and JSON: "meets", "contour_protection",
// "prohibited".
const char* verdict_key(SpacingVerdict verdict);

}  // namespace zamborix
