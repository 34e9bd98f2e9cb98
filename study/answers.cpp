/*
 * Answers requests by running the curve evaluator or the ERP search, then turns the results into
 * status numbers, messages and fatal reports. A Request variant is dispatched by type, and its
 * Answer variant keeps the request beside the result, so the later reporting functions need
 * nothing else. The class question runs apart from that variant: it tries the classes of a zone
 * from smallest to largest and reuses the ERP answer for each. Faults travel inside the answers as
 * model reports, so a caller has to ask for the fatal report as well as the status.
 */
#include "study/answers.h"

#include "study/numbers.h"

namespace zamborix {

// The visitor has no catch-all overload, so a new alternative in Request fails to compile here
// until it gets a name.
const char* command_name(const Request& request) {
  struct Name {
    const char* operator()(const ErpRequest&) const { return "erp"; }
    const char* operator()(const ContourRequest&) const { return "contour"; }
    const char* operator()(const FieldRequest&) const { return "field"; }
    const char* operator()(const HaatRequest&) const { return "haat"; }
  };
  return std::visit(Name{}, request);
}

size_t TableRequest::size() const {
  size_t n = 0;
  for (const ClassRows& c : classes) n += c.haats_m.size();
  return n;
}

// Maps a flat index onto the rows, class after class. With classes of 3 and 4 HAATs, index 4 is
// past the first class, becomes 1, and picks the second HAAT of the second class. Keep i below
// size(): past the end the request is merely value-initialized, while answer_erp dereferences its
// station_class.
ErpRequest TableRequest::search(size_t i) const {
  for (const ClassRows& c : classes) {
    if (i < c.haats_m.size()) {
      return {c.station_class, c.haats_m[i], c.station_class->class_distance_km, CONTOUR_FIELD};
    }
    // Reached only when i is at least this class's count, so the unsigned subtraction cannot wrap.
    i -= c.haats_m.size();
  }
  return {};
}

const char* zone_name(Zone zone) {
  switch (zone) {
    case Zone::I: return "I";
    case Zone::IA: return "IA";
    case Zone::II: return "II";
    case Zone::PRVI: return "PRVI";
  }
  return "";
}

float curves_limit_km(Curve curve) { return curves_last_km(curve); }

const char* curve_label(Curve curve) { return curve == Curve::F50_10 ? "F(50,10)" : "F(50,50)"; }
int32_t curve_number(Curve curve) { return curve == Curve::F50_10 ? 10 : 50; }

ErpAnswer answer_erp(const ErpRequest& request) {
  const StationClass& c = *request.station_class;
  // Exact float comparison is intended to work here because TableRequest::search and answer_class
  // pass these very values; a distance that differs in the last bit counts as another question and
  // goes to the search.
  const bool class_question = request.distance_km == c.class_distance_km &&
                              request.field_dbu == CONTOUR_FIELD;
  if (class_question && request.haat_m < c.reference_haat_m) {
    // Below the reference HAAT a station may use the class maximum (47 CFR
    // 73.211(b)), where a search from it would step up far past it. When
    // the class maximum keeps the contour within the class distance, that
    // is the answer; otherwise the search steps down from it as usual.
    // Another distance or field is another question, for the search.
    const FieldResult contour = class_contour(c.erp_max_kw, request.haat_m);
    if (within_class_distance(contour, c)) {
      ErpAnswer a{request, {}, true};
      a.found.erp_kw = c.erp_max_kw;
      a.found.distance_km = contour.distance_km;
      a.found.status = contour.status;
      // The single class_contour call above is the whole cost of this answer.
      a.found.evaluations = 1;
      a.found.report = contour.report;
      a.found.verdict = ErpSearchVerdict::FOUND;
      return a;
    }
  }
  // The screen's FIND_ERP asks the same: the class maximum as the start,
  // the target distance, the HAAT and the field in force.
  return {request,
          search_erp({.erp_max_kw = c.erp_max_kw,
                      .distance_km = request.distance_km,
                      .haat_m = request.haat_m,
                      .field_dbu = request.field_dbu}),
          false};
}

// The distance is what this mode solves for, so distance_km is only a filler; answer_field does
// the reverse and fills field_dbu with 0.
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

// HAATs on the grid are whole tenths of a metre, so 305 is 30.5 m. Stepping in integers and
// dividing once keeps rounding from building up along the grid.
float grid_haat(int32_t tenths) { return static_cast<float>(tenths) / 10.0f; }

// Channel, switch, curve and field are the same on every call, so two results differ only through
// ERP and HAAT and can be compared with one another.
FieldResult class_contour(float erp_kw, float haat_m) {
  return evaluate_field({.erp_kw = erp_kw,
                         .haat_m = haat_m,
                         .channel = SEARCH_CHANNEL,
                         .mode = SEARCH_SWITCH,
                         .curve = SEARCH_CURVE,
                         .field_dbu = CONTOUR_FIELD,
                         .distance_km = 0.0f});
}

bool within_class_distance(const FieldResult& contour, const StationClass& station_class) {
  // A HAAT below the curves' 30 m is read at 30 m, as the rules have it:
  // that contour is as true as one read at its own HAAT.
  const bool read = contour.status == EvaluatorStatus::FROM_CURVES ||
                    contour.status == EvaluatorStatus::FREE_SPACE ||
                    contour.status == EvaluatorStatus::HAAT_RAISED_TO_30;
  // A contour exactly at the class distance still fits. A result with any fault or any other
  // status counts as not fitting, whatever its distance says.
  return read && contour.report.fault == ModelFault::NONE &&
         contour.distance_km <= station_class.class_distance_km;
}

HaatAnswer answer_haat(const HaatRequest& request) {
  // The contour distance grows with HAAT (the curves never fall with
  // height), so the grid HAATs that fit form one run from 30 m up, and a
  // bisection on the grid index finds its end. The invariant: `low` fits,
  // `high` does not.
  const StationClass& station_class = *request.station_class;
  // Starts as "nothing fits": haat_tenths stays 0 unless a fitting HAAT is found, and the contour
  // at the lowest grid HAAT shows why.
  HaatAnswer answer{request, 0, class_contour(request.erp_kw, grid_haat(HAAT_GRID_FIRST))};
  if (answer.contour.report.fault != ModelFault::NONE ||
      !within_class_distance(answer.contour, station_class)) {
    return answer;
  }
  FieldResult top = class_contour(request.erp_kw, grid_haat(HAAT_GRID_LAST));
  // A math error ends the whole answer, and its contour is stored so that fatal_report can find
  // it. Other faults at the top only mean that this HAAT does not fit, and the bisection goes on
  // below it.
  if (top.report.fault == ModelFault::MATH_ERROR) {
    answer.contour = top;
    return answer;
  }
  // Must be settled before the loop, whose invariant needs a `high` that does not fit.
  if (within_class_distance(top, station_class)) {
    answer.haat_tenths = HAAT_GRID_LAST;
    answer.contour = top;
    return answer;
  }
  int32_t low = HAAT_GRID_FIRST;
  int32_t high = HAAT_GRID_LAST;
  FieldResult at_low = answer.contour;
  // Stops when the two are neighbours, one tenth apart, so `low` is then the greatest grid HAAT
  // that fits. From 300 and 310 the middle is 305; if that fits, the next is 307.
  while (high - low > 1) {
    const int32_t middle = low + (high - low) / 2;
    const FieldResult at_middle = class_contour(request.erp_kw, grid_haat(middle));
    if (at_middle.report.fault == ModelFault::MATH_ERROR) {
      // haat_tenths is still 0 here, so a partial result of the bisection is never passed off as
      // the answer.
      answer.contour = at_middle;
      return answer;
    }
    if (within_class_distance(at_middle, station_class)) {
      low = middle;
      // Kept with `low` so that the contour returned belongs to the HAAT returned, without
      // evaluating it again.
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

// Returns a reference into `answer`, valid only while that lives. The explicit return types
// matter: with a deduced type each overload would return a copy, and the reference would dangle.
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

// Empty means no fatal fault, not that an answer was found; answer_not_found tells that.
std::string fatal_report(const Answer& answer) {
  const ModelReport& report = report_of(answer);
  switch (report.fault) {
    case ModelFault::NONE:
      return "";
    case ModelFault::MATH_ERROR:
      return math_report(report);
    case ModelFault::NO_CROSSING:
      // Only a contour request fails outright when the field never crosses the value sought. In a
      // HAAT answer, for one, it just means that the contour does not fit the class.
      if (!std::holds_alternative<ContourAnswer>(answer)) return "";
      return "LOGIC ERROR FROM TVFMFS: the field never falls to the value sought";
    case ModelFault::INTERPOLATION:
      return "ERROR DETECTED IN ROUTINE ITPLBV";
  }
  return "";
}

bool answer_not_found(const Answer& answer) {
  struct NotFound {
    bool operator()(const ErpAnswer& a) const { return !a.has_erp(); }
    bool operator()(const ContourAnswer& a) const { return a.beyond_curves(); }
    bool operator()(const FieldAnswer& a) const { return a.beyond_curves(); }
    bool operator()(const HaatAnswer& a) const { return !a.found(); }
  };
  return std::visit(NotFound{}, answer);
}

namespace {

EvaluatorStatus evaluator_status(const Answer& answer) {
  struct Status {
    EvaluatorStatus operator()(const ErpAnswer& a) const { return a.found.status; }
    EvaluatorStatus operator()(const ContourAnswer& a) const { return a.result.status; }
    EvaluatorStatus operator()(const FieldAnswer& a) const { return a.result.status; }
    // Needed for the visit to compile; answer_status and answer_message both deal with HAAT
    // answers before they get here.
    EvaluatorStatus operator()(const HaatAnswer&) const { return EvaluatorStatus::FROM_CURVES; }
  };
  return std::visit(Status{}, answer);
}

std::string upper_kw(float kw) { return shortest_real(kw) + " KW"; }

std::string class_maximum_note(const StationClass& c) {
  return "BELOW THE REFERENCE HAAT OF CLASS " + std::string(c.name) + " (" +
         shortest_real(c.reference_haat_m) + " M) THE ERP IS THE CLASS MAXIMUM (" +
         upper_kw(c.erp_max_kw) + ").";
}

std::string exceeds_class_note(const StationClass& c) {
  return "THE ERP EXCEEDS THE MAXIMUM OF CLASS " + std::string(c.name) + " (" +
         upper_kw(c.erp_max_kw) + ").";
}

}  // namespace

// answer_haat does not limit the ERP to the class maximum, so an excess is told in this note
// beside the result. An ERP equal to the maximum gives no note.
std::string haat_exceeds_note(const HaatAnswer& answer) {
  const StationClass& c = *answer.request.station_class;
  return answer.request.erp_kw > c.erp_max_kw ? exceeds_class_note(c) : "";
}

namespace {

std::string joined(std::string first, const std::string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + " " + second;
}

}  // namespace

// HAAT answers and ERP answers without an ERP give 1 or 0 by whether something was found; the rest
// pass on the evaluator's own status number, so a nonzero status can accompany a usable result.
int32_t answer_status(const Answer& answer) {
  if (std::holds_alternative<HaatAnswer>(answer)) return answer_not_found(answer) ? 1 : 0;
  if (const ErpAnswer* erp = std::get_if<ErpAnswer>(&answer); erp != nullptr && !erp->has_erp()) {
    return 1;
  }
  return static_cast<int32_t>(evaluator_status(answer));
}

std::string answer_message(const Answer& answer) {
  if (const HaatAnswer* haat = std::get_if<HaatAnswer>(&answer)) {
    return joined(haat->found() ? "" : NO_HAAT_FITS_MESSAGE, haat_exceeds_note(*haat));
  }
  if (const ErpAnswer* erp = std::get_if<ErpAnswer>(&answer)) {
    if (!erp->has_erp()) return verdict_text(erp->found.verdict);
    if (erp->class_maximum) {
      return joined(status_text(erp->found.status),
                    class_maximum_note(*erp->request.station_class));
    }
  }
  return status_text(evaluator_status(answer));
}

// The order is a contract: smallest class first, largest last. answer_class takes the first that
// fits, and class_message reads the two ends. Each name must be known to find_station_class, since
// the pointers are dereferenced unchecked.
std::vector<const StationClass*> zone_classes(Zone zone) {
  const auto named = [](std::initializer_list<const char*> names) {
    std::vector<const StationClass*> classes;
    for (const char* name : names) classes.push_back(find_station_class(name));
    return classes;
  };
  switch (zone) {
    case Zone::I:
    case Zone::IA:
      return named({"A", "B1", "B"});
    case Zone::II:
      return named({"A", "C3", "C2", "C1", "C0", "C"});
    case Zone::PRVI:
      return named({"A-PRVI", "B1-PRVI", "B-PRVI"});
  }
  return {};
}

ClassAnswer answer_class(const ClassRequest& request) {
  ClassAnswer answer{request, {}, nullptr};
  for (const StationClass* c : zone_classes(request.zone)) {
    ZoneClass z{c, std::nullopt, std::nullopt, false};
    // At or below the reference HAAT the class maximum is taken without reading a contour, and
    // `search` stays empty.
    if (request.haat_m <= c->reference_haat_m) {
      z.erp_max_kw = c->erp_max_kw;
    } else {
      // The HAAT is above the reference here, so answer_erp skips its class-maximum shortcut and
      // searches.
      z.search = answer_erp({c, request.haat_m, c->class_distance_km, CONTOUR_FIELD});
      if (z.search->has_erp() && fatal_report(*z.search).empty()) {
        z.erp_max_kw = z.search->found.erp_kw;
      }
    }
    // The minimum ERP applies to whichever class is tried, and both bounds are inclusive. With
    // maxima of 6 and 25 kW, an ERP of 10 kW fails the first class and fits the second.
    z.fits = request.erp_kw >= CLASS_A_MINIMUM_ERP_KW && z.erp_max_kw.has_value() &&
             request.erp_kw <= *z.erp_max_kw;
    // Only the first fit is kept, but the loop runs on so that the answer lists every class of the
    // zone.
    if (z.fits && answer.station_class == nullptr) answer.station_class = c;
    answer.classes.push_back(std::move(z));
  }
  return answer;
}

int32_t class_status(const ClassAnswer& answer) { return answer.station_class == nullptr ? 1 : 0; }

// The causes are tested in order: an ERP under the minimum fits nowhere, so it is told first.
// After that, a largest class with a maximum must have one below the ERP, or it would have fitted.
// Both ends of `classes` are read, so the list must not be empty.
std::string class_message(const ClassAnswer& answer) {
  if (answer.station_class != nullptr) return "";
  if (answer.request.erp_kw < CLASS_A_MINIMUM_ERP_KW) {
    return "THE ERP IS BELOW THE MINIMUM OF CLASS " +
           std::string(answer.classes.front().station_class->name) + " (" +
           upper_kw(CLASS_A_MINIMUM_ERP_KW) + ").";
  }
  const ZoneClass& largest = answer.classes.back();
  const std::string zone = zone_name(answer.request.zone);
  if (!largest.erp_max_kw) {
    return "NO CLASS OF ZONE " + zone + " HAS A MAXIMUM ERP AT THIS HAAT.";
  }
  return "THE ERP EXCEEDS THE MAXIMUM OF CLASS " + std::string(largest.station_class->name) +
         " AT THIS HAAT (" + upper_kw(*largest.erp_max_kw) + "), THE LARGEST CLASS OF ZONE " +
         zone + ".";
}

// Gives the first fatal fault in class order, even when another class fitted; classes settled
// without a search have none to give.
std::string class_fatal_report(const ClassAnswer& answer) {
  for (const ZoneClass& z : answer.classes) {
    if (!z.search) continue;
    const std::string fatal = fatal_report(*z.search);
    if (!fatal.empty()) return fatal;
  }
  return "";
}

}  // namespace zamborix
