#include "model/erp_search.h"

namespace zamborix {

namespace {

// The 32-bit reals nearest 0.1, 0.01, 0.001 and 0.0001 kW. The trial ERP
// moves by one of them at a time, in float, so it carries the rounding of
// every step before it.
constexpr float STEP_1 = 0.1f;
constexpr float STEP_2 = 0.01f;
constexpr float STEP_3 = 0.001f;
constexpr float STEP_4 = 0.0001f;

// One search in progress: the trial ERP and what the last evaluation left.
struct Search {
  FieldQuery query;
  ErpSearchResult result;

  // False once a math error has ended the search.
  bool evaluate() {
    query.erp_kw = result.erp_kw;
    query.distance_km = result.distance_km;
    const FieldResult r = evaluate_field(query);
    ++result.evaluations;
    result.status = r.status;
    if (r.report.fault == ModelFault::MATH_ERROR) {
      result.report = r.report;
      return false;
    }
    if (r.report.fault == ModelFault::NO_CROSSING) {
      ++result.no_crossings;
      if (result.report.fault == ModelFault::NONE) result.report = r.report;
    }
    result.distance_km = r.distance_km;
    return true;
  }

  // Steps down until the contour lies inside the target. A trial ERP of 0
  // or below would get status 6 and no new distance, so the stage could
  // never end; there the stage ends at the last positive ERP it evaluated,
  // as if the contour lay inside the target (a vanishing ERP has its
  // contour at the antenna).
  bool step_down_until_inside(float step, float target) {
    for (;;) {
      if (!evaluate()) return false;
      if (result.distance_km < target) return true;
      const float trial = result.erp_kw - step;
      if (!(trial > 0.0f)) return true;
      result.erp_kw = trial;
    }
  }

  // Steps up until the contour lies beyond the target; `or_at` lets a
  // distance equal to the target end the stage (the last stage only).
  bool step_up_until_beyond(float step, float target, bool or_at) {
    for (;;) {
      if (!evaluate()) return false;
      if (result.distance_km > target) return true;
      if (or_at && result.distance_km == target) return true;
      result.erp_kw = result.erp_kw + step;
    }
  }
};

}  // namespace

ErpSearchResult search_erp(const ErpSearchQuery& query) {
  Search s;
  s.query.haat_m = query.haat_m;
  s.query.channel = SEARCH_CHANNEL;
  s.query.mode = SEARCH_SWITCH;
  s.query.curve = SEARCH_CURVE;
  s.query.field_dbu = query.field_dbu;
  s.result.erp_kw = query.erp_max_kw;
  s.result.distance_km = query.distance_km;
  const float target = query.distance_km;
  if (s.step_down_until_inside(STEP_1, target) && s.step_up_until_beyond(STEP_2, target, false) &&
      s.step_down_until_inside(STEP_3, target)) {
    s.step_up_until_beyond(STEP_4, target, true);
  }
  return s.result;
}

}  // namespace zamborix
