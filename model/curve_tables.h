// The FCC propagation curves: six constant grids of field strength in dBu
// for an ERP of 1 kW, over distance (km) and antenna HAAT (m).
//
// Stored order: distance by distance, the 13 heights of one distance in
// height order, so stored element (i, j) (from 1) sits at (i-1)*13 + (j-1).
// WORKING_GRID_IMAGE holds the same six grids already turned into the order
// ITPLBV reads, distance index fastest: element (i, j) at (i-1) + (j-1)*LX.
//
// Every grid falls strictly with distance down each height column and never
// falls with height along a distance row. LOWVHF_FM_F5050 (the grid of every
// ERP search) is the FCC's own in full; of the other five only the rows
// marked "given" in curve_tables.cpp are the FCC's, the rows between are a
// reconstruction (tools/reconstruct_curves.py).
#pragma once

#include <cstdint>

namespace zamborix {

inline constexpr int16_t DIST25_COUNT = 25;  // distance lines of the F(50,50) grids
inline constexpr int16_t DIST30_COUNT = 30;  // distance lines of the F(50,10) grids
inline constexpr int16_t HAAT13_COUNT = 13;  // height lines of every grid
inline constexpr int F5050_SIZE = DIST25_COUNT * HAAT13_COUNT;  // 325 values
inline constexpr int F5010_SIZE = DIST30_COUNT * HAAT13_COUNT;  // 390 values

// Axes, strictly increasing. DIST25: 1..5 and 10..200 statute miles in km;
// DIST30: 10..300 miles in km (its first 20 lines are lines 6..25 of
// DIST25); HAAT13: 100..5000 ft in m, shared by all six grids.
extern const float DIST25[DIST25_COUNT];
extern const float DIST30[DIST30_COUNT];
extern const float HAAT13[HAAT13_COUNT];

// The stored tables, dBu for 1 kW, stored order.
extern const float LOWVHF_FM_F5050[F5050_SIZE];  // channels 2-6, 200-300, F(50,50)
extern const float LOWVHF_FM_F5010[F5010_SIZE];  // channels 2-6, 200-300, F(50,10)
extern const float HIGHVHF_F5050[F5050_SIZE];    // channels 7-13, F(50,50)
extern const float HIGHVHF_F5010[F5010_SIZE];    // channels 7-13, F(50,10)
extern const float UHF_F5050[F5050_SIZE];        // channels 14-83, F(50,50)
extern const float UHF_F5010[F5010_SIZE];        // channels 14-83, F(50,10)

// The six grids in ITPLBV's order. One plain block, so a working copy is
// refilled by a single assignment.
struct WorkingGrids {
  float LOWVHF_FM_F5050[F5050_SIZE];
  float LOWVHF_FM_F5010[F5010_SIZE];
  float HIGHVHF_F5050[F5050_SIZE];
  float HIGHVHF_F5010[F5010_SIZE];
  float UHF_F5050[F5050_SIZE];
  float UHF_F5010[F5010_SIZE];
};

// The stored tables transposed at compile time, value for value.
extern const WorkingGrids WORKING_GRID_IMAGE;

}  // namespace zamborix
