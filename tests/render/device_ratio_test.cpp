// Drawing at the screen's device pixel ratio: the strips fine enough for each cell, decoded on
// first use; geometry unchanged in logical pixels; the game's own art not pixel-doubled.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plimo/platform/dib.h"
#include "plimo/platform/raster.h"
#include "plimo/resources/program_module.h"
#include "plimo/resources/resource_ids.h"
#include "plimo/render/tile_art.h"
#include "render_fixture.h"

namespace plimo::render {
namespace {

using platform::PixelFromColorRef;
using platform::PixelFromRgb;
using platform::RectOfSize;
using namespace plimo::render::testing;

// The program's own strips, read as the window reads them.
Surface ProgramStrip(int32_t tileSet, int32_t scale) {
  // Type II uses the small bitmap. Scale 1 comes from the program module and finer scales from
  // LoadFineStrip. A missing bitmap or a decode error gives an empty Surface.
  const bool small = tileSet == kTypeII;
  const auto dib = scale == 1 ? resources::ProgramModule().LoadBitmap(small ? resources::kBitmapTilesSmall
                                                                            : resources::kBitmapTilesLarge)
                              : resources::LoadFineStrip(scale, small);
  if (!dib) return {};
  auto decoded = platform::DecodePackedDib(*dib);
  return decoded.error == 0 ? std::move(decoded.surface) : Surface{};
}

// Share of the 2 x 2 blocks of area, starting at (ox, oy), that hold more than one colour.
double MultiColourShare(const Surface& s, const Rect& area, int ox, int oy) {
  // Blocks start at (left + ox, top + oy) on a 2-pixel grid, and a block counts only if all four
  // pixels lie in the area. With no block the share is 0.
  int blocks = 0, mixed = 0;
  for (int y = area.top + oy; y + 1 < area.bottom; y += 2) {
    for (int x = area.left + ox; x + 1 < area.right; x += 2) {
      const Pixel p = s.At(x, y);
      ++blocks;
      if (s.At(x + 1, y) != p || s.At(x, y + 1) != p || s.At(x + 1, y + 1) != p) ++mixed;
    }
  }
  return blocks == 0 ? 0.0 : static_cast<double>(mixed) / blocks;
}

// Best alignment against worst: 0 for a picture enlarged by doubling pixels, near 1 for art
// drawn at its own resolution.
double DoublingMeasure(const Surface& s, const Rect& area) {
  // A pixel-doubled image has one alignment where every block is one colour, so best is 0 and so
  // is the result. Art drawn at its own resolution is mixed about equally at all four alignments.
  // An all-flat image has worst 0 and also gives 0.
  double best = 1.0, worst = 0.0;
  for (int oy = 0; oy < 2; ++oy) {
    for (int ox = 0; ox < 2; ++ox) {
      const double share = MultiColourShare(s, area, ox, oy);
      best = std::min(best, share);
      worst = std::max(worst, share);
    }
  }
  return worst == 0.0 ? 0.0 : best / worst;
}

struct Screen {
  FakeModel model;
  std::unique_ptr<BoardRenderer> renderer;

  // The ratio is set before the forced resize, so the first layout is already built in device
  // pixels.
  Screen(TileStrips strips, int level, double ratio, int32_t paiType = 2) {
    RenderSettings s;
    s.PaiType = paiType;
    renderer = std::make_unique<BoardRenderer>(model, std::move(strips), s, kStatus);
    renderer->ApInitGraphic();
    renderer->SetDevicePixelRatio(ratio);
    renderer->ApWndSize(0, ClientWFor(level), ClientHFor(level), true);
  }
};

struct MeasureCase {
  const char* name;
  int level;
  double ratio;
  int32_t paiType;
};

class ProgramArt : public ::testing::TestWithParam<MeasureCase> {};

// The sorted board fills every cell, so the whole board buffer is tile area.
TEST_P(ProgramArt, IsNotPixelDoubled) {
  const MeasureCase c = GetParam();
  // No strips are given up front, so every strip the level needs comes through the loader from the
  // program's bitmaps.
  Screen screen({{}, {}, ProgramStrip}, c.level, c.ratio, c.paiType);
  const Surface& board = screen.renderer->BoardBuffer();
  // The board buffer is in device pixels: BoardWidth times the ratio, rounded.
  ASSERT_EQ(board.Width(), std::lround(screen.renderer->BoardWidth() * c.ratio));
  const double measure = DoublingMeasure(board, board.Bounds());
  RecordProperty("measure", std::to_string(measure));
  // 0.30 sits well above the doubled look's value, which the next test requires to be below 0.05.
  EXPECT_GE(measure, 0.30);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ProgramArt,
    ::testing::Values(MeasureCase{"largest_level_at_1", 5, 1.0, 2}, MeasureCase{"largest_level_type_II_at_1", 5, 1.0, 1},
                      MeasureCase{"level_0_at_2", 0, 2.0, 2}, MeasureCase{"level_1_at_2", 1, 2.0, 2},
                      MeasureCase{"level_2_at_2", 2, 2.0, 2}, MeasureCase{"level_2_type_II_at_2", 2, 2.0, 1},
                      MeasureCase{"level_3_at_2", 3, 2.0, 2}, MeasureCase{"level_4_at_2", 4, 2.0, 2},
                      MeasureCase{"level_5_at_2", 5, 2.0, 2}, MeasureCase{"level_2_at_3", 2, 3.0, 2}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(ProgramArtMeasure, CatchesTheDoubledLook) {
  // Without the finer strips the largest level doubles every pixel of the 32 x 40 pictures.
  Screen doubled({ProgramStrip(kTypeI, 1), ProgramStrip(kTypeII, 1)}, 5, 1.0);
  EXPECT_LT(DoublingMeasure(doubled.renderer->BoardBuffer(), doubled.renderer->BoardBuffer().Bounds()), 0.05);
}

TEST(ProgramArtAtOnePixel, SmallerLevelsDrawExactlyAsFromTheOriginalStrips) {
  for (const int32_t paiType : {0, 1, 2}) {
    // Below the largest level at ratio 1, the loader path must produce the same bytes as the
    // scale-1 strips.
    for (int level = 0; level < kSizeLevels - 1; ++level) {
      Screen withFine({{}, {}, ProgramStrip}, level, 1.0, paiType);
      Screen original({ProgramStrip(kTypeI, 1), ProgramStrip(kTypeII, 1)}, level, 1.0, paiType);
      const Surface& a = withFine.renderer->BoardBuffer();
      const Surface& b = original.renderer->BoardBuffer();
      ASSERT_EQ(a.Width(), b.Width());
      EXPECT_TRUE(std::equal(a.Data(), a.Data() + a.Width() * a.Height(), b.Data()))
          << "level " << level << ", PaiType " << paiType;
    }
  }
}

// Strips whose pixels name their picture, row and place at any scale, and a loader that
// records what it was asked for.
Pixel FinePixel(int face, int highlight, int px, int py) {
  // Face from bit 17, the highlight row in bit 16, py from bit 8 and px in the low byte, with full
  // alpha.
  return 0xFF000000u | static_cast<uint32_t>(face << 17 | highlight << 16 | py << 8 | px);
}

Surface NamedStrip(int32_t tileSet, int32_t scale) {
  const PictureSize pic = PictureSizeOf(tileSet);
  const int32_t w = pic.w * scale, h = pic.h * scale;
  // Pictures side by side, the unlit row above the lit one, each scale times the set's picture
  // size.
  Surface s(kStripPictures * w, 2 * h);
  for (int row = 0; row < 2; ++row) {
    for (int f = 0; f < kStripPictures; ++f) {
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) s.Set(f * w + x, row * h + y, FinePixel(f, row, x, y));
      }
    }
  }
  return s;
}

// Each picture one flat colour of its own: smooth scaling keeps it exactly.
Pixel FlatColour(int face, int highlight) {
  return PixelFromRgb(static_cast<uint8_t>(3 * face), static_cast<uint8_t>(highlight * 200), 77);
}

Surface FlatStrip(int32_t tileSet, int32_t scale) {
  const PictureSize pic = PictureSizeOf(tileSet);
  const int32_t w = pic.w * scale, h = pic.h * scale;
  Surface s(kStripPictures * w, 2 * h);
  for (int row = 0; row < 2; ++row) {
    for (int f = 0; f < kStripPictures; ++f) platform::FillRect(s, RectOfSize(f * w, row * h, w, h), FlatColour(f, row));
  }
  return s;
}

struct Recorder {
  std::vector<std::pair<int32_t, int32_t>> asked;
  StripLoader Loader(Surface (*make)(int32_t, int32_t)) {
    // Captures this, so the Recorder must outlive any renderer that uses the loader; the test
    // declares it first.
    return [this, make](int32_t tileSet, int32_t scale) {
      asked.emplace_back(tileSet, scale);
      return make(tileSet, scale);
    };
  }
};

TEST(DeviceRatio, StripsAreDecodedWhenFirstDrawnFromAndOnlyThose) {
  Recorder recorder;
  FakeModel model;
  BoardRenderer renderer(model, {{}, {}, recorder.Loader(NamedStrip)}, RenderSettings{}, kStatus);
  renderer.ApInitGraphic();
  // ApInitGraphic loads nothing yet.
  EXPECT_TRUE(recorder.asked.empty());
  renderer.ApWndSize(0, ClientWFor(2), ClientHFor(2), true);
  EXPECT_EQ(recorder.asked, (std::vector<std::pair<int32_t, int32_t>>{{kTypeI, 1}}));
  renderer.SetDevicePixelRatio(2.0);
  renderer.ApInitServe();
  EXPECT_EQ(recorder.asked, (std::vector<std::pair<int32_t, int32_t>>{{kTypeI, 1}, {kTypeI, 2}}));
  EXPECT_TRUE(renderer.StripDecoded(kTypeI, 2));
  EXPECT_FALSE(renderer.StripDecoded(kTypeII, 2));
}

TEST(DeviceRatio, AtTwoEachCellIsTheFinerPictureCopied) {
  FakeModel model;
  model.state = engine::GameState::Selected;
  model.data.Sel1 = {4, 3};
  BoardRenderer renderer(model, {{}, {}, NamedStrip}, RenderSettings{}, kStatus);
  renderer.ApInitGraphic();
  renderer.SetDevicePixelRatio(2.0);
  renderer.ApWndSize(0, ClientWFor(2), ClientHFor(2), true);
  const Surface& board = renderer.BoardBuffer();
  // At ratio 2 the level-2 board is 1152 by 640 device pixels, and each cell is 64 by 80.
  ASSERT_EQ(board.Width(), 2 * 576);
  ASSERT_EQ(board.Height(), 2 * 320);
  for (const auto& [col, row, highlight] : {std::tuple{0, 0, 0}, std::tuple{17, 7, 0}, std::tuple{4, 3, 1}}) {
    const int face = model.FaceAt(col, row);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 79}, std::pair{31, 40}}) {
      // Each device pixel equals the scale-2 picture pixel at the same offset, so the cell is a
      // plain copy. Sel1 comes from the lit row because the state is Selected.
      EXPECT_EQ(board.At(col * 64 + x, row * 80 + y), FinePixel(face, highlight, x, y))
          << "cell " << col << "," << row << " at " << x << "," << y;
    }
  }
}

TEST(DeviceRatio, LargestLevelAtOnePixelDrawsTheTwiceFinerStrip) {
  FakeModel model;
  BoardRenderer renderer(model, {{}, {}, NamedStrip}, RenderSettings{}, kStatus);
  renderer.ApInitGraphic();
  renderer.ApWndSize(0, ClientWFor(5), ClientHFor(5), true);
  ASSERT_EQ(renderer.SizeLevel(), 5);
  const int face = model.FaceAt(2, 1);
  EXPECT_EQ(renderer.BoardBuffer().At(2 * 64 + 5, 80 + 7), FinePixel(face, 0, 5, 7));
  EXPECT_EQ(renderer.BoardBuffer().At(2 * 64 + 63, 80 + 79), FinePixel(face, 0, 63, 79));
}

// At ratios between the steps every device pixel of a cell comes from that cell's picture.
TEST(DeviceRatio, FractionalRatiosFillEachCellFromItsOwnPicture) {
  for (const double ratio : {1.25, 1.5, 2.5, 3.0}) {
    for (const int level : {0, 3, 5}) {
      FakeModel model;
      BoardRenderer renderer(model, {{}, {}, FlatStrip}, RenderSettings{}, kStatus);
      renderer.ApInitGraphic();
      renderer.SetDevicePixelRatio(ratio);
      renderer.ApWndSize(0, ClientWFor(level), ClientHFor(level), true);
      const MetricsRow& m = renderer.CurMetrics();
      for (const auto& [col, row] : {std::pair{0, 0}, std::pair{5, 2}, std::pair{17, 7}}) {
        const Rect cell = renderer.ToDevice(RectOfSize(col * m.CellW, row * m.CellH, m.CellW, m.CellH));
        const Pixel want = FlatColour(model.FaceAt(col, row), 0);
        // With one flat colour per picture, any bleed from a neighbouring picture or cell would
        // change the device cell's first or last pixel.
        for (const auto& [x, y] : {std::pair{cell.left, cell.top}, std::pair{cell.right - 1, cell.bottom - 1}}) {
          EXPECT_EQ(renderer.BoardBuffer().At(x, y), want) << "ratio " << ratio << " level " << level;
        }
      }
    }
  }
}

TEST(DeviceRatio, GeometryStaysInLogicalPixels) {
  FakeModel model;
  BoardRenderer one(model, MakeStrips(), RenderSettings{}, kStatus);
  BoardRenderer two(model, MakeStrips(), RenderSettings{}, kStatus);
  two.SetDevicePixelRatio(1.5);
  for (BoardRenderer* r : {&one, &two}) {
    r->ApInitGraphic();
    r->ApWndSize(0, 700, 450, true);
  }
  EXPECT_EQ(two.SizeLevel(), one.SizeLevel());
  EXPECT_EQ(two.BoardRect(), one.BoardRect());
  EXPECT_EQ(two.CurMetrics(), one.CurMetrics());
  // Cell rects, line bounds and erase areas stay in logical pixels, equal at both ratios.
  EXPECT_EQ(two.ApShowPai(3, 4, 1), one.ApShowPai(3, 4, 1));
  const LineRects a = one.ApLineDraw(0, 1, 0, 6, 5);
  const LineRects b = two.ApLineDraw(0, 1, 0, 6, 5);
  EXPECT_EQ(b.bounds, a.bounds);
  EXPECT_EQ(two.EraseLineArea().area, one.EraseLineArea().area);
  // The composed image and the line in it are in device pixels.
  const Surface composed = two.ComposeClient(&b);
  // 700 times 1.5 is 1050.
  EXPECT_EQ(composed.Width(), std::lround(700 * 1.5));
  EXPECT_EQ(composed.Height(), std::lround((450 - kStatus) * 1.5));
  const Rect bar = two.ToDevice(b.bars[0]);
  const Pixel line = PixelFromColorRef(RenderSettings{}.ColorLine);
  EXPECT_EQ(composed.At(bar.left, bar.top), line);
  EXPECT_EQ(composed.At(bar.right - 1, bar.bottom - 1), line);
  // The sunken edge is two logical pixels deep: three device pixels at 1.5.
  EXPECT_EQ(composed.At(0, 40), kEdgeOuterDark);
  EXPECT_EQ(composed.At(1, 40), kEdgeOuterDark);
  EXPECT_EQ(composed.At(2, 40), kEdgeInnerDark);
}

TEST(DeviceRatio, StretchedWallpaperKeepsThePixelsItHas) {
  // A picture as large as the board in device pixels shows every one of its pixels at 2.
  FakeModel model;
  BoardRenderer renderer(model, MakeStrips(), RenderSettings{}, kStatus);
  renderer.ApInitGraphic();
  renderer.SetDevicePixelRatio(2.0);
  renderer.ApWndSize(0, ClientWFor(2), ClientHFor(2), true);
  Wallpaper wall;
  wall.kind = WallKind::File;
  // 1152 by 640 is the level-2 board at ratio 2, so the picture maps one to one, and the
  // checkerboard would change under any resampling.
  wall.picture = Surface(1152, 640);
  for (int y = 0; y < 640; ++y) {
    for (int x = 0; x < 1152; ++x) wall.picture.Set(x, y, ((x + y) & 1) ? 0xFFFFFFFFu : 0xFF000000u);
  }
  wall.WallWidth = 1152;
  wall.WallHeight = 640;
  renderer.SetWallpaper(wall);
  // ApWallSet rebuilds the wall buffer from the wallpaper just set.
  renderer.ApWallSet();
  const Surface& wb = renderer.WallBuffer();
  ASSERT_EQ(wb.Width(), 1152);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{501, 300}, std::pair{1151, 639}}) {
    EXPECT_EQ(wb.At(x, y), wall.picture.At(x, y));
  }
}

TEST(StretchSmooth, CopiesAveragesAndKeepsFlatColours) {
  Surface src(4, 2);
  const Pixel a = PixelFromRgb(0, 0, 0), b = PixelFromRgb(200, 100, 50);
  for (int x = 0; x < 4; ++x) {
    src.Set(x, 0, (x & 1) ? b : a);
    src.Set(x, 1, (x & 1) ? b : a);
  }
  Surface same(4, 2);
  // Equal sizes copy pixel for pixel.
  StretchSmooth(same, same.Bounds(), src, src.Bounds());
  for (int x = 0; x < 4; ++x) EXPECT_EQ(same.At(x, 0), src.At(x, 0));

  Surface half(2, 1);
  // Halving averages each a and b pair: (0 + 200) / 2 = 100, (0 + 100) / 2 = 50 and (0 + 50) / 2 =
  // 25.
  StretchSmooth(half, half.Bounds(), src, src.Bounds());
  EXPECT_EQ(half.At(0, 0), PixelFromRgb(100, 50, 25));
  EXPECT_EQ(half.At(1, 0), PixelFromRgb(100, 50, 25));

  const Surface flat(9, 9, b);
  // Sizes that are not whole multiples still keep a flat colour exact at corners and centre.
  for (const auto& [w, h] : {std::pair{6, 6}, std::pair{7, 5}, std::pair{13, 11}}) {
    Surface out(w, h);
    StretchSmooth(out, out.Bounds(), flat, flat.Bounds());
    EXPECT_EQ(out.At(0, 0), b);
    EXPECT_EQ(out.At(w - 1, h - 1), b);
    EXPECT_EQ(out.At(w / 2, h / 2), b);
  }
}

TEST(StripScaleFor, SmallestStripThatCoversTheCell) {
  struct Case {
    int32_t tileSet, w, h, scale;
  };
  for (const Case c : {Case{kTypeI, 32, 40, 1}, Case{kTypeI, 33, 40, 2}, Case{kTypeI, 64, 80, 2}, Case{kTypeI, 48, 60, 2},
                       Case{kTypeI, 80, 100, 3}, Case{kTypeI, 128, 160, 4}, Case{kTypeI, 192, 240, 4},
                       Case{kTypeII, 36, 48, 2}, Case{kTypeII, 96, 128, 4}, Case{kTypeII, 18, 24, 1}}) {
    EXPECT_EQ(StripScaleFor(c.tileSet, c.w, c.h), c.scale) << c.tileSet << " " << c.w << "x" << c.h;
  }
}

}  // namespace
}  // namespace plimo::render
