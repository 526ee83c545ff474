/*
 * Turns navigation keys into cursor moves over the board grid, clamped to its edges. Each call
 * reports whether the key moved the cursor, asked for a click, cancelled, or did nothing.
 */
#include "plimo/engine/board_cursor.h"

#include <algorithm>

namespace plimo::engine {

KeyEffect BoardCursor::Apply(BoardKey key) {
  if (key == BoardKey::Cancel) return KeyEffect::Cancel;
  // While the cursor is hidden, the first key other than Cancel only reveals it at its current
  // cell and does not move it.
  if (!shown) {
    shown = true;
    return KeyEffect::Moved;
  }
  Cell next = cell;
  switch (key) {
    case BoardKey::Left: next.col -= 1; break;
    case BoardKey::Right: next.col += 1; break;
    case BoardKey::Up: next.row -= 1; break;
    case BoardKey::Down: next.row += 1; break;
    case BoardKey::RowStart: next.col = 0; break;
    case BoardKey::RowEnd: next.col = kCols - 1; break;
    case BoardKey::ColumnTop: next.row = 0; break;
    case BoardKey::ColumnBottom: next.row = kRows - 1; break;
    case BoardKey::Act: return KeyEffect::Click;
    case BoardKey::Cancel: break;
  }
  next.col = std::clamp(next.col, 0, kCols - 1);
  next.row = std::clamp(next.row, 0, kRows - 1);
  if (next == cell) return KeyEffect::None;
  cell = next;
  return KeyEffect::Moved;
}

// A click off the board leaves the cursor where it was.
void BoardCursor::Follow(Cell clicked) {
  if (OnBoard(clicked.col, clicked.row)) cell = clicked;
}

}  // namespace plimo::engine
