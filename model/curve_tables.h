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
// DIST25); HAAT13: 100..5000 ft in m, shared by all six grids. Constants
// here, so that what follows from them alone (where the distance windows
// cross the grid lines) is worked out at compile time.
//
// Statute miles times 1.609344 km, each the float nearest the decimal.
inline constexpr float DIST25[DIST25_COUNT] = {
    1.609344f,  3.218688f,  4.828032f,  6.437376f,  8.04672f,
    16.09344f,  32.18688f,  48.28032f,  64.37376f,  80.4672f,
    96.56064f,  112.65408f, 128.74752f, 144.84096f, 160.9344f,
    177.02784f, 193.12128f, 209.21472f, 225.30816f, 241.4016f,
    257.49504f, 273.58848f, 289.68192f, 305.77536f, 321.8688f};

inline constexpr float DIST30[DIST30_COUNT] = {
    16.09344f,  32.18688f,  48.28032f,  64.37376f,  80.4672f,
    96.56064f,  112.65408f, 128.74752f, 144.84096f, 160.9344f,
    177.02784f, 193.12128f, 209.21472f, 225.30816f, 241.4016f,
    257.49504f, 273.58848f, 289.68192f, 305.77536f, 321.8688f,
    337.96224f, 354.05568f, 370.14912f, 386.24256f, 402.336f,
    418.42944f, 434.52288f, 450.61632f, 466.70976f, 482.8032f};

// Feet times 0.3048 m.
inline constexpr float HAAT13[HAAT13_COUNT] = {
    30.48f, 60.96f, 121.92f, 182.88f, 243.84f, 304.8f, 381.0f,
    457.2f, 533.4f, 609.6f,  914.4f, 1219.2f, 1524.0f};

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
