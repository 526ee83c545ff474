/*
 * Deals again and again until the solver proves a deal clearable within the per-deal time, or
 * until maxDeals deals have been drawn. The last deal stays in data either way, and passedOver
 * counts the rejected deals.
 */
#include "plimo/engine/clearable_deal.h"

#include <utility>

namespace plimo::engine {

ClearableDeal ClearableDealer::Deal(BoardData& data, Random& random, bool upsideDown, GameView* traceTo) {
  ClearableDeal kept;
  for (int drawn = 1;; ++drawn) {
    engine::Deal(data, random, upsideDown, traceTo);
    SolveResult solved = solver_.Solve(data.Board, {0, limits_.budgetMsPerDeal});
    if (solved.verdict == SolveVerdict::Cleared) {
      kept.proved = true;
      kept.moves = std::move(solved.moves);
      return kept;
    }
    if (drawn >= limits_.maxDeals) return kept;
    ++kept.passedOver;
  }
}

}  // namespace plimo::engine
