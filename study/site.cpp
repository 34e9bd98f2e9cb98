#include "study/site.h"

#include <charconv>
#include <cstdio>

#include "geo/geo_module.h"
#include "model/tvfmfs.h"

namespace zamborix {

namespace {

std::string fixed1(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", x);
  return buffer;
}

std::string radial_list(const SiteHaat& haat, bool (*affected)(const RadialTerrain&)) {
  std::string list;
  for (const RadialTerrain& radial : haat.radials) {
    if (!affected(radial)) continue;
    if (!list.empty()) list += ", ";
    list += shortest_double(radial.azimuth_deg);
  }
  return list;
}

std::string joined(const std::vector<std::string>& notes, const char* between) {
  std::string text;
  for (const std::string& note : notes) text += (text.empty() ? "" : between) + note;
  return text;
}

}  // namespace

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

Result<SiteStudy> study_site(const SiteRequest& request, const TerrainFiles& files) {
  const std::unique_ptr<Terrain> terrain = files.reader();
  Result<SiteHaat> read =
      site_haat(*terrain, request.site, request.height, request.radials, request.sampling);
  if (!read) return read.error();
  SiteHaat& haat = *read;
  const std::string where = site_text(request.site);
  if (request.height.reference == AntennaHeight::Reference::AGL && !haat.ground_m) {
    return Error::failed("no ground under the site " + where +
                         " in the terrain files, so --rcagl gives no height above sea level; "
                         "give --rcamsl, or terrain that covers the site");
  }
  if (haat.rcagl_m && *haat.rcagl_m < 0.0) {
    return Error::usage("--rcamsl \"" + shortest_double(request.height.metres) +
                        "\": below the ground at the site " + where + " (" +
                        fixed1(*haat.ground_m) + " m): an antenna under the ground; allowed: "
                        "a centre of radiation at or above the ground");
  }
  if (!haat.haat_m) {
    return Error::failed("no radial of the site " + where + " has terrain data from " +
                         shortest_double(request.sampling.first_km) + " to " +
                         shortest_double(request.sampling.last_km) + " km; terrain: " +
                         joined(files.paths(), "; "));
  }
  std::vector<std::string> notes;
  const std::string without =
      radial_list(haat, [](const RadialTerrain& r) { return !r.haat_m.has_value(); });
  if (!without.empty()) {
    notes.push_back("no terrain data on the radials at " + without +
                    " degrees: left out of the HAAT");
  }
  const std::string partial = radial_list(haat, [](const RadialTerrain& r) {
    return r.haat_m.has_value() && r.points_with_data < r.points;
  });
  if (!partial.empty()) {
    notes.push_back(std::string("points without terrain data on the radials at ") + partial +
                    " degrees: " +
                    (request.sampling.nodata == NodataRule::ZERO ? "counted as sea level (0 m)"
                                                                 : "left out of their averages"));
  }
  if (!haat.ground_m) notes.push_back("no terrain data at the site itself: no ground elevation");
  for (const std::string& warning : terrain->warnings()) notes.push_back(warning);
  SiteStudy study;
  study.message = joined(notes, "; ");
  study.terrain_used = terrain->used_sources();
  study.curves_haat_m = static_cast<float>(*haat.haat_m);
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
  if (study.curves_haat_m > CURVES_HAAT_HIGHEST_M) {
    return Error::failed("the site's HAAT, " + fixed1(*study.haat.haat_m) +
                         " m, is above 1600 m, beyond the curves: no answer for it");
  }
  return {};
}

}  // namespace zamborix
