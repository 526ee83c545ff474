/*
 * Checks the deal against a reference written here. The engine's Random must follow the same
 * linear congruential sequence. Deal must make one swap pass over the cells, starting from the
 * previous deal, and draw face flips only for upside-down deals. While the move search finds no
 * legal pair, it must keep reshuffling from its last result. ExpectAgree checks that every dealt
 * position is consistent and ready to play.
 */
#include <gtest/gtest.h>

#include "plimo/engine/game.h"

namespace plimo::engine {
namespace {

// The generator written out independently of the engine's Random.
struct RefRandom {
  uint32_t x;
  // Advances the state by a 32-bit multiply and add that wraps modulo 2^32, then returns bits 16
  // to 30, so each draw lies in 0..32767.
  int Next() {
    x = x * 214013u + 2531011u;
    return static_cast<int>((x >> 16) & 0x7FFF);
  }
};

// One shuffle pass: each cell i in turn swaps with a cell picked by two draws, row first (0..7)
// then column (0..17), indexed as col + row * 18. A cell may swap with itself or with one already
// visited, and every cell costs exactly two draws.
void RefPass(CellArray& board, RefRandom& r, int cells = kCells) {
  for (int i = 0; i < cells; ++i) {
    const int row = r.Next() % 8;
    const int col = r.Next() % 18;
    std::swap(board[i], board[col + row * 18]);
  }
}

// Checks a fresh deal: the play board equals the deal and PosOf inverts it. Each tile keeps its
// kind under any face flip, nothing is removed yet, and the hint cursor points at a joinable pair.
void ExpectAgree(const BoardData& d) {
  EXPECT_EQ(d.Board, d.DealBoard);
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kCols; ++col) EXPECT_EQ(d.PosOf[d.DealBoard[CellIndex(col, row)]], (Cell{col, row}));
  for (int id = 0; id < kTiles; ++id) EXPECT_EQ(d.FaceOf[id] % kKinds, id / 4);
  EXPECT_EQ(d.Remain, kTiles);
  EXPECT_EQ(d.HistoryTop, -1);
  EXPECT_NE(PairPathCode(d, d.HintKind, d.HintPair), 0u) << "cursor not on a legal pair";
}

TEST(Random, KnownSequenceForSeedOne) {
  Random r(1);
  for (int want : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}) EXPECT_EQ(r.Next(), want);
}

TEST(SortedLayout, ColumnsHoldTheFourCopiesOfAKind) {
  const BoardData d = BoardData::Sorted();
  EXPECT_EQ(d.Board[CellIndex(0, 0)], 0);
  EXPECT_EQ(d.Board[CellIndex(0, 3)], 3);
  EXPECT_EQ(d.Board[CellIndex(5, 2)], 22);    // kind 5, copy 2
  EXPECT_EQ(d.Board[CellIndex(17, 7)], 143);  // kind 35, copy 3
  EXPECT_EQ(d.Board[CellIndex(1, 4)], 76);    // kind 19, copy 0
  EXPECT_EQ(d.PosOf[76], (Cell{1, 4}));
  EXPECT_EQ(d.HintKind, 0);
  EXPECT_EQ(d.HintPair, 0);
}

TEST(Deal, FirstSwapsWorkedByHand) {
  // Seed 1 draws 41, 18467 | 6334, 26500 | 19169, 15724: cell 0 swaps with (17,1) = 69,
  // cell 1 with (4,6) = 90, cell 2 with (10,1) = 41.
  CellArray board = BoardData::Sorted().DealBoard;
  RefRandom r{1};
  RefPass(board, r, 3);
  EXPECT_EQ(board[0], 69);
  EXPECT_EQ(board[1], 90);
  EXPECT_EQ(board[2], 41);
  // The tiles that sat in cells 0, 1 and 2 (ids 0, 4 and 8 in the sorted layout) land where their
  // partners came from.
  EXPECT_EQ(board[CellIndex(17, 1)], 0);
  EXPECT_EQ(board[CellIndex(4, 6)], 4);
  EXPECT_EQ(board[CellIndex(10, 1)], 8);
}

TEST(Deal, OnePassFromTheSortedLayout) {
  struct Case { uint32_t seed; bool upsideDown; };
  for (const Case c : {Case{1, false}, Case{1, true}, Case{0xDEADBEEF, false}, Case{12345, true}}) {
    BoardData d = BoardData::Sorted();
    Random random(c.seed);
    Deal(d, random, c.upsideDown);

    CellArray want = BoardData::Sorted().DealBoard;
    RefRandom ref{c.seed};
    RefPass(want, ref);
    FaceArray faces{};
    // Face draws follow the pass, one per tile and only when upside down, because && skips the
    // draw otherwise; bit 2 of the draw turns the tile by adding 36 to its kind.
    for (int id = 0; id < kTiles; ++id) faces[id] = id / 4 + (c.upsideDown && (ref.Next() & 4) ? 36 : 0);

    EXPECT_EQ(d.DealBoard, want) << c.seed;
    EXPECT_EQ(d.FaceOf, faces) << c.seed;
    EXPECT_EQ(random.State(), ref.x) << "draws consumed, seed " << c.seed;
    EXPECT_EQ(d.DealUpsideDown, c.upsideDown ? 1 : 0);
    ExpectAgree(d);
  }
}

TEST(Deal, EachDealShufflesThePreviousOne) {
  BoardData d = BoardData::Sorted();
  Random random(77);
  RefRandom ref{77};
  CellArray want = d.DealBoard;
  for (int game = 0; game < 3; ++game) {
    d.Board[5] = kEmpty;  // a game in progress: the deal starts from DealBoard, not Board
    Deal(d, random, false);
    RefPass(want, ref);
    EXPECT_EQ(d.DealBoard, want) << "game " << game;
    ExpectAgree(d);
  }
}

}  // namespace
}  // namespace plimo::engine

namespace plimo::engine {
namespace {

TEST(Deal, ABoardWithoutAPairIsShuffledFurther) {
  // Seed 1375315's first pass from the sorted layout leaves no legal pair.
  constexpr uint32_t kSeed = 1375315;
  for (bool upsideDown : {false, true}) {
    BoardData d = BoardData::Sorted();
    Random random(kSeed);
    Deal(d, random, upsideDown);

    BoardData first = BoardData::Sorted();
    RefRandom ref{kSeed};
    RefPass(first.DealBoard, ref);
    first.Board = first.DealBoard;
    first.RebuildPosOf();
    // The first pass is made playable here only to confirm that the move search finds nothing,
    // which is what forces the second pass.
    ASSERT_EQ(ApCheckNomore(first), 0u);
    // An upside-down deal still draws a face for every tile after the rejected pass, and those
    // draws are thrown away before the second pass.
    if (upsideDown)
      for (int id = 0; id < kTiles; ++id) ref.Next();
    CellArray want = first.DealBoard;  // the second pass continues from the first, not from the deal
    RefPass(want, ref);
    FaceArray faces{};
    for (int id = 0; id < kTiles; ++id) faces[id] = id / 4 + (upsideDown && (ref.Next() & 4) ? 36 : 0);

    EXPECT_EQ(d.DealBoard, want);
    EXPECT_EQ(d.FaceOf, faces);
    EXPECT_EQ(random.State(), ref.x);
    ExpectAgree(d);
  }
}

}  // namespace
}  // namespace plimo::engine
