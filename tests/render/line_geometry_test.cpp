/*
 * Checks the rectangles that make up a connecting line between two tiles: one bar for a straight
 * line, two for a corner, three for a line with two turns around a column or row. Each case names
 * two cells and a path code, and the test compares the computed bars in order, their union as the
 * bounds, and the two-turn flag. A second test places the board one cell in from the origin at
 * every level and checks that lines routed around the outside stay off the board and inside that
 * margin.
 */
#include <gtest/gtest.h>

#include <vector>

#include "plimo/render/line_geometry.h"

namespace plimo::render {
namespace {

using platform::Rect;

// Level 2 (cells 32 x 40, line 15 thick at offsets 8 and 12) with the board at (100, 50):
// X(c) = 100 + 32c, Y(r) = 50 + 40r; the board spans x 100..676 and y 50..370.
TEST(LineGeometry, BarsForEveryShape) {
  struct Case {
    const char* name;
    int32_t col1, row1, col2, row2;
    uint32_t code;
    std::vector<Rect> want;
  };
  // Worked numbers: the vertical bar in column 3 starts at X(3)+8 = 204 and is 15 wide, and it
  // spans from the bottom of row 1, Y(2) = 130, to the top of row 4, Y(4) = 210. Horizontal bars
  // sit 12 below the row top: Y(5)+12 = 262. The low 16 bits of the code pick the shape. For
  // shapes 5 and 6 the high half is the turning column or row plus one: 5 gives column 4 (X(4)+8 =
  // 236), 0 gives column -1 (X(-1)+8 = 76), and 0x13 gives column 18.
  const Case cases[] = {
      {"vertical", 3, 1, 3, 4, 1, {{204, 130, 219, 210}}},
      {"vertical, tile 2 above", 3, 4, 3, 1, 1, {{204, 130, 219, 210}}},
      {"vertical neighbours", 3, 1, 3, 2, 1, {}},
      {"horizontal", 2, 5, 6, 5, 2, {{196, 262, 292, 277}}},
      {"horizontal neighbours", 3, 5, 2, 5, 2, {}},
      {"corner in column 1, going down", 2, 1, 5, 4, 3, {{172, 130, 187, 237}, {172, 222, 260, 237}}},
      {"corner in column 1, going up", 2, 4, 5, 1, 3, {{172, 102, 187, 210}, {172, 102, 260, 117}}},
      {"corner next to both tiles", 2, 1, 3, 2, 3, {{172, 130, 187, 157}, {172, 142, 196, 157}}},
      {"corner in column 2", 6, 2, 1, 5, 4, {{140, 142, 292, 157}, {140, 142, 155, 250}}},
      {"via column 4", 2, 1, 7, 3, (5u << 16) | 5, {{196, 102, 251, 117}, {236, 102, 251, 197}, {236, 182, 324, 197}}},
      {"via outside column -1", 0, 1, 0, 6, 5, {{76, 102, 100, 117}, {76, 102, 91, 317}, {76, 302, 100, 317}}},
      {"via outside column 18", 17, 0, 17, 7, 0x130005, {{676, 62, 699, 77}, {684, 62, 699, 357}, {676, 342, 699, 357}}},
      {"via row 3", 1, 1, 4, 6, (4u << 16) | 6, {{140, 130, 155, 197}, {140, 182, 251, 197}, {236, 182, 251, 290}}},
      {"via outside row -1", 3, 0, 9, 0, 6, {{204, 22, 219, 50}, {204, 22, 411, 37}, {396, 22, 411, 50}}},
      {"via outside row 8", 3, 7, 9, 7, 0x90006, {{204, 370, 219, 397}, {204, 382, 411, 397}, {396, 370, 411, 397}}},
      {"no path", 3, 1, 5, 6, 0, {}},
      {"unknown shape", 3, 1, 5, 6, 9, {}},
  };
  const MetricsRow& level2 = TileMetrics[2];
  for (const auto& c : cases) {
    // The board origin (100, 50) is passed separately, so all expected rectangles are absolute.
    const LineRects got = ComputeLineRects(level2, 100, 50, c.col1, c.row1, c.col2, c.row2, c.code);
    // ASSERT stops the case here, so the index loop below never reads past the returned bars.
    ASSERT_EQ(got.count, static_cast<int>(c.want.size())) << c.name;
    Rect bounds{};
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(got.bars[i], c.want[i]) << c.name << " bar " << i;
      // Starting from an empty Rect, the expected bounds are the union of the wanted bars alone;
      // for empty cases they stay empty.
      bounds = platform::Union(bounds, c.want[i]);
    }
    EXPECT_EQ(got.bounds, bounds) << c.name;
    // Only the low half of the code decides the flag, so the outside-ring codes such as 0x130005
    // still count as two turns.
    EXPECT_EQ(got.twoTurns, (c.code & 0xFFFFu) == 5 || (c.code & 0xFFFFu) == 6) << c.name;
  }
}

TEST(LineGeometry, OutsideRingLiesInTheMarginAtEveryLevel) {
  struct Case { int32_t col1, row1, col2, row2; uint32_t code; };
  // The four outside-ring routes from the first test: around column -1, column 18, row -1 and row
  // 8.
  const Case cases[] = {{0, 1, 0, 6, 5}, {17, 0, 17, 7, 0x130005}, {3, 0, 9, 0, 6}, {3, 7, 9, 7, 0x90006}};
  for (int level = 0; level < kSizeLevels; ++level) {
    const MetricsRow& m = TileMetrics[static_cast<size_t>(level)];
    // With the board one cell in from the origin, a ring at column -1 or row -1 lands at x or y of
    // 0 or more, which the checks below rely on.
    const Rect board = platform::RectOfSize(m.CellW, m.CellH, 18 * m.CellW, 8 * m.CellH);
    for (const auto& c : cases) {
      const LineRects line = ComputeLineRects(m, board.left, board.top, c.col1, c.row1, c.col2, c.row2, c.code);
      ASSERT_EQ(line.count, 3);
      // The middle bar runs wholly outside the board; the outer bars only reach its edge.
      EXPECT_TRUE(platform::Intersect(line.bars[1], board).Empty()) << "level " << level << " code " << c.code;
      for (const Rect& bar : line.bars) EXPECT_TRUE(platform::Intersect(bar, board).Empty());
      // The ring's band lies within the minimum margin of the level: one cell plus the frame.
      EXPECT_GE(line.bounds.left, 0);
      EXPECT_GE(line.bounds.top, 0);
      // The board is 18 x 8 cells, so one extra cell past its right and bottom edges is the margin
      // that the ring may use.
      EXPECT_LE(line.bounds.right, board.right + m.CellW);
      EXPECT_LE(line.bounds.bottom, board.bottom + m.CellH);
    }
  }
}

}  // namespace
}  // namespace plimo::render
