#include "plimo/engine/demonstration.h"

#include <utility>

namespace plimo::engine {

Demonstration::Demonstration(GameView& screen, TickSource& ticks)
    : screen_(screen), game_(screen_, ticks, ownRandom_) {}

bool Demonstration::Begin(const BoardData& deal, std::vector<HistoryEntry> moves) {
  BoardData start = deal;
  start.HistoryTop = -1;
  start.Remain = kTiles;
  // Loading and restarting lays the deal out with the hint cursor placed, as a new game has it.
  if (!game_.StartLoaded(start, false, 0)) return false;
  moves_ = std::move(moves);
  next_ = 0;
  wait_ = 0;
  endTicks_ = kEndTicks;
  return true;
}

bool Demonstration::Tick() {
  game_.OnTimer();  // lets a joined pair go after its line time
  const GameState state = game_.State();
  if (state == GameState::Removing) return true;
  if (next_ == moves_.size() && (state == GameState::Idle || state == GameState::Ready)) return --endTicks_ > 0;
  if (wait_ > 0) {
    --wait_;
    return true;
  }
  const HistoryEntry& move = moves_[next_];
  if (state == GameState::Ready) {
    game_.OnLButtonDown(Cell{move.col1, move.row1});
    wait_ = kPickTicks;
    return game_.State() == GameState::Selected;
  }
  if (state == GameState::Selected) {
    game_.OnLButtonDown(Cell{move.col2, move.row2});
    ++next_;
    wait_ = kPauseTicks;
    return game_.State() == GameState::Removing;
  }
  return false;
}

}  // namespace plimo::engine
