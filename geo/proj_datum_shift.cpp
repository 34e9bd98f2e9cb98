#include "geo/proj_datum_shift.h"

#include <proj.h>

#include <string_view>

namespace zamborix {

namespace {

const char* crs_of(Datum datum) { return datum == Datum::NAD27 ? "EPSG:4267" : "EPSG:4269"; }

// PROJ's name of an operation without the axis swaps it wraps the real
// one in, which say nothing about the datums.
std::string operation_name(const char* name) {
  std::string text = name == nullptr ? "" : name;
  for (const std::string_view swap : {"axis order change (2D) + ", " + axis order change (2D)"}) {
    for (size_t at = text.find(swap); at != std::string::npos; at = text.find(swap)) {
      text.erase(at, swap.size());
    }
  }
  return text;
}

class ProjDatumShift final : public DatumShift {
 public:
  ProjDatumShift(PJ_CONTEXT* context, PJ* operation)
      : context_(context), operation_(operation) {}
  ~ProjDatumShift() override {
    proj_destroy(operation_);
    proj_context_destroy(context_);
  }
  ProjDatumShift(const ProjDatumShift&) = delete;
  ProjDatumShift& operator=(const ProjDatumShift&) = delete;

  Result<ShiftedPoint> shift(const GeoPoint& point) override {
    // Both CRSs are geographic with latitude first, as EPSG orders them.
    proj_errno_reset(operation_);
    const PJ_COORD to = proj_trans(operation_, PJ_FWD, proj_coord(point.lat_deg, point.lon_deg, 0, 0));
    if (proj_errno(operation_) != 0 || !std::isfinite(to.v[0]) || !std::isfinite(to.v[1])) {
      return Error::failed("PROJ has no datum shift for " + std::to_string(point.lat_deg) + ", " +
                           std::to_string(point.lon_deg));
    }
    ShiftedPoint shifted;
    shifted.point = {to.v[0], to.v[1]};
    // The candidate operation PROJ chose for this point (by its area of
    // use and the grids it found).
    if (PJ* used = proj_trans_get_last_used_operation(operation_); used != nullptr) {
      shifted.operation = operation_name(proj_get_name(used));
      const double accuracy = proj_coordoperation_get_accuracy(context_, used);
      if (accuracy >= 0.0) shifted.accuracy_m = accuracy;
      proj_destroy(used);
    } else {
      shifted.operation = operation_name(proj_get_name(operation_));
    }
    shifted.ballpark = shifted.operation.find("Ballpark") != std::string::npos;
    return shifted;
  }

 private:
  PJ_CONTEXT* context_;
  PJ* operation_;
};

}  // namespace

Result<std::unique_ptr<DatumShift>> create_proj_datum_shift(Datum from, Datum to) {
  // A context of its own, so the conversion shares nothing with any other
  // caller; PROJ's messages stay out of the program's stderr.
  PJ_CONTEXT* context = proj_context_create();
  if (context == nullptr) return Error::failed("PROJ cannot be set up for a datum shift");
  proj_log_level(context, PJ_LOG_NONE);
  PJ* operation = proj_create_crs_to_crs(context, crs_of(from), crs_of(to), nullptr);
  if (operation == nullptr) {
    const std::string why = proj_context_errno_string(context, proj_context_errno(context));
    proj_context_destroy(context);
    return Error::failed(std::string("PROJ has no datum shift from ") + datum_name(from) +
                         " to " + datum_name(to) + " (" + why + ")");
  }
  return std::unique_ptr<DatumShift>(std::make_unique<ProjDatumShift>(context, operation));
}

}  // namespace zamborix
