// The interpolated curve values of the distance windows that a
// distance-to-field evaluation reads: 201 samples 0.5 km apart, each the
// curve's field for 1 kW at one HAAT, before the station's dBk is added.
//
// Within an ERP search only the ERP changes from one evaluation to the
// next, and the ERP enters only through dBk, added to every sample after
// the interpolation. So the samples of a window depend on the grid, the
// HAAT and the window alone: a caller that keeps a DistanceSamples across
// its evaluations forms each window once, and each evaluation is then an
// addition and a scan. ITPLBV gives each point the same value whichever
// points share its call, so a sample is the same float whether it was
// formed alone, in a block or with its whole window.
//
// A DistanceSamples is the caller's own: it is read and written by the
// evaluations it is passed to and shared with nobody, so searches on
// different threads each keep their own.
#pragma once

#include <bit>
#include <cstdint>

#include "model/itplbv.h"

namespace zamborix {

inline constexpr int WINDOW_POINTS = 201;        // samples of one window
inline constexpr float WINDOW_STEP_KM = 0.5f;    // their spacing
inline constexpr float WINDOW_SHIFT_KM = 100.0f;  // from one window to the next
// No crossing in the window (see WindowSamples::crossing).
inline constexpr int NO_CROSSING_INDEX = WINDOW_POINTS;

// One curve grid as ITPLBV takes it: LX distance lines X, values Z
// (distance index fastest) over the HAAT13 heights.
struct SampleGrid {
  int16_t LX = 0;
  const float* X = nullptr;
  const float* Z = nullptr;
};

// Window n (from 0) of a grid at one HAAT: sample k (from 0) lies at
// (origin + k*0.5) + 100*n km, the 100 km added n times in float as the
// window slides.
class WindowSamples {
 public:
  // Whether the window is set up (since the last clear).
  bool started() const { return started_; }
  void clear() { started_ = false; }
  // Sets up the window; `whole` forms all its samples at once (for a
  // caller that reads it again and again), otherwise each sample is formed
  // when first read, in blocks.
  // `cells`, if any, is the caller's cache of the grid's cells.
  void start(const SampleGrid& grid, float origin_km, int n, float haat_m, bool whole,
             CellCache* cells);

  // The distance of sample k, once it is formed.
  float distance_km(int k) const { return U_[k]; }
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
      // field; it moves little from one trial ERP to the next.
      int k = hint_;
      if (field_dbu > W_[k] + dbk) {
        while (k > 1 && field_dbu > W_[k - 1] + dbk) --k;
      } else {
        do ++k;
        while (k < WINDOW_POINTS && !(field_dbu > W_[k] + dbk));
      }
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
  // ITPLBV's check of the grid, the same for every call on it.
  const InterpolationReport& checked() const { return checked_; }

 private:
  int scan(float field_dbu, float dbk, float& below, float& above);
  void place(int first, int count);
  void interpolate(const float* U, const float* V, float* W, int count);
  void form(int first, int count);
  void form_ends();
  void form_up_to(int k);
  void form_for(int k);

  bool started_ = false;
  SampleGrid grid_;
  CellCache* cells_ = nullptr;
  float origin_km_ = 0.0f;
  int n_ = -1;
  float haat_m_ = 0.0f;
  bool whole_ = false;
  int formed_ = 0;  // samples 0..formed_-1 are formed
  bool last_formed_ = false;
  // Every sample formed and none above the one before it (no NaN): the
  // sums with any one dbk are then in the same order, since rounding keeps
  // order, and the crossing is where they first fall below the field.
  bool non_increasing_ = false;
  int hint_ = 1;  // the crossing found last, where the next search starts
  InterpolationReport checked_;
  // ITPLBV's arguments and results; each set when its sample is formed.
  float U_[WINDOW_POINTS];
  float V_[WINDOW_POINTS];
  float W_[WINDOW_POINTS];
};

// The cell polynomials of the two curve grids of a channel group, for a
// caller that evaluates at many HAATs (a table, a coverage run): the cells
// do not depend on the HAAT.
struct CurveCells {
  CellCache f5050;
  CellCache f5010;
};

// Every window a distance-to-field evaluation may read for one channel
// group and HAAT: three of F(50,50) (1.5, 101.5, 201.5 km) and five of
// F(50,10) (15 to 415 km). A window whose grid or HAAT changes is formed
// anew, so one object serves any sequence of evaluations.
class DistanceSamples {
 public:
  static constexpr int F5050_WINDOWS = 3;
  static constexpr int F5010_WINDOWS = 5;

  // For the evaluations of a caller that keeps it (whole windows), or of
  // one evaluation alone (samples formed as read).
  // `cells`, if given, keeps the grids' cells across HAATs as well.
  explicit DistanceSamples(bool keep_whole_windows = true, CurveCells* cells = nullptr)
      : whole_(keep_whole_windows), cells_(cells) {}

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

  // Window n of the F(50,50) grid (f5010 false) or the F(50,10) grid of
  // the last use(); the caller starts it if it is not started.
  WindowSamples& window(bool f5010, int n) { return windows_[f5010 ? F5050_WINDOWS + n : n]; }
  bool keeps_whole_windows() const { return whole_; }
  CellCache* cells(bool f5010) const {
    if (cells_ == nullptr) return nullptr;
    return f5010 ? &cells_->f5010 : &cells_->f5050;
  }

 private:
  bool whole_;
  CurveCells* cells_;
  int group_ = -1;  // none yet
  uint32_t haat_bits_ = 0;
  WindowSamples windows_[F5050_WINDOWS + F5010_WINDOWS];
};

}  // namespace zamborix
