// Acting inside a modal dialog's own event loop: the window opens it with exec(), which only
// returns once the dialog is closed, so the test's steps run from a timer inside that loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace plimo::app::testing {

class OnNextModal {
 public:
  // act runs once, on the first modal dialog that is open (with that caption, when one is given);
  // it must close it.
  explicit OnNextModal(std::function<void(QDialog&)> act, QString caption = {})
      : act_(std::move(act)), caption_(std::move(caption)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  bool Seen() const { return seen_; }

 private:
  void Poll() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    if (!caption_.isEmpty() && dialog->windowTitle() != caption_) return;
    timer_.stop();
    seen_ = true;
    act_(*dialog);
    if (dialog->isVisible()) {
      // A failed step must not leave the test waiting forever.
      ADD_FAILURE() << "the dialog was left open";
      dialog->done(QDialog::Rejected);
    }
  }

  std::function<void(QDialog&)> act_;
  QString caption_;
  QTimer timer_;
  bool seen_ = false;
};

}  // namespace plimo::app::testing
