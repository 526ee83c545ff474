// The window on a scaled screen (CTest runs this file again under QT_SCALE_FACTOR 1.5 and 2): the
// board is drawn in the screen's own pixels, and clicks land on the cells under them.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <cmath>

#include "window_fixture.h"

namespace plimo::app::testing {
namespace {

class ScreenScale : public WindowTest {
 protected:
  double Ratio() { return Window().centralWidget()->devicePixelRatioF(); }
};

TEST_F(ScreenScale, RatioIsTheScaleFactor) {
  OpenWindow();
  const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
  EXPECT_DOUBLE_EQ(Ratio(), factor.isEmpty() ? 1.0 : factor.toDouble());
}

TEST_F(ScreenScale, ClicksLandOnTheCellTheyHit) {
  OpenWindow();
  Window().RunCommand(engine::kCmdStart);
  const auto& m = Window().Renderer().CurMetrics();
  const int x0 = Window().Renderer().BoardX();
  const int y0 = Window().Renderer().BoardY();
  for (const Cell cell : {Cell{0, 0}, Cell{17, 7}, Cell{9, 4}, Cell{3, 6}}) {
    const int left = x0 + cell.col * m.CellW, top = y0 + cell.row * m.CellH;
    // The cell's first and last logical pixels and its centre.
    for (const QPoint p : {QPoint(left, top), QPoint(left + m.CellW - 1, top + m.CellH - 1),
                           QPoint(left + m.CellW / 2, top + m.CellH / 2)}) {
      ClickAt(p);
      ASSERT_EQ(Game().State(), GameState::Selected) << p.x() << "," << p.y();
      EXPECT_EQ(Data().Sel1, cell) << p.x() << "," << p.y();
      Click(cell);  // the selected tile again: unselected
      ASSERT_EQ(Game().State(), GameState::Ready);
    }
  }
}

TEST_F(ScreenScale, BoardShowsTheRenderersDevicePixels) {
  OpenWindow();
  Window().RunCommand(engine::kCmdStart);
  const double ratio = Ratio();
  const render::BoardRenderer& renderer = Window().Renderer();
  const QImage shown = Window().centralWidget()->grab().toImage();
  EXPECT_EQ(shown.width(), std::lround(Window().centralWidget()->width() * ratio));
  ASSERT_DOUBLE_EQ(renderer.DevicePixelRatio(), ratio);
  const platform::Surface& board = renderer.BoardBuffer();
  EXPECT_EQ(board.Width(), std::lround(renderer.BoardWidth() * ratio));
  const platform::Rect onScreen = renderer.ToDevice(renderer.BoardRect());
  // Every device pixel of a row through the middle of the board, as the renderer drew it.
  const int y = board.Height() / 2;
  int differing = 0;
  for (int x = 0; x < board.Width(); ++x) {
    const QRgb p = shown.pixel(onScreen.left + x, onScreen.top + y);
    if ((p & 0xFFFFFFu) != (board.At(x, y) & 0xFFFFFFu)) ++differing;
  }
  EXPECT_EQ(differing, 0);
  if (ratio == 1.0) {
    // Unscaled, the window shows exactly the renderer's composed client image.
    const platform::Surface composed = renderer.ComposeClient();
    ASSERT_EQ(shown.width(), composed.Width());
    int all = 0;
    for (int yy = 0; yy < composed.Height(); ++yy) {
      for (int x = 0; x < composed.Width(); ++x) all += (shown.pixel(x, yy) & 0xFFFFFFu) != (composed.At(x, yy) & 0xFFFFFFu);
    }
    EXPECT_EQ(all, 0);
  }
}

// Pictures to look at, not a check: with PLIMO_SCREENSHOTS naming a folder, the board of levels 0, 2
// and 5 with both tile patterns, upright and with turned tiles, at this run's scale factor.
TEST_F(ScreenScale, Screenshots) {
  const QString shots = qEnvironmentVariable("PLIMO_SCREENSHOTS");
  if (shots.isEmpty()) GTEST_SKIP() << "PLIMO_SCREENSHOTS is not set";
  for (const int level : {0, 2, 5}) {
    for (const int paiType : {0, 1}) {
      for (const int upsideDown : {0, 1}) {
        OpenWindow("\"PaiType\"=dword:" + std::to_string(paiType) + "\n\"PaiUpsideDown\"=dword:" +
                   std::to_string(upsideDown) + "\n");
        const auto& row = render::TileMetrics[static_cast<size_t>(level)];
        Window().resize(row.MinW, row.MinH + Window().menuBar()->height() + Window().statusBar()->height());
        QApplication::processEvents();
        Window().RunCommand(engine::kCmdStart);
        QApplication::processEvents();
        const QString name = QStringLiteral("level%1-type%2-%3-x%4.png")
                                 .arg(Window().Renderer().SizeLevel())
                                 .arg(paiType == 0 ? "I" : "II")
                                 .arg(upsideDown != 0 ? "turned" : "upright")
                                 .arg(Ratio());
        Window().centralWidget()->grab().save(QDir(shots).filePath(name));
      }
    }
  }
}

}  // namespace
}  // namespace plimo::app::testing
