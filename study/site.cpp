/*
 * Answers a site request with the HAAT the curves read, or with an Error that says why there is
 * none. The request-only study_site loads the terrain module, scans the files and hands over to
 * the other overload, which samples the radials first and then judges what came back. Gaps in the
 * data that leave an answer possible become notes in the message. check_curves_haat is a separate
 * step that study_site does not take, so a caller runs it on the finished study before asking the
 * curves.
 */
#include "study/site.h"

#include <charconv>
#include <cstdio>

#include "geo/geo_module.h"
#include "model/tvfmfs.h"
#include "study/limits.h"
#include "study/numbers.h"

namespace zamborix {

namespace {

std::string joined(const std::vector<std::string>& notes, const char* between) {
  std::string text;
  for (const std::string& note : notes) text += (text.empty() ? "" : between) + note;
  return text;
}

}  // namespace

// The shortest form of a double has at most 24 characters, so the buffer cannot run out and the
// error code goes unread. Negative zero is written "0".
std::string shortest_double(double x) {
  char buffer[64];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, x);
  std::string s(buffer, r.ptr);
  if (s == "-0") s = "0";
  return s;
}

std::string site_text(const GeoPoint& site) {
  return shortest_double(site.lat_deg) + ", " + shortest_double(site.lon_deg);
}

std::vector<double> request_azimuths(const SiteRequest& request) {
  return request.azimuths.empty() ? evenly_spaced_azimuths(request.radials) : request.azimuths;
}

// Both bounds are allowed: an antenna exactly at ground level passes. A centre at 250 m over
// ground at 300 m gives -50, which takes the "below" wording.
std::optional<Error> rcamsl_against_ground(const char* option, double rcamsl_m, double ground_m,
                                           const GeoPoint& site) {
  const double agl = rcamsl_m - ground_m;
  if (agl >= 0.0 && agl <= RCAGL_HIGHEST_M) return std::nullopt;
  return Error::usage(std::string(option) + " \"" + shortest_double(rcamsl_m) + "\": " +
                      (agl < 0.0 ? "below" : metres_text(agl) + " m above") + " the ground at the site " +
                      site_text(site) + " (" + metres_text(ground_m) + " m)" +
                      (agl < 0.0 ? ": an antenna under the ground" : "") +
                      "; allowed: a centre of radiation 0 to 1000 m above the ground");
}

Result<SiteStudy> study_site(const SiteRequest& request, const TerrainFiles& files) {
  const std::unique_ptr<Terrain> terrain = files.reader();
  Result<SiteHaat> read = site_haat(*terrain, request.site, request.height,
                                    request_azimuths(request), request.sampling);
  if (!read) return read.error();
  SiteHaat& haat = *read;
  const std::string where = site_text(request.site);
  // site_haat stops before the radials in this case, so haat_m is empty too; this test must come
  // before the one on haat_m, or the user would be told of radials that were never sampled.
  if (request.height.reference == AntennaHeight::Reference::AGL && !haat.ground_m) {
    return Error::failed("no ground under the site " + where +
                         " in the terrain files, so --rcagl gives no height above sea level; "
                         "give --rcamsl, or terrain that covers the site");
  }
  // Without ground at the site there is nothing to compare with: the study goes on and a note says
  // so.
  if (request.height.reference == AntennaHeight::Reference::AMSL && haat.ground_m) {
    if (std::optional<Error> e = rcamsl_against_ground("--rcamsl", request.height.metres,
                                                       *haat.ground_m, request.site)) {
      return *e;
    }
  }
  if (!haat.haat_m) {
    return Error::failed("no radial of the site " + where + " has a point left to average from " +
                         shortest_double(request.sampling.first_km) + " to " +
                         shortest_double(request.sampling.last_km) + " km (no terrain data" +
                         (request.sampling.water == WaterRule::SKIP ? ", water" : "") +
                         (request.sampling.excluded ? ", excluded ground" : "") +
                         "); terrain: " + joined(files.paths(), "; "));
  }
  std::vector<std::string> notes = radial_notes(haat.radials, request.sampling);
  if (!haat.ground_m) notes.push_back("no terrain data at the site itself: no ground elevation");
  // Warnings and used sources are asked of the reader after the sampling, since they tell of the
  // files it read from.
  for (const std::string& warning : terrain->warnings()) notes.push_back(warning);
  SiteStudy study;
  study.message = joined(notes, "; ");
  study.terrain_used = terrain->used_sources();
  study.curves_haat_m = static_cast<float>(*haat.haat_m);
  // haat refers into read, so the move waits until its last use.
  study.haat = std::move(haat);
  return study;
}

Result<SiteStudy> study_site(const SiteRequest& request) {
  if (Status loaded = load_geo_module(); !loaded) return loaded.error();
  Result<std::shared_ptr<const TerrainFiles>> files = scan_terrain_files(request.terrain_paths);
  if (!files) return files.error();
  return study_site(request, **files);
}

Status check_curves_haat(const SiteStudy& study) {
  // The float is compared, as the curves read it: 1600.00001 m rounds to 1600 and passes.
  if (study.curves_haat_m > CURVES_HAAT_HIGHEST_M) {
    return Error::failed("the site's HAAT, " + metres_text(*study.haat.haat_m) +
                         " m, is above 1600 m, beyond the curves: no answer for it");
  }
  return {};
}

}  // namespace zamborix
