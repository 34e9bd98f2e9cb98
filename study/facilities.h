// The facilities a station of a contour study is studied at: its own (the
// ERP, antenna height and pattern it gives), or, for a station that is not
// studied at its own, its class's maximum facilities as the allocation
// rules assume them: the class maximum ERP, a non-directional antenna, at
// the height above mean sea level whose eight-radial HAAT (3 to 16 km,
// the site method of study/site_haat.h) equals the class reference HAAT.
// Since a site's HAAT is its RCAMSL less the mean of its radials' average
// terrain, that height is the reference HAAT plus that mean; the radials
// in the directions of concern then have the HAATs the terrain gives
// them at that height.
//
// Double precision for terrain and heights; nothing here keeps state.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "geo/status.h"
#include "geo/terrain.h"
#include "model/station_classes.h"
#include "study/pattern.h"
#include "study/site_haat.h"

namespace zamborix {

// The radials of the site HAAT that places a class-maximum antenna.
inline constexpr int FACILITIES_HAAT_RADIALS = 8;

struct ContourStation {
  std::string id;
  GeoPoint site;
  const StationClass* station_class = nullptr;
  int16_t channel = 0;  // 201-300
  struct Own {
    AntennaHeight height;
    float erp_kw = 0.0f;
    std::shared_ptr<const AntennaPattern> pattern;  // null: non-directional
    double rotation_deg = 0.0;
  };
  // Its own facilities; nothing: studied at its class's maximum.
  std::optional<Own> own;
};

struct StudiedFacilities {
  bool class_maximum = false;
  float erp_kw = 0.0f;
  std::shared_ptr<const AntennaPattern> pattern;  // null: non-directional
  double rotation_deg = 0.0;
  double ground_m = 0.0;  // at the site
  double rcamsl_m = 0.0;
  double rcagl_m = 0.0;
  // The eight-radial HAAT at rcamsl_m (the class reference HAAT, to
  // rounding, for the class maximum), and how many of the eight had data.
  double haat_m = 0.0;
  int haat_radials_with_data = 0;
  // What the answer must say about the facilities: a class-maximum antenna
  // whose height lies below the ground ("" when none).
  std::string note;
};

// The facilities `station` is studied at, on `terrain`. Errors: the terrain
// cannot be read; no ground under the site; no radial of the eight with
// data; an antenna of its own below the ground (USAGE). A class-maximum
// antenna that the reference HAAT puts below the ground (a site standing
// far above its surroundings) is kept there, the rule placing it by its
// HAAT, and its note says so.
Result<StudiedFacilities> studied_facilities(Terrain& terrain, const ContourStation& station,
                                             const RadialSampling& sampling);

}  // namespace zamborix
