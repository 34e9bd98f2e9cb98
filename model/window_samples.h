// The interpolated curve values of the distance windows that a
// distance-to-field evaluation reads: 201 samples 0.5 km apart, each the
// curve's field for 1 kW at one HAAT, before the station's dBk is added.
//
// Within an ERP search only the ERP changes from one evaluation to the
// next, and the ERP enters only through dBk, added to every sample after
// the interpolation. So the samples of a window depend on the grid, the
// HAAT and the window alone: a caller that keeps a DistanceSamples across
// its evaluations forms each window once, and each evaluation is then an
// addition and a scan. A sample is its cell's polynomial, read from the
// curve grids' cell tables (curve_cells.h) and evaluated as ITPLBV
// evaluates it, so it is the same float whether it was formed alone, with
// the rest of its cell's run or with its whole window. A lone evaluation
// forms the first and the last sample, then the runs in order up to the
// crossing; it looks closely only at the run whose sums first fall below
// the field.
//
// A DistanceSamples is the caller's own: it is read and written by the
// evaluations it is passed to and shared with nobody, so searches on
// different threads each keep their own.
#pragma once

#include <bit>
#include <cstdint>

#include "model/cell_location.h"
#include "model/curve_cells.h"
#include "model/curve_tables.h"

namespace zamborix {

inline constexpr int WINDOW_POINTS = 201;        // samples of one window
inline constexpr float WINDOW_STEP_KM = 0.5f;    // their spacing
inline constexpr float WINDOW_SHIFT_KM = 100.0f;  // from one window to the next
// No crossing in the window (see WindowSamples::crossing).
inline constexpr int NO_CROSSING_INDEX = WINDOW_POINTS;

// The windows a distance-to-field evaluation may read: three of F(50,50)
// from 1.5 km (1.5, 101.5, 201.5 km) and five of F(50,10) from 15 km (15 to
// 415 km), numbered 0..7 in that order. Window n of a curve starts at
// from + 100*n km, and its sample k (from 0) lies k*0.5 km farther. Every
// such sum is a multiple of 0.5 km below 2^22, so it is exact in float, in
// whatever order it is formed (the original routine added the 100 km n
// times as the window slid).
inline constexpr int F5050_WINDOWS = 3;
inline constexpr int F5010_WINDOWS = 5;
inline constexpr int WINDOW_COUNT = F5050_WINDOWS + F5010_WINDOWS;
inline constexpr float F5050_FROM_KM = 1.5f;
inline constexpr float F5010_FROM_KM = 15.0f;

constexpr int window_index(bool f5010, int n) { return f5010 ? F5050_WINDOWS + n : n; }

// Where a window's samples cross the lines of its grid's distance axis
// (DIST25 for F(50,50), DIST30 for F(50,10)), worked out at compile time:
// run r holds samples runs[r].first up to runs[r+1].first - 1, all in ITPLBV
// cell runs[r].IX; the run after the last starts at WINDOW_POINTS.
struct CellRun {
  int16_t first;
  int16_t IX;
};

inline constexpr int MOST_CELL_RUNS = 16;

struct WindowLayout {
  float first_km = 0.0f;  // where sample 0 lies
  int runs_count = 0;
  CellRun runs[MOST_CELL_RUNS + 1] = {};
};

constexpr WindowLayout window_layout(int window) {
  const bool f5010 = window >= F5050_WINDOWS;
  const int n = f5010 ? window - F5050_WINDOWS : window;
  const float* X = f5010 ? DIST30 : DIST25;
  const int LX = f5010 ? DIST30_COUNT : DIST25_COUNT;
  WindowLayout layout;
  layout.first_km =
      (f5010 ? F5010_FROM_KM : F5050_FROM_KM) + (static_cast<float>(n) * WINDOW_SHIFT_KM);
  int IX = -1;
  for (int k = 0; k < WINDOW_POINTS; ++k) {
    const float u = layout.first_km + (static_cast<float>(k) * WINDOW_STEP_KM);
    const int cell = locate_cell(u, X, LX);
    if (cell == IX) continue;
    // A run beyond MOST_CELL_RUNS does not compile: it writes past the
    // array.
    layout.runs[layout.runs_count] = {static_cast<int16_t>(k), static_cast<int16_t>(cell)};
    ++layout.runs_count;
    IX = cell;
  }
  layout.runs[layout.runs_count] = {WINDOW_POINTS, 0};
  return layout;
}

inline constexpr WindowLayout WINDOW_LAYOUTS[WINDOW_COUNT] = {
    window_layout(0), window_layout(1), window_layout(2), window_layout(3),
    window_layout(4), window_layout(5), window_layout(6), window_layout(7)};

// The first k in f+1 .. t at which `below` holds, where it holds from some
// k on and is taken to hold at t (which is not asked: it may lie past the
// last sample); looked for by a gallop from `hint` (f < hint <= t, and
// hint < t when t is not a sample), then a bisection. Used where the sums
// of a window's samples and a dBk fall with k, so the first sum below the
// field is where the contour crosses. Inlined always: it is on the path
// of every evaluation, and a call there costs a tenth of a search.
template <typename Below>
[[gnu::always_inline]] inline int first_below_from(int f, int t, int hint, Below&& below) {
  if (below(hint)) {
    t = hint;
    for (int step = 1; t - f > 1; step *= 2) {
      const int k = t - step;
      if (k <= f) break;
      if (!below(k)) {
        f = k;
        break;
      }
      t = k;
    }
  } else {
    f = hint;
    for (int step = 1;; step *= 2) {
      const int k = f + step;
      if (k >= t) break;
      if (below(k)) {
        t = k;
        break;
      }
      f = k;
    }
  }
  while (t - f > 1) {
    const int k = f + ((t - f) / 2);
    if (below(k)) {
      t = k;
    } else {
      f = k;
    }
  }
  return t;
}

// One window of a grid at one HAAT.
class WindowSamples {
 public:
  // Whether the window is set up (since the last clear).
  bool started() const { return started_; }
  void clear() { started_ = false; }
  // Sets up the window; `whole` forms all its samples at once (for a
  // caller that reads it again and again), otherwise each sample is formed
  // when first read, a cell of the grid at a time.
  // `window` is one of 0..7, and `surface` a grid of its curve.
  void start(const CurveSurface& surface, int window, float haat_m, bool whole);

  // The distance of sample k.
  float distance_km(int k) const {
    return layout_->first_km + (static_cast<float>(k) * WINDOW_STEP_KM);
  }
  // The curve's field for 1 kW at sample k.
  float value(int k) {
    if (k >= formed_) form_for(k);
    return W_[k];
  }
  // The first k in 1..200 with W(k-1) >= field > W(k), W being the
  // samples plus dbk (each sum a float), or NO_CROSSING_INDEX if none;
  // `below` and `above` get W(k-1) and W(k).
  int crossing(float field_dbu, float dbk, float& below, float& above) {
    if (non_increasing_) {
      // The sums fall with k, so the crossing is the first sum below the
      // field: found by a gallop from where the last one lay (it moves
      // little from one trial ERP to the next), then a bisection.
      const int k = first_below(field_dbu, dbk);
      if (k < WINDOW_POINTS) {
        below = W_[k - 1] + dbk;
        above = W_[k] + dbk;
        if (below >= field_dbu && field_dbu > above) {
          hint_ = k;
          return k;
        }
      }
      // No crossing (a field equal to the last sum, or NaN): the scan
      // says so too.
    }
    return scan(field_dbu, dbk, below, above);
  }
  // Forms every sample not formed yet: the crossing is then found from
  // where the last one lay, if the samples never rise. `fall_bound` is
  // the bound falls_at_most will be asked for, looked at in the same pass.
  void complete(float fall_bound = 0.0f);
  // Where the next crossing is looked for from (1..200): any sample will
  // do, the nearer the crossing the sooner it is found.
  void look_from(int k) { hint_ = k < 1 ? 1 : (k > WINDOW_POINTS - 1 ? WINDOW_POINTS - 1 : k); }
  // Whether every sample is formed (complete) and none lies above the one
  // before it; and whether, besides, none falls below the one before it by
  // more than `bound` dB (worked out again only for a new bound).
  bool non_increasing() const { return non_increasing_; }
  bool falls_at_most(float bound);
  // Forms samples 0..k (0 < k < 201) and says whether none of them lies
  // above the one before it (and none is NaN): the sums of those samples
  // with any one dbk then never rise either, since rounding keeps order.
  bool never_rises_to(int k);
  // The samples, of which those formed so far (by value() or
  // never_rises_to()) may be read.
  const float* values() const { return W_; }

 private:
  int first_below(float field_dbu, float dbk);
  int scan(float field_dbu, float dbk, float& below, float& above);
  int form_run(int r, int first, int end, float field_dbu, float dbk);
  int run_of(int k);
  void form(int first, int end);
  void form_to_end(int first);
  void form_for(int k);

  // Only started_ is set before start(), which sets all the rest: a lone
  // evaluation sets up its eight windows for every call, and reads one or
  // two.
  bool started_ = false;
  const WindowLayout* layout_;
  SurfaceRow row_;  // the grid's cells at the HAAT
  int run_;  // the run of the last sample formed, where the next search starts
  int formed_;  // samples 0..formed_-1 are formed
  bool last_formed_;  // and sample 200
  // Every sample formed and none above the one before it (no NaN): the
  // sums with any one dbk are then in the same order, since rounding keeps
  // order, and the crossing is where they first fall below the field.
  bool completed_;  // complete() has run
  bool non_increasing_;
  float falls_bound_;  // the bound falls_at_most last answered, or -1
  bool falls_within_;
  int hint_;  // the crossing found last, where the next search starts
  // The curve's values at the samples; each set when its sample is formed.
  float W_[WINDOW_POINTS];
};

// Every window a distance-to-field evaluation may read for one channel
// group and HAAT: three of F(50,50) (1.5, 101.5, 201.5 km) and five of
// F(50,10) (15 to 415 km). A window whose grid or HAAT changes is formed
// anew, so one object serves any sequence of evaluations.
class DistanceSamples {
 public:
  // For the evaluations of a caller that keeps it (whole windows), or of
  // one evaluation alone (samples formed as read).
  explicit DistanceSamples(bool keep_whole_windows = true) : whole_(keep_whole_windows) {}

  // Called by an evaluation before it reads a window: the windows hold the
  // samples of the grids of channel group `group` at `haat_m`, or are
  // cleared.
  void use(int group, float haat_m) {
    const uint32_t bits = std::bit_cast<uint32_t>(haat_m);
    if (group == group_ && bits == haat_bits_) return;
    for (WindowSamples& w : windows_) w.clear();
    group_ = group;
    haat_bits_ = bits;
  }

  // Window `index` (window_index) of the grid of the last use(); the
  // caller starts it if it is not started.
  WindowSamples& window(int index) { return windows_[index]; }
  bool keeps_whole_windows() const { return whole_; }

 private:
  bool whole_;
  int group_ = -1;  // none yet
  uint32_t haat_bits_ = 0;
  WindowSamples windows_[WINDOW_COUNT];
};

}  // namespace zamborix
