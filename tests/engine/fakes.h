// Test doubles for the game's front end and clock, and small board builders.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plimo/engine/game.h"

namespace plimo::engine::testing {

class FakeTicks : public TickSource {
 public:
  uint32_t now = 1000;
  uint32_t GetTickCount() override { return now; }
};

// Records every call as one line of text, in order, and keeps the latest menu state.
class RecordingView : public GameView {
 public:
  std::vector<std::string> calls;
  std::string lastTime;
  int remain = -1;
  std::vector<GameMessage> messages;
  int misclicks = 0;
  bool completed = false;
  uint32_t completedMs = 0;
  bool completedMarked = false;
  bool undoEnabled = false, searchEnabled = false, saveEnabled = false, restartEnabled = false, pauseEnabled = false;

  void ShowPai(int col, int row, bool highlight) override {
    calls.push_back("ShowPai " + std::to_string(col) + "," + std::to_string(row) + (highlight ? " on" : " off"));
  }
  void LineDraw(int col1, int row1, int col2, int row2, uint32_t code) override {
    calls.push_back("LineDraw " + std::to_string(col1) + "," + std::to_string(row1) + " " + std::to_string(col2) +
                    "," + std::to_string(row2) + " " + std::to_string(code));
  }
  void EraseLine(bool updateNow) override { calls.push_back(updateNow ? "EraseLine now" : "EraseLine later"); }
  void ShowRemain(int r) override { remain = r; }
  void ShowTime(const std::string& text) override {
    lastTime = text;
    calls.push_back("ShowTime " + text);
  }
  void ShowMessage(GameMessage id) override {
    messages.push_back(id);
    calls.push_back("Message " + std::to_string(id));
  }
  void EnableCommand(Command cmd, bool enabled) override {
    switch (cmd) {
      case kCmdUndo: undoEnabled = enabled; break;
      case kCmdSearch: searchEnabled = enabled; break;
      case kCmdSave: saveEnabled = enabled; break;
      case kCmdRestart: restartEnabled = enabled; break;
      case kCmdPause: pauseEnabled = enabled; break;
      default: break;
    }
  }
  void Misclick() override {
    ++misclicks;
    calls.push_back("Misclick");
  }
  void BeginGameInit() override { calls.push_back("BeginGameInit"); }
  void LayoutNewGame() override { calls.push_back("LayoutNewGame"); }
  void LastPairClearing() override { calls.push_back("LastPairClearing"); }
  void PauseChanged(bool paused) override { calls.push_back(paused ? "PauseChanged on" : "PauseChanged off"); }
  std::vector<std::string> traces;  // "Method Start" / "Method Exit"
  void TraceMethod(std::string_view method, bool entering) override {
    traces.push_back(std::string(method) + (entering ? " Start" : " Exit"));
  }
  void GameCompleted(uint32_t ms, bool marked) override {
    completed = true;
    completedMs = ms;
    completedMarked = marked;
    calls.push_back("GameCompleted");
  }
};

// Moves tile id to cell in DealBoard (swapping with whatever lay there) and keeps PosOf in step.
inline void PlaceTile(BoardData& data, int32_t id, Cell cell) {
  const int target = CellIndex(cell.col, cell.row);
  for (int i = 0; i < kCells; ++i) {
    if (data.DealBoard[i] == id) {
      std::swap(data.DealBoard[i], data.DealBoard[target]);
      break;
    }
  }
  data.Board = data.DealBoard;
  data.RebuildPosOf();
}

// A position in which only the cells listed in keep still hold tiles: every other cell is
// removed through the history, in index order, two at a time.
inline BoardData WithOnlyKept(BoardData data, const std::vector<Cell>& keep) {
  std::array<bool, kCells> kept{};
  for (Cell c : keep) kept[CellIndex(c.col, c.row)] = true;
  std::vector<Cell> gone;
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kCols; ++col)
      if (!kept[CellIndex(col, row)]) gone.push_back({col, row});
  data.HistoryTop = -1;
  for (size_t i = 0; i + 1 < gone.size(); i += 2) {
    data.History[++data.HistoryTop] = {gone[i].col, gone[i].row, gone[i + 1].col, gone[i + 1].row};
  }
  data.Remain = kTiles - 2 * (data.HistoryTop + 1);
  data.Board = ReplayHistory(data);
  return data;
}

}  // namespace plimo::engine::testing
