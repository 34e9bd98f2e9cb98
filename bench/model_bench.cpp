// Speed of the propagation model. Goals, each measured side by side in one
// run: a lone distance-to-field call (BM_TVFMFS_*) within 1.3 times
// BM_Yardstick_Copy8600_Bicubic201 (one block copy of the six grids,
// 8.6 KB, plus 201 bicubic evaluations: what the original routine's work
// amounts to at the least), and the class C1 search (1028 trials, of which
// it evaluates a few) within 3 of its own lone calls
// (BM_TVFMFS_C1Search_0394kW_1369m).
//
// Instructions, which callgrind counts the same on every run, per call of
// the function each benchmark times: bench/count_instructions.py.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/curve_tables.h"
#include "model/erp_search.h"
#include "model/itplbv.h"
#include "model/tvfmfs.h"

namespace {

// One distance search on channel 265, F(50,50), 60 dBu, as the ERP search
// makes it. The short contour ends in the first 100-km window, the long one
// (above the grid's last HAAT line) in the second.
void distance_search(benchmark::State& state, float erp, float haat) {
  const int16_t channel = 265;
  const int16_t switch_value = 2;
  const int16_t curve = 0;
  float field = 60.0f;
  float distance = 0.0f;
  int16_t status = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(erp);
    zamborix::TVFMFS(erp, haat, channel, field, distance, switch_value, curve, status);
    benchmark::DoNotOptimize(distance);
    benchmark::DoNotOptimize(status);
  }
}

void BM_TVFMFS_Short_6kW_100m(benchmark::State& state) { distance_search(state, 6.0f, 100.0f); }
// The call that the class C1 search below makes 1028 times, at its answer.
void BM_TVFMFS_C1Search_0394kW_1369m(benchmark::State& state) {
  distance_search(state, 0.3938513f, 1369.0f);
}
void BM_TVFMFS_Long_100kW_1600m(benchmark::State& state) {
  distance_search(state, 100.0f, 1600.0f);
}

// One sweep of 201 points 0.5 km apart from 1.5 km at 100 m over the
// working-order LOWVHF_FM_F5050.
void BM_ITPLBV_Sweep201(benchmark::State& state) {
  float U[201];
  float V[201];
  float W[201];
  for (int k = 0; k < 201; ++k) {
    U[k] = 1.5f + (static_cast<float>(k) * 0.5f);
    V[k] = 100.0f;
  }
  const int16_t unit = 1;
  const int16_t lx = zamborix::DIST25_COUNT;
  const int16_t ly = zamborix::HAAT13_COUNT;
  const int16_t n = 201;
  for (auto _ : state) {
    zamborix::ITPLBV(unit, lx, ly, zamborix::DIST25, zamborix::HAAT13,
                     zamborix::WORKING_GRID_IMAGE.LOWVHF_FM_F5050, n, U, V, W);
    benchmark::DoNotOptimize(W);
    benchmark::ClobberMemory();
  }
}

// The yardstick: copy the six grids as the original routine refilled them,
// then evaluate one cell's bicubic (16 coefficients, Horner in v then u) at
// 201 distances, as the sweep does at the least.
void BM_Yardstick_Copy8600_Bicubic201(benchmark::State& state) {
  static zamborix::WorkingGrids copy;
  float C[4][4];
  for (int p = 0; p < 4; ++p) {
    for (int q = 0; q < 4; ++q) C[p][q] = 0.01f * static_cast<float>(p * 4 + q + 1);
  }
  float U[201];
  float W[201];
  for (int k = 0; k < 201; ++k) U[k] = 1.5f + (static_cast<float>(k) * 0.5f);
  float v = 100.0f;
  for (auto _ : state) {
    copy = zamborix::WORKING_GRID_IMAGE;
    benchmark::ClobberMemory();
    benchmark::DoNotOptimize(v);
    for (int k = 0; k < 201; ++k) {
      float Q[4];
      for (int p = 0; p < 4; ++p) Q[p] = C[p][0] + (v * (C[p][1] + (v * (C[p][2] + (v * C[p][3])))));
      const float du = U[k];
      W[k] = Q[0] + (du * (Q[1] + (du * (Q[2] + (du * Q[3])))));
      benchmark::DoNotOptimize(W[k]);
    }
  }
}

// The pure search alone, without the screen: class C1's slowest case found
// trial by trial (1369 m, 52.2 km: 1028 trials) and class A at its
// reference HAAT (19). The counter is the trials the search counts.
void search(benchmark::State& state, float erp_max, float distance, float haat) {
  const zamborix::ErpSearchQuery query{erp_max, distance, haat, 60.0f};
  for (auto _ : state) {
    const zamborix::ErpSearchResult r = zamborix::search_erp(query);
    benchmark::DoNotOptimize(r.erp_kw);
    state.counters["evaluations"] = static_cast<double>(r.evaluations);
  }
}

void BM_search_erp_ClassA_100m(benchmark::State& state) { search(state, 6.0f, 28.3f, 100.0f); }
void BM_search_erp_ClassC1_1369m_52km(benchmark::State& state) {
  search(state, 100.0f, 52.2f, 1369.0f);
}

// On a shared machine the fastest of several repetitions is the steadiest
// figure: run with --benchmark_repetitions=10 and read the "_min" rows.
// ZAMBORIX_BENCH_ITERATIONS=N runs every benchmark N times exactly, so that
// an instruction count (bench/count_instructions.py) divides by a known
// number.
double fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

void measured(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", fastest);
  if (const char* n = std::getenv("ZAMBORIX_BENCH_ITERATIONS")) b->Iterations(std::atoll(n));
}

BENCHMARK(BM_TVFMFS_Short_6kW_100m)->Apply(measured);
BENCHMARK(BM_TVFMFS_Long_100kW_1600m)->Apply(measured);
BENCHMARK(BM_TVFMFS_C1Search_0394kW_1369m)->Apply(measured);
BENCHMARK(BM_ITPLBV_Sweep201)->Apply(measured);
BENCHMARK(BM_Yardstick_Copy8600_Bicubic201)->Apply(measured);
BENCHMARK(BM_search_erp_ClassA_100m)->Unit(benchmark::kMicrosecond)->Apply(measured);
BENCHMARK(BM_search_erp_ClassC1_1369m_52km)->Unit(benchmark::kMicrosecond)->Apply(measured);

}  // namespace

BENCHMARK_MAIN();
