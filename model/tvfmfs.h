// TVFMFS: the FCC FM/TV field-strength evaluator.
#pragma once

#include <cstdint>

namespace zamborix {

// SWITCH 1: FIELD (dBu) at DISTANCE (km). SWITCH 2: DISTANCE (km) at which
// the field falls to FIELD (dBu). ERP in kW, HAAT in m, CURVE 0 = F(50,50),
// 1 = F(50,10). STATUS 0..9 (see tvfmfs.cpp for the meaning of each).
void TVFMFS(const float& ERP, const float& HAAT, const int16_t& CHANNEL, float& FIELD,
            float& DISTANCE, const int16_t& SWITCH, const int16_t& CURVE, int16_t& STATUS);

}  // namespace zamborix
