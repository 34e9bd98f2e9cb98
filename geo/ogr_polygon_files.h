// Inside the terrain module: polygon files made through OGR in GDAL's
// memory files, behind geo/polygon_files.h.
#pragma once

#include "geo/polygon_files.h"

namespace zamborix {

Result<std::unique_ptr<PolygonFileWriter>> create_ogr_polygon_writer(
    PolygonFormat format, const std::string& layer_name,
    const std::vector<AttributeField>& fields);

}  // namespace zamborix
