// The answer to each request, computed by the pure ERP search and the
// evaluator. Nothing here keeps state: any number of threads may answer at
// once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "study/requests.h"
#include "model/erp_search.h"
#include "model/tvfmfs.h"

namespace zamborix {

struct ErpAnswer {
  ErpRequest request;
  ErpSearchResult found;
  // The class's own question (60 dBu at the class distance) at a HAAT
  // below the class reference HAAT, where the class maximum keeps the
  // contour within the class distance: the answer is the class maximum
  // (found.erp_kw), with no search.
  bool class_maximum = false;
  // An ERP that is a true answer; otherwise found.verdict says why there is
  // none and no ERP is printed.
  bool has_erp() const { return found.verdict == ErpSearchVerdict::FOUND; }
};

// A curve as the answers name it: 50 or 10, "F(50,50)" or "F(50,10)".
int32_t curve_number(Curve curve);
const char* curve_label(Curve curve);

// Where a curve family ends, km: a distance or field read past it is the
// evaluator's extrapolation (status 2), never printed as a number.
float curves_limit_km(Curve curve);

struct ContourAnswer {
  ContourRequest request;
  FieldResult result;
  bool beyond_curves() const { return result.status == EvaluatorStatus::BEYOND_CURVES; }
};

struct FieldAnswer {
  FieldRequest request;
  FieldResult result;
  bool beyond_curves() const { return result.status == EvaluatorStatus::BEYOND_CURVES; }
};

// HAATs are searched on the grid of tenths of a metre from 30.0 to 1600.0 m.
inline constexpr int32_t HAAT_GRID_FIRST = static_cast<int32_t>(CURVES_HAAT_LOWEST_M * 10.0f);
inline constexpr int32_t HAAT_GRID_LAST = static_cast<int32_t>(CURVES_HAAT_HIGHEST_M * 10.0f);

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

// One class of the zone at the station's HAAT: its maximum ERP there (the
// class maximum at or below its reference HAAT, the erp answer above it),
// and whether the station stays within it.
struct ZoneClass {
  const StationClass* station_class = nullptr;
  // The erp answer above the reference HAAT; none at or below it.
  std::optional<ErpAnswer> search;
  // The maximum ERP at the station's HAAT; none when the search gave no ERP.
  std::optional<float> erp_max_kw;
  bool fits = false;
};

struct ClassAnswer {
  ClassRequest request;
  std::vector<ZoneClass> classes;  // in the zone's order
  // The first class that fits; none when the ERP is below class A's
  // minimum or above the largest class's maximum.
  const StationClass* station_class = nullptr;
};

// The classes of a zone, in the order the class is chosen: A, B1, B
// (zones I and IA); A, C3, C2, C1, C0, C (zone II); A, B1, B PR/VI (PRVI).
std::vector<const StationClass*> zone_classes(Zone zone);

// The least ERP of any class, kW: class A's minimum.
inline constexpr float CLASS_A_MINIMUM_ERP_KW = 0.1f;

ClassAnswer answer_class(const ClassRequest& request);
int32_t class_status(const ClassAnswer& answer);
std::string class_message(const ClassAnswer& answer);
// The fatal report of any class search, or "".
std::string class_fatal_report(const ClassAnswer& answer);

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

// An answer that says "not found", which the command line exits with
// status 1 for: haat with no HAAT that fits, erp with no ERP (a verdict
// other than FOUND), contour and field beyond the curves (status 2).
bool answer_not_found(const Answer& answer);

// The status and message of an answer's row: the evaluator's status; for
// erp 1 with the verdict's text when there is no ERP, and 0 with a note on
// the class maximum below the reference HAAT; for haat 0 (found) or 1 (none
// fits), with a note when the ERP exceeds the class maximum.
int32_t answer_status(const Answer& answer);
std::string answer_message(const Answer& answer);

// "THE ERP EXCEEDS THE MAXIMUM OF CLASS A (6 KW)." when the ERP asked
// about exceeds the class maximum, else "".
std::string haat_exceeds_note(const HaatAnswer& answer);

inline constexpr const char* NO_HAAT_FITS_MESSAGE =
    "NO HAAT FROM 30 TO 1600 METERS KEEPS THE CONTOUR WITHIN THE CLASS DISTANCE.";

}  // namespace zamborix
