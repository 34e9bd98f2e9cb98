/*
 * Computes the answer to each kind of request and tells how it went. answer hands the request to
 * one of four functions: three make a single call into the model, while answer_haat evaluates
 * contours repeatedly in a bisection. Each answer carries its request and the model's report. The
 * functions at the end read these back: fatal_report says whether the report rules out an answer
 * altogether, and answer_status and answer_message describe one that stands.
 */
#include "cli/answers.h"

namespace zamborix {

// std::visit needs an overload for each alternative, so a new kind of request does not compile
// until it has a name here.
const char* command_name(const Request& request) {
  struct Name {
    const char* operator()(const ErpRequest&) const { return "erp"; }
    const char* operator()(const ContourRequest&) const { return "contour"; }
    const char* operator()(const FieldRequest&) const { return "field"; }
    const char* operator()(const HaatRequest&) const { return "haat"; }
  };
  return std::visit(Name{}, request);
}

ErpAnswer answer_erp(const ErpRequest& request) {
  // The screen's FIND_ERP asks the same: the class maximum as the start,
  // the target distance, the HAAT and the field in force.
  return {request, search_erp({.erp_max_kw = request.station_class->erp_max_kw,
                               .distance_km = request.distance_km,
                               .haat_m = request.haat_m,
                               .field_dbu = request.field_dbu})};
}

// The mode chooses the unknown: the field is given and the distance is sought, so distance_km goes
// in as 0. answer_field swaps the two.
ContourAnswer answer_contour(const ContourRequest& request) {
  return {request, evaluate_field({.erp_kw = request.erp_kw,
                                   .haat_m = request.haat_m,
                                   .channel = request.channel,
                                   .mode = EvaluatorSwitch::DISTANCE_TO_FIELD,
                                   .curve = request.curve,
                                   .field_dbu = request.field_dbu,
                                   .distance_km = 0.0f})};
}

FieldAnswer answer_field(const FieldRequest& request) {
  return {request, evaluate_field({.erp_kw = request.erp_kw,
                                   .haat_m = request.haat_m,
                                   .channel = request.channel,
                                   .mode = EvaluatorSwitch::FIELD_AT_DISTANCE,
                                   .curve = request.curve,
                                   .field_dbu = 0.0f,
                                   .distance_km = request.distance_km})};
}

// HAATs are stepped as whole tenths and become metres only here, so no rounding error builds up
// along the grid: 305 gives 30.5.
float grid_haat(int32_t tenths) { return static_cast<float>(tenths) / 10.0f; }

FieldResult class_contour(float erp_kw, float haat_m) {
  return evaluate_field({.erp_kw = erp_kw,
                         .haat_m = haat_m,
                         .channel = SEARCH_CHANNEL,
                         .mode = SEARCH_SWITCH,
                         .curve = SEARCH_CURVE,
                         .field_dbu = CONTOUR_FIELD,
                         .distance_km = 0.0f});
}

// A contour exactly at the class distance still fits. A status other than the two named, or any
// fault, counts as not fitting, whatever distance_km holds.
bool within_class_distance(const FieldResult& contour, const StationClass& station_class) {
  const bool read = contour.status == EvaluatorStatus::FROM_CURVES ||
                    contour.status == EvaluatorStatus::FREE_SPACE;
  return read && contour.report.fault == ModelFault::NONE &&
         contour.distance_km <= station_class.class_distance_km;
}

HaatAnswer answer_haat(const HaatRequest& request) {
  // The contour distance grows with HAAT (the curves never fall with
  // height), so the grid HAATs that fit form one run from 30 m up, and a
  // bisection on the grid index finds its end. The invariant: `low` fits,
  // `high` does not.
  const StationClass& station_class = *request.station_class;
  // haat_tenths starts at 0 and is set only where a HAAT is known to fit, so a return before that
  // leaves it at 0. This first contour also establishes the invariant for `low`.
  HaatAnswer answer{request, 0, class_contour(request.erp_kw, grid_haat(HAAT_GRID_FIRST))};
  if (answer.contour.report.fault != ModelFault::NONE ||
      !within_class_distance(answer.contour, station_class)) {
    return answer;
  }
  FieldResult top = class_contour(request.erp_kw, grid_haat(HAAT_GRID_LAST));
  // A math error ends the search and leaves its report in contour, where fatal_report finds it.
  // Another fault at this HAAT merely counts as not fitting.
  if (top.report.fault == ModelFault::MATH_ERROR) {
    answer.contour = top;
    return answer;
  }
  // When the top of the grid fits there is no end to look for. Past this test `high` is known not
  // to fit.
  if (within_class_distance(top, station_class)) {
    answer.haat_tenths = HAAT_GRID_LAST;
    answer.contour = top;
    return answer;
  }
  int32_t low = HAAT_GRID_FIRST;
  int32_t high = HAAT_GRID_LAST;
  // Changed together with `low`, so the contour of the final HAAT need not be evaluated again.
  FieldResult at_low = answer.contour;
  while (high - low > 1) {
    // With low 300 and high 305 the middle is 302. If that fits and the next middle, 303, does
    // not, the bounds are neighbours and the loop ends with 302, that is 30.2 m.
    const int32_t middle = low + (high - low) / 2;
    const FieldResult at_middle = class_contour(request.erp_kw, grid_haat(middle));
    if (at_middle.report.fault == ModelFault::MATH_ERROR) {
      answer.contour = at_middle;
      return answer;
    }
    if (within_class_distance(at_middle, station_class)) {
      low = middle;
      at_low = at_middle;
    } else {
      high = middle;
    }
  }
  answer.haat_tenths = low;
  answer.contour = at_low;
  return answer;
}

Answer answer(const Request& request) {
  struct Compute {
    Answer operator()(const ErpRequest& r) const { return answer_erp(r); }
    Answer operator()(const ContourRequest& r) const { return answer_contour(r); }
    Answer operator()(const FieldRequest& r) const { return answer_field(r); }
    Answer operator()(const HaatRequest& r) const { return answer_haat(r); }
  };
  return std::visit(Compute{}, request);
}

namespace {

std::string math_report(const ModelReport& report) {
  return "#" + std::to_string(report.math_code) + " MATH FUNC ERROR in " + report.place;
}

// The reference points into the answer passed in, so it is valid only as long as that answer.
const ModelReport& report_of(const Answer& answer) {
  struct Report {
    const ModelReport& operator()(const ErpAnswer& a) const { return a.found.report; }
    const ModelReport& operator()(const ContourAnswer& a) const { return a.result.report; }
    const ModelReport& operator()(const FieldAnswer& a) const { return a.result.report; }
    const ModelReport& operator()(const HaatAnswer& a) const { return a.contour.report; }
  };
  return std::visit(Report{}, answer);
}

}  // namespace

std::string fatal_report(const Answer& answer) {
  const ModelReport& report = report_of(answer);
  switch (report.fault) {
    case ModelFault::NONE:
      return "";
    case ModelFault::MATH_ERROR:
      return math_report(report);
    case ModelFault::NO_CROSSING:
      // This fault rules out a contour answer alone; the other kinds get an empty text here and
      // are reported through their status.
      if (!std::holds_alternative<ContourAnswer>(answer)) return "";
      return "LOGIC ERROR FROM TVFMFS: the field never falls to the value sought";
    case ModelFault::INTERPOLATION:
      return "ERROR DETECTED IN ROUTINE ITPLBV";
  }
  return "";
}

// Only a HAAT answer can be "not found" in this sense; for the other kinds get_if gives null and
// the result is false.
bool answer_not_found(const Answer& answer) {
  const HaatAnswer* haat = std::get_if<HaatAnswer>(&answer);
  return haat != nullptr && !haat->found();
}

namespace {

EvaluatorStatus evaluator_status(const Answer& answer) {
  struct Status {
    EvaluatorStatus operator()(const ErpAnswer& a) const { return a.found.status; }
    EvaluatorStatus operator()(const ContourAnswer& a) const { return a.result.status; }
    EvaluatorStatus operator()(const FieldAnswer& a) const { return a.result.status; }
    // Present because std::visit demands it: answer_status and answer_message deal with a
    // HaatAnswer before they call this.
    EvaluatorStatus operator()(const HaatAnswer&) const { return EvaluatorStatus::FROM_CURVES; }
  };
  return std::visit(Status{}, answer);
}

}  // namespace

// A HAAT answer has just 1 or 0. For the others the number is the enumerator's own value, so
// renumbering EvaluatorStatus would change what rows and texts show.
int32_t answer_status(const Answer& answer) {
  if (std::holds_alternative<HaatAnswer>(answer)) return answer_not_found(answer) ? 1 : 0;
  return static_cast<int32_t>(evaluator_status(answer));
}

std::string answer_message(const Answer& answer) {
  if (std::holds_alternative<HaatAnswer>(answer)) {
    return answer_not_found(answer) ? NO_HAAT_FITS_MESSAGE : "";
  }
  return status_text(evaluator_status(answer));
}

}  // namespace zamborix
