/*
 * Turns key presses on the main window into board actions. BoardKeyOf maps a Qt key to a board
 * key, the event filter passes that key to the cursor, and the cursor's answer picks which
 * KeyboardActions callback runs. While the game is paused, any key other than a lone modifier only
 * resumes play.
 */
#include "keyboard_play.h"

#include <QKeyEvent>

namespace plimo::app {

using engine::BoardKey;

// Example: keypad Left arrives with KeypadModifier alone and gives Left, while Shift+Left is
// masked to Shift and gives nullopt.
std::optional<BoardKey> BoardKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  // The keypad's own modifier comes with its arrows and Enter; any other turns the key into something else.
  if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) return std::nullopt;
  switch (qtKey) {
    case Qt::Key_Left: return BoardKey::Left;
    case Qt::Key_Right: return BoardKey::Right;
    case Qt::Key_Up: return BoardKey::Up;
    case Qt::Key_Down: return BoardKey::Down;
    case Qt::Key_Home: return BoardKey::RowStart;
    case Qt::Key_End: return BoardKey::RowEnd;
    case Qt::Key_PageUp: return BoardKey::ColumnTop;
    case Qt::Key_PageDown: return BoardKey::ColumnBottom;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: return BoardKey::Act;
    case Qt::Key_Escape: return BoardKey::Cancel;
    default: return std::nullopt;
  }
}

KeyboardPlay::KeyboardPlay(QObject* parent, KeyboardActions actions) : QObject(parent), actions_(std::move(actions)) {}

// The old cell is taken before Follow so the callback can repaint it; nothing fires when the
// cursor is hidden or stays on the same cell.
void KeyboardPlay::Follow(engine::Cell clicked) {
  const engine::Cell before = cursor_.cell;
  cursor_.Follow(clicked);
  if (cursor_.shown && !(cursor_.cell == before)) actions_.cursorMoved(before);
}

// Only KeyPress is handled here; every other event goes to the base filter.
bool KeyboardPlay::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (actions_.paused()) {
    // Any key but a lone modifier goes on with the game; the key does nothing else.
    switch (key->key()) {
      case Qt::Key_Shift:
      case Qt::Key_Control:
      case Qt::Key_Alt:
      case Qt::Key_Meta:
      case Qt::Key_AltGr:
        // Returning false lets the modifier go on to its target, so a modifier alone never ends
        // the pause.
        return false;
      default:
        actions_.resume();
        return true;
    }
  }
  const auto boardKey = BoardKeyOf(key->key(), key->modifiers());
  // A key that is no board key is not consumed and reaches the focused widget.
  if (!boardKey) return false;
  const engine::Cell before = cursor_.cell;
  switch (cursor_.Apply(*boardKey)) {
    case engine::KeyEffect::None: break;
    case engine::KeyEffect::Moved: actions_.cursorMoved(before); break;
    case engine::KeyEffect::Click: actions_.click(cursor_.cell); break;
    case engine::KeyEffect::Cancel: actions_.cancel(); break;
  }
  // Every board key is consumed, even one whose effect is None.
  return true;
}

}  // namespace plimo::app
