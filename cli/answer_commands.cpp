/*
 * Turns the options of erp, contour, field, haat and class into a request, has the studies answer
 * it, and packs the result as a LineAnswer of row, text and exit status. Four of the five commands
 * end in curves_answer; class fills its LineAnswer itself, because its CSV and JSON rows differ.
 * For erp and class the HAAT may come from a site study, whose fields are added once the answer is
 * made. An error on the way goes back through no_answer, without a row.
 */
#include "cli/answer_commands.h"

#include "cli/answer_rows.h"
#include "cli/site_options.h"
#include "study/answers.h"
#include "study/numbers.h"

namespace zamborix {

namespace {

// The HAAT a site gives the curves, or the Error that stands for the
// whole answer.
struct HaatAtSite {
  // Kept beside its study because add_site_fields takes both.
  SiteRequest request;
  SiteStudy study;
};

// The steps run in order and the first failure returns: the options, the study of the site, then
// the check of its HAAT against the curves. A caller that gets a value can therefore pass
// study.curves_haat_m on without checking it again.
Result<HaatAtSite> site_haat_of(const Arguments& arguments, const CommandContext& context) {
  Result<SiteRequest> request = site_request(arguments, 8);
  if (!request) return request.error();
  Result<SiteStudy> study = study_site_of(*request, context);
  if (!study) return study.error();
  if (Status curves = check_curves_haat(*study); !curves) return curves.error();
  return HaatAtSite{std::move(*request), std::move(*study)};
}

LineAnswer no_answer(Error error) {
  LineAnswer a;
  a.error = std::move(error);
  a.status = EXIT_FAILED;
  return a;
}

// The answer of the curves as a row and a line; exit 1 when it says "not
// found", and no answer at all for a fatal report.
LineAnswer curves_answer(const Answer& answer) {
  const std::string fatal = fatal_report(answer);
  if (!fatal.empty()) return no_answer(Error::failed(fatal));
  LineAnswer a;
  a.row = answer_row(answer);
  a.text = answer_text(answer) + "\n";
  a.status = answer_not_found(answer) ? EXIT_FAILED : EXIT_ANSWERED;
  return a;
}

int16_t channel_of(const Arguments& a) {
  return a.given("--channel") ? static_cast<int16_t>(a.whole("--channel")) : int16_t{265};
}

// F50_10 needs the exact text "10"; an absent option or any other text gives F50_50.
Curve curve_of(const Arguments& a) {
  return a.given("--curve") && a.text("--curve") == "10" ? Curve::F50_10 : Curve::F50_50;
}

}  // namespace

LineAnswer erp_answer(const Arguments& a, const CommandContext& context) {
  const StationClass& c = a.station_class("CLASS");
  // Starts from the class's reference HAAT, its class distance and CONTOUR_FIELD; each option
  // given below replaces one of them.
  ErpRequest request{&c, c.reference_haat_m, c.class_distance_km, CONTOUR_FIELD};
  if (a.given("--haat")) request.haat_m = a.real("--haat");
  if (a.given("--distance")) {
    // The search gets the float that within_bounds hands back, not the number read from the
    // option. An empty result is the refusal, told with both bounds in km.
    const std::optional<float> accepted =
        within_bounds(a.real("--distance"), c.distance_min_km, c.class_distance_km);
    if (!accepted) {
      return no_answer(value_error("--distance", a.text("--distance"),
                                   "outside the distance bounds of class " + std::string(c.name),
                                   shortest_real(c.distance_min_km) + " to " +
                                       shortest_real(c.class_distance_km) + " km"));
    }
    request.distance_km = *accepted;
  }
  if (a.given("--field")) request.field_dbu = a.real("--field");
  if (!a.site_given()) return curves_answer(answer_erp(request));
  Result<HaatAtSite> site = site_haat_of(a, context);
  if (!site) return no_answer(site.error());
  // The site's HAAT replaces whichever HAAT was set above.
  request.haat_m = site->study.curves_haat_m;
  LineAnswer answer = curves_answer(answer_erp(request));
  // An answer with an error has no row to extend, so it goes back as it is.
  if (!answer.error) add_site_fields(answer, site->request, site->study);
  return answer;
}

LineAnswer contour_answer(const Arguments& a, const CommandContext&) {
  ContourRequest r;
  r.erp_kw = a.real("--erp");
  r.haat_m = a.real("--haat");
  if (a.given("--field")) r.field_dbu = a.real("--field");
  r.channel = channel_of(a);
  r.curve = curve_of(a);
  return curves_answer(answer_contour(r));
}

LineAnswer field_answer(const Arguments& a, const CommandContext&) {
  FieldRequest r;
  r.erp_kw = a.real("--erp");
  r.haat_m = a.real("--haat");
  r.distance_km = a.real("--distance");
  r.channel = channel_of(a);
  r.curve = curve_of(a);
  return curves_answer(answer_field(r));
}

LineAnswer haat_answer(const Arguments& a, const CommandContext&) {
  HaatRequest r;
  r.station_class = &a.station_class("CLASS");
  r.erp_kw = a.real("--erp");
  return curves_answer(answer_haat(r));
}

LineAnswer class_answer(const Arguments& a, const CommandContext& context) {
  ClassRequest request;
  request.erp_kw = a.real("--erp");
  const std::string& zone = a.text("--zone");
  // Text other than IA, II or PRVI falls through to zone I.
  request.zone = zone == "IA" ? Zone::IA : zone == "II" ? Zone::II : zone == "PRVI" ? Zone::PRVI
                                                                                     : Zone::I;
  // Stays empty when --haat is given, which is what keeps the site fields out of the answer at the
  // end.
  std::optional<HaatAtSite> site;
  if (a.given("--haat")) {
    request.haat_m = a.real("--haat");
  } else {
    Result<HaatAtSite> at_site = site_haat_of(a, context);
    if (!at_site) return no_answer(at_site.error());
    site = std::move(*at_site);
    request.haat_m = site->study.curves_haat_m;
  }
  const ClassAnswer found = answer_class(request);
  const std::string fatal = class_fatal_report(found);
  if (!fatal.empty()) return no_answer(Error::failed(fatal));
  ClassRows rows = class_rows(found);
  LineAnswer answer;
  answer.row = std::move(rows.json);
  answer.csv_row = std::move(rows.csv);
  answer.text = std::move(rows.text);
  answer.status = class_status(found) == 0 ? EXIT_ANSWERED : EXIT_FAILED;
  if (site) add_site_fields(answer, site->request, site->study);
  return answer;
}

}  // namespace zamborix
