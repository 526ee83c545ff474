// Where the joining line of a removed pair lies, in client coordinates.
#pragma once

#include <array>
#include <cstdint>

#include "plimo/platform/surface.h"
#include "plimo/render/tile_metrics.h"

namespace plimo::render {

// The one to three bars of a joining line; empty bars are left out.
struct LineRects {
  std::array<platform::Rect, 3> bars{};
  int count = 0;
  platform::Rect bounds{};  // union of the bars
  bool twoTurns = false;    // shapes 5 and 6, which may run through the margin
};

// Bars for a path code between two tiles, with the board's top-left corner at (boardX, boardY).
// A code of 0 or an unknown shape gives no bars.
LineRects ComputeLineRects(const MetricsRow& metrics, int32_t boardX, int32_t boardY, int32_t col1,
                           int32_t row1, int32_t col2, int32_t row2, uint32_t pathCode);

}  // namespace plimo::render
