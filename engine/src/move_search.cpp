/*
 * Looks for a legal pair by moving the hint cursor over every kind and copy pair. Tile positions
 * come from the deal, and each pair is tested with the path rule.
 */
#include "plimo/engine/game.h"
#include "plimo/engine/path.h"

namespace plimo::engine {

// PosOf holds dealt cells, so an empty cell there is answered 0 before any path check.
uint32_t PairPathCode(const BoardData& data, int kind, int pairIndex) {
  const CopyPair pair = PairOrder[pairIndex];
  const Cell a = data.PosOf[kind * kCopies + pair.first];
  const Cell b = data.PosOf[kind * kCopies + pair.second];
  if (data.Board[CellIndex(a.col, a.row)] < 0 || data.Board[CellIndex(b.col, b.row)] < 0) return 0;
  return ApPathCheck(data.Board, a.col, a.row, b.col, b.row);
}

uint32_t ApCheckNomore(BoardData& data) {
  // A cursor from a damaged save must not index outside the tables.
  if (data.HintKind < 0 || data.HintKind >= kKinds) data.HintKind = 0;
  if (data.HintPair < 0 || data.HintPair > static_cast<int>(PairOrder.size())) data.HintPair = 0;
  constexpr int kPairsPerKind = static_cast<int>(PairOrder.size());
  // The search starts at the cursor and wraps around, testing each (kind, pair) once: offset t = i
  // * kPairsPerKind + a gives every value from HintPair to HintPair + kKinds * kPairsPerKind - 1.
  // For example, HintPair == kPairsPerKind starts at pair 0 of the next kind.
  for (int i = 0; i < kKinds; ++i) {
    for (int j = 0; j < kPairsPerKind; ++j) {
      const int a = data.HintPair + j;
      const int kind = (data.HintKind + a / kPairsPerKind + i) % kKinds;
      const int p = a % kPairsPerKind;
      if (const uint32_t code = PairPathCode(data, kind, p); code != 0) {
        data.HintKind = kind;
        data.HintPair = p;
        return code;
      }
    }
  }
  return 0;
}

}  // namespace plimo::engine
