#include "model/window_samples.h"

#include <bit>
#include <cstdint>


namespace zamborix {

void WindowSamples::start(const CurveSurface& surface, int window, float haat_m, bool whole) {
  started_ = true;
  layout_ = &WINDOW_LAYOUTS[window];
  row_ = surface_row(surface, haat_m);
  run_ = 0;
  formed_ = 0;
  last_formed_ = false;
  completed_ = false;
  non_increasing_ = false;
  falls_bound_ = -1.0f;
  hint_ = 1;
  if (whole) complete();
}

void WindowSamples::complete(float fall_bound) {
  if (!completed_) {
    completed_ = true;
    if (formed_ < WINDOW_POINTS) form_to_end(formed_);
    formed_ = WINDOW_POINTS;
    last_formed_ = true;
    falls_bound_ = -1.0f;
  }
  if (std::bit_cast<uint32_t>(fall_bound) == std::bit_cast<uint32_t>(falls_bound_)) return;
  // One plain pass: the pairs in order, and those that fall by no more
  // than the bound.
  int in_order = 0;
  int within = 0;
  for (int k = 1; k < WINDOW_POINTS; ++k) {
    in_order += W_[k - 1] >= W_[k] ? 1 : 0;
    within += W_[k - 1] - W_[k] <= fall_bound ? 1 : 0;
  }
  non_increasing_ = in_order == WINDOW_POINTS - 1;
  falls_within_ = non_increasing_ && within == WINDOW_POINTS - 1;
  falls_bound_ = fall_bound;
}

bool WindowSamples::falls_at_most(float bound) {
  complete(bound);
  return falls_within_;
}

bool WindowSamples::never_rises_to(int k) {
  value(k);
  int in_order = 0;
  for (int i = 1; i <= k; ++i) in_order += W_[i - 1] >= W_[i] ? 1 : 0;
  return in_order == k;
}

// Samples first..200, a run at a time, in one plain loop per run (sample
// 200 again if it was formed: the same value).
void WindowSamples::form_to_end(int first) {
  const CellRun* runs = layout_->runs;
  const float first_km = layout_->first_km;
  const float v = row_.v;
  int r = run_of(first);
  int k = first;
  for (; k < WINDOW_POINTS; ++r) {
    const int run_end = runs[r + 1].first;
    const TableCell& P = row_.cells[runs[r].IX - 1];
    float Q[4];
    table_height_terms(P, v, Q);
    const float q0 = Q[0];
    const float q1 = Q[1];
    const float q2 = Q[2];
    const float q3 = Q[3];
    const float XC = P.XC;
    for (; k < run_end; ++k) {
      const float du = (first_km + (static_cast<float>(k) * WINDOW_STEP_KM)) - XC;
      W_[k] = q0 + (du * (q1 + (du * (q2 + (du * q3)))));
    }
  }
  run_ = r - 1;
}

// Samples first..end-1 of run r, as ITPLBV evaluates its cell's
// polynomial: the height terms once for the cell, then the Horner scheme in
// du for each sample. Returns how many of them, plus dbk, lie below the
// field (a NaN does not), counted in the same plain loop: a run with none
// below holds no crossing.
int WindowSamples::form_run(int r, int first, int end, float field_dbu, float dbk) {
  const TableCell& P = row_.cells[layout_->runs[r].IX - 1];
  float Q[4];
  table_height_terms(P, row_.v, Q);
  const float q0 = Q[0];
  const float q1 = Q[1];
  const float q2 = Q[2];
  const float q3 = Q[3];
  const float XC = P.XC;
  const float first_km = layout_->first_km;
  int below = 0;
  for (int k = first; k < end; ++k) {
    const float du = (first_km + (static_cast<float>(k) * WINDOW_STEP_KM)) - XC;
    const float w = q0 + (du * (q1 + (du * (q2 + (du * q3)))));
    W_[k] = w;
    below += field_dbu > w + dbk ? 1 : 0;
  }
  return below;
}

// The run that sample k lies in, searched from the last one used.
int WindowSamples::run_of(int k) {
  const CellRun* runs = layout_->runs;
  int r = run_;
  while (r > 0 && runs[r].first > k) --r;
  while (runs[r + 1].first <= k) ++r;
  run_ = r;
  return r;
}

void WindowSamples::form(int first, int end) {
  int r = run_of(first);
  int k = first;
  for (;;) {
    const int next = layout_->runs[r + 1].first;
    const int run_end = next < end ? next : end;
    form_run(r, k, run_end, 0.0f, 0.0f);
    k = run_end;
    if (k == end) break;
    ++r;
  }
  run_ = r;
}

void WindowSamples::form_for(int k) {
  // The near-end and far-end tests read samples 0 and 200 first; the scan
  // then forms the rest in order.
  constexpr int LAST = WINDOW_POINTS - 1;
  if (k == LAST) {
    if (!last_formed_) {
      form(LAST, WINDOW_POINTS);
      last_formed_ = true;
    }
  } else {
    form(formed_, k + 1);
    formed_ = k + 1;
  }
  if (formed_ == LAST && last_formed_) formed_ = WINDOW_POINTS;
}

// In a non-increasing window, the first k in 1..200 with field > W(k) +
// dbk, or WINDOW_POINTS if none: the sums fall with k, so "below" holds
// from that k on.
int WindowSamples::first_below(float field_dbu, float dbk) {
  // Sample 0 is never the crossing; past the last sample, none is below.
  return first_below_from(0, WINDOW_POINTS, hint_,
                          [&](int k) { return field_dbu > W_[k] + dbk; });
}

int WindowSamples::scan(float field_dbu, float dbk, float& below, float& above) {
  constexpr int LAST = WINDOW_POINTS - 1;
  value(0);
  value(LAST);
  int k = 1;
  while (k < WINDOW_POINTS) {
    if (k >= formed_) {
      // Form the next cell's run; one with no sum below the field holds
      // no crossing, and its samples need no closer look.
      const int r = run_of(k);
      const int next = layout_->runs[r + 1].first;
      const int run_end = next < LAST ? next : LAST;
      const int below_field = form_run(r, k, run_end, field_dbu, dbk);
      formed_ = run_end == LAST ? WINDOW_POINTS : run_end;
      if (below_field == 0) {
        k = run_end;
        continue;
      }
    }
    // Samples before formed_ are formed: look at them one by one.
    const int end = formed_;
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
