// Inside the terrain module: the overlay of two contours through OGR,
// PROJ and GEOS, behind geo/polygon_overlay.h.
#pragma once

#include "geo/polygon_overlay.h"

namespace zamborix {

Result<PolygonOverlay> ogr_overlay_polygons(const std::vector<GeoPoint>& first,
                                            const std::vector<GeoPoint>& second);

}  // namespace zamborix
