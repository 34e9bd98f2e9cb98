#include "study/facilities.h"

#include <cstdio>

#include "study/numbers.h"
#include "study/site.h"

namespace zamborix {

Result<StudiedFacilities> studied_facilities(Terrain& terrain, const ContourStation& station,
                                             const RadialSampling& sampling) {
  const auto missing = [&](std::string why) {
    for (const std::string& w : terrain.warnings()) why += "; " + w;
    return Error::failed(std::move(why));
  };
  StudiedFacilities f;
  f.class_maximum = !station.own;
  // At the class maximum the HAAT is found at RCAMSL 0, then raised to the
  // reference HAAT; at its own facilities, at the height given.
  const AntennaHeight height =
      station.own ? station.own->height : AntennaHeight{AntennaHeight::Reference::AMSL, 0.0};
  Result<SiteHaat> haat =
      site_haat(terrain, station.site, height, FACILITIES_HAAT_RADIALS, sampling);
  if (!haat) return haat.error();
  if (!haat->ground_m) return missing("no terrain under the site");
  if (!haat->haat_m) return missing("no terrain on any of the 8 radials of the site's HAAT");
  f.ground_m = *haat->ground_m;
  f.haat_radials_with_data = haat->radials_with_data;
  if (station.own) {
    f.erp_kw = station.own->erp_kw;
    f.pattern = station.own->pattern;
    f.rotation_deg = station.own->rotation_deg;
    f.rcamsl_m = haat->rcamsl_m;
    f.haat_m = *haat->haat_m;
  } else {
    const StationClass& c = *station.station_class;
    f.erp_kw = c.erp_max_kw;
    const double reference = static_cast<double>(c.reference_haat_m);
    // HAAT = RCAMSL - mean average terrain, so at RCAMSL 0 the HAAT is
    // minus that mean.
    f.rcamsl_m = reference - *haat->haat_m;
    f.haat_m = f.rcamsl_m + *haat->haat_m;
  }
  f.rcagl_m = f.rcamsl_m - f.ground_m;
  if (f.rcagl_m < 0.0 && station.own) {
    return Error::usage("rcamsl " + shortest_double(station.own->height.metres) +
                        " m lies below the ground at the site (" + shortest_double(f.ground_m) +
                        " m): an antenna under the ground; allowed: a centre of radiation at "
                        "or above the ground");
  }
  if (f.rcagl_m < 0.0) {
    // The rule places the antenna by its HAAT; on a site standing that
    // high above its surroundings the height lies below the ground. The
    // study keeps it (the contours are those of the reference HAAT) and
    // says so.
    f.note = "the class reference HAAT of " +
             shortest_real(station.station_class->reference_haat_m) + " m puts this antenna " +
             metres_text(-f.rcagl_m) +
             " m below the ground at the site, which stands that high above its surroundings";
  }
  return f;
}

}  // namespace zamborix
