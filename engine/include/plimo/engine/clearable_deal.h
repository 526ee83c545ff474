// Deals that the solver has proved can be cleared, drawn from the ordinary sequence of deals.
#pragma once

#include <cstdint>
#include <vector>

#include "plimo/engine/game.h"
#include "plimo/engine/solver.h"

namespace plimo::engine {

// How hard one Start tries: a deal the solver does not decide within the budget is passed over like
// one it proves lost, and after maxDeals deals the last one drawn is kept, proved or not.
struct ClearableDealLimits {
  uint32_t budgetMsPerDeal = 100;
  int maxDeals = 10;
};

struct ClearableDeal {
  int passedOver = 0;               // deals drawn before the one kept
  bool proved = false;              // the kept deal was proved clearable
  std::vector<HistoryEntry> moves;  // removals that clear it, in playing order, when proved
};

// Keeps its solver (and the solver's tables) from one deal to the next.
class ClearableDealer {
 public:
  explicit ClearableDealer(ClearableDealLimits limits = {}) : limits_(limits) {}

  // Deals exactly as Deal() does, again and again from the same random sequence (each deal shuffled
  // from the one before), until the solver proves a deal clearable or maxDeals were drawn. So the
  // deal kept is always one of the sequence that plain Start would have dealt one after another.
  // Leaves data as Deal() leaves it.
  ClearableDeal Deal(BoardData& data, Random& random, bool upsideDown, GameView* traceTo = nullptr);

  const ClearableDealLimits& Limits() const { return limits_; }

 private:
  ClearableDealLimits limits_;
  Solver solver_;
};

}  // namespace plimo::engine
