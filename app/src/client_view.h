// The client area above the status line as the player sees it: the board renderer's composed
// image plus the joining line while it is shown, converted for Qt.
#pragma once

#include <QImage>
#include <QRect>
#include <optional>

#include "plimo/render/board_renderer.h"

class QPainter;

namespace plimo::app {

QRect ToQRect(const platform::Rect& r);

class ClientView {
 public:
  ClientView(render::BoardModel& model, render::TileStrips strips, render::RenderSettingsSource settings,
             int statusHeight);

  render::BoardRenderer& Renderer() { return renderer_; }
  const render::BoardRenderer& Renderer() const { return renderer_; }

  // Draws the part of the client image inside area, a band of rows at a time.
  void Paint(QPainter& painter, const QRect& area);

  QRect ShowPai(int col, int row, bool highlight);
  // Shows the line until EraseLine; returns the area to repaint.
  QRect LineDraw(int col1, int row1, int col2, int row2, uint32_t pathCode);
  // Takes the line away; returns the area to repaint (clipped to the area above the status line).
  QRect EraseLine();
  bool LineShown() const { return line_.has_value(); }

  // While a new game is laid out the board is hidden and only the margin shows.
  void SetBoardVisible(bool visible) { boardVisible_ = visible; }

 private:
  render::BoardRenderer renderer_;
  std::optional<render::LineRects> line_;
  bool boardVisible_ = true;
};

}  // namespace plimo::app
