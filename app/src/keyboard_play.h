// Play with the keys: the board keys move the cursor and act on its cell, and while the game is
// paused any key goes on with it. Installed as an event filter on the main window, so it sees the
// keys that no child took, whichever widget has the focus.
#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "plimo/engine/board_cursor.h"

namespace plimo::app {

// The board key of a Qt key, when it is one (Shift and the other modifiers make it none).
std::optional<engine::BoardKey> BoardKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

struct KeyboardActions {
  std::function<bool()> paused;
  std::function<void()> resume;
  std::function<void(engine::Cell)> click;  // exactly as a left click on that cell
  std::function<void()> cancel;
  std::function<void(engine::Cell before)> cursorMoved;  // it appeared or moved: repaint both cells
};

class KeyboardPlay final : public QObject {
 public:
  KeyboardPlay(QObject* parent, KeyboardActions actions);

  const engine::BoardCursor& Cursor() const { return cursor_; }
  // A mouse click on a cell brings the cursor there.
  void Follow(engine::Cell clicked);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KeyboardActions actions_;
  engine::BoardCursor cursor_;
};

}  // namespace plimo::app
