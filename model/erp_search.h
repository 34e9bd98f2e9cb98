// The ERP search: the ERP (kW) at which the contour of a field lies at a
// target distance, for a HAAT, on the channel-265 F(50,50) curves.
//
// Four stages step the trial ERP from the class maximum by the float steps
// 0.1f (down), 0.01f (up), 0.001f (down) and 0.0001f (up) until the
// contour crosses the target; each trial is one distance-to-field
// evaluation. Each stage after the first starts with an evaluation at the
// ERP where the stage before ended, and only the last stage ends on a
// distance equal to the target. A down-stepping stage never passes an ERP
// of 0 or below to the evaluator: it ends at the last positive ERP it
// evaluated, so every search ends with a positive ERP and a real
// evaluation.
//
// Pure: it reads and writes nothing but its arguments, so any number of
// threads may search at once.
#pragma once

#include <cstdint>

#include "model/tvfmfs.h"

namespace zamborix {

struct ErpSearchQuery {
  float erp_max_kw = 0.0f;   // where the search starts
  float distance_km = 0.0f;  // the target distance of the contour
  float haat_m = 0.0f;
  float field_dbu = 0.0f;    // the contour's field
};

struct ErpSearchResult {
  float erp_kw = 0.0f;       // the ERP found
  float distance_km = 0.0f;  // the contour distance of the last evaluation
  EvaluatorStatus status = EvaluatorStatus::FROM_CURVES;  // of the last evaluation
  int32_t evaluations = 0;
  // Evaluations that found no crossing (the evaluator's logic error; each
  // leaves the distance as it was). A math error ends the search at once:
  // `report` then holds it, and erp_kw is the ERP of that evaluation.
  int32_t no_crossings = 0;
  ModelReport report;
};

// The channel, evaluator switch and curve of every search.
inline constexpr int16_t SEARCH_CHANNEL = 265;
inline constexpr EvaluatorSwitch SEARCH_SWITCH = EvaluatorSwitch::DISTANCE_TO_FIELD;
inline constexpr Curve SEARCH_CURVE = Curve::F50_50;

ErpSearchResult search_erp(const ErpSearchQuery& query);

}  // namespace zamborix
