// Links the model alone and uses its three faces: an evaluation, a search
// and a status text. 0.001 kW at 30 m reaches 120 dBu only within the
// free-space distance (status 1); the search of class A's 3 kW contour at
// its class distance is a true answer.
#include <cstdio>

#include "model/erp_search.h"
#include "model/tvfmfs.h"

int main() {
  using namespace zamborix;
  const FieldResult near = evaluate_field({.erp_kw = 0.001f,
                                           .haat_m = 30.0f,
                                           .mode = EvaluatorSwitch::DISTANCE_TO_FIELD,
                                           .field_dbu = 120.0f});
  const ErpSearchResult found = search_erp(
      {.erp_max_kw = 6.0f, .distance_km = 28.3f, .haat_m = 100.0f, .field_dbu = 60.0f});
  std::printf("status %d: %s\nsearch: %d\n", static_cast<int>(near.status), status_text(near.status),
              found.verdict == ErpSearchVerdict::FOUND ? 1 : 0);
  return 0;
}
