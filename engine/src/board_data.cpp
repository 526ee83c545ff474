/*
 * Builds, checks and replays the saved form of a game: the deal layout, each tile's face, and the
 * list of removed pairs from which the current board is rebuilt.
 */
#include "plimo/engine/game.h"

namespace plimo::engine {

BoardData BoardData::Sorted() {
  BoardData data;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) data.DealBoard[CellIndex(col, row)] = SortedPaiId(col, row);
  }
  data.Board = data.DealBoard;
  for (int id = 0; id < kTiles; ++id) data.FaceOf[id] = KindOf[id];
  data.RebuildPosOf();
  return data;
}

// PosOf is read from DealBoard, not Board, so it keeps every tile's dealt cell after removals.
// Values outside 0..kTiles-1 are skipped, and the PosOf entries they would have set keep their old
// values.
void BoardData::RebuildPosOf() {
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const int32_t id = DealBoard[CellIndex(col, row)];
      if (id >= 0 && id < kTiles) PosOf[id] = {col, row};
    }
  }
}

// Rejects any out-of-range or repeated PaiId in the deal, or a face whose kind differs from
// KindOf. It also requires Remain to match the history length (HistoryTop 2 means 3 pairs, so
// Remain must be kTiles - 6), and each recorded cell must be on the board and still occupied when
// its turn comes.
bool IsConsistent(const BoardData& data) {
  std::array<bool, kTiles> seen{};
  for (int32_t id : data.DealBoard) {
    if (id < 0 || id >= kTiles || seen[id]) return false;
    seen[id] = true;
  }
  for (int id = 0; id < kTiles; ++id) {
    const int32_t face = data.FaceOf[id];
    if (face < 0 || face >= kFaces || face % kKinds != KindOf[id]) return false;
  }
  if (data.HistoryTop < -1 || data.HistoryTop >= kPairs) return false;
  if (data.Remain != kTiles - 2 * (data.HistoryTop + 1)) return false;
  CellArray replay = data.DealBoard;
  for (int k = 0; k <= data.HistoryTop; ++k) {
    const HistoryEntry& e = data.History[k];
    for (const Cell cell : {Cell{e.col1, e.row1}, Cell{e.col2, e.row2}}) {
      if (!OnBoard(cell.col, cell.row)) return false;
      int32_t& value = replay[CellIndex(cell.col, cell.row)];
      if (value < 0) return false;
      value = kEmpty;
    }
  }
  return true;
}

// Unlike IsConsistent, this never fails: it stops at kPairs entries and skips off-board cells, so
// it stays inside the arrays even for a bad history.
CellArray ReplayHistory(const BoardData& data) {
  CellArray board = data.DealBoard;
  for (int k = 0; k <= data.HistoryTop && k < kPairs; ++k) {
    const HistoryEntry& e = data.History[k];
    if (OnBoard(e.col1, e.row1)) board[CellIndex(e.col1, e.row1)] = kEmpty;
    if (OnBoard(e.col2, e.row2)) board[CellIndex(e.col2, e.row2)] = kEmpty;
  }
  return board;
}

}  // namespace plimo::engine
