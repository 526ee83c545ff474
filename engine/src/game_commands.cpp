// Mouse input, selection, removal, hint and undo.
#include "plimo/engine/game.h"
#include "method_trace.h"
#include "plimo/engine/path.h"

namespace plimo::engine {
namespace {

// Off-board cells and negative (empty) values both count as free.
bool Occupied(const CellArray& board, Cell cell) {
  return OnBoard(cell.col, cell.row) && board[CellIndex(cell.col, cell.row)] >= 0;
}

}  // namespace

void Game::OnLButtonDown(Cell cell) {
  OnLButtonDown([cell] { return cell; });
}

// Nothing happens while paused. In Hinted, any click removes the hinted pair wherever it lands. In
// Removing, the pending pair is cleared first, and if that was the last pair (endTick_ set) the
// click ends there. Otherwise locate is called only now and the click goes on as a fresh
// selection.
void Game::OnLButtonDown(const std::function<Cell()>& locate) {
  const MethodTrace trace(view_, "CMainWnd::OnLButtonDown");
  if (paused_) return;
  if (state_ == GameState::Hinted) {
    ApPaiRemove();
    return;
  }
  if (state_ == GameState::Removing) {
    ApLineClear();
    if (endTick_ != 0) return;
  }
  ApMouseClick(locate());
}

// Clicks on empty cells are ignored, and so are clicks in any state other than Ready or Selected.
// Clicking Sel1 again deselects it.
void Game::ApMouseClick(Cell cell) {
  const MethodTrace trace(view_, "CMainWnd::ApMouseClick");
  if (state_ == GameState::Ready) {
    if (!Occupied(data_.Board, cell)) return;
    view_.ShowPai(cell.col, cell.row, true);
    data_.Sel1 = cell;
    state_ = GameState::Selected;
  } else if (state_ == GameState::Selected) {
    if (cell == data_.Sel1) {
      view_.ShowPai(cell.col, cell.row, false);
      state_ = GameState::Ready;
    } else if (Occupied(data_.Board, cell)) {
      ApSameCheck(cell);
    }
  }
}

// On a kind mismatch Sel1 stays selected and only the misclick is signalled. A match goes on to
// the path check whether or not a path exists.
void Game::ApSameCheck(Cell cell) {
  const MethodTrace trace(view_, "CMainWnd::ApSameCheck");
  const int32_t first = data_.Board[CellIndex(data_.Sel1.col, data_.Sel1.row)];
  const int32_t second = data_.Board[CellIndex(cell.col, cell.row)];
  if (KindOf[first] != KindOf[second]) {
    view_.Misclick();
    return;
  }
  view_.ShowPai(cell.col, cell.row, true);
  data_.Sel2 = cell;
  ApPaiRemove();
}

// Reached from a matching second click and from a clicked hint. When no path exists, both cells
// are unselected and the state returns to Ready. The board is not changed here: the cells empty
// later, in ApLineClear. For the last pair, the end time is taken at the click.
void Game::ApPaiRemove() {
  const MethodTrace trace(view_, "CMainWnd::ApPaiRemove");
  const Cell a = data_.Sel1;
  const Cell b = data_.Sel2;
  const uint32_t code = ApPathCheck(data_.Board, a.col, a.row, b.col, b.row);
  if (code == 0) {
    view_.ShowMessage(kMsgNotAllowed);
    view_.ShowPai(a.col, a.row, false);
    view_.ShowPai(b.col, b.row, false);
    state_ = GameState::Ready;
    return;
  }
  if (data_.Remain == 2) {
    endTick_ = ticks_.GetTickCount();
    if (endTick_ == 0) endTick_ = 1;  // 0 means "still running"
  }
  view_.LineDraw(a.col, a.row, b.col, b.row, code);
  lineTicks_ = kLineTicks;
  state_ = GameState::Removing;
}

// Cancelling a removal clears endTick_ too, so a cancelled final pair does not leave the clock
// frozen. Sel2 is unhighlighted only in the states that have one.
void Game::ApSelCancel() {
  const MethodTrace trace(view_, "CMainWnd::ApSelCancel");
  switch (state_) {
    case GameState::Selected:
      view_.ShowPai(data_.Sel1.col, data_.Sel1.row, false);
      state_ = GameState::Ready;
      break;
    case GameState::Removing:
      view_.EraseLine(false);
      lineTicks_ = 0;
      endTick_ = 0;
      [[fallthrough]];
    case GameState::Hinted:
      view_.ShowPai(data_.Sel2.col, data_.Sel2.row, false);
      view_.ShowPai(data_.Sel1.col, data_.Sel1.row, false);
      state_ = GameState::Ready;
      break;
    default:
      break;
  }
}

// Returns false when the click only cancelled a selection, hint or removal. In Ready it passes
// menuPopup back, and in every other state it returns true.
bool Game::OnRButtonUp(bool menuPopup) {
  const MethodTrace trace(view_, "CMainWnd::OnRButtonUp");
  switch (state_) {
    case GameState::Selected:
    case GameState::Removing:
    case GameState::Hinted:
      ApSelCancel();
      return false;
    case GameState::Ready:
      return menuPopup;
    default:
      return true;
  }
}

void Game::ApCheatFind() {
  const MethodTrace trace(view_, "CMainWnd::ApCheatFind");
  if (paused_) return;  // waits until the game goes on
  if (state_ == GameState::Removing) {
    ApLineClear();
    if (endTick_ != 0) return;
  }
  if (state_ != GameState::Ready && state_ != GameState::Selected && state_ != GameState::Hinted) return;

  // The cursor normally stands on a legal pair; a resumed stuck position may leave it on a stale one.
  constexpr int kPairsPerKind = static_cast<int>(PairOrder.size());
  // The range checks come first so that PairPathCode never indexes PairOrder or PosOf out of
  // range.
  auto cursorLegal = [&] {
    return data_.HintKind >= 0 && data_.HintKind < kKinds && data_.HintPair >= 0 &&
           data_.HintPair < kPairsPerKind && PairPathCode(data_, data_.HintKind, data_.HintPair) != 0;
  };
  // A stale cursor is moved by CheckNomore to the next legal pair. If none exists, nothing is
  // shown.
  if (!cursorLegal() && CheckNomore() == 0) return;

  const CopyPair pair = PairOrder[data_.HintPair];
  const Cell a = data_.PosOf[data_.HintKind * kCopies + pair.first];
  const Cell b = data_.PosOf[data_.HintKind * kCopies + pair.second];

  if (state_ == GameState::Selected) {
    view_.ShowPai(data_.Sel1.col, data_.Sel1.row, false);
    state_ = GameState::Ready;
  } else if (state_ == GameState::Hinted) {
    view_.ShowPai(data_.Sel1.col, data_.Sel1.row, false);
    view_.ShowPai(data_.Sel2.col, data_.Sel2.row, false);
  }
  // Asking for a hint marks the time.
  MarkTime();
  view_.ShowPai(a.col, a.row, true);
  view_.ShowPai(b.col, b.row, true);
  data_.Sel1 = a;
  data_.Sel2 = b;
  // Stepping past the shown pair and searching again makes repeated hints cycle through the legal
  // pairs. HintPair may equal PairOrder.size() here, which ApCheckNomore carries over into the
  // next kind.
  data_.HintPair += 1;
  CheckNomore();
  state_ = GameState::Hinted;
}

// In Ready, puts back the cells of the last recorded pair from the deal. In Selected or Hinted it
// only drops the selection, and in Removing it cancels the pending pair, so no history entry is
// undone.
void Game::OnCheatUndo() {
  const MethodTrace trace(view_, "CMainWnd::OnCheatUndo");
  if (paused_) return;  // waits until the game goes on
  if (data_.HistoryTop < 0) return;
  switch (state_) {
    case GameState::Ready: {
      data_.Remain += 2;
      MarkTime();
      // Undoing the only removed pair brings Remain back to kTiles, which disables Undo.
      if (data_.Remain == kTiles) view_.EnableCommand(kCmdUndo, false);
      const HistoryEntry& e = data_.History[data_.HistoryTop];
      data_.Sel1 = {e.col1, e.row1};
      data_.Sel2 = {e.col2, e.row2};
      data_.HistoryTop -= 1;
      ++positionVersion_;
      // Sel1 and Sel2 now name the restored cells, but the state stays Ready and both are drawn
      // unselected.
      for (const Cell c : {data_.Sel1, data_.Sel2}) {
        const int index = CellIndex(c.col, c.row);
        data_.Board[index] = data_.DealBoard[index];
        view_.ShowPai(c.col, c.row, false);
      }
      view_.ShowRemain(data_.Remain);
      CheckNomore();
      break;
    }
    case GameState::Selected:
    case GameState::Hinted:
      view_.ShowPai(data_.Sel2.col, data_.Sel2.row, false);
      view_.ShowPai(data_.Sel1.col, data_.Sel1.row, false);
      state_ = GameState::Ready;
      break;
    case GameState::Removing:
      ApSelCancel();
      break;
    default:
      break;
  }
}

}  // namespace plimo::engine
