// The ERP search: the verdict on inputs that once hung or gave an untrue
// ERP, and the search that samples each window once against a search that
// makes one whole distance-to-field call per trial.
#include "model/erp_search.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "model/curve_tables.h"
#include "model/float_math.h"
#include "model/itplbv.h"
#include "model/station_classes.h"
#include "model/tvfmfs.h"

namespace zamborix {
namespace {

// The contour of `erp` kW at `haat` m for `field` dBu: one whole call.
FieldResult contour(float erp, float haat, float field) {
  return evaluate_field({.erp_kw = erp,
                         .haat_m = haat,
                         .channel = SEARCH_CHANNEL,
                         .mode = SEARCH_SWITCH,
                         .curve = SEARCH_CURVE,
                         .field_dbu = field,
                         .distance_km = 0.0f});
}

bool read_inside(const FieldResult& r, float target) {
  return r.report.fault == ModelFault::NONE && r.status == EvaluatorStatus::FROM_CURVES &&
         r.distance_km < target;
}

// The command line's inputs that ran for ever on the stall at 2048 kW or
// on a contour beyond the curves, or answered an ERP whose contour lies
// far beyond the target; a few answers out of the screen's range; and
// the search's own limits. Each verdict is checked against whole calls:
// at 2048 kW the contour is still inside (so no answer under the stall);
// at 0.001 kW it is already at or beyond the target (so the answer lies
// below the minimum).
TEST(ErpSearchVerdict, EverySearchEndsAndSaysWhetherItsAnswerIsTrue) {
  struct Case {
    const char* what;
    float erp_max, distance, haat, field;
    ErpSearchVerdict verdict;
  };
  using V = ErpSearchVerdict;
  const Case cases[] = {
      {"C field 75", 100.0f, 91.8f, 600.0f, 75.0f, V::STEPS_STALLED},
      {"C field 74", 100.0f, 91.8f, 600.0f, 74.0f, V::STEPS_STALLED},
      {"C field 100", 100.0f, 91.8f, 600.0f, 100.0f, V::STEPS_STALLED},
      {"C field 200 (free space)", 100.0f, 91.8f, 600.0f, 200.0f, V::STEPS_STALLED},
      {"A field 85.5", 6.0f, 28.3f, 100.0f, 85.5f, V::STEPS_STALLED},
      {"B field 76.29108", 50.0f, 52.2f, 150.0f, 76.29108f, V::STEPS_STALLED},
      {"C field 0", 100.0f, 91.8f, 600.0f, 0.0f, V::BELOW_MINIMUM_ERP},
      {"C field -10", 100.0f, 91.8f, 600.0f, -10.0f, V::BELOW_MINIMUM_ERP},
      {"A field 0 (answered 0.000103 kW)", 6.0f, 28.3f, 100.0f, 0.0f, V::BELOW_MINIMUM_ERP},
      {"A 1600 m field 10 (answered 3.47e-06 kW)", 6.0f, 28.3f, 1600.0f, 10.0f,
       V::BELOW_MINIMUM_ERP},
      {"A at 0.5 km", 6.0f, 0.5f, 100.0f, 60.0f, V::BELOW_MINIMUM_ERP},
      {"C field 70", 100.0f, 91.8f, 600.0f, 70.0f, V::FOUND},
      {"C1 1600 m 91.8 km", 100.0f, 91.8f, 1600.0f, 60.0f, V::FOUND},
      {"C 300 km", 100.0f, 300.0f, 1600.0f, 60.0f, V::STEPS_STALLED},
      {"C 400 km", 100.0f, 400.0f, 600.0f, 60.0f, V::BEYOND_CURVES},
      {"start 10000 kW, field 200", 10000.0f, 91.8f, 600.0f, 200.0f, V::STEPS_STALLED},
      {"start 10000 kW, 500 km, field 0", 10000.0f, 500.0f, 600.0f, 0.0f, V::BEYOND_CURVES},
      {"field 1000 (math error)", 100.0f, 91.8f, 600.0f, 1000.0f, V::STEPS_STALLED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ErpSearchResult r = search_erp({c.erp_max, c.distance, c.haat, c.field});
    EXPECT_EQ(r.verdict, c.verdict);
    EXPECT_NE(verdict_text(r.verdict) == std::string(), r.verdict != V::FOUND);
    switch (c.verdict) {
      case V::FOUND: {
        EXPECT_GE(r.erp_kw, MINIMUM_ANSWER_ERP_KW);
        const FieldResult at = contour(r.erp_kw, c.haat, c.field);
        EXPECT_EQ(at.status, EvaluatorStatus::FROM_CURVES);
        EXPECT_GE(at.distance_km, c.distance);
        EXPECT_TRUE(read_inside(contour(r.erp_kw - 0.0001f, c.haat, c.field), c.distance));
        break;
      }
      case V::STEPS_STALLED:
        if (r.report.fault == ModelFault::MATH_ERROR) break;
        EXPECT_EQ(2048.0f + 0.0001f, 2048.0f);
        EXPECT_LT(contour(2048.0f, c.haat, c.field).distance_km, c.distance);
        break;
      case V::BELOW_MINIMUM_ERP:
        EXPECT_LT(r.erp_kw, MINIMUM_ANSWER_ERP_KW);
        EXPECT_GE(contour(MINIMUM_ANSWER_ERP_KW, c.haat, c.field).distance_km, c.distance);
        break;
      case V::BEYOND_CURVES:
        EXPECT_GT(c.distance, 300.0f);
        break;
    }
  }
}

// The search as it was written first: one whole distance-to-field call
// per trial, the stages and their ends as the model's search has them;
// the ERP each stage ended on into `stage_ends`, if given.
ErpSearchResult reference_search(const ErpSearchQuery& q, float* stage_ends = nullptr) {
  ErpSearchResult result;
  result.erp_kw = q.erp_max_kw;
  result.distance_km = q.distance_km;
  const float target = q.distance_km;
  if (!(target <= 300.0f)) return result;
  float reach = 0.0f;
  bool stalled = false;
  auto evaluate = [&]() {
    const FieldResult r = evaluate_field({.erp_kw = result.erp_kw,
                                          .haat_m = q.haat_m,
                                          .channel = SEARCH_CHANNEL,
                                          .mode = SEARCH_SWITCH,
                                          .curve = SEARCH_CURVE,
                                          .field_dbu = q.field_dbu,
                                          .distance_km = result.distance_km});
    ++result.evaluations;
    result.status = r.status;
    if (r.report.fault == ModelFault::MATH_ERROR) {
      result.report = r.report;
      return false;
    }
    if (r.report.fault == ModelFault::NO_CROSSING) {
      ++result.no_crossings;
      if (result.report.fault == ModelFault::NONE) result.report = r.report;
    }
    result.distance_km = r.distance_km;
    reach = r.status == EvaluatorStatus::BEYOND_CURVES && r.distance_km == 0.0f
                ? std::numeric_limits<float>::infinity()
                : r.distance_km;
    return true;
  };
  auto down = [&](float step) {
    for (;;) {
      if (!evaluate()) return false;
      if (reach < target) return true;
      const float trial = result.erp_kw - step;
      if (!(trial > 0.0f)) return true;
      if (!(trial < result.erp_kw)) return !(stalled = true);
      result.erp_kw = trial;
    }
  };
  auto up = [&](float step, bool or_at) {
    for (;;) {
      if (!evaluate()) return false;
      if (reach > target || (or_at && reach == target)) return true;
      if (!(result.erp_kw + 0.0001f != result.erp_kw)) return !(stalled = true);
      result.erp_kw = result.erp_kw + step;
    }
  };
  int stage = 0;
  const auto ended = [&](bool going_on) {
    if (stage_ends != nullptr) stage_ends[stage++] = result.erp_kw;
    return going_on;
  };
  (void)(ended(down(0.1f)) && ended(up(0.01f, false)) && ended(down(0.001f)) &&
         ended(up(0.0001f, true)));
  return result;
}

void expect_same(const ErpSearchResult& fast, const ErpSearchResult& slow) {
  EXPECT_EQ(std::bit_cast<uint32_t>(fast.erp_kw), std::bit_cast<uint32_t>(slow.erp_kw));
  EXPECT_EQ(std::bit_cast<uint32_t>(fast.distance_km), std::bit_cast<uint32_t>(slow.distance_km));
  EXPECT_EQ(fast.status, slow.status);
  EXPECT_EQ(fast.evaluations, slow.evaluations);
  EXPECT_EQ(fast.no_crossings, slow.no_crossings);
  EXPECT_EQ(fast.report.fault, slow.report.fault);
  EXPECT_EQ(fast.report.math_code, slow.report.math_code);
  EXPECT_EQ(std::string(fast.report.place), std::string(slow.report.place));
}

// Sanitizer and unoptimized builds run the reference about ten times
// slower: there every 29th metre, and every fifth case out of range, is
// compared.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr int HAAT_STRIDE = 1;
constexpr int CASE_STRIDE = 1;
constexpr uint32_t LOG_STRIDE = 1;
#else
constexpr int HAAT_STRIDE = 29;
constexpr int CASE_STRIDE = 5;
constexpr uint32_t LOG_STRIDE = 97;
#endif

// The search finds a stage's end without evaluating every trial because dBk
// never falls as the ERP grows: the library's log10f (through the model's
// checked_common_log) checked on every float of the ERPs where it relies on
// that (every 97th where the build is slow).
TEST(ErpSearch, DbkNeverFallsAsTheErpGrows) {
  const uint32_t from = std::bit_cast<uint32_t>(SHORTCUT_LOWEST_ERP_KW);
  const uint32_t to = std::bit_cast<uint32_t>(SHORTCUT_HIGHEST_ERP_KW);
  float before = -std::numeric_limits<float>::infinity();
  uint32_t falls = 0;
  for (uint32_t bits = from; bits <= to; bits += LOG_STRIDE) {
    const float dbk = 10.0f * checked_common_log(std::bit_cast<float>(bits)).value;
    falls += dbk < before ? 1 : 0;
    before = dbk;
  }
  EXPECT_EQ(falls, 0u);
}

class EveryScreenSearch : public testing::TestWithParam<int> {};

// Every class at every whole metre from its reference HAAT to 1600 m, at
// its lower distance bound, its class distance and midway: the same
// answer, distance, status and count as the per-call search, and FOUND.
TEST_P(EveryScreenSearch, IsThatOfOneWholeCallPerTrial) {
  const StationClass& c = STATION_CLASSES[GetParam()];
  const float distances[] = {c.distance_min_km, c.class_distance_km,
                             (c.distance_min_km + c.class_distance_km) * 0.5f};
  int wrong = 0;
  for (int haat = static_cast<int>(c.reference_haat_m); haat <= 1600; haat += HAAT_STRIDE) {
    for (const float distance : distances) {
      const ErpSearchQuery q{c.erp_max_kw, distance, static_cast<float>(haat), CONTOUR_FIELD};
      const ErpSearchResult fast = search_erp(q);
      const ErpSearchResult slow = reference_search(q);
      const bool same = std::bit_cast<uint32_t>(fast.erp_kw) == std::bit_cast<uint32_t>(slow.erp_kw) &&
                        std::bit_cast<uint32_t>(fast.distance_km) ==
                            std::bit_cast<uint32_t>(slow.distance_km) &&
                        fast.status == slow.status && fast.evaluations == slow.evaluations &&
                        fast.no_crossings == slow.no_crossings &&
                        fast.report.fault == slow.report.fault &&
                        fast.verdict == ErpSearchVerdict::FOUND;
      if (!same && ++wrong <= 3) {
        SCOPED_TRACE(std::string(c.name) + " HAAT " + std::to_string(haat) + " distance " +
                     std::to_string(distance));
        expect_same(fast, slow);
        EXPECT_EQ(fast.verdict, ErpSearchVerdict::FOUND);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(EachClass, EveryScreenSearch, testing::Range(0, STATION_CLASS_COUNT),
                         [](const testing::TestParamInfo<int>& info) {
                           std::string name = STATION_CLASSES[info.param].name;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

// Out of the screen's range: fields from 0 to 200 dBu, the HAAT ends and
// targets near and far, where the stages end on stalls, floors and
// contours beyond the curves. A field above 60 dBu starts near the stall
// at 2048 kW, where its search ends, so that the per-call search is quick.
TEST(ErpSearch, OutOfRangeSearchesAreThoseOfOneWholeCallPerTrial) {
  const float fields[] = {0.0f, 10.0f, 40.0f, 59.9f, 70.0f, 74.0f, 120.0f, 200.0f};
  const float haats[] = {30.0f, 1600.0f};
  const float distances[] = {0.5f, 28.3f, 91.8f, 299.9f};
  int count = 0;
  for (const float field : fields) {
    for (const float haat : haats) {
      for (const float distance : distances) {
        if (count++ % CASE_STRIDE != 0) continue;
        SCOPED_TRACE("field " + std::to_string(field) + " HAAT " + std::to_string(haat) +
                     " distance " + std::to_string(distance));
        const ErpSearchQuery q{field > 60.0f ? 2040.0f : 6.0f, distance, haat, field};
        expect_same(search_erp(q), reference_search(q));
      }
    }
  }
}

// Trials on the one dBk at which the field equals the last sample of a
// window, which find no crossing: the field is made so for a trial of the
// first stage (100 kW stepped down 400 times), and for the second trial of
// the second stage (the first stage made to end on that same trial by a
// target just beyond its contour), with the last sample of the first
// window (101.5 km) and of the two beyond it, which the first stage's
// trials above a target in the first window pass on to (201.5 and
// 301.5 km; the last one's contour lies beyond the curves, with no second
// stage). The search must step such a stage trial by trial, to count the
// trial and keep the distance before it.
TEST(ErpSearch, TrialsWithoutACrossingAreThoseOfOneWholeCallPerTrial) {
  float first = 100.0f;
  for (int k = 0; k < 400; ++k) first = first - 0.1f;
  const float second = first + 0.01f;
  const struct {
    float last_sample_km;
    float on;
  } cases[] = {{101.5f, first}, {101.5f, second}, {201.5f, first}, {201.5f, second},
               {301.5f, first}};
  for (const float haat : {100.0f, 600.0f, 1369.0f}) {
    for (const auto& c : cases) {
      SCOPED_TRACE("HAAT " + std::to_string(haat) + " last sample at " +
                   std::to_string(c.last_sample_km) + " km, trial " + std::to_string(c.on));
      const float U[1] = {c.last_sample_km};
      const float V[1] = {haat};
      float W[1];
      ITPLBV(1, DIST25_COUNT, HAAT13_COUNT, DIST25, HAAT13, WORKING_GRID_IMAGE.LOWVHF_FM_F5050, 1,
             U, V, W);
      const float field = W[0] + (10.0f * checked_common_log(c.on).value);
      const float target =
          c.on == first ? 60.0f : std::nextafterf(contour(first, haat, field).distance_km, 1e9f);
      const ErpSearchQuery q{100.0f, target, haat, field};
      const ErpSearchResult slow = reference_search(q);
      EXPECT_GE(slow.no_crossings, 1);
      expect_same(search_erp(q), slow);
    }
  }
}

// Each stage's end lies at the first trial past one threshold ERP, so the
// targets here are put on the contour of a stage's end, and one float
// either side of it: the threshold then falls on that trial's ERP or next
// to it, and a trial's contour lies at the target exactly (which ends an
// upward stage only if it is the last). Among them, HAATs the curves read
// at 30 or 1600 m.
TEST(ErpSearch, TargetsOnTheContourOfAStagesEndAreThoseOfOneWholeCallPerTrial) {
  struct Case {
    float erp_max, distance, haat;
  };
  const Case cases[] = {
      {6.0f, 28.3f, 100.0f},   {6.0f, 14.0f, 20.0f},   {3.0f, 24.2f, 160.0f},
      {25.0f, 39.1f, 250.0f},  {50.0f, 52.2f, 150.0f}, {100.0f, 52.2f, 1369.0f},
      {100.0f, 72.3f, 800.0f}, {100.0f, 91.8f, 1700.0f}, {50.0f, 77.85f, 472.0f},
  };
  int threshold_on_trial = 0;
  for (const Case& c : cases) {
    float ends[4];
    reference_search({c.erp_max, c.distance, c.haat, CONTOUR_FIELD}, ends);
    for (int stage = 0; stage < 4; ++stage) {
      const float end = ends[stage];
      const float on = contour(end, c.haat, CONTOUR_FIELD).distance_km;
      // The least ERP reaching `on` is the end's own if the float below it
      // falls short.
      if (contour(std::nextafterf(end, 0.0f), c.haat, CONTOUR_FIELD).distance_km < on) {
        ++threshold_on_trial;
      }
      for (const float target : {std::nextafterf(on, 0.0f), on, std::nextafterf(on, 1e9f)}) {
        SCOPED_TRACE("HAAT " + std::to_string(c.haat) + " distance " +
                     std::to_string(c.distance) + " stage " + std::to_string(stage + 1) +
                     " target " + std::to_string(target));
        const ErpSearchQuery q{c.erp_max, target, c.haat, CONTOUR_FIELD};
        const ErpSearchResult fast = search_erp(q);
        expect_same(fast, reference_search(q));
      }
    }
  }
  // The table puts some thresholds on a trial's ERP itself.
  EXPECT_GT(threshold_on_trial, 0);
}

}  // namespace
}  // namespace zamborix
