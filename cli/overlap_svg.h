// The map of a contour-protection study as an SVG picture: the terrain as
// shaded relief, every site, the proposed station's protected and
// interfering contours and the other stations' in four distinct styles,
// each overlap filled in red, a legend, a north arrow and a distance
// scale. The frame is azimuthal equidistant about the proposed site
// (geo/relief.h), north up.
#pragma once

#include <string>
#include <vector>

#include "geo/relief.h"
#include "study/overlap.h"

namespace zamborix {

// One polygon of the map (and of the polygon files): a contour, or a part
// of an overlap, with the name it is shown by.
struct MapContour {
  std::string id;
  const StationContour* contour = nullptr;         // a contour, or
  const std::vector<GeoPoint>* overlap = nullptr;  // a part of an overlap
  bool proposed = false;  // the proposed station's contour
};

// The half side of the map's square, m: the farthest vertex from the
// centre and a margin.
double overlap_map_half_extent_m(const GeoPoint& centre, const std::vector<MapContour>& drawn);

std::string overlap_svg(const ContourStation& proposed, const std::vector<PairStudy>& pairs,
                        const std::vector<MapContour>& drawn, const Result<ReliefImage>& relief,
                        double half_extent_m);

}  // namespace zamborix
