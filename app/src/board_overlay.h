// What is painted over the composed board: the keyboard's cursor and the cover of a paused game.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <optional>

class QPainter;

namespace plimo::app {

struct BoardOverlay {
  std::optional<QRect> cursor;  // the cursor's cell, when it shows
  bool paused = false;          // the whole client area is covered in the background colour
  QColor background;
  QString pausedText;
};

// The cursor's middle ring; black rings on either side of it.
inline const QColor kCursorAccent{255, 176, 0};

// Rings of black, amber and black around the inside of the cell: one of them stands out on any
// tile face, highlight, colour or wallpaper, and no tile, selection or line is drawn that way.
void PaintCursor(QPainter& painter, const QRect& cell);
void PaintOverlay(QPainter& painter, const QRect& client, const BoardOverlay& overlay);

}  // namespace plimo::app
