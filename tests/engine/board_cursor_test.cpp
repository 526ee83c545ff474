/*
 * Tests the keyboard cursor of the board, whose cells run from column 0 to 17 and from row 0 to 7.
 * A hidden cursor's first key only shows it where it stands, while Cancel still cancels and leaves
 * it hidden. A shown cursor moves one cell, or to a row or column end, and returns None when the
 * move would leave it in place. Follow moves it to a clicked board cell without showing it.
 */
#include "plimo/engine/board_cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace plimo::engine {
namespace {

TEST(BoardCursor, FirstKeyOnlyShowsTheCursorWhereItStands) {
  for (const BoardKey key : {BoardKey::Left, BoardKey::Down, BoardKey::RowEnd, BoardKey::Act}) {
    // Every key here, Act included, reports Moved while the cell stays put.
    BoardCursor cursor{{4, 3}, false};
    EXPECT_EQ(cursor.Apply(key), KeyEffect::Moved);
    EXPECT_TRUE(cursor.shown);
    EXPECT_EQ(cursor.cell, (Cell{4, 3}));
  }
  BoardCursor hidden;
  EXPECT_EQ(hidden.Apply(BoardKey::Cancel), KeyEffect::Cancel);
  EXPECT_FALSE(hidden.shown) << "Escape cancels without showing the cursor";
}

TEST(BoardCursor, KeysMoveAndStopAtTheEdges) {
  struct Case {
    Cell from;
    BoardKey key;
    Cell to;
    KeyEffect effect;
  };
  const std::vector<Case> cases = {
      {{4, 3}, BoardKey::Left, {3, 3}, KeyEffect::Moved},
      {{4, 3}, BoardKey::Right, {5, 3}, KeyEffect::Moved},
      {{4, 3}, BoardKey::Up, {4, 2}, KeyEffect::Moved},
      {{4, 3}, BoardKey::Down, {4, 4}, KeyEffect::Moved},
      {{4, 3}, BoardKey::RowStart, {0, 3}, KeyEffect::Moved},
      {{4, 3}, BoardKey::RowEnd, {17, 3}, KeyEffect::Moved},
      {{4, 3}, BoardKey::ColumnTop, {4, 0}, KeyEffect::Moved},
      {{4, 3}, BoardKey::ColumnBottom, {4, 7}, KeyEffect::Moved},
      {{0, 0}, BoardKey::Left, {0, 0}, KeyEffect::None},
      {{0, 0}, BoardKey::Up, {0, 0}, KeyEffect::None},
      {{17, 7}, BoardKey::Right, {17, 7}, KeyEffect::None},
      {{17, 7}, BoardKey::Down, {17, 7}, KeyEffect::None},
      {{17, 2}, BoardKey::RowEnd, {17, 2}, KeyEffect::None},
      {{6, 5}, BoardKey::Act, {6, 5}, KeyEffect::Click},
      {{6, 5}, BoardKey::Cancel, {6, 5}, KeyEffect::Cancel},
  };
  for (const auto& c : cases) {
    BoardCursor cursor{c.from, true};
    EXPECT_EQ(cursor.Apply(c.key), c.effect) << static_cast<int>(c.key) << " from " << c.from.col << "," << c.from.row;
    EXPECT_EQ(cursor.cell, c.to) << static_cast<int>(c.key) << " from " << c.from.col << "," << c.from.row;
  }
}

TEST(BoardCursor, FollowsClicksOnTheBoardOnly) {
  BoardCursor cursor{{2, 2}, false};
  cursor.Follow({9, 6});
  EXPECT_EQ(cursor.cell, (Cell{9, 6}));
  EXPECT_FALSE(cursor.shown) << "a click does not show the cursor";
  // One past each edge: cells outside the board leave the cursor where it was.
  for (const Cell outside : {Cell{-1, 3}, Cell{18, 3}, Cell{4, -1}, Cell{4, 8}}) {
    cursor.Follow(outside);
    EXPECT_EQ(cursor.cell, (Cell{9, 6}));
  }
}

}  // namespace
}  // namespace plimo::engine
