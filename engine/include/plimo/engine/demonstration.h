// A game that plays itself at a pace a person can follow: a clearing sequence of removals, each made
// as a player makes it (first tile, second tile, the joining line, the pair going), on the timer.
#pragma once

#include <cstddef>
#include <vector>

#include "plimo/engine/game.h"

namespace plimo::engine {

class Demonstration {
 public:
  // Ticks of the 100 ms timer: from the first tile to the second, after a pair went before the next
  // one starts, and the empty board shown at the end. The line itself stays kLineTicks.
  static constexpr int kPickTicks = 3;
  static constexpr int kPauseTicks = 1;
  static constexpr int kEndTicks = 20;

  // Only the board's drawing (cells and the line) reaches screen. The clock, the tile count, the
  // menus, messages and the completion stay with the demonstration's own game: nothing it plays is
  // ranked, stored or marked, and it draws nothing from the game's random sequence.
  Demonstration(GameView& screen, TickSource& ticks);

  // Lays out deal (as Deal() leaves a BoardData) and plays moves from the next tick. False, starting
  // nothing, when the deal is not a consistent one.
  bool Begin(const BoardData& deal, std::vector<HistoryEntry> moves);
  // One timer tick. False once the demonstration is over: the board cleared and shown empty a while,
  // or a move that the position did not allow.
  bool Tick();

  const Game& Shown() const { return game_; }
  Game& Shown() { return game_; }
  size_t MovesMade() const { return next_; }

 private:
  class Screen final : public GameView {
   public:
    explicit Screen(GameView& target) : target_(target) {}
    void ShowPai(int col, int row, bool highlight) override { target_.ShowPai(col, row, highlight); }
    void LineDraw(int col1, int row1, int col2, int row2, uint32_t pathCode) override {
      target_.LineDraw(col1, row1, col2, row2, pathCode);
    }
    void EraseLine(bool updateNow) override { target_.EraseLine(updateNow); }
    void ShowRemain(int) override {}
    void ShowTime(const std::string&) override {}
    void ShowMessage(GameMessage) override {}
    void EnableCommand(Command, bool) override {}
    void Misclick() override {}
    void BeginGameInit() override {}
    void LayoutNewGame() override {}
    void LastPairClearing() override {}
    void GameCompleted(uint32_t, bool) override {}

   private:
    GameView& target_;
  };

  Screen screen_;
  Random ownRandom_;  // the idle ticks of the demonstration's game draw from this, not the game's
  Game game_;
  std::vector<HistoryEntry> moves_;
  size_t next_ = 0;
  int wait_ = 0;
  int endTicks_ = kEndTicks;
};

}  // namespace plimo::engine
