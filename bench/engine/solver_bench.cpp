// The solver over many fresh deals: how many it decides within the budget, how long a deal takes,
// and how many deals can be cleared at all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "plimo/engine/game.h"
#include "plimo/engine/solver.h"

namespace plimo::engine {
namespace {

CellArray DealFor(uint32_t seed) {
  Random random(seed);
  BoardData data = BoardData::Sorted();
  Deal(data, random, false);
  return data.Board;
}

double Percentile(std::vector<double> sorted, double share) {
  return sorted[std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())))];
}

// Args: number of seeds (1..N, each dealt as 'plimo-tool deal --seed S'), budget per deal in ms.
// One iteration solves every deal once; the counters carry the figures.
void BM_SolveSeededDeals(benchmark::State& state) {
  const auto seeds = static_cast<uint32_t>(state.range(0));
  const SolveBudget budget{0, static_cast<uint32_t>(state.range(1))};
  std::vector<CellArray> deals;
  for (uint32_t seed = 1; seed <= seeds; ++seed) deals.push_back(DealFor(seed));
  Solver solver;
  for (auto _ : state) {
    std::vector<double> ms, cpuMs;  // wall-clock time, which the budget limits, and processor time
    int cleared = 0, impossible = 0;
    uint64_t nodes = 0;
    for (const CellArray& deal : deals) {
      const auto start = std::chrono::steady_clock::now();
      const std::clock_t cpuStart = std::clock();
      const SolveResult result = solver.Solve(deal, budget);
      cpuMs.push_back(1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      cleared += result.verdict == SolveVerdict::Cleared ? 1 : 0;
      impossible += result.verdict == SolveVerdict::Impossible ? 1 : 0;
      nodes += result.nodes;
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpuMs.begin(), cpuMs.end());
    const double n = static_cast<double>(deals.size());
    state.counters["decided_pct"] = 100.0 * (cleared + impossible) / n;
    state.counters["clearable_pct"] = 100.0 * cleared / n;
    state.counters["impossible_pct"] = 100.0 * impossible / n;
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = ms.back();
    state.counters["median_cpu_ms"] = Percentile(cpuMs, 0.5);
    state.counters["p99_cpu_ms"] = Percentile(cpuMs, 0.99);
    state.counters["nodes_per_deal"] = static_cast<double>(nodes) / n;
  }
}
BENCHMARK(BM_SolveSeededDeals)->Args({1000, 1000})->Iterations(1)->Unit(benchmark::kSecond);

// One ordinary deal after another, for the cost of a typical solve.
void BM_SolveOneDeal(benchmark::State& state) {
  std::vector<CellArray> deals;
  for (uint32_t seed = 1; seed <= 50; ++seed) deals.push_back(DealFor(seed));
  Solver solver;
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver.Solve(deals[k], {0, 1000}).verdict);
    if (++k == deals.size()) k = 0;
  }
}
BENCHMARK(BM_SolveOneDeal)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plimo::engine
