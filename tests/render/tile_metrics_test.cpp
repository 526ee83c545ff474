/*
 * Checks the fixed table of size levels, the choice of a level from a client size, and the choice
 * of tile strip from the PaiType setting and the level. The edge cases show that a level is chosen
 * only when both width and height reach its minimum.
 */
#include <gtest/gtest.h>

#include "plimo/render/tile_metrics.h"

namespace plimo::render {
namespace {

TEST(TileMetrics, MinimumSizesFollowFromTheCellSizes) {
  const MetricsRow want[kSizeLevels] = {
      {1, 18, 24, 7, 5, 8, 352, 226},    {1, 24, 32, 11, 6, 10, 470, 302}, {0, 32, 40, 15, 8, 12, 626, 378},
      {0, 40, 50, 19, 10, 15, 782, 472}, {1, 48, 64, 23, 12, 20, 938, 602}, {0, 64, 80, 31, 16, 24, 1250, 754},
  };
  for (int level = 0; level < kSizeLevels; ++level) EXPECT_EQ(TileMetrics[static_cast<size_t>(level)], want[level]) << level;
}

TEST(TileMetrics, LevelChoiceAtTheEdges) {
  struct Case { int32_t w, h; int want; };
  const Case cases[] = {
      {625, 377, 1}, {626, 378, 2}, {626, 377, 1}, {625, 378, 1},
      {470, 302, 1}, {469, 302, 0}, {470, 301, 0}, {351, 225, 0}, {0, 0, 0}, {-10, -10, 0},
      {781, 1000, 2}, {782, 472, 3}, {938, 602, 4}, {1249, 754, 4}, {1250, 754, 5}, {4000, 3000, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseSizeLevel(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST(TileMetrics, StripByPaiTypeAndLevel) {
  // Auto: Type II at levels 0, 1 and 4, Type I at 2, 3 and 5. Unknown values count as Auto.
  const int32_t autoSet[kSizeLevels] = {1, 1, 0, 0, 1, 0};
  for (int level = 0; level < kSizeLevels; ++level) {
    EXPECT_EQ(ResolveTileSet(0, level), kTypeI) << level;
    EXPECT_EQ(ResolveTileSet(1, level), kTypeII) << level;
    EXPECT_EQ(ResolveTileSet(2, level), autoSet[level]) << level;
    EXPECT_EQ(ResolveTileSet(7, level), autoSet[level]) << level;
    EXPECT_EQ(ResolveTileSet(-1, level), autoSet[level]) << level;
  }
  EXPECT_EQ(PictureSizeOf(kTypeI), (PictureSize{32, 40}));
  EXPECT_EQ(PictureSizeOf(kTypeII), (PictureSize{24, 32}));
}

}  // namespace
}  // namespace plimo::render
