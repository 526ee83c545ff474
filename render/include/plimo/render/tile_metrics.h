// The six tile sizes, the two picture strips and the choice between them.
#pragma once

#include <array>
#include <cstdint>

namespace plimo::render {

// One size level. In CurMetrics the first column holds the resolved TileSet instead of AutoSet.
struct MetricsRow {
  int32_t AutoSet = 0;  // strip used by PaiType 2: 0 Type I, 1 Type II
  int32_t CellW = 0;
  int32_t CellH = 0;
  int32_t LineT = 0;   // thickness of the joining line
  int32_t LineOX = 0;  // offset of the vertical line band from a cell's left edge
  int32_t LineOY = 0;  // offset of the horizontal line band from a cell's top edge
  int32_t MinW = 0;    // smallest client area (status line excluded) for this level
  int32_t MinH = 0;
  friend constexpr bool operator==(const MetricsRow&, const MetricsRow&) = default;
};

inline constexpr int kSizeLevels = 6;
inline constexpr int kInitialSizeLevel = 2;
using MetricsTable = std::array<MetricsRow, kSizeLevels>;

constexpr MetricsTable MakeTileMetrics() {
  MetricsTable t{{
      {1, 18, 24, 7, 5, 8, 0, 0},
      {1, 24, 32, 11, 6, 10, 0, 0},
      {0, 32, 40, 15, 8, 12, 0, 0},
      {0, 40, 50, 19, 10, 15, 0, 0},
      {1, 48, 64, 23, 12, 20, 0, 0},
      {0, 64, 80, 31, 16, 24, 0, 0},
  }};
  // Room for the board, the outside ring's line bands and the frame.
  for (auto& row : t) {
    row.MinW = 19 * row.CellW + row.LineT + 3;
    row.MinH = 9 * row.CellH + row.LineT + 3;
  }
  return t;
}

inline constexpr MetricsTable TileMetrics = MakeTileMetrics();

// Strips: 72 pictures in a row, the normal row above the highlighted row.
enum TileSet : int32_t { kTypeI = 0, kTypeII = 1 };
inline constexpr int kStripPictures = 72;
inline constexpr int kStripTypeIResource = 107;   // 2304 x 80, 32 x 40 pictures
inline constexpr int kStripTypeIIResource = 108;  // 1728 x 64, 24 x 32 pictures

struct PictureSize {
  int32_t w = 0;
  int32_t h = 0;
  friend constexpr bool operator==(const PictureSize&, const PictureSize&) = default;
};

// A strip's picture size is the cell size of the level that draws it unscaled.
constexpr PictureSize PictureSizeOf(int32_t tileSet) {
  const MetricsRow& row = TileMetrics[tileSet == kTypeII ? 1 : 2];
  return {row.CellW, row.CellH};
}

// PaiType 0 and 1 name the strip; 2 (Auto) follows the level. Any other stored value is taken
// as Auto, so a damaged setting still draws.
constexpr int32_t ResolveTileSet(int32_t paiType, int sizeLevel) {
  if (paiType == kTypeI || paiType == kTypeII) return paiType;
  return TileMetrics[static_cast<size_t>(sizeLevel)].AutoSet;
}

// The largest level whose minimum fits the client area (status line already taken off), else 0.
constexpr int ChooseSizeLevel(int32_t clientW, int32_t clientH) {
  for (int level = kSizeLevels - 1; level >= 1; --level) {
    const MetricsRow& row = TileMetrics[static_cast<size_t>(level)];
    if (clientW >= row.MinW && clientH >= row.MinH) return level;
  }
  return 0;
}

}  // namespace plimo::render
