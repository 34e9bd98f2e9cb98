// Inside the terrain module: an excluded area read through OGR, behind
// geo/excluded_area.h.
#pragma once

#include "geo/excluded_area.h"

namespace zamborix {

Result<std::shared_ptr<const ExcludedArea>> read_ogr_excluded_area(const std::string& path);

}  // namespace zamborix
