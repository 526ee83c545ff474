#include "client_view.h"

#include <QPainter>
#include <algorithm>

#include "plimo/platform/raster.h"

namespace plimo::app {

QRect ToQRect(const platform::Rect& r) { return {r.left, r.top, r.Width(), r.Height()}; }

ClientView::ClientView(render::BoardModel& model, render::TileStrips strips, render::RenderSettingsSource settings,
                       int statusHeight)
    : renderer_(model, std::move(strips), std::move(settings), statusHeight) {}

void ClientView::Paint(QPainter& painter, const QRect& area) {
  const platform::Rect wanted =
      platform::Intersect({area.left(), area.top(), area.right() + 1, area.bottom() + 1}, renderer_.FrameRect());
  const render::LineRects* line = line_ ? &*line_ : nullptr;
  for (int32_t top = wanted.top; top < wanted.bottom; top += kBandRows) {
    const platform::Rect band{wanted.left, top, wanted.right, std::min(top + kBandRows, wanted.bottom)};
    renderer_.ComposeClientPart(band_, band, line);
    if (!boardVisible_) {
      // The board window is hidden while a new game is laid out: the margin colour shows through.
      const platform::Rect board = platform::Intersect(renderer_.BoardRect(), band);
      const platform::Rect inBand{board.left - band.left, board.top - band.top, board.right - band.left,
                                  board.bottom - band.top};
      platform::FillRect(band_, inBand,
                         platform::PixelFromColorRef(renderer_.Settings().ColorBack));
    }
    const QImage image(band_.Bytes(), band_.Width(), band_.Height(), band_.StrideBytes(), QImage::Format_RGB32);
    painter.drawImage(QPoint(band.left, band.top), image);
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
