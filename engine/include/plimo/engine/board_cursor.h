// The keyboard's cursor over the 18 x 8 cells and what each board key does with it.
#pragma once

#include "plimo/engine/board.h"

namespace plimo::engine {

enum class BoardKey {
  Left,
  Right,
  Up,
  Down,
  RowStart,      // Home
  RowEnd,        // End
  ColumnTop,     // Page Up
  ColumnBottom,  // Page Down
  Act,           // Space, Enter: a left click on the cursor's cell
  Cancel,        // Escape: cancel a selection, a hint or a pending removal
};

enum class KeyEffect {
  None,    // nothing changed
  Moved,   // the cursor appeared or moved: redraw it
  Click,   // act as a left click on cell
  Cancel,  // cancel the selection
};

struct BoardCursor {
  Cell cell{0, 0};
  bool shown = false;  // hidden until the player first uses a board key

  // The first board key only shows the cursor where it stands, so the player sees where a move or a
  // click would go; Escape cancels whether or not the cursor shows. Moves stop at the board's edges.
  KeyEffect Apply(BoardKey key);
  // A mouse click on a board cell brings the cursor there; a click elsewhere leaves it.
  void Follow(Cell clicked);
};

}  // namespace plimo::engine
