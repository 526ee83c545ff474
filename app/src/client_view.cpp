#include "client_view.h"

#include <QPainter>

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
  if (renderer_.FrameRect().Empty()) return;
  renderer_.ComposeClient(composed_, line_ ? &*line_ : nullptr);
  if (!boardVisible_) {
    // The board window is hidden while a new game is laid out: the margin colour shows through.
    const platform::Rect board = platform::Intersect(renderer_.ToDevice(renderer_.BoardRect()), composed_.Bounds());
    platform::FillRect(composed_, board, platform::PixelFromColorRef(renderer_.Settings().ColorBack));
  }
  QImage image(composed_.Bytes(), composed_.Width(), composed_.Height(), composed_.StrideBytes(), QImage::Format_RGB32);
  image.setDevicePixelRatio(renderer_.DevicePixelRatio());
  const platform::Rect source = renderer_.ToDevice(platform::RectOfSize(area.x(), area.y(), area.width(), area.height()));
  painter.drawImage(QRectF(area), image, QRectF(source.left, source.top, source.Width(), source.Height()));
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
