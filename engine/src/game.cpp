// Game start, restart, loading, the clock and the end of a removal.
#include "plimo/engine/game.h"
#include "method_trace.h"
#include "plimo/engine/clearable_deal.h"

namespace plimo::engine {

Game::Game(GameView& view, TickSource& ticks, Random& random) : view_(view), ticks_(ticks), random_(random) {}

// A removal in progress is cancelled first, so its line is erased. The clearable dealer may deal
// several times, each deal traced through the view. Clearing timeMarked_ starts the new game's
// time unmarked.
void Game::OnGameStart(bool upsideDown, ClearableDealer* clearable) {
  const MethodTrace trace(view_, "CMainWnd::OnGameStart");
  if (state_ == GameState::Removing) ApSelCancel();
  if (clearable != nullptr) {
    clearable->Deal(data_, random_, upsideDown, &view_);
  } else {
    Deal(data_, random_, upsideDown, &view_);
  }
  timeMarked_ = 0;
  ApGameInit();
}

// Leaves the board alone, so callers must set data_.Board first: Deal does this for a new game and
// the DealBoard copy does it for a restart. Undo starts disabled because the history is emptied
// here.
void Game::ApGameInit() {
  const MethodTrace trace(view_, "CMainWnd::ApGameInit");
  EndPause();
  view_.EnableCommand(kCmdRestart, true);
  view_.EnableCommand(kCmdPause, true);
  view_.EnableCommand(kCmdSearch, true);
  view_.EnableCommand(kCmdSave, true);
  view_.EnableCommand(kCmdUndo, false);
  view_.BeginGameInit();
  ++positionVersion_;
  data_.Remain = kTiles;
  data_.HistoryTop = -1;
  elapsedMs_ = 0;
  endTick_ = 0;
  lineTicks_ = 0;
  state_ = GameState::Ready;
  view_.LayoutNewGame();
  startTick_ = ticks_.GetTickCount();
  view_.ShowRemain(data_.Remain);
  ShowTimeText(0);
  resumedGame_ = 0;
}

// A restart marks the time, unlike a new game. The CheckNomore after init moves the hint cursor
// onto a legal pair of the restored deal.
void Game::OnGameRestart() {
  const MethodTrace trace(view_, "CMainWnd::OnGameRestart");
  ApSelCancel();
  timeMarked_ = 1;
  data_.Board = data_.DealBoard;
  ApGameInit();
  CheckNomore();
}

// Returns false with nothing changed when the save is inconsistent. Only the saved fields are
// taken: Board is rebuilt from the history and PosOf from the deal. Setting startTick_ back by
// elapsedMs makes the clock continue from the saved time. When not resumed, OnGameRestart lays the
// deal out afresh and its ApGameInit resets the clock.
bool Game::StartLoaded(const BoardData& data, bool resumed, uint32_t elapsedMs) {
  if (!IsConsistent(data)) return false;
  ApSelCancel();
  MarkTime();
  data_.DealBoard = data.DealBoard;
  data_.FaceOf = data.FaceOf;
  data_.History = data.History;
  data_.HistoryTop = data.HistoryTop;
  data_.Remain = data.Remain;
  data_.Board = ReplayHistory(data_);
  data_.RebuildPosOf();
  startTick_ = ticks_.GetTickCount() - elapsedMs;
  if (!resumed) {
    OnGameRestart();
    return true;
  }
  EndPause();
  view_.EnableCommand(kCmdRestart, true);
  view_.EnableCommand(kCmdPause, true);
  view_.EnableCommand(kCmdSearch, true);
  view_.EnableCommand(kCmdSave, true);
  // Undo is offered only when at least one pair has already gone.
  view_.EnableCommand(kCmdUndo, data_.Remain != kTiles);
  resumedGame_ = 1;
  ++positionVersion_;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) view_.ShowPai(col, row, false);
  }
  state_ = GameState::Ready;
  endTick_ = 0;
  lineTicks_ = 0;
  elapsedMs_ = elapsedMs;
  view_.ShowRemain(data_.Remain);
  ShowTimeText(elapsedMs / 1000);
  CheckNomore();
  return true;
}

// Returns nonzero when a legal pair exists. As a side effect it moves the hint cursor onto that
// pair.
uint32_t Game::CheckNomore() {
  const MethodTrace trace(view_, "CMainWnd::ApCheckNomore");
  return ApCheckNomore(data_);
}

// Only a new game clears the mark. Resetting shownSecs_ makes the next tick with a nonzero second
// count redraw the text with the mark.
void Game::MarkTime() {
  timeMarked_ = 1;
  shownSecs_ = 0;
}

void Game::ShowTimeText(uint32_t seconds) {
  shownSecs_ = seconds;
  view_.ShowTime(FormatTimeText(seconds, timeMarked_ != 0));
}

// The clock is a difference of tick counts, ElapsedMs = now - StartTick. A pause moves StartTick on
// by the pause's own length (again a tick difference, so a wrap of the counter does no harm): the
// elapsed time then goes on from exactly the value it had when the pause began.
bool Game::Pause() {
  if (paused_) return true;
  if (state_ == GameState::Removing) ApLineClear();
  // Finishing a pending removal first may end the game (Idle) or leave no moves; either way the
  // pause is refused.
  if (state_ != GameState::Ready && state_ != GameState::Selected && state_ != GameState::Hinted) return false;
  pauseTick_ = ticks_.GetTickCount();
  elapsedMs_ = pauseTick_ - startTick_;
  paused_ = true;
  view_.PauseChanged(true);
  return true;
}

void Game::Resume() {
  if (!paused_) return;
  // Paused at tick 10000 and resumed at 13000, startTick_ moves on by 3000.
  startTick_ += ticks_.GetTickCount() - pauseTick_;
  paused_ = false;
  view_.PauseChanged(false);
}

// Drops the pause without shifting startTick_, because its callers set the clock themselves.
void Game::EndPause() {
  if (!paused_) return;
  paused_ = false;
  view_.PauseChanged(false);
}

void Game::OnTimer() {
  if (paused_) return;  // the clock stands still; the state is a running one, so no idle draw either
  if (state_ == GameState::Idle || state_ == GameState::NoMoves) {
    // Keeps the next deal depending on how long the player waited.
    random_.Next();
    return;
  }
  // A nonzero endTick_ freezes the clock at the click on the last pair.
  const uint32_t now = endTick_ != 0 ? endTick_ : ticks_.GetTickCount();
  elapsedMs_ = now - startTick_;  // unsigned: survives the tick counter wrapping
  if (elapsedMs_ > kTimeMarkLimitMs) MarkTime();
  const uint32_t seconds = elapsedMs_ / 1000;
  if (seconds != shownSecs_) ShowTimeText(seconds);
  if (state_ == GameState::Removing) {
    // A count already at 0 would otherwise never reach the removal.
    if (lineTicks_ <= 1) {
      lineTicks_ = 0;
      ApLineClear();
    } else {
      --lineTicks_;
    }
  }
}

// The state guard makes a second call harmless, since only a Removing state has a pending pair.
void Game::ApLineClear() {
  const MethodTrace trace(view_, "CMainWnd::ApLineClear");
  if (state_ != GameState::Removing) return;
  if (data_.Remain == 2 && resumedGame_ == 0) view_.LastPairClearing();
  view_.EraseLine(true);
  lineTicks_ = 0;

  data_.Board[CellIndex(data_.Sel1.col, data_.Sel1.row)] = kEmpty;
  data_.Board[CellIndex(data_.Sel2.col, data_.Sel2.row)] = kEmpty;
  ++positionVersion_;
  view_.ShowPai(data_.Sel1.col, data_.Sel1.row, false);
  view_.ShowPai(data_.Sel2.col, data_.Sel2.row, false);
  data_.Remain -= 2;
  data_.HistoryTop += 1;
  data_.History[data_.HistoryTop] = {data_.Sel1.col, data_.Sel1.row, data_.Sel2.col, data_.Sel2.row};
  view_.ShowRemain(data_.Remain);

  if (data_.Remain == 0) {
    state_ = GameState::Idle;
    resumedGame_ = 0;
    // The completion time runs to endTick_, taken at the final click, not to the end of the line
    // time.
    view_.GameCompleted(endTick_ - startTick_, timeMarked_ != 0);
    view_.EnableCommand(kCmdPause, false);
    view_.EnableCommand(kCmdUndo, false);
    view_.EnableCommand(kCmdSearch, false);
    view_.EnableCommand(kCmdSave, false);
    return;
  }
  if (CheckNomore() != 0) {
    state_ = GameState::Ready;
    // Undo is switched on after the first removal; after later removals it is already on.
    if (data_.Remain == kTiles - 2) view_.EnableCommand(kCmdUndo, true);
    return;
  }
  // From NoMoves, OnTimer only advances the random sequence, so the clock no longer runs.
  state_ = GameState::NoMoves;
  resumedGame_ = 0;
  view_.ShowMessage(kMsgNoMoreMoves);
  view_.EnableCommand(kCmdPause, false);
  view_.EnableCommand(kCmdUndo, false);
  view_.EnableCommand(kCmdSearch, false);
  view_.EnableCommand(kCmdSave, false);
}

}  // namespace plimo::engine
