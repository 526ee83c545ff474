// The floor the game's start-up is measured against: the least a Qt Widgets program of the game's
// shape does before its first paint (a menu bar, a status bar, a painted centre), then it quits.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>

namespace {

class Centre final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), QColor(0, 128, 0));
    if (painted_) return;
    painted_ = true;
    QTimer::singleShot(0, qApp, &QApplication::quit);
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Floor"));
  for (const char* title : {"&Game", "&Ranking", "&Tools", "&Help"}) {
    QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
    menu->addAction(QStringLiteral("&Item"));
  }
  for (int width : {64, 96}) {
    auto* part = new QLabel(window.statusBar());
    part->setFixedWidth(width);
    window.statusBar()->addWidget(part);
  }
  window.setCentralWidget(new Centre);
  window.resize(626, 480);
  window.show();
  return application.exec();
}
