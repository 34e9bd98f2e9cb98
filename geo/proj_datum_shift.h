// Inside the terrain module: geo/datum_shift.h with PROJ's operations
// between NAD27 (EPSG:4267) and NAD83 (EPSG:4269), longitude first.
#pragma once

#include "geo/datum_shift.h"

namespace zamborix {

Result<std::unique_ptr<DatumShift>> create_proj_datum_shift(Datum from, Datum to);

}  // namespace zamborix
