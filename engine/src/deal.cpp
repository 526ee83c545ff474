#include <utility>

#include "method_trace.h"
#include "plimo/engine/game.h"

namespace plimo::engine {

void ShufflePass(CellArray& board, Random& random) {
  for (int cell = 0; cell < kCells; ++cell) {
    const int row = random.Next() % kRows;
    const int col = random.Next() % kCols;
    std::swap(board[cell], board[CellIndex(col, row)]);
  }
}

void DrawFaces(FaceArray& faces, Random& random, bool upsideDown) {
  for (int id = 0; id < kTiles; ++id) {
    faces[id] = KindOf[id];
    if (upsideDown && (random.Next() & 4) != 0) faces[id] += kKinds;
  }
}

namespace {

uint32_t Search(BoardData& data, GameView* traceTo) {
  if (traceTo == nullptr) return ApCheckNomore(data);
  const MethodTrace trace(*traceTo, "CMainWnd::ApCheckNomore");
  return ApCheckNomore(data);
}

}  // namespace

void Deal(BoardData& data, Random& random, bool upsideDown, GameView* traceTo) {
  data.Board = data.DealBoard;
  // The board is not reset between passes: a deal without a legal pair is shuffled further.
  do {
    ShufflePass(data.Board, random);
    data.DealBoard = data.Board;  // PosOf is built from the deal
    data.RebuildPosOf();
    DrawFaces(data.FaceOf, random, upsideDown);
    data.DealUpsideDown = upsideDown ? 1 : 0;
  } while (Search(data, traceTo) == 0);
  data.Remain = kTiles;
  data.HistoryTop = -1;
}

}  // namespace plimo::engine
