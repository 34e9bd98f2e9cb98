#include "model/erp_search.h"

#include <bit>
#include <cmath>
#include <limits>

#include "model/float_math.h"
#include "model/trial_sequence.h"
#include "model/window_samples.h"

namespace zamborix {

namespace {

// The 32-bit reals nearest 0.1, 0.01, 0.001 and 0.0001 kW. The trial ERP
// moves by one of them at a time, in float, so it carries the rounding of
// every step before it.
constexpr float STEP_1 = 0.1f;
constexpr float STEP_2 = 0.01f;
constexpr float STEP_3 = 0.001f;
constexpr float STEP_4 = 0.0001f;

constexpr float FAR_KM = std::numeric_limits<float>::infinity();

// Evaluations (and dBk readings) a stage may spend finding its end before
// it is stepped trial by trial instead; a stage whose estimate holds spends
// two or three.
constexpr int PROBE_BUDGET = 64;
// The evaluations a stage keeps while it looks for its end: the last ones
// are the end and the trial before it.
constexpr int KEPT_PROBES = 8;

// The interpolated distance between two samples grows with dBk while its
// two differences (field - W(k-1), W(k) - W(k-1)) are exact, which they are
// (both operands within a factor of two) when the field is at least three
// times the largest fall between two samples; 3 dB more covers the
// rounding of the sums.
constexpr float EXACT_DIFFERENCES_MARGIN_DB = 3.0f;

// One trial evaluated, as far as the stages read it: its index in the
// stage, its ERP, the evaluation's status, distance and fault, and where it
// found its answer. Written and read field by field (copy_trial), never
// copied whole: a record written in pieces and read back in one wide move
// stalls instead of forwarding.
struct Trial {
  int64_t index;
  float erp_kw;
  float distance_km;
  EvaluatorStatus status;
  ModelFault fault;
  float dbk;
  int window;
};

void copy_trial(const Trial& from, Trial& to) {
  to.index = from.index;
  to.erp_kw = from.erp_kw;
  to.distance_km = from.distance_km;
  to.status = from.status;
  to.fault = from.fault;
  to.dbk = from.dbk;
  to.window = from.window;
}

// Where the contour of an evaluation lies for the stages' tests: a search
// beyond the curves that found no crossing (status 2, 0 km) has its contour
// farther than any target.
float reach_of(EvaluatorStatus status, float distance_km) {
  return status == EvaluatorStatus::BEYOND_CURVES && distance_km == 0.0f ? FAR_KM : distance_km;
}

// The evaluation gave a distance of its own: a crossing read from the
// curves (status 0, 7 or 8) or free space (1). Not one beyond the curves
// (2), nor one without a crossing, which leaves the distance of the
// evaluation before.
bool read_of(EvaluatorStatus status, ModelFault fault) {
  return fault != ModelFault::NO_CROSSING && status != EvaluatorStatus::BEYOND_CURVES &&
         status != EvaluatorStatus::ERP_NOT_POSITIVE;
}

// The first index after f, where `holds` is false, at which it is true,
// looked for from `guess`: a gallop away from the guess until the answer
// is bracketed, then a bisection. `holds` answers 1, 0, or -1 to give up.
// It must be monotone for the answer to be the first; the caller makes
// sure of what it found.
template <typename Holds>
bool find_first(int64_t f, int64_t guess, Holds&& holds, int64_t& first) {
  constexpr int64_t FARTHEST = int64_t{1} << 40;
  int64_t t = -1;
  int64_t g = guess > f ? guess : f + 1;
  int v = holds(g);
  if (v < 0) return false;
  if (v > 0) {
    t = g;
    for (int64_t step = 1; t - f > 1; step *= 2) {
      g = t - step;
      if (g <= f) break;
      v = holds(g);
      if (v < 0) return false;
      if (v == 0) {
        f = g;
        break;
      }
      t = g;
    }
  } else {
    f = g;
    for (int64_t step = 1; t < 0; step *= 2) {
      if (step > FARTHEST) return false;
      g = f + step;
      v = holds(g);
      if (v < 0) return false;
      if (v > 0) {
        t = g;
      } else {
        f = g;
      }
    }
  }
  while (t - f > 1) {
    g = f + ((t - f) / 2);
    v = holds(g);
    if (v < 0) return false;
    if (v > 0) {
      t = g;
    } else {
      f = g;
    }
  }
  first = t;
  return true;
}

// A window's first sample lies where the window before it ends, in the same
// cell of the grid, so the two are the same float: a trial whose sum with
// the last sample of window n-1 lies above the field (and so passes on to
// window n) has its sum with the first of window n above it too, and is not
// taken for free space there.
constexpr bool windows_join(int n) {
  const WindowLayout& before = WINDOW_LAYOUTS[n - 1];
  const WindowLayout& after = WINDOW_LAYOUTS[n];
  return before.first_km + (static_cast<float>(WINDOW_POINTS - 1) * WINDOW_STEP_KM) ==
             after.first_km &&
         before.runs[before.runs_count - 1].IX == after.runs[0].IX;
}
static_assert(windows_join(1) && windows_join(2));

// A trial's contour as the samples of window 0 place it, without an
// evaluation (WindowReader::read).
struct Reading {
  float dbk = 0.0f;
  // The evaluation's crossing lies at or before sample J (the first beyond
  // the target), at `crossing`, and `distance_km` is the evaluation's.
  // Otherwise every sum up to sample J is at or above the field, and the
  // contour lies beyond d(J), which is beyond the target, wherever the
  // evaluation finds it (if it finds one).
  bool inside = false;
  // The sum with the window's last sample lies below the field: the
  // evaluation finds its crossing in window 0.
  bool stays = false;
  int crossing = 0;
  float distance_km = 0.0f;
};

// Window 0 of the search's HAAT, read for the dBk around a target that
// lies inside it (1.5 km < target < 101.5 km). Samples 0..J are formed and
// none of them lies above the one before it, so the sums with any dBk fall
// from sample 0 to J; the last sample (200) is formed too.
struct WindowReader {
  const WindowSamples* window = nullptr;
  const float* W = nullptr;
  float field = 0.0f;
  int J = 1;
  // Where the next crossing is looked for from (1..J).
  int hint = 1;

  // The contour at `dbk` into r as an evaluation finds it; false where the
  // evaluation would not read it in window 0 as r says: free space, a
  // crossing before J in an evaluation that passes window 0, a NaN.
  bool read(float dbk, Reading& r) {
    r.dbk = dbk;
    if (!(W[0] + dbk > field)) return false;
    r.stays = field > W[WINDOW_POINTS - 1] + dbk;
    r.inside = field > W[J] + dbk;
    if (!r.inside) return true;
    if (!r.stays) return false;
    // The first sum below the field: a gallop from the hint, then a
    // bisection (the sums fall, sample 0's lies above the field and J's
    // below it).
    const int t = first_below_from(0, J, hint, [&](int k) { return field > W[k] + dbk; });
    hint = t;
    // The evaluation's interpolation, operation for operation.
    const float sum_below = W[t - 1] + dbk;
    const float sum_above = W[t] + dbk;
    r.crossing = t;
    r.distance_km = (((field - sum_below) / (sum_above - sum_below)) *
                     (window->distance_km(t) - window->distance_km(t - 1))) +
                    window->distance_km(t - 1);
    return true;
  }

  // The same for a trial ERP, its dBk formed as the evaluation forms it.
  bool read_erp(float erp, Reading& r) {
    const MathResult log_erp = checked_common_log(erp);
    return log_erp.error == 0 && read(10.0f * log_erp.value, r);
  }
};

// Floats in their order as integers (both zeros as 0), and back; the
// finite ones lie within +/-FINITE_ORDERS.
constexpr int64_t FINITE_ORDERS = 0x7F7FFFFF;

int64_t order_of(float x) {
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  const auto magnitude = static_cast<int64_t>(bits & 0x7FFFFFFFu);
  return (bits >> 31) != 0 ? -magnitude : magnitude;
}

float float_of_order(int64_t k) {
  const uint32_t bits = k < 0 ? static_cast<uint32_t>(-k) | 0x80000000u : static_cast<uint32_t>(k);
  return std::bit_cast<float>(bits);
}

// The float next below x (x finite, above the lowest float).
float float_below(float x) { return float_of_order(order_of(x) - 1); }

// One search in progress: the trial ERP and what the last evaluation left.
struct Search {
  FieldQuery query;
  ErpSearchResult result;
  float target = 0.0f;
  // The windows of this HAAT, interpolated once for every trial: each
  // formed as far as the evaluations read it, and whole where a stage's end
  // is found without stepping (complete()).
  DistanceSamples samples{false};
  // The window of the curves that holds the target.
  int target_window = 0;
  bool last_read = false;
  float last_reach = 0.0f;
  // The last evaluation taken into the result: a stage's first trial
  // repeats it.
  Trial last{};
  bool have_last = false;
  // The answer as the samples around the target put it, where stages
  // start looking for their ends; NaN before it is known or if it cannot
  // be read.
  float estimate_kw = std::numeric_limits<float>::quiet_NaN();
  bool estimated = false;

  // How the stages ended, for the verdict: a stage stepping down reached
  // the smallest positive ERP its step allows (floored); a step no longer
  // moved the float ERP (stalled); the evaluation one step below the last
  // of the last stage was read inside the target (lower_inside).
  bool floored = false;
  bool stalled = false;
  bool lower_inside = false;
  // largest_fall(), once read_ends_off_window has worked it out.
  float reading_fall_bound = 0.0f;

  // Trial `index` at `erp` into t, evaluated as the trial-by-trial
  // stepping would (a trial without a crossing keeps the distance before
  // it); its report, if the caller wants it, into `report`.
  void evaluate_into(float erp, int64_t index, Trial& t, ModelReport* report) {
    query.erp_kw = erp;
    query.distance_km = result.distance_km;
    DistanceTrace trace;
    const FieldResult r = evaluate_field(query, samples, trace);
    t.index = index;
    t.erp_kw = erp;
    t.distance_km = r.distance_km;
    t.status = r.status;
    t.fault = r.report.fault;
    t.dbk = trace.dbk;
    t.window = trace.window;
    if (report != nullptr && r.report.fault != ModelFault::NONE) *report = r.report;
  }

  // Takes an evaluation into the result; false on a math error, which
  // ends the search.
  bool apply(const Trial& t, const ModelReport& report) {
    copy_trial(t, last);
    have_last = true;
    result.status = t.status;
    if (t.fault == ModelFault::MATH_ERROR) {
      result.report = report;
      return false;
    }
    if (t.fault == ModelFault::NO_CROSSING) {
      ++result.no_crossings;
      if (result.report.fault == ModelFault::NONE) result.report = report;
    }
    result.distance_km = t.distance_km;
    last_read = read_of(t.status, t.fault);
    last_reach = reach_of(t.status, t.distance_km);
    return true;
  }

  bool evaluate() {
    ++result.evaluations;
    Trial t;
    ModelReport report;
    evaluate_into(result.erp_kw, 0, t, &report);
    return apply(t, report);
  }

  // --- stepping trial by trial -------------------------------------------

  // Steps down until the contour lies inside the target. A trial ERP of 0
  // or below would get status 6 and no new distance, so the stage could
  // never end; there the stage ends at the last positive ERP it evaluated,
  // as if the contour lay inside the target (a vanishing ERP has its
  // contour at the antenna).
  bool step_down_until_inside(float step) {
    floored = false;
    for (;;) {
      if (!evaluate()) return false;
      if (last_reach < target) return true;
      const float trial = result.erp_kw - step;
      if (!(trial > 0.0f)) {
        floored = true;
        return true;
      }
      if (!(trial < result.erp_kw)) {  // an ERP of 2^21 kW or more, or infinite
        stalled = true;
        return true;
      }
      result.erp_kw = trial;
    }
  }

  // Steps up until the contour lies beyond the target; `or_at` lets a
  // distance equal to the target end the stage (the last stage only).
  // Where the last stage's step no longer moves the float ERP (from
  // 2048 kW up, or a NaN ERP), no answer can be resolved to that step:
  // the stage ends there, stalled.
  bool step_up_until_beyond(float step, bool or_at) {
    lower_inside = false;
    for (;;) {
      if (!evaluate()) return false;
      if (last_reach > target) return true;
      if (or_at && last_reach == target) return true;
      if (!(result.erp_kw + STEP_4 != result.erp_kw)) {
        stalled = true;
        return true;
      }
      lower_inside = last_read && result.distance_km < target;
      result.erp_kw = result.erp_kw + step;
    }
  }

  // --- finding a stage's end without stepping ----------------------------

  // The trials a stage looks at while it finds its end, kept so that none
  // is evaluated twice (the end and the trial before it are wanted again).
  struct Probes {
    Probes(Search& s, TrialSequence& t) : search(s), trials(t) {}

    Search& search;
    TrialSequence& trials;
    // Slot 0 holds trial 0; the others the trials evaluated since, the
    // oldest giving way first once all are used.
    Trial kept[KEPT_PROBES];
    int count = 0;
    int oldest = 1;
    int budget = PROBE_BUDGET;

    // Trial i evaluated: 1, with `out` pointing at it (until KEPT_PROBES - 2
    // more trials are evaluated); 0 if the stage's stepping ends before
    // trial i; -1 to give up (out of budget, or a math error, which only
    // the trial-by-trial stepping reports as the search does).
    int at(int64_t i, const Trial*& out) {
      for (int k = 0; k < count; ++k) {
        if (kept[k].index == i) {
          out = &kept[k];
          return 1;
        }
      }
      float erp;
      if (!trials.at(i, erp)) return trials.too_long() ? -1 : 0;
      if (--budget < 0) return -1;
      Trial& slot = take_slot();
      search.evaluate_into(erp, i, slot, nullptr);
      if (slot.fault == ModelFault::MATH_ERROR) return -1;
      out = &slot;
      return 1;
    }

    Trial& take_slot() {
      if (count < KEPT_PROBES) return kept[count++];
      Trial& slot = kept[oldest];
      oldest = oldest + 1 < KEPT_PROBES ? oldest + 1 : 1;
      return slot;
    }

    // The dBk of trial i, as an evaluation forms it; false to give up.
    bool dbk(int64_t i, float& value) {
      float erp;
      if (!trials.at(i, erp) || --budget < 0) return false;
      const MathResult log_erp = checked_common_log(erp);
      if (log_erp.error != 0) return false;
      value = 10.0f * log_erp.value;
      return true;
    }
  };

  // The answer as the samples around the target put it: the dBk at which
  // the interpolation between the two samples around the target gives the
  // target, as an ERP. Only where stages start looking, so any float will
  // do, but a good one saves evaluations.
  float estimate_answer() {
    if (!(target >= F5050_FROM_KM && target <= CURVES_F5050_LAST_KM)) return estimate_kw;
    WindowSamples& w = distance_window(query, samples, SEARCH_CURVE, target_window);
    w.complete(largest_fall());
    int j = static_cast<int>((target - w.distance_km(0)) / WINDOW_STEP_KM) + 1;
    j = j < 1 ? 1 : (j > WINDOW_POINTS - 1 ? WINDOW_POINTS - 1 : j);
    w.look_from(j);
    const float t = (target - w.distance_km(j - 1)) / WINDOW_STEP_KM;
    const float before = w.value(j - 1);
    const float after = w.value(j);
    const float dbk = (query.field_dbu - before) + (t * (before - after));
    return powf(10.0f, dbk / 10.0f);
  }

  // Trial 0 of the first stage placed without evaluating it, when its
  // contour lies past the target's window: then only its window and its
  // dBk matter (the stage goes on past it, the distance lying beyond the
  // target, and the checks of the trials before the end read no more).
  // The window is the first whose last sample plus dBk is at or below the
  // field, as the evaluation finds it; a field equal to that sum, which
  // finds no crossing, is left to the evaluation.
  bool place_beyond_target(float erp, Trial& t) {
    const MathResult log_erp = checked_common_log(erp);
    if (log_erp.error != 0) return false;
    const float dbk = 10.0f * log_erp.value;
    const float field = query.field_dbu;
    int n = 0;
    float last_sum = 0.0f;
    for (; n < F5050_WINDOWS; ++n) {
      last_sum = distance_window(query, samples, SEARCH_CURVE, n).value(WINDOW_POINTS - 1) + dbk;
      if (!(field < last_sum)) break;
    }
    if (n <= target_window || (n < F5050_WINDOWS && !(field > last_sum))) return false;
    t.index = 0;
    t.erp_kw = erp;
    t.distance_km = FAR_KM;
    t.status = EvaluatorStatus::FROM_CURVES;
    t.fault = ModelFault::NONE;
    t.dbk = dbk;
    t.window = n;
    return true;
  }

  // The largest fall between two samples for which the interpolated
  // distance grows with dBk (see EXACT_DIFFERENCES_MARGIN_DB).
  float largest_fall() const {
    return (query.field_dbu - EXACT_DIFFERENCES_MARGIN_DB) / 3.0f;
  }

  // Whether, for the trials 0..end-1 of a stage (before the one it ends
  // on), the contour distance grows with the ERP and no evaluation misses
  // its crossing: then the first trial at which the stage's test holds is
  // the one found. `low` and `high` are the trials of the lowest and
  // highest ERP among them (trial 0 and trial end-1, in either order).
  bool trials_before_end_are_monotone(Probes& probes, bool upward, int64_t end,
                                      const Trial& low, const Trial& high) {
    const float fall_bound = largest_fall();
    if (!(fall_bound > 0.0f)) return false;
    // The lowest: a crossing read from the curves (free space lies below
    // it, if anywhere). The highest: a crossing, or beyond the curves.
    const int n_low = low.window;
    const int n_high = high.window;
    if (n_low < 0 || n_low >= F5050_WINDOWS || n_high < n_low) return false;
    if (low.fault != ModelFault::NONE || high.fault != ModelFault::NONE) return false;
    // The windows where the stage's test may hold: downward, none beyond
    // the target's, whose trials all lie beyond the target.
    const int n_top = upward || n_high < target_window ? n_high : target_window;
    for (int n = n_low; n <= n_top && n < F5050_WINDOWS; ++n) {
      if (!distance_window(query, samples, SEARCH_CURVE, n).falls_at_most(fall_bound)) return false;
    }
    // Where the crossing leaves window n between the two: no trial whose
    // sum with the window's last sample equals the field.
    for (int n = n_low; n < n_high; ++n) {
      WindowSamples& w = distance_window(query, samples, SEARCH_CURVE, n);
      const float last_sample = w.value(WINDOW_POINTS - 1);
      const Trial& zero = upward ? low : high;
      const Trial& before_end = upward ? high : low;
      if (!no_trial_on_last_sample(probes, upward, end, last_sample, zero.dbk, before_end.dbk)) {
        return false;
      }
    }
    return true;
  }

  // The trials 0..end-1 of a stage, the lowest-ERP one of which stopped in
  // or before a window (its last sample plus dBk below the field) and the
  // highest went past it (above the field): the first trial from trial 0 at
  // which that sum reaches the field is not equal to it, and so no trial's
  // is (the sums move one way along the stage).
  bool no_trial_on_last_sample(Probes& probes, bool upward, int64_t end, float last_sample,
                               float dbk_zero, float dbk_before_end) {
    const float field = query.field_dbu;
    const auto reaches = [&](float sum) { return upward ? sum >= field : sum <= field; };
    if (reaches(last_sample + dbk_zero) || !reaches(last_sample + dbk_before_end) ||
        last_sample + dbk_before_end == field) {
      return false;
    }
    const auto reached = [&](int64_t i) {
      if (i >= end - 1) return 1;
      float dbk;
      if (!probes.dbk(i, dbk)) return -1;
      return reaches(last_sample + dbk) ? 1 : 0;
    };
    const float erp_there = powf(10.0f, (field - last_sample) / 10.0f);
    int64_t first;
    if (!find_first(0, probes.trials.first_past(erp_there), reached, first)) return false;
    if (first >= end - 1) return true;
    float dbk;
    return probes.dbk(first, dbk) && last_sample + dbk != field;
  }

  // A stage's end found without stepping, taken into the result as the
  // trial-by-trial stepping would leave it; false if that cannot be made
  // sure of, and then nothing has changed.
  bool shortcut(float step, bool upward, bool or_at) {
    const float start = result.erp_kw;
    if (!(start >= SHORTCUT_LOWEST_ERP_KW && start <= SHORTCUT_HIGHEST_ERP_KW)) return false;
    TrialSequence trials(start, step, upward, STEP_4);
    Probes probes(*this, trials);
    // Trial 0 repeats the evaluation the stage before ended on; the first
    // stage's, if its contour lies past the target's window, need not be
    // evaluated (place_beyond_target).
    if (have_last && last.fault == ModelFault::NONE &&
        std::bit_cast<uint32_t>(last.erp_kw) == std::bit_cast<uint32_t>(start)) {
      Trial& repeated = probes.take_slot();
      copy_trial(last, repeated);
      repeated.index = 0;
    } else if (!upward && !have_last && !place_beyond_target(start, probes.take_slot())) {
      probes.count = 0;
    }
    const Trial* zero;
    if (probes.at(0, zero) <= 0) return false;
    if (!estimated) {
      estimate_kw = estimate_answer();
      estimated = true;
    }
    const auto ends = [&](const Trial& t) {
      const float reach = reach_of(t.status, t.distance_km);
      return upward ? reach > target || (or_at && reach == target) : reach < target;
    };
    int64_t end = 0;
    if (!ends(*zero)) {
      const int64_t guess = estimate_kw == estimate_kw ? trials.first_past(estimate_kw) : 1;
      const auto holds = [&](int64_t i) {
        const Trial* probe;
        const int got = probes.at(i, probe);
        if (got <= 0) return got < 0 ? -1 : 1;  // past the stepping's end: the stage ends there
        return ends(*probe) ? 1 : 0;
      };
      if (!find_first(0, guess, holds, end)) return false;
      if (trials.ended() && end > trials.last()) end = trials.last();
    }
    const Trial* at_end;
    if (probes.at(end, at_end) <= 0 || at_end->fault != ModelFault::NONE) return false;
    const bool by_test = ends(*at_end);
    if (!by_test && !(trials.ended() && trials.last() == end)) return false;
    bool below_inside = false;
    if (end > 0) {
      if (!(at_end->erp_kw >= SHORTCUT_LOWEST_ERP_KW && at_end->erp_kw <= SHORTCUT_HIGHEST_ERP_KW)) {
        return false;
      }
      const Trial* before_end;
      if (probes.at(end - 1, before_end) <= 0 || ends(*before_end)) return false;
      // No more trials are evaluated from here on: the three stay put.
      if (!trials_before_end_are_monotone(probes, upward, end, upward ? *zero : *before_end,
                                          upward ? *before_end : *zero)) {
        return false;
      }
      below_inside = read_of(before_end->status, before_end->fault) &&
                     before_end->distance_km < target;
    }
    result.evaluations += static_cast<int32_t>(end + 1);
    result.erp_kw = at_end->erp_kw;
    apply(*at_end, ModelReport{});
    if (upward) {
      lower_inside = below_inside;
    } else {
      floored = !by_test && trials.end() == TrialSequence::End::FLOORED;
    }
    if (!by_test && trials.end() == TrialSequence::End::STALLED) stalled = true;
    return true;
  }

  // --- every stage's end read off the target's window ---------------------

  // A target inside window 0 takes all four stages' ends from its samples,
  // evaluating none of their trials. Along a stage the contour distance
  // moves with dBk alone, and one way; so each stage's test changes over
  // at one threshold, the same for all four: the least dBk whose contour
  // reaches the target (lies at or beyond it). Below it the contour lies
  // inside (the first and third stages end there); at and above it, at or
  // beyond the target (the last stage ends there, and the second too where
  // its end lies beyond, not at, the target, which is read). Read off the
  // samples at the threshold and at the float below it, the contour makes
  // sure of every other dBk:
  // - below: each sum is lower, so the crossing lies at or before the one
  //   read below the threshold, the distance no farther (at the same
  //   crossing the interpolation's differences are exact, see
  //   EXACT_DIFFERENCES_MARGIN_DB), and none passes window 0 (the sum with
  //   its last sample lies lower still); or the evaluation takes it for free
  //   space, inside too if the lowest trial is not (free_space_inside);
  // - at or above: each sum is higher, so the crossing lies at or after the
  //   one read at the threshold (or after J, if that one's does), or the
  //   evaluation passes on to the windows beyond, all beyond the target
  //   (windows_join). None may lie on a window's last sample, where the
  //   evaluation finds no crossing (none_on_last_samples for the first
  //   stage; the highest trial of the last three stays in window 0).
  // dBk grows with the ERP (SHORTCUT_LOWEST_ERP_KW), so the threshold is
  // an ERP too, and each stage ends at its first trial past it
  // (TrialSequence::first_past_element). Only the last stage's end is
  // then read into the result; the trials of all four are counted. False
  // where anything is not so, and then nothing has changed but the samples
  // formed.
  bool read_ends_off_window() {
    if (!(target > F5050_FROM_KM && target < F5050_FROM_KM + WINDOW_SHIFT_KM)) return false;
    const float start = result.erp_kw;
    if (!in_checked_erps(start)) return false;
    reading_fall_bound = largest_fall();
    if (!(reading_fall_bound > 0.0f)) return false;
    WindowSamples& w = distance_window(query, samples, SEARCH_CURVE, 0);
    // J, the first sample beyond the target (1..200).
    int J = static_cast<int>((target - w.distance_km(0)) / WINDOW_STEP_KM) + 1;
    J = J < 1 ? 1 : (J > WINDOW_POINTS - 1 ? WINDOW_POINTS - 1 : J);
    while (J > 1 && w.distance_km(J - 1) > target) --J;
    while (J < WINDOW_POINTS - 1 && !(w.distance_km(J) > target)) ++J;
    if (!(w.distance_km(J) > target) || w.distance_km(J - 1) > target) return false;
    if (!w.never_rises_to(J)) return false;
    w.value(WINDOW_POINTS - 1);
    WindowReader reader;
    reader.window = &w;
    reader.W = w.values();
    reader.field = query.field_dbu;
    reader.J = J;
    reader.hint = J;

    // The threshold in dBk, looked for from the dBk at which the
    // interpolation between samples J-1 and J gives the target; then as an
    // ERP.
    const float* W = reader.W;
    const float part = (target - w.distance_km(J - 1)) / WINDOW_STEP_KM;
    const float estimate = (query.field_dbu - W[J - 1]) + (part * (W[J - 1] - W[J]));
    float threshold_dbk;
    float threshold_kw;
    if (!dbk_threshold(reader, estimate, threshold_dbk) ||
        !erp_threshold(threshold_dbk, threshold_kw)) {
      return false;
    }

    // Each stage's end: its first trial past the threshold (downward below
    // it, upward at or above it); or, for the first stage, its last trial
    // if the stepping floors above the threshold (the stage ends there as
    // if inside, and the second then ends on that same trial).
    int64_t ends[4];
    float erps[4];
    TrialSequence first_stage(start, STEP_1, false, STEP_4);
    if (!first_stage.first_past_element(threshold_kw, ends[0], erps[0]) ||
        !in_checked_erps(erps[0])) {
      return false;
    }
    const bool floored_above = !(erps[0] < threshold_kw);
    if (floored_above && !(first_stage.end() == TrialSequence::End::FLOORED &&
                           first_stage.last() == ends[0])) {
      return false;
    }
    {
      TrialSequence trials(erps[0], STEP_2, true, STEP_4);
      if (!stage_end(trials, threshold_kw, true, ends[1], erps[1])) return false;
    }
    {
      TrialSequence trials(erps[1], STEP_3, false, STEP_4);
      if (!stage_end(trials, threshold_kw, false, ends[2], erps[2])) return false;
    }
    {
      TrialSequence trials(erps[2], STEP_4, true, STEP_4);
      if (!stage_end(trials, threshold_kw, true, ends[3], erps[3])) return false;
    }
    // The second stage's end, which must lie beyond the target, not at it
    // (a contour at the target exactly goes on stepping: rarely, only over
    // an ERP or two at the threshold); the highest trial of the last three
    // stages (the second or last stage's end) staying in window 0; the last
    // end. Neither reading waits for the other.
    Reading second;
    Reading answer;
    if (!reader.read_erp(erps[1], second) || !reader.read_erp(erps[3], answer)) return false;
    if (second.inside && !(second.distance_km > target)) return false;
    if (!second.stays || !answer.stays) return false;
    // The lowest trial (the first or third stage's end) read from the
    // curves, or else the trials in free space inside the target.
    Reading lowest;
    if (!reader.read_erp(erps[0] < erps[2] ? erps[0] : erps[2], lowest) &&
        !free_space_inside(W)) {
      return false;
    }
    // The first stage's trials above the threshold (its end too, if it
    // floored there: then the second stage's end, read).
    if (ends[0] > 0 || floored_above) {
      const MathResult log_start = checked_common_log(start);
      if (log_start.error != 0 ||
          !none_on_last_samples(first_stage, W, 10.0f * log_start.value, ends[0],
                                floored_above ? second.dbk : float_below(threshold_dbk))) {
        return false;
      }
    }

    Trial t;
    if (answer.inside) {
      t.distance_km = answer.distance_km;
      t.status = curves_haat_status(query.haat_m);
      t.fault = ModelFault::NONE;
    } else {
      evaluate_into(erps[3], ends[3], t, nullptr);
      if (t.fault != ModelFault::NONE) return false;
    }
    t.index = ends[3];
    t.erp_kw = erps[3];
    t.dbk = answer.dbk;
    t.window = 0;
    result.evaluations += static_cast<int32_t>(ends[0] + ends[1] + ends[2] + ends[3] + 4);
    result.erp_kw = erps[3];
    apply(t, ModelReport{});
    // The trial before the last stage's end lies below the threshold: read
    // inside the target, from the curves or free space.
    lower_inside = ends[3] > 0;
    return true;
  }

  // Whether every trial that an evaluation takes for free space (its sum
  // with window 0's first sample at or below the field) has its contour
  // inside the target: the free-space distance grows with the ERP, and an
  // ERP whose sum lies above the field, and so above theirs, falls short of
  // the target (the evaluation's formula, operation for operation).
  bool free_space_inside(const float* W0) {
    const float field = query.field_dbu;
    const float above = powf(10.0f, ((field - W0[0]) + 1.0f) / 10.0f);
    if (!in_checked_erps(above)) return false;
    const MathResult log_above = checked_common_log(above);
    if (log_above.error != 0 || !(W0[0] + (10.0f * log_above.value) > field)) return false;
    const MathResult power = checked_real_power(10.0f, field / 20.0f);
    if (power.error != 0) return false;
    const float E = 1.0E-6f * power.value;
    const MathResult root = checked_square_root(1000.0f * above);
    return root.error == 0 && (0.007014271f * root.value) / E < target;
  }

  static bool in_checked_erps(float erp) {
    return erp >= SHORTCUT_LOWEST_ERP_KW && erp <= SHORTCUT_HIGHEST_ERP_KW;
  }

  // The interpolation's differences exact at a reading's crossing.
  bool exact_at(const WindowReader& reader, const Reading& r) const {
    return !r.inside || reader.W[r.crossing - 1] - reader.W[r.crossing] <= reading_fall_bound;
  }

  // The least dBk (`threshold`) whose contour reaches the target (lies at
  // or beyond it), looked for from `from`: a gallop over the floats, then a
  // bisection. The readings at the threshold and at the float below it
  // must be ones that make sure of every other dBk (read_ends_off_window):
  // below it, inside and exact; at it, exact if inside.
  bool dbk_threshold(WindowReader& reader, float from, float& threshold) {
    const auto reaches = [&](const Reading& r) { return !r.inside || r.distance_km >= target; };
    Reading at;
    Reading below;
    int64_t t = order_of(from);
    if (!reader.read(from, at)) return false;
    int64_t f;
    if (reaches(at)) {
      for (int64_t step = 1;; step *= 2) {
        f = t - step;
        if (f < -FINITE_ORDERS || !reader.read(float_of_order(f), below)) return false;
        if (!reaches(below)) break;
        t = f;
        at = below;
      }
    } else {
      f = t;
      below = at;
      for (int64_t step = 1;; step *= 2) {
        t = f + step;
        if (t > FINITE_ORDERS || !reader.read(float_of_order(t), at)) return false;
        if (reaches(at)) break;
        f = t;
        below = at;
      }
    }
    while (t - f > 1) {
      const int64_t g = f + ((t - f) / 2);
      Reading r;
      if (!reader.read(float_of_order(g), r)) return false;
      if (reaches(r)) {
        t = g;
        at = r;
      } else {
        f = g;
        below = r;
      }
    }
    threshold = float_of_order(t);
    return below.inside && exact_at(reader, below) && exact_at(reader, at);
  }

  // The least ERP (`threshold`) whose dBk, as an evaluation forms it, is
  // at least `dbk`: from powf's inverse, which with the float below it
  // most often settles it (the two read at once), else a gallop over the
  // floats and a bisection (above some 1000 kW several ERPs share a dBk).
  bool erp_threshold(float dbk, float& threshold) {
    const auto reaches = [&](int64_t order) {
      const MathResult log_erp = checked_common_log(float_of_order(order));
      return log_erp.error == 0 && 10.0f * log_erp.value >= dbk;
    };
    const auto checked = [](int64_t order) { return in_checked_erps(float_of_order(order)); };
    const float erp = powf(10.0f, dbk / 10.0f);
    int64_t t = order_of(erp);
    int64_t f = t - 1;
    if (!checked(t) || !checked(f)) return false;
    const bool at = reaches(t);
    const bool below = reaches(f);
    if (at && below) {
      // Both reach: t moves down until a float that does not.
      for (int64_t step = 2;; step *= 2) {
        t = f;
        f = t - step;
        if (!checked(f)) return false;
        if (!reaches(f)) break;
      }
    } else if (!at && !below) {
      // Neither does: f moves up until a float that does.
      for (int64_t step = 2;; step *= 2) {
        f = t;
        t = f + step;
        if (!checked(t)) return false;
        if (reaches(t)) break;
      }
    } else if (!at) {
      return false;  // below reaches and the float above does not: not monotone
    }
    while (t - f > 1) {
      const int64_t g = f + ((t - f) / 2);
      if (reaches(g)) {
        t = g;
      } else {
        f = g;
      }
    }
    threshold = float_of_order(t);
    return true;
  }

  // A stage's end: its first trial past `threshold` (downward below it,
  // upward at or above it), which must lie before the stepping ends, and
  // within the ERPs checked.
  static bool stage_end(TrialSequence& trials, float threshold, bool upward, int64_t& end,
                        float& erp) {
    if (!trials.first_past_element(threshold, end, erp)) return false;
    return (upward ? erp >= threshold : erp < threshold) && in_checked_erps(erp);
  }

  // Whether, of trials 0..last of a downward stage (the dBk falling from
  // dbk_zero, trial 0's, to trial last's or any dBk above it whose sums
  // lie below the field where trial last's do), none finds no crossing for
  // having its sum with a window's last sample equal to the field. A trial
  // whose sum with the last sample of window n lies above the field passes
  // on to window n+1; one below it finds its crossing in window n; so the
  // trials that pass window n are the first few, up to the first whose sum
  // lies below the field, and the one before that must lie above it.
  // Those that pass the last window lie beyond the curves, with no
  // crossing sought.
  bool none_on_last_samples(TrialSequence& trials, const float* W0, float dbk_zero,
                            int64_t last_trial, float dbk_last) {
    const float field = query.field_dbu;
    for (int n = 0; n < F5050_WINDOWS; ++n) {
      const float sample =
          n == 0 ? W0[WINDOW_POINTS - 1]
                 : distance_window(query, samples, SEARCH_CURVE, n).value(WINDOW_POINTS - 1);
      if (field > sample + dbk_zero) return true;
      if (!(sample + dbk_zero > field)) return false;
      if (sample + dbk_last > field) continue;
      if (!(field > sample + dbk_last)) return false;
      float dbk_before = dbk_zero;
      const auto below = [&](int64_t i) {
        if (i >= last_trial) return 1;
        float erp;
        if (!trials.at(i, erp)) return -1;
        const MathResult log_erp = checked_common_log(erp);
        if (log_erp.error != 0) return -1;
        const float dbk = 10.0f * log_erp.value;
        if (field > sample + dbk) return 1;
        dbk_before = dbk;
        return 0;
      };
      int64_t first;
      if (!find_first(0, trials.first_past(powf(10.0f, (field - sample) / 10.0f)), below, first)) {
        return false;
      }
      // dbk_before is trial first-1's, the last found above the field.
      if (!(sample + dbk_before > field)) return false;
      last_trial = first - 1;
      dbk_last = dbk_before;
    }
    return true;
  }

  bool step_down(float step) {
    if (shortcut(step, false, false)) return true;
    return step_down_until_inside(step);
  }

  bool step_up(float step, bool or_at) {
    if (shortcut(step, true, or_at)) return true;
    return step_up_until_beyond(step, or_at);
  }

  // Whether the ERP where the last stage ended is a true answer, and if
  // not, why.
  ErpSearchVerdict verdict() const {
    if (stalled) return ErpSearchVerdict::STEPS_STALLED;
    if (result.status == EvaluatorStatus::BEYOND_CURVES) return ErpSearchVerdict::BEYOND_CURVES;
    if (!(result.erp_kw >= MINIMUM_ANSWER_ERP_KW)) return ErpSearchVerdict::BELOW_MINIMUM_ERP;
    if (last_read && result.distance_km >= target && lower_inside) return ErpSearchVerdict::FOUND;
    // The last stage ended at its first evaluation because the stage
    // before it reached the smallest ERP its step allows, or a trial found
    // no crossing to read.
    return floored ? ErpSearchVerdict::BELOW_MINIMUM_ERP : ErpSearchVerdict::STEPS_STALLED;
  }
};

}  // namespace

const char* verdict_text(ErpSearchVerdict verdict) {
  switch (verdict) {
    case ErpSearchVerdict::FOUND:
      return "";
    case ErpSearchVerdict::BEYOND_CURVES:
      return "THE CONTOUR SOUGHT RUNS BEYOND THE CURVES (300 KM).";
    case ErpSearchVerdict::BELOW_MINIMUM_ERP:
      return "THE ERP NEEDED IS BELOW 0.001 KILOWATTS.";
    case ErpSearchVerdict::STEPS_STALLED:
      return "THE ERP NEEDED IS TOO LARGE FOR THE 0.0001 KW STEPS.";
  }
  return "";
}

ErpSearchResult search_erp(const ErpSearchQuery& query) {
  Search s;
  s.query.haat_m = query.haat_m;
  s.query.channel = SEARCH_CHANNEL;
  s.query.mode = SEARCH_SWITCH;
  s.query.curve = SEARCH_CURVE;
  s.query.field_dbu = query.field_dbu;
  s.result.erp_kw = query.erp_max_kw;
  s.result.distance_km = query.distance_km;
  s.target = query.distance_km;
  // The curves end at 300 km: no ERP puts a contour read from them farther.
  if (!(s.target <= CURVES_F5050_LAST_KM)) {
    s.result.verdict = ErpSearchVerdict::BEYOND_CURVES;
    return s.result;
  }
  s.target_window = s.target < F5050_FROM_KM + WINDOW_SHIFT_KM           ? 0
                    : s.target < F5050_FROM_KM + (2.0f * WINDOW_SHIFT_KM) ? 1
                                                                           : 2;
  // A math error (a field so large that its free-space distance overflows)
  // ends the search with no answer; the report says why.
  s.result.verdict = ErpSearchVerdict::STEPS_STALLED;
  if (s.read_ends_off_window()) {
    s.result.verdict = s.verdict();
    return s.result;
  }
  if (!s.step_down(STEP_1)) return s.result;
  if (!s.stalled && !s.step_up(STEP_2, false)) return s.result;
  if (!s.stalled && !s.step_down(STEP_3)) return s.result;
  if (!s.stalled && !s.step_up(STEP_4, true)) return s.result;
  s.result.verdict = s.verdict();
  return s.result;
}

}  // namespace zamborix
