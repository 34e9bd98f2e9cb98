// The bounds of what a question may name, in one place for every command
// option and every cell of a station list: beyond them the curves, the
// terrain or the earth say nothing true.
#pragma once

#include <cstdint>
#include <optional>

#include "model/tvfmfs.h"

namespace zamborix {

// ERPs are above 0 and at most this, kW.
inline constexpr float ERP_MOST_KW = 10000.0f;
// A field's distance is above 0 and at most this, km (the F(50,10) curves
// end at 500 km, F(50,50) at 300 km).
inline constexpr float DISTANCE_MOST_KM = 500.0f;
// The lowest HAAT an ERP search is asked at, m: the lowest a site can have
// (the lowest antenna below the highest average terrain). Below the
// curves' 30 m they read 30 m.
inline constexpr float ERP_HAAT_LOWEST_M = -9500.0f;

// Antenna heights, m: above mean sea level from below sea level (the Dead
// Sea shore) to above the highest ground; above the ground from the ground
// up to the tallest mast.
inline constexpr double RCAMSL_LOWEST_M = -500.0;
inline constexpr double RCAMSL_HIGHEST_M = 9000.0;
inline constexpr double RCAGL_HIGHEST_M = 1000.0;

inline constexpr double LATITUDE_MOST_DEG = 90.0;
inline constexpr double LONGITUDE_MOST_DEG = 180.0;
// A pattern's rotation, degrees either way.
inline constexpr double ROTATION_MOST_DEG = 360.0;

// Radials of a site's HAAT and of a coverage (a polygon needs three).
inline constexpr int RADIALS_MOST = 3600;
inline constexpr int COVERAGE_RADIALS_LEAST = 3;
// Points along each radial from 3 to 16 km.
inline constexpr int POINTS_LEAST = 50;
inline constexpr int POINTS_MOST = 10000;

// Parallel workers of one run.
inline constexpr int JOBS_MOST = 4096;

// The channels that have curves, as a message names them.
inline constexpr const char* CHANNELS_ALLOWED = "2-6, 7-13, 14-83 or 200-300";

// A whole number as a channel of the curves, or nothing.
inline std::optional<int16_t> curve_channel(int32_t n) {
  // Checked in range first: a larger number would wrap as a 16-bit one.
  if (n < 0 || n > 300 || !is_curve_channel(static_cast<int16_t>(n))) return std::nullopt;
  return static_cast<int16_t>(n);
}

}  // namespace zamborix
