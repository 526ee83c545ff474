#include "plimo/engine/game.h"

namespace plimo::engine {

Cell ApMouseRect(int x, int y, int boardX, int boardY, int cellW, int cellH) {
  // C++ division truncates toward zero, so a point just left of or above the board would give 0:
  // step it down by one so anything outside on that side is negative.
  int col = (x - boardX) / cellW;
  if (x < boardX) col -= 1;
  int row = (y - boardY) / cellH;
  if (y < boardY) row -= 1;
  return {col, row};
}

}  // namespace plimo::engine
