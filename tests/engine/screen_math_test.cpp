/*
 * Pins down two pure helpers: ApMouseRect, which maps a pixel to a board cell even above or left
 * of the board, and FormatTimeText, which builds a tab-led minutes-and-seconds label with an
 * asterisk when marked.
 */
#include <gtest/gtest.h>

#include "plimo/engine/game.h"

namespace plimo::engine {
namespace {

TEST(MouseRect, PointsOutsideTheBoardNeverMapOntoIt) {
  struct Case { int x, y; Cell want; };
  // Board at (29, 48), 32 x 40 cells.
  const Case cases[] = {
      {29, 48, {0, 0}},     {60, 87, {0, 0}},      {61, 88, {1, 1}},
      {28, 47, {-1, -1}},   {0, 0, {-1, -2}},      {-4, 48, {-2, 0}},
      {29 + 18 * 32, 48, {18, 0}}, {29, 48 + 8 * 40, {0, 8}},
  };
  // Cells come from floor division. For (0,0), (0-29)/32 gives -1 and (0-48)/40 gives -2, where
  // truncation would give 0 for both.
  for (const auto& c : cases) {
    EXPECT_EQ(ApMouseRect(c.x, c.y, 29, 48, 32, 40), c.want) << c.x << "," << c.y;
  }
}

TEST(TimeText, CleanAndMarkedForms) {
  EXPECT_EQ(FormatTimeText(0, false), "\t 0' 00''");
  EXPECT_EQ(FormatTimeText(65, false), "\t 1' 05''");
  EXPECT_EQ(FormatTimeText(3599, true), "\t*59' 59''");
  EXPECT_EQ(FormatTimeText(7265, true), "\t*121' 05''");
}

}  // namespace
}  // namespace plimo::engine
