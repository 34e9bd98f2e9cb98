// Inside the terrain module: the shaded relief of a map through GDAL's
// hillshade, behind geo/relief.h.
#pragma once

#include <vector>

#include "geo/relief.h"

namespace zamborix {

Result<ReliefImage> gdal_shaded_relief(const std::vector<float>& elevations, int pixels,
                                       double pixel_m);

}  // namespace zamborix
