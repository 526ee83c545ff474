// The real message box: what it shows is the text itself, whatever the text looks like.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "plimo/platform/qt/message_box.h"

namespace plimo::platform::qt {
namespace {

// ShowsTextsThatLookLikeMarkupAsTheyAre: each text contains tags or entities that rich-text
// rendering would change, so the check is that the box and the label holding the text use
// Qt::PlainText and that the label's text equals the input exactly.
TEST(QtMessagePresenter, ShowsTextsThatLookLikeMarkupAsTheyAre) {
  const QString texts[] = {
      "There is a message from Server : <html><body>Not Found</body></html>",
      "There is a message from Server : 00 Tom &amp; Jerry <b>registered</b>",
      "Cannot open a&lt;b.plm",
  };
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    // Show runs the box modally and does not return until the box closes, so the checks run from
    // this 5 ms poll inside the box's event loop; the poll does nothing until a QMessageBox is the
    // active modal widget.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      poll.stop();
      seen = true;
      EXPECT_EQ(box->textFormat(), Qt::PlainText);
      bool shown = false;
      for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (label->text() == text) {
          shown = true;
          EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
      }
      EXPECT_TRUE(shown);
      // Accepting the box is what lets Show return; seen then proves the checks ran.
      box->accept();
    });
    poll.start();
    QtMessagePresenter().Show(nullptr, text, "Plimo", MessageIcon::Information, MessageButtons::Ok);
    EXPECT_TRUE(seen);
  }
}

}  // namespace
}  // namespace plimo::platform::qt
