// The client area above the status line: shows the composed board image and forwards the mouse.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

namespace plimo::app {

// Each event handler does nothing while its callback is unset, so the owner wires the callbacks
// after construction.
class BoardWidget final : public QWidget {
 public:
  using PaintFn = std::function<void(QPainter&, const QRect&)>;
  using ClickFn = std::function<void(QPoint)>;

  explicit BoardWidget(QWidget* parent);

  void SetPainter(PaintFn fn) { paint_ = std::move(fn); }
  void SetLeftDown(ClickFn fn) { leftDown_ = std::move(fn); }
  void SetRightUp(ClickFn fn) { rightUp_ = std::move(fn); }
  void SetResized(std::function<void()> fn) { resized_ = std::move(fn); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Only left presses and right releases are forwarded; right presses and left releases are
  // ignored.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // paint_ gets the widget's painter and the rectangle that needs repainting.
  PaintFn paint_;
  ClickFn leftDown_;
  ClickFn rightUp_;
  std::function<void()> resized_;
};

}  // namespace plimo::app
