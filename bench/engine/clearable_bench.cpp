// The solver in play, over the 1000-seed set: "Can It Still Be Cleared?" on mid-game positions, and
// the extra time Start takes with "Deal only games that can be cleared".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "plimo/engine/clear_check.h"
#include "plimo/engine/clearable_deal.h"
#include "plimo/engine/game.h"
#include "plimo/engine/solver.h"

namespace plimo::engine {
namespace {

constexpr uint32_t kSeeds = 1000;

double Percentile(const std::vector<double>& sorted, double share) {
  return sorted[std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())))];
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The deal of 'plimo-tool deal --seed S' played on by the hint's pairs for up to `removals` removals
// (fewer when no pair is left): the positions a player asks about.
CellArray MidGame(uint32_t seed, int removals) {
  Random random(seed);
  BoardData data = BoardData::Sorted();
  Deal(data, random, false);
  for (int k = 0; k < removals && ApCheckNomore(data) != 0; ++k) {
    const CopyPair pair = PairOrder[data.HintPair];
    for (const uint8_t copy : {pair.first, pair.second}) {
      const Cell c = data.PosOf[data.HintKind * kCopies + copy];
      data.Board[CellIndex(c.col, c.row)] = kEmpty;
    }
  }
  return data.Board;
}

// Arg: removals before the question. One iteration asks once per seed with the check's budget.
void BM_ClearCheckMidGame(benchmark::State& state) {
  std::vector<CellArray> positions;
  for (uint32_t seed = 1; seed <= kSeeds; ++seed) positions.push_back(MidGame(seed, static_cast<int>(state.range(0))));
  Solver solver;
  for (auto _ : state) {
    std::vector<double> ms;
    int clearable = 0, lost = 0;
    for (const CellArray& position : positions) {
      const auto start = std::chrono::steady_clock::now();
      const SolveVerdict verdict = solver.Solve(position, {0, kClearCheckBudgetMs, nullptr}).verdict;
      ms.push_back(MsSince(start));
      clearable += verdict == SolveVerdict::Cleared ? 1 : 0;
      lost += verdict == SolveVerdict::Impossible ? 1 : 0;
    }
    std::sort(ms.begin(), ms.end());
    const double n = static_cast<double>(positions.size());
    state.counters["decided_pct"] = 100.0 * (clearable + lost) / n;
    state.counters["clearable_pct"] = 100.0 * clearable / n;
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["max_ms"] = ms.back();
  }
}
BENCHMARK(BM_ClearCheckMidGame)->Arg(18)->Arg(36)->Arg(54)->Iterations(1)->Unit(benchmark::kSecond);

// Start with the option against plain Start on the same seed: the first deal of each seed.
void BM_StartExtraTimeWithClearableDeals(benchmark::State& state) {
  ClearableDealer dealer;
  for (auto _ : state) {
    std::vector<double> extra;
    int passedOver = 0, unproved = 0;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
      Random plainRandom(seed);
      BoardData plain = BoardData::Sorted();
      auto start = std::chrono::steady_clock::now();
      Deal(plain, plainRandom, false);
      const double plainMs = MsSince(start);

      Random random(seed);
      BoardData data = BoardData::Sorted();
      start = std::chrono::steady_clock::now();
      const ClearableDeal kept = dealer.Deal(data, random, false);
      extra.push_back(std::max(0.0, MsSince(start) - plainMs));
      passedOver += kept.passedOver;
      unproved += kept.proved ? 0 : 1;
    }
    std::sort(extra.begin(), extra.end());
    state.counters["median_extra_ms"] = Percentile(extra, 0.5);
    state.counters["p99_extra_ms"] = Percentile(extra, 0.99);
    state.counters["max_extra_ms"] = extra.back();
    state.counters["passed_over_per_start"] = static_cast<double>(passedOver) / kSeeds;
    state.counters["unproved_starts"] = unproved;
  }
}
BENCHMARK(BM_StartExtraTimeWithClearableDeals)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace plimo::engine
