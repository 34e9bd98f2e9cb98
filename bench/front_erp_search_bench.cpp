// Speed of FIND_ERP, whole searches with the result panel, and of one
// evaluator call for comparison. Goal: the slowest search under 2 ms of CPU
// on one core in a release build, with no allocation during the search
// (the "allocations" counter counts every operator new while searching).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "front/erp_search.h"
#include "front/program_state.h"
#include "model/tvfmfs.h"
#include "tests/support/search_setup.h"

namespace {

std::atomic<int64_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zamborix {
namespace {

using test::prepare_search;

void BM_FIND_ERP(benchmark::State& state, const char* key, float haat, float distance) {
  prepare_search(key, haat, distance);
  const int64_t before = allocations.load();
  for (auto _ : state) {
    FIND_ERP();
    benchmark::DoNotOptimize(ERP);
  }
  state.counters["allocations"] = static_cast<double>(allocations.load() - before);
  state.counters["evaluations"] = last_search_evaluations();
  state.counters["erp_kw"] = ERP;
}

// Class A at 100 m: the contour at 6 kW is just inside 28.3 km, so stage 1
// ends at its first call.
BENCHMARK_CAPTURE(BM_FIND_ERP, ClassA_100m_28km, "1", 0.0f, 0.0f)->Unit(benchmark::kMicrosecond);
// Class C with an H entry of 1600 and an X entry at its lower bound 72.3 km:
// stage 1 steps from 100 kW down to about 2 kW.
BENCHMARK_CAPTURE(BM_FIND_ERP, ClassC_1600m_72km, "7", 1600.0f, 72.3f)
    ->Unit(benchmark::kMicrosecond);
// The slowest search found over every class, HAAT and distance: class C1
// at 1369 m and its lower bound 52.2 km.
BENCHMARK_CAPTURE(BM_FIND_ERP, ClassC1_1369m_52km, "6", 1369.0f, 52.2f)
    ->Unit(benchmark::kMicrosecond);

// One evaluator call as the search makes it, to tell the search's own cost
// from the evaluator's.
void BM_TVFMFS_Call(benchmark::State& state) {
  prepare_search("7", 1600.0f, 72.3f);
  float erp = 50.0f;
  float field = 60.0f;
  float distance = 0.0f;
  int16_t status = 0;
  for (auto _ : state) {
    TVFMFS(erp, HAAT, CHANNEL, field, distance, SWITCH, CURVE, status);
    benchmark::DoNotOptimize(distance);
  }
}
BENCHMARK(BM_TVFMFS_Call)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zamborix

BENCHMARK_MAIN();
