// TVFMFS: the FCC FM/TV field-strength evaluator.
//
// For a station of ERP kW at HAAT m on CHANNEL it reads the FCC curves
// (dBu for 1 kW over distance and HAAT, shifted by the station's
// dBk = 10*log10(ERP)); within 1.5 km the free-space equation takes over.
//   SWITCH 1: FIELD (dBu) at DISTANCE (km).
//   SWITCH 2: DISTANCE (km) at which the field falls to FIELD (dBu), found
//             in 100-km windows of 201 samples 0.5 km apart.
// CURVE 0 = F(50,50), 1 = F(50,10). Channel groups: 2-6 and 200-300 (low
// VHF and FM), 7-13 (high VHF), 14-83 (UHF).
//
// ERP, HAAT, CHANNEL, SWITCH and CURVE are only read. FIELD is written only
// under SWITCH 1 and DISTANCE only under SWITCH 2, and neither when a check
// fails. STATUS is always written:
//   0  result read from the curves
//   1  result from the free-space equation
//   2  distance beyond the curves (past 300 km for F(50,50), 500 km for
//      F(50,10)); SWITCH 1 still gives the extrapolated FIELD, SWITCH 2 the
//      crossing found past the limit, or DISTANCE 0 if there is none
//   3  invalid channel                         -- nothing computed
//   4  invalid curve                           -- nothing computed
//   5  invalid switch                          -- nothing computed
//   6  ERP not above 0 kW (NaN included)       -- nothing computed
//   7  HAAT below 30 m, evaluated at 30 m
//   8  HAAT above 1600 m, evaluated at 1600 m
//   9  SWITCH 1 with DISTANCE not above 0 (NaN included) -- nothing computed
// The checks run in the order 6, 3, 4, 5, 9; 1 and 2 replace a 7 or 8.
// If the SWITCH 2 search finds no crossing (FIELD equal to the last sample
// with none below it, or a NaN field), a logic-error message goes to the
// console and DISTANCE is left as it was, with STATUS 0, 7 or 8.
// A FIELD so large that 10^(FIELD/20) overflows a float ends the program
// with the math-function error report (free-space distance).
//
// Fixed working storage, refilled on every call; not reentrant.
#pragma once

#include <cstdint>

namespace zamborix {

void TVFMFS(const float& ERP, const float& HAAT, const int16_t& CHANNEL, float& FIELD,
            float& DISTANCE, const int16_t& SWITCH, const int16_t& CURVE, int16_t& STATUS);

}  // namespace zamborix
