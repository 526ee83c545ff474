#include "plimo/render/wall_layer.h"

#include <gtest/gtest.h>

#include <string>

#include "plimo/platform/raster.h"
#include "render_fixture.h"

namespace plimo::render {
namespace {

using platform::Pixel;
using platform::Rect;
using platform::RectOfSize;
using platform::Surface;
using testing::SamePixels;

constexpr Pixel kBack = 0xFF204060u;
constexpr Pixel kUnder = 0xFF0A0B0Cu;

// A plain layer keeps no pixels but must copy exactly what a surface filled with its colour
// would: the same clipping at the layer's edges and at the destination's.
TEST(WallLayer, PlainCopiesLikeAFilledSurface) {
  struct Case {
    std::string name;
    int32_t x, y;
    Rect area;
  };
  const Case cases[] = {
      {"inside both", 4, 3, RectOfSize(2, 1, 5, 4)},
      {"area past the layer's right and bottom", 0, 0, RectOfSize(15, 8, 10, 10)},
      {"area before the layer's left and top", 6, 5, RectOfSize(-3, -2, 6, 5)},
      {"destination past its right and bottom", 18, 12, RectOfSize(0, 0, 8, 8)},
      {"destination before its left and top", -4, -3, RectOfSize(1, 1, 8, 6)},
      {"area wholly outside the layer", 0, 0, RectOfSize(40, 40, 5, 5)},
      {"empty area", 2, 2, RectOfSize(3, 3, 0, 4)},
  };
  WallLayer layer;
  layer.Reset(20, 10, kBack);
  const Surface filled(20, 10, kBack);
  for (const Case& c : cases) {
    Surface got(22, 15, kUnder);
    Surface want(22, 15, kUnder);
    layer.CopyTo(got, c.x, c.y, c.area);
    platform::Blit(want, c.x, c.y, filled, c.area);
    EXPECT_TRUE(SamePixels(got, want)) << c.name;
  }
  EXPECT_TRUE(layer.Plain());
}

TEST(WallLayer, PictureAndPlainAgain) {
  WallLayer layer;
  layer.Reset(8, 6, kBack);
  // Asked for, the pixels of a plain layer are its colour, and it stays plain.
  EXPECT_EQ(layer.Pixels().Width(), 8);
  EXPECT_EQ(layer.Pixels().At(7, 5), kBack);
  EXPECT_TRUE(layer.Plain());

  // A picture starts from the colour and copies as itself.
  layer.Picture().Set(1, 1, 0xFFFF0000u);
  EXPECT_FALSE(layer.Plain());
  Surface dst(8, 6, kUnder);
  layer.CopyTo(dst, 0, 0, layer.Bounds());
  EXPECT_EQ(dst.At(1, 1), 0xFFFF0000u);
  EXPECT_EQ(dst.At(2, 1), kBack);

  // Plain again in another colour: the picture is gone.
  layer.SetPlain(0xFF00FF00u);
  EXPECT_TRUE(layer.Plain());
  EXPECT_EQ(layer.Pixels().At(1, 1), 0xFF00FF00u);
  // A new size drops pixels made at the old one.
  layer.Reset(3, 2, kBack);
  EXPECT_EQ(layer.Pixels().Width(), 3);
  EXPECT_EQ(layer.Pixels().At(2, 1), kBack);
}

}  // namespace
}  // namespace plimo::render
