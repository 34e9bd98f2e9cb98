#include "model/window_samples.h"

#include <limits>

#include "model/curve_tables.h"

namespace zamborix {

namespace {

// Samples formed at a time while a lone evaluation scans for its crossing:
// a block costs a fresh cell build, a sample past the crossing costs its
// evaluation.
constexpr int SCAN_BLOCK = 64;

}  // namespace

void WindowSamples::start(const SampleGrid& grid, float origin_km, int n, float haat_m,
                          bool whole, CellCache* cells) {
  started_ = true;
  cells_ = cells;
  grid_ = grid;
  origin_km_ = origin_km;
  n_ = n;
  whole_ = whole;
  formed_ = 0;
  last_formed_ = false;
  non_increasing_ = false;
  hint_ = 1;
  haat_m_ = haat_m;
  checked_ = {};
  if (!whole) return;
  form(0, WINDOW_POINTS);
  formed_ = WINDOW_POINTS;
  last_formed_ = true;
  bool ordered = true;
  for (int k = 1; k < WINDOW_POINTS; ++k) ordered = ordered && W_[k - 1] >= W_[k];
  non_increasing_ = ordered;
}

void WindowSamples::place(int first, int count) {
  const int end = first + count;
  for (int k = first; k < end; ++k) U_[k] = origin_km_ + (static_cast<float>(k) * WINDOW_STEP_KM);
  for (int shift = 0; shift < n_; ++shift) {
    for (int k = first; k < end; ++k) U_[k] = U_[k] + WINDOW_SHIFT_KM;
  }
  for (int k = first; k < end; ++k) V_[k] = haat_m_;
}

void WindowSamples::interpolate(const float* U, const float* V, float* W, int count) {
  const int16_t unit = 1;
  const int16_t points = static_cast<int16_t>(count);
  const InterpolationReport checked =
      cells_ != nullptr
          ? ITPLBV(unit, grid_.LX, HAAT13_COUNT, grid_.X, HAAT13, grid_.Z, points, U, V, W, *cells_)
          : ITPLBV(unit, grid_.LX, HAAT13_COUNT, grid_.X, HAAT13, grid_.Z, points, U, V, W);
  if (checked.fault != InterpolationFault::NONE) {
    // ITPLBV leaves W as it was; a NaN finds no crossing.
    if (checked_.fault == InterpolationFault::NONE) checked_ = checked;
    for (int k = 0; k < count; ++k) W[k] = std::numeric_limits<float>::quiet_NaN();
  }
}

void WindowSamples::form(int first, int count) {
  place(first, count);
  interpolate(U_ + first, V_ + first, W_ + first, count);
}

void WindowSamples::form_ends() {
  // The first and the last sample in one call: the near-end and far-end
  // tests read them before anything else.
  const int last = WINDOW_POINTS - 1;
  place(0, 1);
  place(last, 1);
  const float U2[2] = {U_[0], U_[last]};
  const float V2[2] = {V_[0], V_[last]};
  float W2[2];
  interpolate(U2, V2, W2, 2);
  W_[0] = W2[0];
  W_[last] = W2[1];
  formed_ = 1;
  last_formed_ = true;
}

void WindowSamples::form_for(int k) {
  if (formed_ == 0) form_ends();
  if (k < WINDOW_POINTS - 1) {
    if (k >= formed_) form_up_to(k);
  } else if (!last_formed_) {
    form(k, 1);
    last_formed_ = true;
  }
  if (formed_ == WINDOW_POINTS - 1 && last_formed_) formed_ = WINDOW_POINTS;
}

void WindowSamples::form_up_to(int k) {
  if (formed_ == 0) form_ends();
  while (formed_ <= k) {
    const int rest = (WINDOW_POINTS - 1) - formed_;
    const int count = rest < SCAN_BLOCK ? rest : SCAN_BLOCK;
    form(formed_, count);
    formed_ += count;
  }
}

int WindowSamples::scan(float field_dbu, float dbk, float& below, float& above) {
  value(WINDOW_POINTS - 1);
  int k = 1;
  while (k < WINDOW_POINTS) {
    // Samples up to `end` are formed: scan them, then form the next block.
    if (k >= formed_ && k < WINDOW_POINTS - 1) form_up_to(k);
    const int end = formed_ > k ? formed_ : WINDOW_POINTS;
    float w_before = W_[k - 1] + dbk;
    for (; k < end; ++k) {
      const float w = W_[k] + dbk;
      if (w_before >= field_dbu && field_dbu > w) {
        below = w_before;
        above = w;
        return k;
      }
      w_before = w;
    }
  }
  return NO_CROSSING_INDEX;
}

}  // namespace zamborix
