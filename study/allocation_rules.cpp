/*
 * Answers whether two FM stations are far enough apart for their channels and classes. The channel
 * difference gives a relation, the relation picks a column, and the two classes pick a cell in
 * tables that are mirrored at compile time. A separate flat-earth calculation turns two coordinate
 * pairs into a distance rounded to whole km. The verdict then compares that integer with the
 * required spacing and the shorter contour-protection spacing, both passed in by the caller.
 * Nothing here changes at run time.
 */
#include "study/allocation_rules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace zamborix {

namespace {

using C = AllocationClass;

// Indexed by the numeric value of AllocationClass, so the order must follow the enum. The names
// stay upper case because the lookup by name raises only the text it is given.
constexpr const char* CLASS_NAMES[ALLOCATION_CLASS_COUNT] = {"A",  "B1", "B",  "C3",
                                                             "C2", "C1", "C0", "C"};

// One row of a table: a pair of classes (each pair once) and its distances
// by column.
template <size_t COLUMNS>
struct PairRow {
  AllocationClass a;
  AllocationClass b;
  // Whole km, in the column order that column_of returns.
  std::array<int, COLUMNS> km;
};

// 73.207(b)(1) Table 1, row for row: co-channel, 200 kHz, 400/600 kHz,
// 10.6/10.8 MHz.
constexpr PairRow<4> TABLE1[] = {
    {C::A, C::A, {115,  72,  31,  10}},
    {C::A, C::B1, {143,  96,  48,  12}},
    {C::A, C::B, {178, 113,  69,  15}},
    {C::A, C::C3, {142,  89,  42,  12}},
    {C::A, C::C2, {166, 106,  55,  15}},
    {C::A, C::C1, {200, 133,  75,  22}},
    {C::A, C::C0, {215, 152,  86,  25}},
    {C::A, C::C, {226, 165,  95,  29}},
    {C::B1, C::B1, {175, 114,  50,  14}},
    {C::B1, C::B, {211, 145,  71,  17}},
    {C::B1, C::C3, {175, 114,  50,  14}},
    {C::B1, C::C2, {200, 134,  56,  17}},
    {C::B1, C::C1, {233, 161,  77,  24}},
    {C::B1, C::C0, {248, 180,  87,  27}},
    {C::B1, C::C, {259, 193, 105,  31}},
    {C::B, C::B, {241, 169,  74,  20}},
    {C::B, C::C3, {211, 145,  71,  17}},
    {C::B, C::C2, {241, 169,  74,  20}},
    {C::B, C::C1, {270, 195,  79,  27}},
    {C::B, C::C0, {272, 214,  89,  31}},
    {C::B, C::C, {274, 217, 105,  35}},
    {C::C3, C::C3, {153,  99,  43,  14}},
    {C::C3, C::C2, {177, 117,  56,  17}},
    {C::C3, C::C1, {211, 144,  76,  24}},
    {C::C3, C::C0, {226, 163,  87,  27}},
    {C::C3, C::C, {237, 176,  96,  31}},
    {C::C2, C::C2, {190, 130,  58,  20}},
    {C::C2, C::C1, {224, 158,  79,  27}},
    {C::C2, C::C0, {239, 176,  89,  31}},
    {C::C2, C::C, {249, 188, 105,  35}},
    {C::C1, C::C1, {245, 177,  82,  34}},
    {C::C1, C::C0, {259, 196,  94,  37}},
    {C::C1, C::C, {270, 209, 105,  41}},
    {C::C0, C::C0, {270, 207,  96,  41}},
    {C::C0, C::C, {281, 220, 105,  45}},
    {C::C, C::C, {290, 241, 105,  48}},
};

// 73.215(e), row for row: co-channel, 200 kHz, 400/600 kHz.
constexpr PairRow<3> CONTOUR_PROTECTION[] = {
    {C::A, C::A, { 92,  49,  25}},
    {C::A, C::B1, {119,  72,  42}},
    {C::A, C::B, {143,  96,  63}},
    {C::A, C::C3, {119,  72,  36}},
    {C::A, C::C2, {143,  89,  49}},
    {C::A, C::C1, {178, 111,  69}},
    {C::A, C::C0, {193, 130,  80}},
    {C::A, C::C, {203, 142,  89}},
    {C::B1, C::B1, {143,  96,  44}},
    {C::B1, C::B, {178, 114,  65}},
    {C::B1, C::C3, {143,  96,  44}},
    {C::B1, C::C2, {175, 114,  50}},
    {C::B1, C::C1, {200, 134,  71}},
    {C::B1, C::C0, {215, 153,  81}},
    {C::B1, C::C, {233, 165,  99}},
    {C::B, C::B, {211, 145,  68}},
    {C::B, C::C3, {178, 114,  65}},
    {C::B, C::C2, {211, 145,  68}},
    {C::B, C::C1, {241, 169,  73}},
    {C::B, C::C0, {266, 195,  83}},
    {C::B, C::C, {268, 195,  99}},
    {C::C3, C::C3, {142,  89,  37}},
    {C::C3, C::C2, {166, 106,  50}},
    {C::C3, C::C1, {200, 133,  70}},
    {C::C3, C::C0, {215, 152,  81}},
    {C::C3, C::C, {226, 165,  90}},
    {C::C2, C::C2, {177, 117,  52}},
    {C::C2, C::C1, {211, 144,  73}},
    {C::C2, C::C0, {227, 163,  83}},
    {C::C2, C::C, {237, 176,  96}},
    {C::C1, C::C1, {224, 158,  76}},
    {C::C1, C::C0, {239, 176,  88}},
    {C::C1, C::C, {249, 188,  99}},
    {C::C0, C::C0, {259, 196,  90}},
    {C::C0, C::C, {270, 207,  99}},
    {C::C, C::C, {270, 209,  99}},
};

// One row for each unordered pair, a class with itself included: 8 classes give 8 * 9 / 2 = 36.
// This counts rows only; a pair entered twice in place of another would still compile and leave
// the missing pair at 0 km.
static_assert(std::size(TABLE1) == ALLOCATION_CLASS_COUNT * (ALLOCATION_CLASS_COUNT + 1) / 2);
static_assert(std::size(CONTOUR_PROTECTION) == std::size(TABLE1));

// A table as a symmetric square, so either class may come first.
template <size_t COLUMNS, size_t ROWS>
constexpr auto square(const PairRow<COLUMNS> (&rows)[ROWS]) {
  std::array<std::array<std::array<int, COLUMNS>, ALLOCATION_CLASS_COUNT>, ALLOCATION_CLASS_COUNT>
      by_class{};
  for (const PairRow<COLUMNS>& row : rows) {
    // A row such as A with B1 fills both [A][B1] and [B1][A]; for a class paired with itself both
    // writes hit the same cell.
    by_class[static_cast<size_t>(row.a)][static_cast<size_t>(row.b)] = row.km;
    by_class[static_cast<size_t>(row.b)][static_cast<size_t>(row.a)] = row.km;
  }
  return by_class;
}

constexpr auto TABLE1_SQUARE = square(TABLE1);
constexpr auto CONTOUR_PROTECTION_SQUARE = square(CONTOUR_PROTECTION);

// The column of a relation: second and third adjacent share one, and so
// do the two IF relations.
constexpr size_t column_of(ChannelRelation relation) {
  switch (relation) {
    case ChannelRelation::CO: return 0;
    case ChannelRelation::FIRST: return 1;
    case ChannelRelation::SECOND:
    case ChannelRelation::THIRD: return 2;
    case ChannelRelation::IF_53:
    case ChannelRelation::IF_54: return 3;
  }
  // Reached only by a value not listed above; column 0 holds the largest distance of each row.
  return 0;
}

constexpr double DEG_TO_RAD = std::numbers::pi / 180.0;

}  // namespace

// Channels are 0.2 MHz apart, counted from 87.9 MHz at channel 200, so 265 gives 87.9 + 13.0 =
// 100.9. The channel is not range-checked here.
double channel_frequency_mhz(int channel) { return 87.9 + 0.2 * (channel - 200); }

std::optional<int> frequency_channel(double mhz) {
  // A NaN would pass both range comparisons below and reach the integer cast.
  if (!std::isfinite(mhz)) return std::nullopt;
  const double n = std::round(200.0 + (mhz - 87.9) / 0.2);
  // Tested while still a double, so the cast cannot overflow on a huge frequency.
  if (n < 200.0 || n > FM_CHANNEL_LAST) return std::nullopt;
  const int channel = static_cast<int>(n);
  // Rounding finds the nearest channel for any input, so the channel's own frequency is compared
  // back. 101.0 lies midway between 100.9 and 101.1, misses either by 0.1 and is refused, while
  // the 0.001 MHz tolerance absorbs floating-point error.
  if (std::abs(channel_frequency_mhz(channel) - mhz) > 0.001) return std::nullopt;
  return channel;
}

const char* allocation_class_name(AllocationClass c) { return CLASS_NAMES[static_cast<size_t>(c)]; }

std::optional<AllocationClass> allocation_class_of(std::string_view name) {
  for (int i = 0; i < ALLOCATION_CLASS_COUNT; ++i) {
    const std::string_view known = CLASS_NAMES[i];
    // Equal lengths keep name[k] in range and stop "C" from matching "C1"; an empty name matches
    // nothing.
    if (known.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < known.size(); ++k) {
      // The cast is needed because toupper is undefined for a negative char other than EOF.
      same = same && std::toupper(static_cast<unsigned char>(name[k])) == known[k];
    }
    if (same) return static_cast<AllocationClass>(i);
  }
  return std::nullopt;
}

// The order of the channels does not matter. Channels 265 and 212 differ by 53, which is 10.6 MHz,
// so they are IF_53; a difference such as 4 has no relation and so no spacing to look up.
std::optional<ChannelRelation> channel_relation(int a, int b) {
  switch (std::abs(a - b)) {
    case 0: return ChannelRelation::CO;
    case 1: return ChannelRelation::FIRST;
    case 2: return ChannelRelation::SECOND;
    case 3: return ChannelRelation::THIRD;
    case 53: return ChannelRelation::IF_53;
    case 54: return ChannelRelation::IF_54;
    default: return std::nullopt;
  }
}

const char* relation_name(ChannelRelation relation) {
  switch (relation) {
    case ChannelRelation::CO: return "co-channel";
    case ChannelRelation::FIRST: return "1st adjacent";
    case ChannelRelation::SECOND: return "2nd adjacent";
    case ChannelRelation::THIRD: return "3rd adjacent";
    case ChannelRelation::IF_53: return "IF 53";
    case ChannelRelation::IF_54: return "IF 54";
  }
  return "";
}

int table1_distance_km(ChannelRelation relation, AllocationClass a, AllocationClass b) {
  return TABLE1_SQUARE[static_cast<size_t>(a)][static_cast<size_t>(b)][column_of(relation)];
}

std::optional<int> contour_protection_distance_km(ChannelRelation relation, AllocationClass a,
                                                  AllocationClass b) {
  const size_t column = column_of(relation);
  // The contour table has no IF column, so index 3 would run past its end. With no value here,
  // spacing_verdict can only answer MEETS or PROHIBITED.
  if (column == 3) return std::nullopt;
  return CONTOUR_PROTECTION_SQUARE[static_cast<size_t>(a)][static_cast<size_t>(b)][column];
}

// The largest Table 1 distance for this class against every class and relation: 226 km for A, from
// co-channel with C. At or beyond it, no pairing with this class can be short.
int table1_reach_km(AllocationClass c) {
  int most = 0;
  for (const auto& distances : TABLE1_SQUARE[static_cast<size_t>(c)]) {
    for (const int km : distances) most = std::max(most, km);
  }
  return most;
}

SpacingDistance spacing_distance(double lat1_deg, double lon1_deg, double lat2_deg,
                                 double lon2_deg) {
  const double ml = (lat1_deg + lat2_deg) / 2.0;
  // Km per degree of latitude, and below it of longitude, at the middle latitude of the two
  // points. At 40 degrees they are about 111.03 and 85.40.
  const double kpd_lat = 111.13209 - 0.56605 * std::cos(2.0 * ml * DEG_TO_RAD) +
                         0.00120 * std::cos(4.0 * ml * DEG_TO_RAD);
  const double kpd_lon = 111.41513 * std::cos(ml * DEG_TO_RAD) -
                         0.09455 * std::cos(3.0 * ml * DEG_TO_RAD) +
                         0.00012 * std::cos(5.0 * ml * DEG_TO_RAD);
  const double ns = kpd_lat * (lat1_deg - lat2_deg);
  const double ew = kpd_lon * (lon1_deg - lon2_deg);
  SpacingDistance d;
  d.km = std::sqrt(ns * ns + ew * ew);
  // Halves go up: 114.5 becomes 115 and meets a 115 km requirement, 114.4 becomes 114 and does
  // not.
  d.rounded_km = static_cast<int>(std::floor(d.km + 0.5));
  return d;
}

// Both limits are inclusive. For two co-channel class A stations (115 and 92 km), 115 meets, 92 to
// 114 needs contour protection and 91 is prohibited.
SpacingVerdict spacing_verdict(int rounded_km, int required_km,
                               std::optional<int> contour_protection_km) {
  if (rounded_km >= required_km) return SpacingVerdict::MEETS;
  if (contour_protection_km && rounded_km >= *contour_protection_km) {
    return SpacingVerdict::CONTOUR_PROTECTION;
  }
  return SpacingVerdict::PROHIBITED;
}

const char* verdict_name(SpacingVerdict verdict) {
  switch (verdict) {
    case SpacingVerdict::MEETS: return "meets";
    case SpacingVerdict::CONTOUR_PROTECTION: return "short: contour protection";
    case SpacingVerdict::PROHIBITED: return "short: prohibited";
  }
  return "";
}

// Single tokens without spaces or colons, unlike the phrases of verdict_name. A new verdict needs
// a case in both functions, or it comes out as an empty string.
const char* verdict_key(SpacingVerdict verdict) {
  switch (verdict) {
    case SpacingVerdict::MEETS: return "meets";
    case SpacingVerdict::CONTOUR_PROTECTION: return "contour_protection";
    case SpacingVerdict::PROHIBITED: return "prohibited";
  }
  return "";
}

}  // namespace zamborix
