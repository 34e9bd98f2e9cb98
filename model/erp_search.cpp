#include "model/erp_search.h"

#include <limits>

namespace zamborix {

namespace {

// The 32-bit reals nearest 0.1, 0.01, 0.001 and 0.0001 kW. The trial ERP
// moves by one of them at a time, in float, so it carries the rounding of
// every step before it.
constexpr float STEP_1 = 0.1f;
constexpr float STEP_2 = 0.01f;
constexpr float STEP_3 = 0.001f;
constexpr float STEP_4 = 0.0001f;

// What a stage makes of an evaluation.
enum class Outcome { INSIDE, BEYOND, MATH_ERROR };

// One search in progress: the trial ERP and what the last evaluation left.
struct Search {
  FieldQuery query;
  ErpSearchResult result;
  float target = 0.0f;
  // The windows of this HAAT, interpolated once for every trial.
  DistanceSamples samples;
  // The last evaluation gave a distance of its own: a crossing read from
  // the curves (status 0, 7 or 8) or free space (1). Not one beyond the
  // curves (2), nor one without a crossing, which leaves the distance of
  // the evaluation before.
  bool last_read = false;
  // Where the contour of the last evaluation lies for the stages' tests: a
  // search beyond the curves that found no crossing (status 2, 0 km) has
  // its contour farther than any target.
  float last_reach = 0.0f;

  bool evaluate() {
    query.erp_kw = result.erp_kw;
    query.distance_km = result.distance_km;
    const FieldResult r = evaluate_field(query, samples);
    ++result.evaluations;
    result.status = r.status;
    if (r.report.fault == ModelFault::MATH_ERROR) {
      result.report = r.report;
      return false;
    }
    const bool crossed = r.report.fault != ModelFault::NO_CROSSING;
    if (!crossed) {
      ++result.no_crossings;
      if (result.report.fault == ModelFault::NONE) result.report = r.report;
    }
    result.distance_km = r.distance_km;
    const bool beyond_curves = r.status == EvaluatorStatus::BEYOND_CURVES;
    last_read = crossed && !beyond_curves && r.status != EvaluatorStatus::ERP_NOT_POSITIVE;
    last_reach = beyond_curves && r.distance_km == 0.0f ? std::numeric_limits<float>::infinity()
                                                        : r.distance_km;
    return true;
  }

  // How the stages ended, for the verdict: a stage stepping down reached
  // the smallest positive ERP its step allows (floored); a step no longer
  // moved the float ERP (stalled); the evaluation one step below the last
  // of the last stage was read inside the target (lower_inside).
  bool floored = false;
  bool stalled = false;
  bool lower_inside = false;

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
  // A math error (a field so large that its free-space distance overflows)
  // ends the search with no answer; the report says why.
  s.result.verdict = ErpSearchVerdict::STEPS_STALLED;
  if (!s.step_down_until_inside(STEP_1)) return s.result;
  if (!s.stalled && !s.step_up_until_beyond(STEP_2, false)) return s.result;
  if (!s.stalled && !s.step_down_until_inside(STEP_3)) return s.result;
  if (!s.stalled && !s.step_up_until_beyond(STEP_4, true)) return s.result;
  s.result.verdict = s.verdict();
  return s.result;
}

}  // namespace zamborix
