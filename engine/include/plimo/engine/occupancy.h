// Which cells hold a tile, as one bit mask per row and per column, and the connection rule's
// yes/no answer on it. The solver asks this hundreds of times per position, so it answers from
// the masks without walking cells; ApPathCheck stays the rule that picks and reports the path.
#pragma once

#include <array>
#include <cstdint>

#include "plimo/engine/board.h"

namespace plimo::engine {

class Occupancy {
 public:
  Occupancy() = default;
  explicit Occupancy(const CellArray& board);

  bool Occupied(int cell) const { return (rows_[cell / kCols] >> (cell % kCols) & 1u) != 0; }
  void Set(int cell);
  void Clear(int cell);

  // The same answer as ApPathCheck(board, ...) != 0 for two different occupied cells.
  bool Joinable(int cell1, int cell2) const;

 private:
  std::array<uint32_t, kRows> rows_{};  // bit col set: (col, row) occupied
  std::array<uint32_t, kCols> cols_{};  // bit row set: (col, row) occupied
};

}  // namespace plimo::engine
