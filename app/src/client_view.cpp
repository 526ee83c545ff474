#include "client_view.h"

#include <QPainter>
#include <QRegion>

#include "plimo/platform/raster.h"

namespace plimo::app {

QRect ToQRect(const platform::Rect& r) { return {r.left, r.top, r.Width(), r.Height()}; }

ClientView::ClientView(render::BoardModel& model, render::TileStrips strips, render::RenderSettingsSource settings,
                       int statusHeight)
    : renderer_(model, std::move(strips), std::move(settings), statusHeight) {}

void ClientView::Paint(QPainter& painter, const QRect& area) {
  // The images follow the screen's pixels: a window moved to a screen of another scale redraws
  // them there at its next paint.
  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  renderer_.SetDevicePixelRatio(ratio);
  const QRect frame = ToQRect(renderer_.FrameRect());
  if (frame.isEmpty()) return;
  painter.setClipRect(frame, Qt::IntersectClip);
  // Drawn straight from the board buffer, as the renderer composes the client image (margin,
  // board, sunken edge, line) but without copying the board into a client-sized image first.
  const render::RenderSettings s = renderer_.Settings();
  const QColor back = QColor::fromRgb(platform::PixelFromColorRef(s.ColorBack));
  const QRect board = ToQRect(renderer_.BoardRect());
  QRegion margin(area & frame);
  if (boardVisible_) margin -= board;
  for (const QRect& r : margin) painter.fillRect(r, back);
  const QRect shown = board & area & frame;
  if (boardVisible_ && !shown.isEmpty()) {
    const platform::Surface& buffer = renderer_.BoardBuffer();
    QImage image(buffer.Bytes(), buffer.Width(), buffer.Height(), buffer.StrideBytes(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    const platform::Rect source = renderer_.ToDevice(
        platform::RectOfSize(shown.x() - board.x(), shown.y() - board.y(), shown.width(), shown.height()));
    painter.drawImage(QRectF(shown), image, QRectF(source.left, source.top, source.Width(), source.Height()));
  }
  // Two rings of one logical pixel: dark above and left, light below and right.
  const auto ring = [&painter](const QRect& q, QRgb dark, QRgb light) {
    if (q.isEmpty()) return;
    painter.fillRect(QRect(q.left(), q.top(), q.width() - 1, 1), QColor::fromRgb(dark));
    painter.fillRect(QRect(q.left(), q.top(), 1, q.height() - 1), QColor::fromRgb(dark));
    painter.fillRect(QRect(q.left(), q.bottom(), q.width(), 1), QColor::fromRgb(light));
    painter.fillRect(QRect(q.right(), q.top(), 1, q.height()), QColor::fromRgb(light));
  };
  ring(frame, render::kEdgeOuterDark, render::kEdgeOuterLight);
  ring(frame.adjusted(1, 1, -1, -1), render::kEdgeInnerDark, render::kEdgeInnerLight);
  if (line_) {
    const QColor colour = QColor::fromRgb(platform::PixelFromColorRef(s.ColorLine));
    for (int i = 0; i < line_->count && i < 3; ++i) painter.fillRect(ToQRect(line_->bars[static_cast<size_t>(i)]), colour);
  }
}

QRect ClientView::ShowPai(int col, int row, bool highlight) {
  return ToQRect(renderer_.ApShowPai(col, row, highlight ? 1 : 0));
}

QRect ClientView::LineDraw(int col1, int row1, int col2, int row2, uint32_t pathCode) {
  line_ = renderer_.ApLineDraw(col1, row1, col2, row2, pathCode);
  return ToQRect(line_->bounds);
}

QRect ClientView::EraseLine() {
  line_.reset();
  const render::RepaintArea area = renderer_.EraseLineArea();
  return ToQRect(platform::Intersect(area.area, renderer_.FrameRect()));
}

}  // namespace plimo::app
