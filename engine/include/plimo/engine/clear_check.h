// "Can It Still Be Cleared?": how long the check may search, where it acts and how its answer reads.
#pragma once

#include <cstdint>

#include "plimo/engine/game.h"
#include "plimo/engine/solver.h"

namespace plimo::engine {

inline constexpr uint32_t kClearCheckBudgetMs = 1000;

// String ids of the answers in the status line.
enum ClearCheckMessage : int {
  kMsgCanStillClear = 3200,   // "Can still be cleared"
  kMsgCannotClear = 3201,     // "Can no longer be cleared"
  kMsgCouldNotTell = 3202,    // "Could not tell"
};

constexpr ClearCheckMessage ClearCheckAnswer(SolveVerdict verdict) {
  switch (verdict) {
    case SolveVerdict::Cleared: return kMsgCanStillClear;
    case SolveVerdict::Impossible: return kMsgCannotClear;
    case SolveVerdict::Unknown: break;
  }
  return kMsgCouldNotTell;
}

// The check runs where Search does (after a pending removal has been completed): while a game is
// being played. Running it marks the time as a hint does.
constexpr bool ClearCheckActs(GameState state) {
  return state == GameState::Ready || state == GameState::Selected || state == GameState::Hinted;
}

}  // namespace plimo::engine
