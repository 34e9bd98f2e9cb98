// The model shares nothing between calls: the same questions asked on
// eight threads at once get, bit for bit, the answers they get alone, and
// the curve grids are never written.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>
#include <vector>

#include "model/curve_tables.h"
#include "model/erp_search.h"
#include "model/station_classes.h"
#include "model/tvfmfs.h"

namespace zamborix {
namespace {

constexpr int THREADS = 8;

// Every channel group and curve, both switches, HAATs clamped and not,
// free space, beyond the curves and in between.
std::vector<FieldQuery> evaluator_cases() {
  std::vector<FieldQuery> cases;
  for (int16_t channel : {265, 3, 10, 40}) {
    for (Curve curve : {Curve::F50_50, Curve::F50_10}) {
      for (float haat : {20.0f, 30.0f, 100.0f, 299.0f, 600.0f, 1600.0f, 2000.0f}) {
        for (float erp : {0.001f, 0.1f, 6.0f, 100.0f, 5000.0f}) {
          FieldQuery q;
          q.erp_kw = erp;
          q.haat_m = haat;
          q.channel = channel;
          q.curve = curve;
          q.mode = EvaluatorSwitch::DISTANCE_TO_FIELD;
          q.field_dbu = 60.0f;
          cases.push_back(q);
          q.mode = EvaluatorSwitch::FIELD_AT_DISTANCE;
          for (float distance : {0.8f, 28.3f, 150.0f, 320.0f}) {
            q.distance_km = distance;
            cases.push_back(q);
          }
        }
      }
    }
  }
  return cases;
}

struct Answer {
  uint32_t field;
  uint32_t distance;
  EvaluatorStatus status;
  bool operator==(const Answer&) const = default;
};

Answer answer_of(const FieldQuery& q) {
  const FieldResult r = evaluate_field(q);
  return {std::bit_cast<uint32_t>(r.field_dbu), std::bit_cast<uint32_t>(r.distance_km), r.status};
}

// Runs `work(thread, round)` on THREADS threads at once, `rounds` times each.
template <typename Work>
void on_threads(int rounds, Work work) {
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&work, t, rounds] {
      for (int round = 0; round < rounds; ++round) work(t, round);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

TEST(ModelConcurrency, EvaluatorAnswersOnEightThreadsAreThoseOfOneThread) {
  const std::vector<FieldQuery> cases = evaluator_cases();
  std::vector<Answer> alone;
  for (const FieldQuery& q : cases) alone.push_back(answer_of(q));

  std::vector<int> wrong(THREADS, 0);
  on_threads(8, [&](int t, int round) {
    // Each thread walks the table from its own offset, so different
    // questions overlap in time.
    const size_t n = cases.size();
    for (size_t k = 0; k < n; ++k) {
      const size_t i = (k + static_cast<size_t>(t * 97 + round * 13)) % n;
      if (!(answer_of(cases[i]) == alone[i])) ++wrong[t];
    }
  });
  for (int t = 0; t < THREADS; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(ModelConcurrency, SearchesOnEightThreadsAreThoseOfOneThread) {
  std::vector<ErpSearchQuery> queries;
  for (const StationClass& c : STATION_CLASSES) {
    for (float haat : {c.reference_haat_m, 1000.0f, 1600.0f}) {
      queries.push_back({c.erp_max_kw, c.class_distance_km, haat, CONTOUR_FIELD});
    }
  }
  std::vector<ErpSearchResult> alone;
  for (const ErpSearchQuery& q : queries) alone.push_back(search_erp(q));
  std::vector<int> wrong(THREADS, 0);
  on_threads(2, [&](int t, int) {
    for (size_t k = 0; k < queries.size(); ++k) {
      const size_t i = (k + static_cast<size_t>(t * 5)) % queries.size();
      const ErpSearchResult r = search_erp(queries[i]);
      if (std::bit_cast<uint32_t>(r.erp_kw) != std::bit_cast<uint32_t>(alone[i].erp_kw) ||
          r.evaluations != alone[i].evaluations) {
        ++wrong[t];
      }
    }
  });
  for (int t = 0; t < THREADS; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// The evaluator reads the grids in place; a run over every grid leaves
// every byte of them as it was.
TEST(ModelConcurrency, TheGridsAreNeverWritten) {
  static_assert(std::is_const_v<decltype(WORKING_GRID_IMAGE)>);
  std::vector<unsigned char> before(sizeof(WorkingGrids));
  std::memcpy(before.data(), &WORKING_GRID_IMAGE, sizeof(WorkingGrids));
  for (const FieldQuery& q : evaluator_cases()) (void)evaluate_field(q);
  EXPECT_EQ(std::memcmp(before.data(), &WORKING_GRID_IMAGE, sizeof(WorkingGrids)), 0);
}

}  // namespace
}  // namespace zamborix
