#include "board_widget.h"

#include <QMouseEvent>
#include <QPainter>

namespace plimo::app {

BoardWidget::BoardWidget(QWidget* parent) : QWidget(parent) {
  // Everything is painted from our own images; no background fill, no flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(false);
}

void BoardWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (paint_) paint_(painter, event->rect());
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && leftDown_) leftDown_(event->position().toPoint());
}

// The second press of a double click is not a new click: double-clicking a tile keeps it selected
// instead of selecting and at once unselecting it.
void BoardWidget::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void BoardWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && rightUp_) rightUp_(event->position().toPoint());
}

void BoardWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (resized_) resized_();
}

}  // namespace plimo::app
