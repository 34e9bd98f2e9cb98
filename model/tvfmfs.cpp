// TVFMFS: field at a distance and distance to a field over the FCC curves.
//
// Every intermediate result is a float, computed in the order written; the
// constants of the free-space law (106.92, 20, 10, 1.0E-6, 0.007014271 and
// 1000) are float literals.
#include "model/tvfmfs.h"

#include "console/math_functions.h"
#include "console/record_output.h"
#include "model/curve_tables.h"
#include "model/itplbv.h"

namespace zamborix {

namespace {

constexpr int SWEEP_POINTS = 201;        // samples of one distance window
constexpr float SWEEP_STEP_KM = 0.5f;    // spacing of the samples
constexpr float WINDOW_SHIFT_KM = 100.0f;
// Samples formed at a time while looking for the crossing: a block costs a
// fresh cell build, a sample past the crossing costs its evaluation.
constexpr int SCAN_BLOCK = 64;
constexpr float FREE_SPACE_LIMIT_KM = 1.5f;
constexpr float F5010_FROM_KM = 15.0f;   // SWITCH 1, CURVE 1: F(50,10) from here on
constexpr float HAAT_LOWEST_M = 30.0f;
constexpr float HAAT_HIGHEST_M = 1600.0f;

// The evaluator's working storage. Nothing in it carries meaning from one
// call to the next: the grids are refilled and the vectors rewritten.
struct EvaluatorStorage {
  WorkingGrids grids;
  float U[SWEEP_POINTS];  // query distances, km
  float V[SWEEP_POINTS];  // query heights, m
  float W[SWEEP_POINTS];  // results, dBu
};
EvaluatorStorage work;

enum ChannelGroup { LOW_VHF_FM, HIGH_VHF, UHF, NO_GROUP };

ChannelGroup group_of(int16_t channel) {
  if ((channel >= 2 && channel <= 6) || (channel >= 200 && channel <= 300)) return LOW_VHF_FM;
  if (channel >= 7 && channel <= 13) return HIGH_VHF;
  if (channel >= 14 && channel <= 83) return UHF;
  return NO_GROUP;
}

// One working grid as ITPLBV takes it.
struct GridInUse {
  int16_t LX;
  const float* X;
  const float* Z;
};

GridInUse grid_of(ChannelGroup group, int16_t curve) {
  if (curve == 0) {
    const float* Z = group == LOW_VHF_FM ? work.grids.LOWVHF_FM_F5050
                     : group == HIGH_VHF ? work.grids.HIGHVHF_F5050
                                         : work.grids.UHF_F5050;
    return {DIST25_COUNT, DIST25, Z};
  }
  const float* Z = group == LOW_VHF_FM ? work.grids.LOWVHF_FM_F5010
                   : group == HIGH_VHF ? work.grids.HIGHVHF_F5010
                                       : work.grids.UHF_F5010;
  return {DIST30_COUNT, DIST30, Z};
}

// Element (i, j) of each working grid = stored element (i-1)*13 + j. The
// image holds exactly that, transposed at compile time, so one block copy
// gives the same grids as an element-by-element refill.
void refill_working_grids() { work.grids = WORKING_GRID_IMAGE; }

// W(k) = curve value at (U(k), V(k)) + dBk for the `count` samples from
// index `first` (0-based) of the distance window.
void form_samples(const GridInUse& grid, int first, int count, float dbk) {
  const int16_t unit = 1;
  const int16_t ly = HAAT13_COUNT;
  const int16_t points = static_cast<int16_t>(count);
  ITPLBV(unit, grid.LX, ly, grid.X, HAAT13, grid.Z, points, work.U + first, work.V + first,
         work.W + first);
  for (int k = first; k < first + count; ++k) work.W[k] = work.W[k] + dbk;
}

void field_at_distance(ChannelGroup group, int16_t CURVE, float dbk, float haat,
                       float DISTANCE, float& FIELD, int16_t& STATUS) {
  if (DISTANCE < FREE_SPACE_LIMIT_KM) {
    FIELD = (106.92f - (20.0f * common_log(DISTANCE, "TVFMFS, free-space field"))) + dbk;
    STATUS = 1;
    return;
  }
  if ((CURVE == 0 && DISTANCE > 300.0f) || (CURVE == 1 && DISTANCE > 500.0f)) STATUS = 2;
  work.U[0] = DISTANCE;
  work.V[0] = haat;
  const int16_t grid_curve = (CURVE == 1 && DISTANCE >= F5010_FROM_KM) ? 1 : 0;
  form_samples(grid_of(group, grid_curve), 0, 1, dbk);
  FIELD = work.W[0];
}

void distance_to_field(ChannelGroup group, int16_t CURVE, float ERP, float dbk, float haat,
                       float FIELD, float& DISTANCE, int16_t& STATUS) {
  int16_t c = CURVE;
  for (int k = 0; k < SWEEP_POINTS; ++k) work.V[k] = haat;
  for (;;) {  // once per curve in use: at most twice, F(50,10) then F(50,50)
    const float origin = c == 0 ? 1.5f : 15.0f;
    const float limit = c == 0 ? 300.0f : 500.0f;
    for (int k = 0; k < SWEEP_POINTS; ++k) {
      work.U[k] = origin + (static_cast<float>(k) * SWEEP_STEP_KM);
    }
    const GridInUse grid = grid_of(group, c);
    bool restart = false;
    for (;;) {  // once per window; U(1) grows by 100 km each time
      // The decision reads W(1), then W(201), then the samples in order up
      // to the first crossing, and nothing beyond it; only those samples are
      // formed. ITPLBV gives each point the same value whichever points
      // share its call, so this changes no result.
      form_samples(grid, 0, 1, dbk);
      if (FIELD >= work.W[0]) {
        if (c == 1) {
          c = 0;
          restart = true;
          break;
        }
        const float E = 1.0E-6f * real_power(10.0f, FIELD / 20.0f, "TVFMFS, free-space field");
        DISTANCE = (0.007014271f * square_root(1000.0f * ERP, "TVFMFS, free-space distance")) / E;
        STATUS = 1;
        return;
      }
      form_samples(grid, SWEEP_POINTS - 1, 1, dbk);
      if (FIELD < work.W[SWEEP_POINTS - 1]) {
        for (int k = 0; k < SWEEP_POINTS; ++k) work.U[k] = work.U[k] + WINDOW_SHIFT_KM;
        if (work.U[0] < limit) continue;
        STATUS = 2;
        DISTANCE = 0.0f;
        return;
      }
      int formed = 1;  // samples 0 .. formed-1 (and the last) are formed
      for (int k = 1; k < SWEEP_POINTS; ++k) {
        if (k == formed && k < SWEEP_POINTS - 1) {
          const int rest = (SWEEP_POINTS - 1) - k;
          const int count = rest < SCAN_BLOCK ? rest : SCAN_BLOCK;
          form_samples(grid, k, count, dbk);
          formed = k + count;
        }
        if (work.W[k - 1] >= FIELD && FIELD > work.W[k]) {
          DISTANCE = (((FIELD - work.W[k - 1]) / (work.W[k] - work.W[k - 1])) *
                      (work.U[k] - work.U[k - 1])) +
                     work.U[k - 1];
          if (DISTANCE > limit) STATUS = 2;
          return;
        }
      }
      // Only a field equal to the last sample with no sample below it (or a
      // NaN field or HAAT) gets here.
      WRITE_RECORD(
          "( '0 LOGIC ERROR FROM TVFMFS,' /"
          " ' PLEASE REPORT THIS ERROR TO THE MAINTAINERS OF ZAMBORIX' /"
          " ' THROUGH THE ISSUE TRACKER OF THE ZAMBORIX PROJECT.' )");
      return;
    }
    if (!restart) return;
  }
}

}  // namespace

void TVFMFS(const float& ERP, const float& HAAT, const int16_t& CHANNEL, float& FIELD,
            float& DISTANCE, const int16_t& SWITCH, const int16_t& CURVE, int16_t& STATUS) {
  STATUS = 0;
  refill_working_grids();

  if (!(ERP > 0.0f)) {
    STATUS = 6;
    return;
  }
  const ChannelGroup group = group_of(CHANNEL);
  if (group == NO_GROUP) {
    STATUS = 3;
    return;
  }
  if (CURVE != 0 && CURVE != 1) {
    STATUS = 4;
    return;
  }
  if (SWITCH != 1 && SWITCH != 2) {
    STATUS = 5;
    return;
  }
  if (SWITCH == 1 && !(DISTANCE > 0.0f)) {
    STATUS = 9;
    return;
  }

  const float dbk = 10.0f * common_log(ERP, "TVFMFS, decibels above 1 kW");
  float haat = HAAT;
  if (HAAT < HAAT_LOWEST_M) {
    haat = HAAT_LOWEST_M;
    STATUS = 7;
  }
  if (HAAT > HAAT_HIGHEST_M) {
    haat = HAAT_HIGHEST_M;
    STATUS = 8;
  }

  if (SWITCH == 1) {
    field_at_distance(group, CURVE, dbk, haat, DISTANCE, FIELD, STATUS);
  } else {
    distance_to_field(group, CURVE, ERP, dbk, haat, FIELD, DISTANCE, STATUS);
  }
}

}  // namespace zamborix
