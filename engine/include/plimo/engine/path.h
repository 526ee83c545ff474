// The connection rule: can two cells be joined by at most three straight segments?
#pragma once

#include <cstdint>

#include "plimo/engine/board.h"

namespace plimo::engine {

// Path shapes in the low 16 bits of a path code.
enum PathShape : uint32_t {
  kPathNone = 0,
  kPathVertical = 1,     // same column
  kPathHorizontal = 2,   // same row
  kPathCornerCol1 = 3,   // turn at (col1, row2)
  kPathCornerCol2 = 4,   // turn at (col2, row1)
  kPathViaColumn = 5,    // middle segment in column (high16 - 1)
  kPathViaRow = 6,       // middle segment in row (high16 - 1)
};

constexpr uint32_t PathShapeOf(uint32_t code) { return code & 0xFFFFu; }
// Column or row of the middle segment for shapes 5 and 6: -1 and 18 (or 8) are the outside ring.
constexpr int PathMiddleOf(uint32_t code) { return static_cast<int>(code >> 16) - 1; }

// Path code for two different occupied cells, or 0. Reads the board only.
uint32_t ApPathCheck(const CellArray& board, int col1, int row1, int col2, int row2);

}  // namespace plimo::engine
