// Latitudes and longitudes from one horizontal datum into another, through
// PROJ in the terrain module: NAD27 (the datum of the FCC's station
// records) and NAD83, which stands for WGS84 too (the two differ by a
// metre or two, far below the kilometre the allocation distances are
// rounded to). PROJ picks, point by point, the most accurate operation
// whose area of use holds the point and whose grids are installed: a
// NADCON grid when one is, else a published three-parameter shift, else a
// "ballpark" offset that does not move the point at all. Each shifted
// point says which operation moved it and how accurate that is.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "geo/geo_point.h"
#include "geo/status.h"

namespace zamborix {

enum class Datum : uint8_t { NAD27, NAD83 };

// "NAD27", "NAD83".
constexpr const char* datum_name(Datum datum) { return datum == Datum::NAD27 ? "NAD27" : "NAD83"; }

struct ShiftedPoint {
  GeoPoint point;
  // PROJ's name of the operation that moved it ("Inverse of NAD27 to WGS
  // 84 (6)", "Ballpark geographic offset from NAD83 to NAD27").
  std::string operation;
  // Its accuracy, m, as PROJ's database gives it; NaN when unknown (a
  // ballpark offset's).
  double accuracy_m = std::nan("");
  // A ballpark offset: the datums' difference is not applied at all (tens
  // to hundreds of metres in the United States).
  bool ballpark = false;
};

// One conversion from a datum to another. A value the caller owns: its
// calls may come from any thread, one at a time.
class DatumShift {
 public:
  virtual ~DatumShift() = default;
  // The point in the target datum, or a FAILED Error when PROJ has no
  // operation for it.
  virtual Result<ShiftedPoint> shift(const GeoPoint& point) = 0;
};

// The conversion from `from` into `to`. A USAGE Error when this zamborix
// is built without terrain (and so without PROJ), a FAILED one when PROJ
// cannot set it up. The terrain module is loaded on the first call.
Result<std::unique_ptr<DatumShift>> create_datum_shift(Datum from, Datum to);

}  // namespace zamborix
