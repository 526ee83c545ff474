// Where a finished game goes after the local ranking: the online ranking's bookkeeping decides
// whether the time qualifies for the world ranking. The window calls it once per finished game
// that was not marked, whether the local ranking took the time or not.
#pragma once

#include <cstdint>

#include "plimo/ranking/rank_record.h"

namespace plimo::app {

struct WorldRankHandOver {
  virtual ~WorldRankHandOver() = default;
  // timeMs: the game's time; completion: the local date and time taken when the game ended.
  virtual void ApWorldRankCheck(uint32_t timeMs, const ranking::RankDateTime& completion) = 0;
};

// Used while no online ranking is plugged in.
struct NoWorldRankHandOver final : WorldRankHandOver {
  void ApWorldRankCheck(uint32_t /*timeMs*/, const ranking::RankDateTime& /*completion*/) override {}
};

}  // namespace plimo::app
