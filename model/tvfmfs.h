// TVFMFS: the FCC FM/TV field-strength evaluator.
//
// For a station of ERP kW at HAAT m on CHANNEL it reads the FCC curves
// (dBu for 1 kW over distance and HAAT, shifted by the station's
// dBk = 10*log10(ERP)); within 1.5 km the free-space equation takes over.
//   SWITCH 1: FIELD (dBu) at DISTANCE (km).
//   SWITCH 2: DISTANCE (km) at which the field falls to FIELD (dBu), found
//             in 100-km windows of 201 samples 0.5 km apart.
// CURVE 0 = F(50,50), 1 = F(50,10). Channel groups: 2-6 and 200-300 (low
// VHF and FM), 7-13 (high VHF), 14-83 (UHF).
//
// Two faces of one computation:
// - evaluate_field: a query in, a result out, for any caller; a caller
//   that asks many distances at one HAAT (the ERP search) may pass its own
//   DistanceSamples, so that each window is interpolated once.
// - TVFMFS: the original call with its eight reference arguments, a thin
//   wrapper over evaluate_field that the screen path uses.
// Both are pure: no state survives a call (but in the DistanceSamples a
// caller passes, which is its own) and nothing is shared, so any number of
// threads may call them at once. The curves are read from constant
// tables of their cells (curve_cells.h), formed at build time from the
// grids, and never written. Nothing is written anywhere: what the original
// routine wrote on the console (its logic-error message) and the math
// errors that ended it come back as a ModelReport, and the caller shows
// them (front/model_reports for the screen).
//
// ERP, HAAT, CHANNEL, SWITCH and CURVE are only read. FIELD is written only
// under SWITCH 1 and DISTANCE only under SWITCH 2, and neither when a check
// fails. STATUS is always written:
//   0  result read from the curves
//   1  result from the free-space equation
//   2  distance beyond the curves (past 300 km for F(50,50), 500 km for
//      F(50,10)); SWITCH 1 still gives the extrapolated FIELD, SWITCH 2 the
//      crossing found past the limit, or DISTANCE 0 if there is none
//   3  invalid channel                         -- nothing computed
//   4  invalid curve                           -- nothing computed
//   5  invalid switch                          -- nothing computed
//   6  ERP not above 0 kW (NaN included)       -- nothing computed
//   7  HAAT below 30 m, evaluated at 30 m
//   8  HAAT above 1600 m, evaluated at 1600 m
//   9  SWITCH 1 with DISTANCE not above 0 (NaN included) -- nothing computed
// The checks run in the order 6, 3, 4, 5, 9; 1 and 2 replace a 7 or 8.
// If the SWITCH 2 search finds no crossing (FIELD equal to the last sample
// with none below it, or a NaN field), the report says NO_CROSSING and
// DISTANCE is left as it was, with STATUS 0, 7 or 8.
// A FIELD so large that 10^(FIELD/20) overflows a float stops the
// computation with a MATH_ERROR report (code 102, free-space distance);
// FIELD and DISTANCE are then as they were.
#pragma once

#include <cstdint>

#include "model/itplbv.h"
#include "model/window_samples.h"

namespace zamborix {

enum class EvaluatorSwitch : int16_t {
  FIELD_AT_DISTANCE = 1,
  DISTANCE_TO_FIELD = 2,
};

enum class Curve : int16_t {
  F50_50 = 0,
  F50_10 = 1,
};

enum class EvaluatorStatus : int16_t {
  FROM_CURVES = 0,
  FREE_SPACE = 1,
  BEYOND_CURVES = 2,
  INVALID_CHANNEL = 3,
  INVALID_CURVE = 4,
  INVALID_SWITCH = 5,
  ERP_NOT_POSITIVE = 6,
  HAAT_RAISED_TO_30 = 7,
  HAAT_LOWERED_TO_1600 = 8,
  INVALID_DISTANCE = 9,
};

// The HAAT range of the curves, m: a HAAT outside it is evaluated at the
// nearer end (status 7 or 8).
inline constexpr float CURVES_HAAT_LOWEST_M = 30.0f;
inline constexpr float CURVES_HAAT_HIGHEST_M = 1600.0f;

// The curves' greatest distance, km: beyond it a result is status 2.
inline constexpr float CURVES_F5050_LAST_KM = 300.0f;
inline constexpr float CURVES_F5010_LAST_KM = 500.0f;
inline constexpr float curves_last_km(Curve curve) {
  return curve == Curve::F50_10 ? CURVES_F5010_LAST_KM : CURVES_F5050_LAST_KM;
}

// A channel of one of the curves' channel groups (2-6 and 200-300, 7-13,
// 14-83); any other gets status 3.
bool is_curve_channel(int16_t channel);

// The ten status messages by code, without the screen's asterisks and
// padding: the one table of them. The evaluator's status_text, the screen's
// status row (front/model_reports) and every command-line output take them
// from here. Status 0 has none.
inline constexpr int16_t STATUS_COUNT = 10;
inline constexpr const char* STATUS_MESSAGES[STATUS_COUNT] = {
    "",
    "FREE SPACE EQUATION USED TO FIND REQUESTED ARGUMENT.",
    "DISTANCE EXCEEDS GREATEST VALUE ON CURVES.",
    "INVALID CHANNEL NUMBER.",
    "INVALID CURVE SELECTED.",
    "INVALID SWITCH VALUE.",
    "ERP LESS THAN OR EQUAL TO 0 KILOWATTS.",
    "HAAT LESS THAN 30 METERS, SET TO 30 METERS.",
    "HAAT EXCEEDS 1600 METERS, SET TO 1600 METERS.",
    "INVALID \"DISTANCE\" VALUE FOR SWITCH = 1.",
};

// The status message of STATUS_MESSAGES ("FREE SPACE EQUATION USED TO FIND
// REQUESTED ARGUMENT."), "" for status 0 and for a code outside 0-9.
const char* status_text(EvaluatorStatus status);

// What the model has to tell besides its status. NO_CROSSING is the
// original routine's logic error; MATH_ERROR a math-function error with
// its code and the statement it happened in; INTERPOLATION an argument
// check of ITPLBV, which the evaluator no longer calls: the curve grids
// pass its checks (their cell tables' generator makes sure of it), so no
// evaluation reports one; the value stays for the callers that show it.
enum class ModelFault : uint8_t { NONE, NO_CROSSING, MATH_ERROR, INTERPOLATION };

struct ModelReport {
  ModelFault fault = ModelFault::NONE;
  int16_t math_code = 0;
  const char* place = "";
  InterpolationReport interpolation;
};

struct FieldQuery {
  float erp_kw = 0.0f;
  float haat_m = 0.0f;
  int16_t channel = 265;
  EvaluatorSwitch mode = EvaluatorSwitch::DISTANCE_TO_FIELD;
  Curve curve = Curve::F50_50;
  // FIELD_AT_DISTANCE: the result's field when nothing is computed.
  // DISTANCE_TO_FIELD: the field sought.
  float field_dbu = 0.0f;
  // FIELD_AT_DISTANCE: where the field is asked.
  // DISTANCE_TO_FIELD: the result's distance when none is found.
  float distance_km = 0.0f;
};

struct FieldResult {
  EvaluatorStatus status = EvaluatorStatus::FROM_CURVES;
  float field_dbu = 0.0f;
  float distance_km = 0.0f;
  // The answer was read from a reconstructed grid (another channel group,
  // or the F(50,10) curves), so it is an estimate, not an FCC figure.
  bool estimate = false;
  ModelReport report;
};

FieldResult evaluate_field(const FieldQuery& query);

// The same evaluation, reading the distance windows from `samples`, which
// the caller keeps across its evaluations: a window already formed there
// for this channel group, curve and HAAT is not formed again. The result is
// the one above, bit for bit, whatever `samples` held before.
FieldResult evaluate_field(const FieldQuery& query, DistanceSamples& samples);

// Where a distance-to-field evaluation found its answer, for a caller that
// reasons about the evaluations around it (the ERP search): the station's
// dBk as the evaluation added it to the samples, and the window (its n
// within the curve in use) whose crossing gave the distance: -1 for free
// space or an evaluation that stopped before the windows, the curve's
// number of windows when the field is exceeded to the end of the last.
struct DistanceTrace {
  float dbk = 0.0f;
  int window = -1;
};

// The same evaluation, telling where it found its answer.
FieldResult evaluate_field(const FieldQuery& query, DistanceSamples& samples,
                           DistanceTrace& trace);

// The status of a distance read from the F(50,50) curves, short of their
// last distance, at `haat_m`: FROM_CURVES, or HAAT_RAISED_TO_30 or
// HAAT_LOWERED_TO_1600 where the curves are read at the nearer end of
// their HAATs.
EvaluatorStatus curves_haat_status(float haat_m);

// Window n (window_samples.h) of the curve `curve` that a distance-to-field
// evaluation of `query` reads, formed in `samples` if it is not yet: the
// samples around a distance, without evaluating. `query` has a channel of
// the curves' groups.
WindowSamples& distance_window(const FieldQuery& query, DistanceSamples& samples, Curve curve,
                               int n);

ModelReport TVFMFS(const float& ERP, const float& HAAT, const int16_t& CHANNEL, float& FIELD,
                   float& DISTANCE, const int16_t& SWITCH, const int16_t& CURVE,
                   int16_t& STATUS);

}  // namespace zamborix
