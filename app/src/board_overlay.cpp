/*
 * Paints over the composed board. A paused game is covered entirely by the background colour with
 * centred, wrapped text. Otherwise, the keyboard cursor is drawn as nested rings inside its cell.
 */
#include "board_overlay.h"

#include <QPainter>
#include <algorithm>

namespace plimo::app {

void PaintCursor(QPainter& painter, const QRect& cell) {
  // The ring width is a tenth of the cell's shorter side, at least 3. An 80×80 cell gives 8, so
  // the bands are 4, 8 and 1 pixels wide; a 24×24 cell gives 3, so they are 2, 3 and 1.
  const int ring = std::max(3, std::min(cell.width(), cell.height()) / 10);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  const struct {
    QColor colour;
    int width;
  } rings[] = {{Qt::black, std::max(2, ring / 2)}, {kCursorAccent, ring}, {Qt::black, 1}};
  QRect r = cell;
  for (const auto& [c, w] : rings) {
    painter.setBrush(c);
    // A frame of width w: four bands along the edges of r.
    painter.drawRect(QRect(r.left(), r.top(), r.width(), w));
    painter.drawRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w));
    painter.drawRect(QRect(r.left(), r.top(), w, r.height()));
    painter.drawRect(QRect(r.right() - w + 1, r.top(), w, r.height()));
    // Shrinking r by each band's width draws the next band just inside it.
    r.adjust(w, w, -w, -w);
  }
  painter.restore();
}

void PaintOverlay(QPainter& painter, const QRect& client, const BoardOverlay& overlay) {
  // Returning here keeps the cursor off the pause cover.
  if (overlay.paused) {
    painter.fillRect(client, overlay.background);
    // Dark text on a light background and light text on a dark one.
    painter.setPen(overlay.background.lightness() > 128 ? Qt::black : Qt::white);
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    painter.setFont(font);
    painter.drawText(client.adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, overlay.pausedText);
    return;
  }
  if (overlay.cursor) PaintCursor(painter, *overlay.cursor);
}

}  // namespace plimo::app
