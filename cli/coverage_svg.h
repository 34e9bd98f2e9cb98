// The coverage map as an SVG picture: the terrain as shaded relief, the
// contour, the site, a north arrow, a distance scale and a title with the
// station's values. The frame is azimuthal equidistant about the site
// (geo/relief.h), north up.
#pragma once

#include <string>

#include "study/coverage.h"
#include "geo/relief.h"

namespace zamborix {

// The half side of the map's square, m: the farthest vertex of any contour
// and a margin.
double coverage_map_half_extent_m(const StationContours& contours);

// The relief's side in pixels.
inline constexpr int COVERAGE_MAP_RELIEF_PIXELS = 400;

// The map of a station's contours (one at least, each whole), each in its
// colour, with a legend of them and latitude and longitude ticks.
std::string coverage_svg(const StationContours& contours, const Result<ReliefImage>& relief,
                         double half_extent_m);

std::string base64(const std::string& bytes);

}  // namespace zamborix
