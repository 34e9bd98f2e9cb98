// The answer to each request, computed by the pure ERP search and the
// evaluator. Nothing here keeps state: any number of threads may answer at
// once.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "cli/requests.h"
#include "model/erp_search.h"
#include "model/tvfmfs.h"

namespace zamborix {

struct ErpAnswer {
  ErpRequest request;
  ErpSearchResult found;
};

struct ContourAnswer {
  ContourRequest request;
  FieldResult result;
};

struct FieldAnswer {
  FieldRequest request;
  FieldResult result;
};

// HAATs are searched on the grid of tenths of a metre from 30.0 to 1600.0 m.
inline constexpr int32_t HAAT_GRID_FIRST = 300;
inline constexpr int32_t HAAT_GRID_LAST = 16000;

struct HaatAnswer {
  HaatRequest request;
  // The greatest grid HAAT, in tenths of a metre, whose contour lies at or
  // inside the class distance; 0 when none does.
  int32_t haat_tenths = 0;
  // The contour at that HAAT, or at 30 m when none fits.
  FieldResult contour;
  bool found() const { return haat_tenths != 0; }
};

using Answer = std::variant<ErpAnswer, ContourAnswer, FieldAnswer, HaatAnswer>;

ErpAnswer answer_erp(const ErpRequest& request);
ContourAnswer answer_contour(const ContourRequest& request);
FieldAnswer answer_field(const FieldRequest& request);
HaatAnswer answer_haat(const HaatRequest& request);
Answer answer(const Request& request);

// A grid HAAT, m: the float nearest tenths / 10.
float grid_haat(int32_t tenths);

// The class contour (CONTOUR_FIELD on the search's channel and curve) of
// erp_kw at haat_m, and whether it lies at or inside the class distance: a
// contour read from the curves or from the free-space equation, with a
// crossing found, no farther than class_distance_km.
FieldResult class_contour(float erp_kw, float haat_m);
bool within_class_distance(const FieldResult& contour, const StationClass& station_class);

// The fatal report of an answer as one line ("#102 MATH FUNC ERROR in
// TVFMFS, free-space field"), or "" when there is none. A math error is
// fatal everywhere; an evaluation without a crossing is fatal for contour,
// whose answer it is (the search and the HAAT search step past it).
std::string fatal_report(const Answer& answer);

// An answer that says "not found" (haat: no HAAT fits), which the command
// line exits with status 1 for.
bool answer_not_found(const Answer& answer);

// The status and message of an answer's row: the evaluator's status, and
// for haat 0 (found) or 1 (none fits).
int32_t answer_status(const Answer& answer);
std::string answer_message(const Answer& answer);

inline constexpr const char* NO_HAAT_FITS_MESSAGE =
    "NO HAAT FROM 30 TO 1600 METERS KEEPS THE CONTOUR WITHIN THE CLASS DISTANCE.";

}  // namespace zamborix
