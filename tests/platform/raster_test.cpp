/*
 * Tests the software raster layer: conversion between colour references and pixels, rectangle
 * intersection and union, clipped fills, clipped copies with raster operations, and nearest-pixel
 * stretching. Surfaces built by Numbered let each test compute the exact source pixel that every
 * destination pixel must hold, while kGrey marks pixels that must stay untouched. The stretch
 * tests pin StretchSourceIndex with a table and then check StretchBlit against that same mapping,
 * so the two agree by construction.
 */
#include <gtest/gtest.h>

#include <vector>

#include "plimo/platform/raster.h"

namespace plimo::platform {
namespace {

// Each pixel encodes its own position, so a copy shows exactly where every pixel came from.
Surface Numbered(int32_t w, int32_t h) {
  Surface s(w, h);
  for (int32_t y = 0; y < h; ++y) {
    // Opaque alpha, y from bit 8 up, x in the low byte: (3, 2) becomes 0xFF000203. Values stay
    // distinct while x is below 256, which holds for every surface here.
    for (int32_t x = 0; x < w; ++x) s.Set(x, y, 0xFF000000u | static_cast<uint32_t>(y << 8 | x));
  }
  return s;
}
// The same formula as Numbered, used to state the expected pixel at a source position.
constexpr Pixel At(int32_t x, int32_t y) { return 0xFF000000u | static_cast<uint32_t>(y << 8 | x); }
constexpr Pixel kGrey = 0xFF777777u;

// A colour reference keeps red in the low byte and blue in the third, while a pixel is alpha, red,
// green, blue from the top: 0x123456 (red 0x56, green 0x34, blue 0x12) becomes 0xFF563412, and the
// way back drops the alpha.
TEST(Colours, ColorRefAndPixelConvertBothWays) {
  struct Case { uint32_t colorRef; Pixel pixel; };
  const Case cases[] = {
      {0x000000, 0xFF000000u}, {0x0000FF, 0xFFFF0000u}, {0x00FF00, 0xFF00FF00u},
      {0xFF0000, 0xFF0000FFu}, {0x008000, 0xFF008000u}, {0xC00000, 0xFF0000C0u},
      {0x123456, 0xFF563412u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PixelFromColorRef(c.colorRef), c.pixel) << std::hex << c.colorRef;
    EXPECT_EQ(ColorRefFromPixel(c.pixel), c.colorRef) << std::hex << c.colorRef;
  }
  // Whatever stands in the unused top byte of a colour reference, the pixel stays opaque.
  EXPECT_EQ(PixelFromColorRef(0x7F0000FFu), 0xFFFF0000u);
}

TEST(Rects, IntersectAndUnion) {
  // Rectangles are left, top, right, bottom with right and bottom exclusive, so {0,0,10,10} and
  // {10,0,20,10} share no pixel and intersect to the empty Rect.
  EXPECT_EQ(Intersect({0, 0, 10, 10}, {5, -5, 20, 7}), (Rect{5, 0, 10, 7}));
  EXPECT_EQ(Intersect({0, 0, 10, 10}, {10, 0, 20, 10}), Rect{});
  EXPECT_EQ(Union({0, 0, 2, 2}, {5, 6, 7, 8}), (Rect{0, 0, 7, 8}));
  // An empty rectangle adds nothing to a union; {3,3,3,9} has zero width, so uniting it with an
  // empty one yields the empty Rect.
  EXPECT_EQ(Union({}, {5, 6, 7, 8}), (Rect{5, 6, 7, 8}));
  EXPECT_EQ(Union({3, 3, 3, 9}, {}), Rect{});
}

TEST(FillRect, ClipsToTheSurface) {
  Surface s(4, 3, kGrey);
  // Clipped to the surface this covers columns 0 and 1 of rows 1 and 2.
  FillRect(s, {-5, 1, 2, 99}, 0xFF0000FFu);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      EXPECT_EQ(s.At(x, y), (x < 2 && y >= 1) ? 0xFF0000FFu : kGrey) << x << "," << y;
    }
  }
  FillRect(s, {10, 10, 20, 20}, 0xFFFFFFFFu);  // wholly outside: nothing
  FillRect(s, {3, 2, 1, 0}, 0xFFFFFFFFu);      // inverted: nothing
  EXPECT_EQ(s.At(3, 0), kGrey);
}

TEST(Blit, CopiesAndClipsOnBothSides) {
  const Surface src = Numbered(6, 5);
  struct Case {
    const char* name;
    int32_t dx, dy;
    Rect srcRect;
  };
  const Case cases[] = {
      {"inside", 1, 1, {2, 1, 5, 3}},
      {"past the destination's left and top", -2, -1, {0, 0, 4, 4}},
      {"past the destination's right and bottom", 3, 2, {0, 0, 6, 5}},
      {"source partly outside its surface", 0, 0, {-2, -1, 3, 2}},
      {"source wholly outside", 0, 0, {10, 10, 12, 12}},
  };
  for (const auto& c : cases) {
    Surface dst(5, 4, kGrey);
    Blit(dst, c.dx, c.dy, src, c.srcRect);
    for (int32_t y = 0; y < dst.Height(); ++y) {
      for (int32_t x = 0; x < dst.Width(); ++x) {
        // Destination (x, y) takes source (x - dx + left, y - dy + top), and only when that lies
        // inside both the source rectangle and the 6×5 source surface; with dx = -2, dy = -1,
        // destination (0, 0) takes source (2, 1).
        const int32_t sx = x - c.dx + c.srcRect.left;
        const int32_t sy = y - c.dy + c.srcRect.top;
        const bool fromSource = sx >= c.srcRect.left && sx < c.srcRect.right && sy >= c.srcRect.top &&
                                sy < c.srcRect.bottom && sx >= 0 && sy >= 0 && sx < 6 && sy < 5;
        EXPECT_EQ(dst.At(x, y), fromSource ? At(sx, sy) : kGrey) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(Blit, OverlappingCopyWithinOneSurface) {
  Surface s = Numbered(6, 6);
  // Copying one pixel down and right within the same surface must read each pixel before
  // overwriting it, so (x, y) ends up with the original (x-1, y-1); row 0 and column 0 keep their
  // values.
  Blit(s, 1, 1, s, {0, 0, 5, 5});
  for (int32_t y = 1; y < 6; ++y) {
    for (int32_t x = 1; x < 6; ++x) EXPECT_EQ(s.At(x, y), At(x - 1, y - 1)) << x << "," << y;
  }
  EXPECT_EQ(s.At(0, 0), At(0, 0));
}

TEST(Blit, OrAndAndCombineBitwise) {
  struct Case { RasterOp op; Pixel dst, src, want; };
  const Case cases[] = {
      {RasterOp::Copy, 0xFF123456u, 0xFFABCDEFu, 0xFFABCDEFu},
      {RasterOp::Or, 0xFF00F0F0u, 0xFF0F0F00u, 0xFF0FFFF0u},
      {RasterOp::And, 0xFF00F0F0u, 0xFFFFF000u, 0xFF00F000u},
      // Mask composition: (back OR mask) AND picture.
      {RasterOp::Or, 0xFF008000u, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {RasterOp::And, 0xFF008000u, 0xFFFFFFFFu, 0xFF008000u},
  };
  for (const auto& c : cases) {
    Surface dst(2, 2, c.dst);
    const Surface src(1, 1, c.src);
    // A 1×1 source placed at (1, 0) combines with that pixel only; (0, 0) must keep its colour.
    Blit(dst, 1, 0, src, src.Bounds(), c.op);
    EXPECT_EQ(dst.At(1, 0), c.want);
    EXPECT_EQ(dst.At(0, 0), c.dst);
    // Stretching the single pixel over the 2×1 row at y = 1 applies the same operation to both
    // pixels.
    StretchBlit(dst, {0, 1, 2, 2}, src, src.Bounds(), c.op);
    EXPECT_EQ(dst.At(0, 1), c.want);
    EXPECT_EQ(dst.At(1, 1), c.want);
  }
}

// The expected indices match taking the source pixel under each destination pixel's centre,
// floor((2i+1)·srcLen / (2·dstLen)): 4 into 2 gives floor(1) = 1 and floor(3) = 3, and 2 into 4
// gives 0, 0, 1, 1.
TEST(StretchSourceIndex, PinsTheSourcePixelOfEveryDestinationPixel) {
  struct Case { int32_t srcLen, dstLen; std::vector<int32_t> want; };
  const Case cases[] = {
      {4, 4, {0, 1, 2, 3}},
      {2, 4, {0, 0, 1, 1}},
      {3, 6, {0, 0, 1, 1, 2, 2}},
      {4, 2, {1, 3}},
      {3, 2, {0, 2}},
      {5, 3, {0, 2, 4}},
      // A 32-pixel picture into an 18-pixel cell keeps the first and last columns.
      {32, 18, {0, 2, 4, 6, 8, 9, 11, 13, 15, 16, 18, 20, 22, 24, 25, 27, 29, 31}},
      {40, 24, {0, 2, 4, 5, 7, 9, 10, 12, 14, 15, 17, 19, 20, 22, 24, 25, 27, 29, 30, 32, 34, 35, 37, 39}},
      {24, 18, {0, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15, 16, 18, 19, 20, 22, 23}},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> got;
    for (int32_t i = 0; i < c.dstLen; ++i) got.push_back(StretchSourceIndex(i, c.srcLen, c.dstLen));
    EXPECT_EQ(got, c.want) << c.srcLen << " -> " << c.dstLen;
  }
}

TEST(StretchBlit, ShrinksByDroppingAndEnlargesByRepeating) {
  const Surface src = Numbered(8, 6);
  struct Case { const char* name; Rect dstRect, srcRect; };
  const Case cases[] = {
      {"shrink both ways", {0, 0, 3, 2}, {1, 1, 6, 5}},
      {"enlarge both ways", {1, 1, 7, 5}, {2, 3, 5, 5}},
      {"shrink wide, enlarge tall", {0, 0, 4, 6}, {0, 2, 8, 4}},
      {"equal size", {2, 2, 5, 4}, {3, 1, 6, 3}},
  };
  for (const auto& c : cases) {
    Surface dst(8, 7, kGrey);
    StretchBlit(dst, c.dstRect, src, c.srcRect);
    for (int32_t y = 0; y < dst.Height(); ++y) {
      for (int32_t x = 0; x < dst.Width(); ++x) {
        const bool inside = x >= c.dstRect.left && x < c.dstRect.right && y >= c.dstRect.top && y < c.dstRect.bottom;
        if (!inside) {
          EXPECT_EQ(dst.At(x, y), kGrey) << c.name;
          continue;
        }
        // The mapping is taken relative to both rectangles' corners, then offset back into source
        // coordinates.
        const int32_t sx = c.srcRect.left + StretchSourceIndex(x - c.dstRect.left, c.srcRect.Width(), c.dstRect.Width());
        const int32_t sy = c.srcRect.top + StretchSourceIndex(y - c.dstRect.top, c.srcRect.Height(), c.dstRect.Height());
        EXPECT_EQ(dst.At(x, y), At(sx, sy)) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(StretchBlit, ExactDoublingRepeatsEachPixelTwice) {
  const Surface src = Numbered(3, 2);
  Surface dst(6, 4);
  // 3×2 into 6×4: the index mapping is 0,0,1,1,2,2 across and 0,0,1,1 down, so x / 2 and y / 2
  // name the source.
  StretchBlit(dst, dst.Bounds(), src, src.Bounds());
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(dst.At(x, y), At(x / 2, y / 2)) << x << "," << y;
  }
}

TEST(StretchBlit, ClipsWithoutMovingTheMapping) {
  const Surface src = Numbered(4, 4);
  Surface dst(3, 3, kGrey);
  // Destination starts left of and above the surface; the visible part keeps its source pixels.
  StretchBlit(dst, {-2, -2, 6, 6}, src, src.Bounds());
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(dst.At(x, y), At((x + 2) / 2, (y + 2) / 2)) << x << "," << y;
  }
  // Source rectangle partly outside its surface: those destination pixels stay as they were.
  Surface dst2(4, 4, kGrey);
  // Equal sizes, but only columns and rows 2 and 3 of the source rectangle exist; destination (2,
  // 0) maps to source (4, 2), outside the surface, and stays grey.
  StretchBlit(dst2, {0, 0, 4, 4}, src, {2, 2, 6, 6});
  EXPECT_EQ(dst2.At(0, 0), At(2, 2));
  EXPECT_EQ(dst2.At(1, 1), At(3, 3));
  EXPECT_EQ(dst2.At(2, 0), kGrey);
  EXPECT_EQ(dst2.At(0, 3), kGrey);
  // Empty rectangles draw nothing.
  StretchBlit(dst2, {0, 0, 0, 4}, src, src.Bounds());
  StretchBlit(dst2, {0, 0, 4, 4}, src, {1, 1, 1, 3});
  EXPECT_EQ(dst2.At(3, 3), kGrey);
}

}  // namespace
}  // namespace plimo::platform
