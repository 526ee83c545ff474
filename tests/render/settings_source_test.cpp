/*
 * Drives a BoardRenderer whose settings come from a callable that returns the fixture's current
 * record. The tests can then change the settings between calls and check when the renderer takes
 * up the changes: level and tile set at a resize, background colour on a recompose, line colour at
 * paint time. They also check the trace lines a rebuild emits and how the wallpaper falls back to
 * the plain colour.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plimo/render/board_renderer.h"
#include "render_fixture.h"

namespace plimo::render {
namespace {

using namespace testing;
using platform::PixelFromColorRef;

// A renderer reading a settings record that the test changes behind its back, as the Options
// dialog changes the program's settings.
class SettingsSource : public ::testing::Test {
 protected:
  BoardRenderer& Make() {
    // The lambda returns the settings by value at each call, so edits made to `settings` later in
    // a test reach the renderer.
    renderer = std::make_unique<BoardRenderer>(model, MakeStrips(), [this] { return settings; }, kStatus);
    renderer->SetTraceSink([this](std::string_view line, uint32_t level) {
      trace.push_back(std::string(line) + "@" + std::to_string(level));
    });
    // ApInitGraphic runs once, before any resize or draw call in these tests.
    renderer->ApInitGraphic();
    return *renderer;
  }

  FakeModel model;
  RenderSettings settings;
  std::unique_ptr<BoardRenderer> renderer;
  std::vector<std::string> trace;
};

TEST_F(SettingsSource, ChangesMadeWhileIdleApplyAtTheNextResize) {
  BoardRenderer& r = Make();
  r.ApWndSize(0, ClientWFor(5), ClientHFor(5), true);
  ASSERT_EQ(r.SizeLevel(), 5);
  ASSERT_EQ(r.TileSet(), kTypeI);

  // At level 2 the Auto setting would pick Type I, so seeing Type II there shows the new PaiType
  // was read.
  settings.PaiType = 1;  // Type II everywhere
  r.ApWndSize(0, ClientWFor(2), ClientHFor(2), false);
  EXPECT_EQ(r.SizeLevel(), 2);
  EXPECT_EQ(r.TileSet(), kTypeII);

  settings.WallStretch = 0;  // the tile size no longer follows the window
  // The window is now large enough for level 5, but with WallStretch at 0 the level stays at 2.
  r.ApWndSize(0, ClientWFor(5), ClientHFor(5), false);
  EXPECT_EQ(r.SizeLevel(), 2);
}

TEST_F(SettingsSource, BackgroundRecomposesOnRequestAndTheLineTakesItsColourWhenPainted) {
  BoardRenderer& r = Make();
  // 576 x 320 is the level-2 board: 18 cells of 32 by 8 cells of 40.
  r.SetWallpaper({WallKind::None, {}, {}, 576, 320});
  r.ApWndSize(0, ClientWFor(2), ClientHFor(2), true);
  // Emptying cell (0, 0) and redrawing it leaves background showing at (3, 3) in the board buffer.
  model.data.Board[engine::CellIndex(0, 0)] = -1;
  r.ApShowPai(0, 0, 0);

  settings.ColorBack = 0x00FF0000;
  settings.ColorLine = 0x0000FFFF;
  // The recompose returns the whole client area, status line included, as the region to repaint.
  EXPECT_EQ(r.RecomposeBackground(), (Rect{0, 0, ClientWFor(2), ClientHFor(2)}));
  EXPECT_EQ(r.WallBuffer().At(3, 3), PixelFromColorRef(0x00FF0000));
  EXPECT_EQ(r.BoardBuffer().At(3, 3), PixelFromColorRef(0x00FF0000));
  const LineRects line = r.ApLineDraw(3, 1, 3, 4, 1);
  const Surface img = r.ComposeClient(&line);
  // The line colour is taken when ComposeClient paints, after ColorLine was changed.
  EXPECT_EQ(img.At(line.bars[0].left, line.bars[0].top), PixelFromColorRef(0x0000FFFF));
}

TEST_F(SettingsSource, RebuildTracesTheCompositionAndTheRedraw) {
  BoardRenderer& r = Make();
  trace.clear();
  r.ApWndSize(0, ClientWFor(3), ClientHFor(3), true);
  // The number after "@" is the trace level the sink received for each line.
  EXPECT_EQ(trace, (std::vector<std::string>{"CMainWnd::ApWallSet() Start@1", "CMainWnd::ApWallSet() Exit@3",
                                             "CMainWnd::ApInitServe() Start@1", "CMainWnd::ApInitServe() Exit@1"}));
  trace.clear();
  // Five pixels wider stays below level 4's minimum width of 938, so the level is unchanged and
  // nothing is traced.
  r.ApWndSize(0, ClientWFor(3) + 5, ClientHFor(3), false);  // same level: no rebuild
  EXPECT_TRUE(trace.empty());
}

TEST_F(SettingsSource, TurningTheWallpaperOffLeavesThePlainColour) {
  BoardRenderer& r = Make();
  // A file wallpaper filled with one colour, so any pixel shows whether the picture or the plain
  // colour is in use.
  r.SetWallpaper({WallKind::File, Surface(576, 320, 0xFF112233u), {}, 576, 320});
  r.ApWndSize(0, ClientWFor(2), ClientHFor(2), true);
  ASSERT_EQ(r.WallBuffer().At(10, 10), 0xFF112233u);
  r.TurnWallpaperOff();
  EXPECT_EQ(r.CurrentWallpaper().kind, WallKind::None);
  EXPECT_EQ(r.WallBuffer().At(10, 10), PixelFromColorRef(settings.ColorBack));
}

}  // namespace
}  // namespace plimo::render
