/*
 * Exercises BoardRenderer against a FakeModel and strips whose pixels encode face, highlight row
 * and source position, so every board pixel can be traced back to the picture and source pixel it
 * came from. The Renderer fixture builds a fresh renderer on each Make call, running ApInitGraphic
 * and then ApInitServe. MakeAtLevel then forces a resize to a level's smallest client area. Tests
 * drive ApWndSize, ApShowPai, ApPutPai, ApLineDraw, the colour and wallpaper setters and
 * ComposeClient, then compare the board buffer, wall buffer or composed image pixel by pixel. The
 * fixture's model is shared state, and tests edit it between calls so that the next draw picks up
 * new board ids, selections or game state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plimo/platform/raster.h"
#include "render_fixture.h"

namespace plimo::render {
namespace {

using engine::GameState;
using platform::PixelFromColorRef;
using platform::RectOfSize;
using platform::StretchSourceIndex;
using namespace plimo::render::testing;

// Colour references fed into RenderSettings; kBack and kLine are the pixels they turn into, which
// the tests compare against.
constexpr uint32_t kBackRef = 0x008000;
constexpr uint32_t kLineRef = 0xC00000;
const Pixel kBack = PixelFromColorRef(kBackRef);
const Pixel kLine = PixelFromColorRef(kLineRef);

class Renderer : public ::testing::Test {
 protected:
  // Replaces any earlier renderer, so looping tests start clean; the construction already draws
  // from the current model.
  BoardRenderer& Make(int32_t paiType = 2, int32_t wallStretch = 1) {
    RenderSettings s;
    s.PaiType = paiType;
    s.WallStretch = wallStretch;
    s.ColorBack = kBackRef;
    s.ColorLine = kLineRef;
    renderer = std::make_unique<BoardRenderer>(model, MakeStrips(), s, kStatus);
    renderer->ApInitGraphic();
    renderer->ApInitServe();
    return *renderer;
  }
  // A forced layout at the smallest client area of the level.
  BoardRenderer& MakeAtLevel(int level, int32_t paiType = 2, int32_t wallStretch = 1) {
    BoardRenderer& r = Make(paiType, wallStretch);
    // force = true makes the layout change even when WallStretch alone would keep the level, and
    // it rebuilds the buffers.
    r.ApWndSize(0, ClientWFor(level), ClientHFor(level), true);
    return r;
  }

  // Whether the cell shows the given picture, scaled as the strip's mapping says.
  ::testing::AssertionResult ShowsPicture(int col, int row, int face, int highlight) const {
    const BoardRenderer& r = *renderer;
    const MetricsRow& m = r.CurMetrics();
    const PictureSize pic = PictureSizeOf(r.TileSet());
    // Checks every pixel of the cell, so a wrong face, row or scaling fails even if one pixel is
    // off. StretchSourceIndex gives the source pixel each destination pixel should come from.
    for (int dy = 0; dy < m.CellH; ++dy) {
      for (int dx = 0; dx < m.CellW; ++dx) {
        const StripPixel want{face, highlight, StretchSourceIndex(dx, pic.w, m.CellW), StretchSourceIndex(dy, pic.h, m.CellH)};
        const StripPixel got = DecodeStripPixel(r.BoardBuffer().At(col * m.CellW + dx, row * m.CellH + dy));
        if (!(got == want)) {
          return ::testing::AssertionFailure() << "cell " << col << "," << row << " pixel " << dx << "," << dy << ": face "
                                               << got.face << " row " << got.highlight << " from " << got.px << ","
                                               << got.py << ", want face " << face << " row " << highlight << " from "
                                               << want.px << "," << want.py;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult SameArea(const Surface& a, const Surface& b, const Rect& area) const {
    // The area is half-open: right and bottom are excluded.
    for (int32_t y = area.top; y < area.bottom; ++y) {
      for (int32_t x = area.left; x < area.right; ++x) {
        if (a.At(x, y) != b.At(x, y)) return ::testing::AssertionFailure() << "differs at " << x << "," << y;
      }
    }
    return ::testing::AssertionSuccess();
  }

  FakeModel model;
  std::unique_ptr<BoardRenderer> renderer;
};

TEST_F(Renderer, StartsAtLevelTwoWithTheInitialLayout) {
  // With no ApWndSize call the layout is already level 2: 18 cells of 32 give 576, and 8 rows of
  // 40 give 320.
  const BoardRenderer& r = Make(2, 0);
  EXPECT_EQ(r.SizeLevel(), 2);
  EXPECT_EQ(r.TileSet(), kTypeI);
  EXPECT_EQ(r.BoardWidth(), 576);
  EXPECT_EQ(r.BoardHeight(), 320);
  EXPECT_EQ(r.BoardX(), 29);
  EXPECT_EQ(r.BoardY(), 48);
  EXPECT_EQ(r.BoardBuffer().Width(), 576);
  // No wallpaper has been set, so the wall buffer is plain background.
  EXPECT_EQ(r.WallBuffer().At(300, 200), kBack);
  EXPECT_FALSE(r.LineBoundsValid());
  EXPECT_TRUE(ShowsPicture(0, 0, model.FaceAt(0, 0), 0));
  EXPECT_TRUE(ShowsPicture(17, 7, model.FaceAt(17, 7), 0));
}

TEST_F(Renderer, StripAndScaleOfEveryLevel) {
  enum Scale { kAny, kUnscaled, kDoubled };
  struct Case { int32_t paiType; int level; int32_t tileSet; Scale scale; };
  const Case cases[] = {
      {2, 0, kTypeII, kAny}, {2, 1, kTypeII, kUnscaled}, {2, 2, kTypeI, kUnscaled},
      {2, 3, kTypeI, kAny},  {2, 4, kTypeII, kDoubled},  {2, 5, kTypeI, kDoubled},
      {0, 0, kTypeI, kAny},  {0, 1, kTypeI, kAny},       {0, 4, kTypeI, kAny},  {0, 5, kTypeI, kDoubled},
      {1, 0, kTypeII, kAny}, {1, 2, kTypeII, kAny},      {1, 3, kTypeII, kAny}, {1, 5, kTypeII, kAny},
  };
  for (const auto& c : cases) {
    const std::string name = "PaiType " + std::to_string(c.paiType) + " level " + std::to_string(c.level);
    BoardRenderer& r = MakeAtLevel(c.level, c.paiType);
    ASSERT_EQ(r.SizeLevel(), c.level) << name;
    EXPECT_EQ(r.TileSet(), c.tileSet) << name;
    const MetricsRow& m = TileMetrics[static_cast<size_t>(c.level)];
    EXPECT_EQ(r.CurMetrics().CellW, m.CellW) << name;
    EXPECT_EQ(r.BoardWidth(), 18 * m.CellW) << name;
    EXPECT_EQ(r.BoardHeight(), 8 * m.CellH) << name;
    EXPECT_EQ(r.BoardBuffer().Width(), r.BoardWidth()) << name;
    EXPECT_TRUE(ShowsPicture(5, 3, model.FaceAt(5, 3), 0)) << name;
    const int32_t x0 = 5 * m.CellW;
    const int32_t y0 = 3 * m.CellH;
    // Walks the cell's diagonal up to its shorter side, sampling px and py together.
    for (int d = 0; d < m.CellH && d < m.CellW; ++d) {
      const StripPixel p = DecodeStripPixel(r.BoardBuffer().At(x0 + d, y0 + d));
      if (c.scale == kUnscaled) {
        EXPECT_EQ(p.px, d) << name;
      } else if (c.scale == kDoubled) {
        EXPECT_EQ(p.py, d / 2) << name;
      }
    }
  }
}

TEST_F(Renderer, TypeOnePicturesShrinkToLevelZeroKeepingTheOuterColumns) {
  // A level-0 cell is 18 by 24 (see the centring cases), so a 32 by 40 picture shrinks. Its first
  // and last destination columns must still take source columns 0 and 31, and its last row source
  // row 39.
  const BoardRenderer& r = MakeAtLevel(0, 0);
  EXPECT_EQ(DecodeStripPixel(r.BoardBuffer().At(18 + 0, 0)).px, 0);
  EXPECT_EQ(DecodeStripPixel(r.BoardBuffer().At(18 + 17, 0)).px, 31);
  EXPECT_EQ(DecodeStripPixel(r.BoardBuffer().At(18, 23)).py, 39);
  EXPECT_TRUE(ShowsPicture(1, 0, model.FaceAt(1, 0), 0));
}

TEST_F(Renderer, HighlightsFollowTheGameState) {
  const engine::Cell sel1{4, 5};
  const engine::Cell sel2{10, 2};
  struct Case { GameState state; bool sel1Lit, sel2Lit; };
  // Selected lights Sel1 only, Removing and Hinted light both, and the other states light neither.
  const Case cases[] = {
      {GameState::Idle, false, false},    {GameState::Ready, false, false},  {GameState::Selected, true, false},
      {GameState::Removing, true, true},  {GameState::Hinted, true, true},   {GameState::NoMoves, false, false},
  };
  for (const auto& c : cases) {
    // Reset to Idle before Make so the construction draws no highlight; only the ApInitServe
    // redraw sees the new selections and state.
    model.state = GameState::Idle;
    BoardRenderer& r = Make();
    model.data.Sel1 = sel1;
    model.data.Sel2 = sel2;
    model.state = c.state;
    EXPECT_EQ(r.ApInitServe(), r.BoardRect());
    const int s = static_cast<int>(c.state);
    EXPECT_TRUE(ShowsPicture(sel1.col, sel1.row, model.FaceAt(4, 5), c.sel1Lit ? 1 : 0)) << "state " << s;
    EXPECT_TRUE(ShowsPicture(sel2.col, sel2.row, model.FaceAt(10, 2), c.sel2Lit ? 1 : 0)) << "state " << s;
    EXPECT_TRUE(ShowsPicture(0, 0, model.FaceAt(0, 0), 0)) << "state " << s;
  }
}

TEST_F(Renderer, ShowPaiDrawsOneCellAndReportsItsClientRect) {
  BoardRenderer& r = MakeAtLevel(2);
  const Surface before = r.BoardBuffer();
  // The returned rect is the 32 by 40 cell in client coordinates, offset by the board origin.
  const Rect got = r.ApShowPai(6, 4, 1);
  EXPECT_EQ(got, RectOfSize(r.BoardX() + 6 * 32, r.BoardY() + 4 * 40, 32, 40));
  EXPECT_TRUE(ShowsPicture(6, 4, model.FaceAt(6, 4), 1));
  // Columns 0 to 5 and 7 to 17 are unchanged over the full height, so only column 6 was redrawn.
  EXPECT_TRUE(SameArea(r.BoardBuffer(), before, {0, 0, 6 * 32, 320}));
  EXPECT_TRUE(SameArea(r.BoardBuffer(), before, {7 * 32, 0, 576, 320}));
  // Outside the board nothing is drawn.
  EXPECT_EQ(r.ApShowPai(18, 0, 0), Rect{});
  EXPECT_EQ(r.ApShowPai(-1, 3, 0), Rect{});
}

TEST_F(Renderer, EmptyAndDamagedCellsShowTheBackground) {
  BoardRenderer& r = Make(2, 0);
  // A centred picture, so that WallBuffer differs from cell to cell.
  Wallpaper wall;
  wall.kind = WallKind::File;
  wall.picture = Surface(200, 100);
  for (int32_t y = 0; y < 100; ++y) {
    // Each pixel encodes its position (y from bit 8, x below it), so a copy from the wrong place
    // in the wall buffer is caught.
    for (int32_t x = 0; x < 200; ++x) wall.picture.Set(x, y, 0xFF000000u | static_cast<uint32_t>(y << 8 | x));
  }
  wall.WallWidth = 200;
  wall.WallHeight = 100;
  r.SetWallpaper(std::move(wall));
  // The forced resize rebuilds the wall buffer with the new wallpaper before any cell is drawn.
  r.ApWndSize(0, ClientWFor(2), ClientHFor(2), true);
  ASSERT_EQ(r.WallBuffer().At(188, 110), 0xFF000000u);  // the picture's corner at (188, 110)

  struct Case { int col, row; int32_t id; };
  // Ids -1, engine::kTiles and 9999 all make the cell copy its own area of the wall buffer.
  const Case cases[] = {{6, 2, -1}, {7, 3, -1}, {0, 0, engine::kTiles}, {1, 0, 9999}};
  for (const auto& c : cases) {
    model.data.Board[static_cast<size_t>(engine::CellIndex(c.col, c.row))] = c.id;
    r.ApShowPai(c.col, c.row, 0);
    EXPECT_TRUE(SameArea(r.BoardBuffer(), r.WallBuffer(), RectOfSize(c.col * 32, c.row * 40, 32, 40)))
        << c.col << "," << c.row;
  }
  // A face number outside the strip also draws the background.
  model.data.FaceOf[static_cast<size_t>(model.data.Board[engine::CellIndex(9, 5)])] = 72;
  r.ApPutPai(9, 5, 0);
  EXPECT_TRUE(SameArea(r.BoardBuffer(), r.WallBuffer(), RectOfSize(9 * 32, 5 * 40, 32, 40)));
  // An unrelated cell checks that ApPutPai drew nothing else.
  EXPECT_TRUE(ShowsPicture(8, 2, model.FaceAt(8, 2), 0));
}

TEST_F(Renderer, CentringTruncatesSoTheOddPixelLiesRightAndBelow) {
  struct Case { int32_t cx, cy; int level; int32_t boardX, boardY; };
  // BoardX is (cx - board width) / 2 and BoardY is (cy - kStatus - board height) / 2, truncated
  // toward zero. So 627 gives 51 / 2 = 25 and 628 gives 26. At level 0 (324 by 192), 299 gives -25
  // / 2 = -12, not the -13 that flooring would give.
  const Case cases[] = {
      {626, 398, 2, 25, 29},    {627, 399, 2, 25, 29},   {628, 400, 2, 26, 30},
      {1250, 774, 5, 49, 57},   {352, 246, 0, 14, 17},
      // Smaller than the board: still truncating toward zero.
      {300, 200, 0, -12, -6},   {299, 199, 0, -12, -6},
  };
  for (const auto& c : cases) {
    BoardRenderer& r = Make();
    const WndSizeResult res = r.ApWndSize(0, c.cx, c.cy, false);
    EXPECT_EQ(r.SizeLevel(), c.level) << c.cx << "x" << c.cy;
    EXPECT_EQ(r.BoardX(), c.boardX) << c.cx << "x" << c.cy;
    EXPECT_EQ(r.BoardY(), c.boardY) << c.cx << "x" << c.cy;
    EXPECT_EQ(res.WindowWidth, c.cx);
    EXPECT_EQ(res.WindowHeight, c.cy);
    // The frame is the client area less the status strip of height kStatus at the bottom.
    EXPECT_EQ(r.FrameRect(), (Rect{0, 0, c.cx, c.cy - kStatus}));
  }
  // The composed image: one more margin pixel on the right than on the left.
  BoardRenderer& r = Make();
  r.ApWndSize(0, 627, 399, false);
  const Surface img = r.ComposeClient();
  ASSERT_EQ(img.Width(), 627);
  // 379 is 399 less kStatus: the composed image covers the frame only.
  ASSERT_EQ(img.Height(), 379);
  const int32_t y = r.BoardY() + 5;
  EXPECT_EQ(img.At(r.BoardX() - 1, y), kBack);
  EXPECT_EQ(img.At(r.BoardX(), y), r.BoardBuffer().At(0, 5));
  EXPECT_EQ(img.At(r.BoardX() + 575, y), r.BoardBuffer().At(575, 5));
  EXPECT_EQ(img.At(r.BoardX() + 576, y), kBack);
  const int32_t leftMargin = r.BoardX();
  const int32_t rightMargin = 627 - (r.BoardX() + 576);
  // At 627 the margins are 25 and 26.
  EXPECT_EQ(rightMargin, leftMargin + 1);
}

TEST_F(Renderer, LevelFollowsTheWindowOnlyWithWallStretchOrForce) {
  struct Step { int32_t cx, cy; bool force; int wantLevel; bool rebuilt; };
  struct Case { int32_t wallStretch; std::vector<Step> steps; };
  // With WallStretch 1, unforced resizes recompute the level and rebuild only when it changes.
  // With 0, only forced resizes change the level. A forced resize rebuilds even at the same level.
  const Case cases[] = {
      {1, {{1300, 800, false, 5, true}, {700, 420, false, 2, true}, {710, 430, false, 2, false}, {700, 420, true, 2, true}}},
      {0, {{1300, 800, false, 2, false}, {400, 300, false, 2, false}, {1300, 800, true, 5, true}, {700, 420, false, 5, false}}},
  };
  for (const auto& c : cases) {
    BoardRenderer& r = Make(2, c.wallStretch);
    for (const auto& s : c.steps) {
      const WndSizeResult res = r.ApWndSize(0, s.cx, s.cy, s.force);
      EXPECT_EQ(r.SizeLevel(), s.wantLevel) << "WallStretch " << c.wallStretch << " at " << s.cx << "x" << s.cy;
      EXPECT_EQ(res.rebuilt, s.rebuilt) << "WallStretch " << c.wallStretch << " at " << s.cx << "x" << s.cy;
      // Every resize asks for a repaint unless WallStretch is 1 and nothing was rebuilt.
      EXPECT_EQ(res.repaint, s.rebuilt || c.wallStretch != 1);
      EXPECT_EQ(res.invalid, r.FrameRect());
      // The board is recentred on every call, rebuilt or not.
      EXPECT_EQ(r.BoardX(), (s.cx - r.BoardWidth()) / 2);
      // Whatever happened, the buffer matches the level and holds the board.
      EXPECT_EQ(r.BoardBuffer().Width(), r.BoardWidth());
      EXPECT_TRUE(ShowsPicture(17, 7, model.FaceAt(17, 7), 0));
    }
  }
}

TEST_F(Renderer, PendingRemovalCompletesBeforeTheLayoutChanges) {
  BoardRenderer& r = Make();
  model.data.Sel1 = {2, 2};
  model.data.Sel2 = {3, 2};
  // With the state at Removing, ApWndSize calls the model's line-clear hook before changing the
  // layout.
  model.state = GameState::Removing;
  // The game's removal empties the cells and redraws them through the renderer.
  model.onLineClear = [&] {
    model.data.Board[engine::CellIndex(2, 2)] = -1;
    model.data.Board[engine::CellIndex(3, 2)] = -1;
    r.ApShowPai(2, 2, 0);
    r.ApShowPai(3, 2, 0);
  };
  // 1300 by 800 gives level 5 with 64 by 80 cells, so cells (2, 2) and (3, 2) span x 128 to 255
  // and y 160 to 239.
  const WndSizeResult res = r.ApWndSize(0, 1300, 800, false);
  EXPECT_TRUE(res.lineCleared);
  EXPECT_EQ(model.lineClears, 1);
  ASSERT_EQ(r.SizeLevel(), 5);
  // The rebuild at the new level already shows the two cells empty.
  EXPECT_TRUE(SameArea(r.BoardBuffer(), r.WallBuffer(), RectOfSize(2 * 64, 2 * 80, 128, 80)));

  // Minimizing also completes it, but changes nothing else.
  model.state = GameState::Removing;
  // A first argument of 1 is the minimised case. Its zero width and height are not taken as a
  // size, so the level and client width stay those of 1300 by 800.
  const WndSizeResult min = r.ApWndSize(1, 0, 0, false);
  EXPECT_TRUE(min.minimized);
  EXPECT_TRUE(min.lineCleared);
  EXPECT_EQ(model.lineClears, 2);
  EXPECT_FALSE(min.rebuilt);
  EXPECT_EQ(min.WindowWidth, 0);
  EXPECT_EQ(r.SizeLevel(), 5);
  EXPECT_EQ(r.ClientWidth(), 1300);

  // No pending removal: the game is not asked.
  r.ApWndSize(0, 1300, 800, false);
  // The count stays at 2: without a pending removal the hook is not called.
  EXPECT_EQ(model.lineClears, 2);
}

TEST_F(Renderer, LineBoundsOnlyForTwoTurnLines) {
  BoardRenderer& r = MakeAtLevel(2);
  r.ApWndSize(0, 700, 420, false);
  struct Case { int col1, row1, col2, row2; uint32_t code; bool valid; };
  // Only codes 5 and 0x90006 leave valid bounds. For the others, EraseLineArea falls back to the
  // whole client area, status strip included (700 by 420), without erasing the background.
  const Case cases[] = {
      {0, 1, 0, 6, 5, true},      {3, 1, 3, 4, 1, false},   {3, 7, 9, 7, 0x90006, true},
      {2, 1, 5, 4, 3, false},     {6, 2, 1, 5, 4, false},   {3, 1, 3, 2, 1, false},
  };
  for (const auto& c : cases) {
    const LineRects line = r.ApLineDraw(c.col1, c.row1, c.col2, c.row2, c.code);
    // The reference is ComputeLineRects with the current metrics and board origin, so ApLineDraw
    // must match it exactly.
    const LineRects want = ComputeLineRects(r.CurMetrics(), r.BoardX(), r.BoardY(), c.col1, c.row1, c.col2, c.row2, c.code);
    EXPECT_EQ(line.count, want.count);
    EXPECT_EQ(line.bounds, want.bounds);
    EXPECT_EQ(r.LineBoundsValid(), c.valid) << "code " << c.code;
    const RepaintArea erase = r.EraseLineArea();
    if (c.valid) {
      EXPECT_EQ(r.LineBounds(), want.bounds);
      EXPECT_EQ(erase.area, want.bounds);
      EXPECT_TRUE(erase.eraseBackground);
    } else {
      EXPECT_EQ(erase.area, (Rect{0, 0, 700, 420}));
      EXPECT_FALSE(erase.eraseBackground);
    }
  }
}

TEST_F(Renderer, ComposedClientShowsMarginBoardEdgeAndLine) {
  BoardRenderer& r = MakeAtLevel(2);
  r.ApWndSize(0, 700, 420, false);  // board at (62, 40), frame 700 x 400
  ASSERT_EQ(r.BoardX(), 62);
  ASSERT_EQ(r.BoardY(), 40);
  const Surface boardBefore = r.BoardBuffer();
  const LineRects outside = r.ApLineDraw(0, 1, 0, 6, 5);      // column -1: in the left margin
  const LineRects straight = r.ApLineDraw(3, 1, 3, 4, 1);     // over the board
  EXPECT_TRUE(SameArea(r.BoardBuffer(), boardBefore, r.BoardBuffer().Bounds())) << "the line never enters a buffer";

  const Surface plain = r.ComposeClient();
  const Surface withOutside = r.ComposeClient(&outside);
  const Surface withStraight = r.ComposeClient(&straight);
  ASSERT_EQ(plain.Width(), 700);
  ASSERT_EQ(plain.Height(), 400);

  struct Probe { const char* name; int32_t x, y; Pixel want; };
  // The frame has a two-pixel sunken edge: dark on the top and left, light on the bottom and
  // right, with corner (0, 0) dark and (699, 399) light. Inside it is background margin, and the
  // board spans (62, 40) to (637, 359).
  const Probe probes[] = {
      {"outer edge, top left", 0, 0, kEdgeOuterDark},
      {"outer edge, top", 300, 0, kEdgeOuterDark},
      {"outer edge, left", 0, 200, kEdgeOuterDark},
      {"inner edge, top", 300, 1, kEdgeInnerDark},
      {"inner edge, left", 1, 200, kEdgeInnerDark},
      {"outer edge, bottom", 300, 399, kEdgeOuterLight},
      {"outer edge, right", 699, 200, kEdgeOuterLight},
      {"outer edge, bottom right", 699, 399, kEdgeOuterLight},
      {"inner edge, bottom", 300, 398, kEdgeInnerLight},
      {"inner edge, right", 698, 200, kEdgeInnerLight},
      {"margin inside the edge", 2, 2, kBack},
      {"margin left of the board", 61, 200, kBack},
      {"margin below the board", 300, 360, kBack},
      {"board corner", 62, 40, boardBefore.At(0, 0)},
      {"board far corner", 637, 359, boardBefore.At(575, 319)},
  };
  for (const auto& p : probes) EXPECT_EQ(plain.At(p.x, p.y), p.want) << p.name;

  // The outside line: its vertical bar at x = 62 - 32 + 8 .. + 15 in the margin.
  const int32_t barX = 62 - 32 + 8;
  const int32_t barY = 40 + 3 * 40;
  EXPECT_EQ(withOutside.At(barX, barY), kLine);
  EXPECT_EQ(withOutside.At(barX + 14, barY), kLine);
  EXPECT_EQ(withOutside.At(barX + 15, barY), kBack);
  EXPECT_EQ(withOutside.At(barX - 1, barY), kBack);
  EXPECT_EQ(plain.At(barX, barY), kBack) << "erased by composing without it";
  // The straight line covers the board between the tiles, and only there.
  EXPECT_EQ(withStraight.At(62 + 3 * 32 + 8, 40 + 2 * 40), kLine);
  // y = 119 is the last row of tile row 1 and still shows the board, so the bar starts at row 2,
  // just past the end tile.
  EXPECT_EQ(withStraight.At(62 + 3 * 32 + 8, 40 + 2 * 40 - 1), boardBefore.At(3 * 32 + 8, 79));
  // Everything off the bars is identical.
  int differing = 0;
  for (int32_t y = 0; y < 400; ++y) {
    for (int32_t x = 0; x < 700; ++x) differing += withOutside.At(x, y) != plain.At(x, y);
  }
  int covered = 0;
  for (int i = 0; i < outside.count; ++i) {
    const Rect& b = outside.bars[static_cast<size_t>(i)];
    covered += b.Width() * b.Height();
  }
  const int overlaps = 2 * 15 * 15;  // the two turn squares are painted twice
  // Each bar pixel differs from the plain image and nothing else does. The squares where bars meet
  // are counted once in each of two bars, hence the subtraction.
  EXPECT_EQ(differing, covered - overlaps);
}

TEST_F(Renderer, ColourChangesRecolourBackgroundAndLine) {
  BoardRenderer& r = MakeAtLevel(2);
  // With no wallpaper the wall buffer is one flat colour, which SetColorBack can refill.
  r.SetWallpaper({WallKind::None, {}, {}, 576, 320});
  r.ApWndSize(0, 700, 420, true);
  // The emptied cell shows background, so it must follow the colour change too.
  model.data.Board[engine::CellIndex(4, 4)] = -1;
  r.ApShowPai(4, 4, 0);
  const Pixel blue = PixelFromColorRef(0xFF0000);
  // The change invalidates the whole client area, status strip included.
  EXPECT_EQ(r.SetColorBack(0xFF0000), (Rect{0, 0, 700, 420}));
  EXPECT_EQ(r.WallBuffer().At(0, 0), blue);
  EXPECT_EQ(r.BoardBuffer().At(4 * 32 + 5, 4 * 40 + 5), blue);
  // Tiles keep their pictures; only background pixels are recoloured.
  EXPECT_TRUE(ShowsPicture(5, 4, model.FaceAt(5, 4), 0));
  r.SetColorLine(0x00FFFF);
  const LineRects line = r.ApLineDraw(3, 1, 3, 4, 1);
  const Surface img = r.ComposeClient(&line);
  EXPECT_EQ(img.At(5, 5), blue);
  // The new line colour appears at the next compose; (5, 5) lies in the margin inside the edge.
  EXPECT_EQ(img.At(line.bars[0].left, line.bars[0].top), PixelFromColorRef(0x00FFFF));
}

Surface Numbered(int32_t w, int32_t h) {
  Surface s(w, h);
  for (int32_t y = 0; y < h; ++y) {
    // y from bit 12 and x below it keep positions distinct for widths up to 4096.
    for (int32_t x = 0; x < w; ++x) s.Set(x, y, 0xFF000000u | static_cast<uint32_t>(y << 12 | x));
  }
  return s;
}

TEST_F(Renderer, WallpaperCompositionByKindAndStretch) {
  const Surface pic = Numbered(100, 60);
  Surface mask(100, 60, 0xFFFFFFFFu);
  platform::FillRect(mask, {0, 0, 50, 60}, 0xFF000000u);  // left half black: background shows through
  const Surface big = Numbered(601, 330);
  const Surface boardSized = Numbered(576, 320);
  Surface boardMask(576, 320, 0xFFFFFFFFu);
  platform::FillRect(boardMask, {100, 50, 300, 200}, 0xFF000000u);
  const Surface smallMask(50, 30, 0xFF000000u);  // covers only the top-left part of the picture

  struct Case {
    const char* name;
    Wallpaper wall;
    int32_t stretch;
    std::function<Pixel(int32_t x, int32_t y)> want;
  };
  // Maps a board pixel to the picture pixel that a full-board stretch takes it from.
  const auto picAt = [&](const Surface& s, int32_t x, int32_t y, int32_t w, int32_t h) {
    return s.At(StretchSourceIndex(x, w, 576), StretchSourceIndex(y, h, 320));
  };
  const auto centred = [&](int32_t x, int32_t y) {
    // 238 = (576 - 100) / 2 and 130 = (320 - 60) / 2 centre the picture on the board.
    const int32_t px = x - 238, py = y - 130;
    return (px >= 0 && px < 100 && py >= 0 && py < 60) ? pic.At(px, py) : kBack;
  };
  const auto maskedCentred = [&](int32_t x, int32_t y) {
    const int32_t px = x - 238, py = y - 130;
    if (px < 0 || px >= 100 || py < 0 || py >= 60) return kBack;
    // A white mask pixel passes the picture unchanged, and a black one keeps only the picture bits
    // that are also set in the background.
    return (kBack | mask.At(px, py)) & pic.At(px, py);
  };
  // A negative WallHeight (top-down picture) centres the same way as a positive one. Library
  // centres even with stretch 2. The 601 by 330 picture is cropped by (601 - 576) / 2 = 12 and
  // (330 - 320) / 2 = 5.
  const Case cases[] = {
      {"none", {WallKind::None, {}, {}, 576, 320}, 1, [](int32_t, int32_t) { return kBack; }},
      {"file stretched", {WallKind::File, pic, {}, 100, 60}, 1,
       [&](int32_t x, int32_t y) { return picAt(pic, x, y, 100, 60); }},
      {"file centred", {WallKind::File, pic, {}, 100, 60}, 0, centred},
      {"top-down file centred", {WallKind::File, pic, {}, 100, -60}, 0, centred},
      {"library centred", {WallKind::Library, pic, {}, 100, 60}, 2, centred},
      {"larger than the board, cropped evenly", {WallKind::File, big, {}, 601, 330}, 0,
       [&](int32_t x, int32_t y) { return big.At(x + 12, y + 5); }},
      {"masked centred", {WallKind::LibraryMasked, pic, mask, 100, 60}, 0, maskedCentred},
      {"masked, board-sized, stretched", {WallKind::LibraryMasked, boardSized, boardMask, 576, 320}, 1,
       [&](int32_t x, int32_t y) { return (kBack | boardMask.At(x, y)) & boardSized.At(x, y); }},
      {"board-sized, stretched, mask smaller", {WallKind::LibraryMasked, boardSized, smallMask, 576, 320}, 1,
       [&](int32_t x, int32_t y) { return (kBack | smallMask.At(x, y)) & boardSized.At(x, y); }},
      {"mask smaller than the picture", {WallKind::LibraryMasked, pic, smallMask, 100, 60}, 0,
       [&](int32_t x, int32_t y) {
         const int32_t px = x - 238, py = y - 130;
         if (px < 0 || px >= 100 || py < 0 || py >= 60) return kBack;
         return (kBack | smallMask.At(px, py)) & pic.At(px, py);
       }},
      {"masked stretched", {WallKind::LibraryMasked, pic, mask, 100, 60}, 1,
       [&](int32_t x, int32_t y) {
         const int32_t px = StretchSourceIndex(x, 100, 576), py = StretchSourceIndex(y, 60, 320);
         return (kBack | mask.At(px, py)) & pic.At(px, py);
       }},
  };
  for (const auto& c : cases) {
    BoardRenderer& r = Make(2, c.stretch);
    r.SetWallpaper(c.wall);
    // The forced resize rebuilds the wall buffer at level 2 with this case's wallpaper and
    // stretch.
    r.ApWndSize(0, 700, 420, true);
    ASSERT_EQ(r.BoardWidth(), 576) << c.name;
    int bad = 0;
    std::optional<std::pair<int32_t, int32_t>> first;
    for (int32_t y = 0; y < 320; ++y) {
      for (int32_t x = 0; x < 576; ++x) {
        if (r.WallBuffer().At(x, y) != c.want(x, y)) {
          ++bad;
          if (!first) first = {x, y};
        }
      }
    }
    // Counting mismatches and reporting the first keeps a failure to one line.
    EXPECT_EQ(bad, 0) << c.name << ", first at " << (first ? first->first : -1) << "," << (first ? first->second : -1);
  }
  // The masked picture: black mask and white picture give the background, white mask the picture.
  EXPECT_EQ((kBack | 0xFF000000u) & 0xFFFFFFFFu, kBack);
}

TEST_F(Renderer, UnloadedWallpaperLeavesTheBackgroundAndWallOverBoardCopiesIt) {
  BoardRenderer& r = Make();
  r.SetWallpaper({WallKind::None, {}, {}, 576, 320});
  // The None wallpaper takes this colour into the wall buffer.
  r.SetColorBack(0x0000FF);
  r.SetWallpaper({WallKind::NotLoaded, {}, {}, 576, 320});
  r.SetColorBack(0x00FF00);
  // After NotLoaded, a colour change leaves the wall buffer as it was.
  EXPECT_EQ(r.WallBuffer().At(10, 10), PixelFromColorRef(0x0000FF));
  // Copies the wall buffer over the whole board buffer and reports the board rect.
  EXPECT_EQ(r.ShowWallOverBoard(), r.BoardRect());
  EXPECT_TRUE(SameArea(r.BoardBuffer(), r.WallBuffer(), r.WallBuffer().Bounds()));
}

}  // namespace
}  // namespace plimo::render
