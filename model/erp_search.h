// The ERP search: the ERP (kW) at which the contour of a field lies at a
// target distance, for a HAAT, on the channel-265 F(50,50) curves.
//
// Four stages step the trial ERP from the class maximum by the float steps
// 0.1f (down), 0.01f (up), 0.001f (down) and 0.0001f (up) until the
// contour crosses the target; each trial is one distance-to-field
// evaluation. Each stage after the first starts with an evaluation at the
// ERP where the stage before ended, and only the last stage ends on a
// distance equal to the target. A down-stepping stage never passes an ERP
// of 0 or below to the evaluator: it ends at the last positive ERP it
// evaluated, so every search ends with a positive ERP and a real
// evaluation.
//
// Every search ends: a contour beyond the curves (status 2 with no
// crossing, 0 km) counts as beyond any target, so an upward stage ends on
// it and a downward one goes on; an upward stage ends where the last
// stage's step no longer moves the float ERP (2048 kW and up); a downward
// one ends at the smallest positive ERP. A target beyond 300 km is not
// searched at all. At most about 2.2e7 evaluations for a start of
// 10000 kW, far fewer in practice (about 2e5 for the slowest, a stall).
// The verdict then says whether the ERP found is a true answer.
//
// The search keeps the interpolated samples of each distance window of its
// HAAT (a DistanceSamples) and adds each trial's dBk to them, so a trial
// costs a small part of a whole evaluation and gives the same result, bit
// for bit.
//
// Nor does it evaluate every trial. The samples are fixed for the search,
// and along a stage the contour distance grows with the ERP: dBk grows
// with it (the library's log10f is monotone over the ERPs below, which a
// test checks float by float), each sum of a sample and dBk with it, so
// the crossing moves out, and between two samples the interpolated
// distance grows too as long as its two differences are exact, which they
// are when the field is at least three times the largest fall between two
// samples. So a stage's end is the first trial at which a monotone test
// holds. For a target within the first window (1.5 to 101.5 km) the
// search evaluates none of the trials: all four tests change over at one
// threshold, the least ERP whose contour reaches the target, found once
// from the samples around the target; each stage ends at its first trial
// past it (TrialSequence, which forms any of a stage's trial ERPs, and
// the first past a value, without stepping), and only the last stage's
// end and a few trials that make sure of the reasoning are read off the
// samples (the second stage's end among them: it must lie beyond the
// target, not at it). Otherwise a stage finds its end from an estimate of
// the answer with a couple of evaluations, galloping and bisecting over
// its trial ERPs when the estimate misses. Either way the search makes
// sure the trials lie where that reasoning holds: samples that never rise
// where the crossings lie, none in free space, none at the one dBk where
// the field equals the last sample of a window (an evaluation without a
// crossing). Where anything is not so, or the trials leave the ERPs below,
// the stage is stepped trial by trial. Either way the result is the
// per-trial search's: the ERP, the last evaluation, the report, the
// verdict, and `evaluations`, still the number of trials the four stages
// make, most of them now counted rather than evaluated.
//
// Pure: it reads and writes nothing but its arguments and its own working
// storage, so any number of threads may search at once.
#pragma once

#include <cstdint>

#include "model/tvfmfs.h"

namespace zamborix {

struct ErpSearchQuery {
  float erp_max_kw = 0.0f;   // where the search starts
  float distance_km = 0.0f;  // the target distance of the contour
  float haat_m = 0.0f;
  float field_dbu = 0.0f;    // the contour's field
};

// Whether the ERP found is a true answer at the search's resolution: at
// least MINIMUM_ANSWER_ERP_KW, its contour read from the curves (or free
// space) at or beyond the target, and the ERP one last step (0.0001 kW)
// lower read inside it. Anything else says why no ERP can be given. A
// math error (a field of some 770 dBu and more) ends the search as
// STEPS_STALLED, with the report.
enum class ErpSearchVerdict : uint8_t {
  FOUND,               // a true answer
  BEYOND_CURVES,       // the contour sought runs beyond the curves (300 km)
  BELOW_MINIMUM_ERP,   // the ERP needed is below MINIMUM_ANSWER_ERP_KW
  STEPS_STALLED,       // the float steps can no longer move the ERP
};

inline constexpr float MINIMUM_ANSWER_ERP_KW = 0.001f;

// The trial ERPs over which a stage may find its end without evaluating
// every trial: the library's log10f is checked to be monotone on every
// float in between.
inline constexpr float SHORTCUT_LOWEST_ERP_KW = 0x1p-26f;   // 1.5e-8 kW
inline constexpr float SHORTCUT_HIGHEST_ERP_KW = 0x1p14f;   // 16384 kW

// The verdict in words, "" for FOUND.
const char* verdict_text(ErpSearchVerdict verdict);

struct ErpSearchResult {
  float erp_kw = 0.0f;       // the ERP found
  float distance_km = 0.0f;  // the contour distance of the last evaluation
  EvaluatorStatus status = EvaluatorStatus::FROM_CURVES;  // of the last evaluation
  int32_t evaluations = 0;
  // Evaluations that found no crossing (the evaluator's logic error; each
  // leaves the distance as it was). A math error ends the search at once:
  // `report` then holds it, and erp_kw is the ERP of that evaluation.
  int32_t no_crossings = 0;
  ModelReport report;
  ErpSearchVerdict verdict = ErpSearchVerdict::FOUND;
};

// The channel, evaluator switch and curve of every search.
inline constexpr int16_t SEARCH_CHANNEL = 265;
inline constexpr EvaluatorSwitch SEARCH_SWITCH = EvaluatorSwitch::DISTANCE_TO_FIELD;
inline constexpr Curve SEARCH_CURVE = Curve::F50_50;

ErpSearchResult search_erp(const ErpSearchQuery& query);

}  // namespace zamborix
