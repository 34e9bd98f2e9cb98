// TVFMFS: field at a distance and distance to a field over the FCC curves.
//
// Every intermediate result is a float, computed in the order written; the
// constants of the free-space law (106.92, 20, 10, 1.0E-6, 0.007014271 and
// 1000) are float literals.
#include "model/tvfmfs.h"

#include "model/curve_cells.h"
#include "model/curve_tables.h"
#include "model/float_math.h"
#include "model/window_samples.h"

namespace zamborix {

namespace {

constexpr float FREE_SPACE_LIMIT_KM = 1.5f;
// A field at a distance reads F(50,10) from here on (where its windows
// start, window_samples.h).
constexpr float F5010_CURVES_FROM_KM = F5010_FROM_KM;

const char* const PLACE_FREE_SPACE_FIELD = "TVFMFS, free-space field";
const char* const PLACE_FREE_SPACE_DISTANCE = "TVFMFS, free-space distance";
const char* const PLACE_DBK = "TVFMFS, decibels above 1 kW";

enum ChannelGroup { LOW_VHF_FM, HIGH_VHF, UHF, NO_GROUP };

ChannelGroup group_of(int16_t channel) {
  if ((channel >= 2 && channel <= 6) || (channel >= 200 && channel <= 300)) return LOW_VHF_FM;
  if (channel >= 7 && channel <= 13) return HIGH_VHF;
  if (channel >= 14 && channel <= 83) return UHF;
  return NO_GROUP;
}

// One curve grid with its cells (the grid itself is WORKING_GRID_IMAGE's,
// which the cells were built from). Only LOWVHF_FM_F5050 is the FCC's own
// grid in full; the others hold reconstructed rows.
struct GridInUse {
  CurveSurface surface;
  bool reconstructed;
};

GridInUse grid_of(ChannelGroup group, Curve curve) {
  const CurveCellTables& c = CURVE_CELLS;
  if (curve == Curve::F50_50) {
    const TableCell* cells = group == LOW_VHF_FM ? c.LOWVHF_FM_F5050
                                  : group == HIGH_VHF ? c.HIGHVHF_F5050
                                                      : c.UHF_F5050;
    return {{DIST25_COUNT, DIST25, cells}, group != LOW_VHF_FM};
  }
  const TableCell* cells = group == LOW_VHF_FM ? c.LOWVHF_FM_F5010
                                : group == HIGH_VHF ? c.HIGHVHF_F5010
                                                    : c.UHF_F5010;
  return {{DIST30_COUNT, DIST30, cells}, true};
}

bool math_failed(MathResult m, const char* place, ModelReport& report) {
  if (m.error == 0) return false;
  report.fault = ModelFault::MATH_ERROR;
  report.math_code = m.error;
  report.place = place;
  return true;
}

void field_at_distance(ChannelGroup group, Curve curve, float dbk, float haat,
                       FieldResult& r, float DISTANCE) {
  if (DISTANCE < FREE_SPACE_LIMIT_KM) {
    const MathResult log_distance = checked_common_log(DISTANCE);
    if (math_failed(log_distance, PLACE_FREE_SPACE_FIELD, r.report)) return;
    r.field_dbu = (106.92f - (20.0f * log_distance.value)) + dbk;
    r.status = EvaluatorStatus::FREE_SPACE;
    return;
  }
  if ((curve == Curve::F50_50 && DISTANCE > CURVES_F5050_LAST_KM) ||
      (curve == Curve::F50_10 && DISTANCE > CURVES_F5010_LAST_KM)) {
    r.status = EvaluatorStatus::BEYOND_CURVES;
  }
  const Curve grid_curve =
      (curve == Curve::F50_10 && DISTANCE >= F5010_CURVES_FROM_KM) ? Curve::F50_10 : Curve::F50_50;
  const GridInUse grid = grid_of(group, grid_curve);
  float W;
  evaluate_row(surface_row(grid.surface, haat), &DISTANCE, &W, 1);
  r.field_dbu = W + dbk;
  r.estimate = grid.reconstructed;
}

// Window n of curve c for the group at the (working) HAAT, formed if need be.
WindowSamples& window_of(ChannelGroup group, Curve c, int n, float haat, DistanceSamples& samples) {
  const int window = window_index(c == Curve::F50_10, n);
  WindowSamples& w = samples.window(window);
  if (!w.started()) w.start(grid_of(group, c).surface, window, haat, samples.keeps_whole_windows());
  return w;
}

void distance_to_field(ChannelGroup group, Curve curve, float ERP, float dbk, float haat,
                       float FIELD, DistanceSamples& samples, FieldResult& r,
                       DistanceTrace& trace) {
  samples.use(group, haat);
  trace.dbk = dbk;
  Curve c = curve;
  for (;;) {  // once per curve in use: at most twice, F(50,10) then F(50,50)
    const float limit = c == Curve::F50_50 ? CURVES_F5050_LAST_KM : CURVES_F5010_LAST_KM;
    // Only LOWVHF_FM_F5050 is the FCC's own grid in full.
    const bool reconstructed = group != LOW_VHF_FM || c == Curve::F50_10;
    for (int n = 0;; ++n) {  // once per window; its first distance grows by 100 km each time
      // The decision reads W(1), then W(201), then the samples in order up
      // to the first crossing, and nothing beyond it; W(k) is the curve's
      // sample plus dBk.
      WindowSamples& w = window_of(group, c, n, haat, samples);
      if (FIELD >= w.value(0) + dbk) {
        if (c == Curve::F50_10) break;  // start again on the F(50,50) curves
        const MathResult power = checked_real_power(10.0f, FIELD / 20.0f);
        if (math_failed(power, PLACE_FREE_SPACE_FIELD, r.report)) return;
        const float E = 1.0E-6f * power.value;
        const MathResult root = checked_square_root(1000.0f * ERP);
        if (math_failed(root, PLACE_FREE_SPACE_DISTANCE, r.report)) return;
        r.distance_km = (0.007014271f * root.value) / E;
        r.status = EvaluatorStatus::FREE_SPACE;
        r.estimate = false;
        return;
      }
      if (FIELD < w.value(WINDOW_POINTS - 1) + dbk) {
        if (w.distance_km(0) + WINDOW_SHIFT_KM < limit) continue;
        r.status = EvaluatorStatus::BEYOND_CURVES;
        r.distance_km = 0.0f;
        r.estimate = reconstructed;
        trace.window = n + 1;
        return;
      }
      float below;
      float above;
      const int k = w.crossing(FIELD, dbk, below, above);
      if (k == NO_CROSSING_INDEX) {
        // Only a field equal to the last sample with no sample below it (or
        // a NaN field or HAAT) gets here.
        if (r.report.fault == ModelFault::NONE) r.report.fault = ModelFault::NO_CROSSING;
        return;
      }
      trace.window = n;
      r.distance_km = (((FIELD - below) / (above - below)) *
                       (w.distance_km(k) - w.distance_km(k - 1))) +
                      w.distance_km(k - 1);
      if (r.distance_km > limit) r.status = EvaluatorStatus::BEYOND_CURVES;
      r.estimate = reconstructed;
      return;
    }
    c = Curve::F50_50;
  }
}

// The HAAT the curves are read at, and its status if it is clamped.
float working_haat(float haat_m, EvaluatorStatus& status) {
  if (haat_m < CURVES_HAAT_LOWEST_M) {
    status = EvaluatorStatus::HAAT_RAISED_TO_30;
    return CURVES_HAAT_LOWEST_M;
  }
  if (haat_m > CURVES_HAAT_HIGHEST_M) {
    status = EvaluatorStatus::HAAT_LOWERED_TO_1600;
    return CURVES_HAAT_HIGHEST_M;
  }
  return haat_m;
}

}  // namespace

bool is_curve_channel(int16_t channel) { return group_of(channel) != NO_GROUP; }

const char* status_text(EvaluatorStatus status) {
  const auto code = static_cast<int16_t>(status);
  return code >= 0 && code < STATUS_COUNT ? STATUS_MESSAGES[code] : "";
}

FieldResult evaluate_field(const FieldQuery& query) {
  DistanceSamples samples(false);
  return evaluate_field(query, samples);
}

FieldResult evaluate_field(const FieldQuery& query, DistanceSamples& samples) {
  DistanceTrace trace;
  return evaluate_field(query, samples, trace);
}

EvaluatorStatus curves_haat_status(float haat_m) {
  EvaluatorStatus status = EvaluatorStatus::FROM_CURVES;
  working_haat(haat_m, status);
  return status;
}

WindowSamples& distance_window(const FieldQuery& query, DistanceSamples& samples, Curve curve,
                               int n) {
  EvaluatorStatus status = EvaluatorStatus::FROM_CURVES;
  const float haat = working_haat(query.haat_m, status);
  const ChannelGroup group = group_of(query.channel);
  samples.use(group, haat);
  return window_of(group, curve, n, haat, samples);
}

FieldResult evaluate_field(const FieldQuery& query, DistanceSamples& samples,
                           DistanceTrace& trace) {
  trace = {};
  FieldResult r;
  r.field_dbu = query.field_dbu;
  r.distance_km = query.distance_km;

  if (!(query.erp_kw > 0.0f)) {
    r.status = EvaluatorStatus::ERP_NOT_POSITIVE;
    return r;
  }
  const ChannelGroup group = group_of(query.channel);
  if (group == NO_GROUP) {
    r.status = EvaluatorStatus::INVALID_CHANNEL;
    return r;
  }
  if (query.curve != Curve::F50_50 && query.curve != Curve::F50_10) {
    r.status = EvaluatorStatus::INVALID_CURVE;
    return r;
  }
  if (query.mode != EvaluatorSwitch::FIELD_AT_DISTANCE &&
      query.mode != EvaluatorSwitch::DISTANCE_TO_FIELD) {
    r.status = EvaluatorStatus::INVALID_SWITCH;
    return r;
  }
  if (query.mode == EvaluatorSwitch::FIELD_AT_DISTANCE && !(query.distance_km > 0.0f)) {
    r.status = EvaluatorStatus::INVALID_DISTANCE;
    return r;
  }

  const MathResult log_erp = checked_common_log(query.erp_kw);
  if (math_failed(log_erp, PLACE_DBK, r.report)) return r;
  const float dbk = 10.0f * log_erp.value;
  const float haat = working_haat(query.haat_m, r.status);

  if (query.mode == EvaluatorSwitch::FIELD_AT_DISTANCE) {
    field_at_distance(group, query.curve, dbk, haat, r, query.distance_km);
  } else {
    distance_to_field(group, query.curve, query.erp_kw, dbk, haat, query.field_dbu, samples, r,
                      trace);
  }
  return r;
}

ModelReport TVFMFS(const float& ERP, const float& HAAT, const int16_t& CHANNEL, float& FIELD,
                   float& DISTANCE, const int16_t& SWITCH, const int16_t& CURVE,
                   int16_t& STATUS) {
  FieldQuery query;
  query.erp_kw = ERP;
  query.haat_m = HAAT;
  query.channel = CHANNEL;
  query.mode = static_cast<EvaluatorSwitch>(SWITCH);
  query.curve = static_cast<Curve>(CURVE);
  query.field_dbu = FIELD;
  query.distance_km = DISTANCE;
  const FieldResult r = evaluate_field(query);
  STATUS = static_cast<int16_t>(r.status);
  if (r.report.fault == ModelFault::MATH_ERROR) return r.report;
  // FIELD is an input under SWITCH 2 and DISTANCE under SWITCH 1; each is
  // carried through unchanged where the call does not compute it.
  FIELD = r.field_dbu;
  DISTANCE = r.distance_km;
  return r.report;
}

}  // namespace zamborix
