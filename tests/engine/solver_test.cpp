/*
 * Tests Solver against evidence it does not share: an exhaustive reference search on small
 * positions, replay of each returned removal through ApPathCheck, and moves clicked into a real
 * Game. Positions come from three makers. PlayedDown plays a deal down by random legal removals,
 * PackedBlock fills a random rectangle, and Parse reads letter grids. Occupancy::Joinable is
 * compared pair by pair with ApPathCheck on random boards. SolverBoardProblem is checked for the
 * message it gives on boards that are not game positions. Each Solver object is reused across many
 * positions.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fakes.h"
#include "plimo/engine/occupancy.h"
#include "plimo/engine/path.h"
#include "plimo/engine/solver.h"

namespace plimo::engine {
namespace {

// A value-initialised budget with zero nodes and zero milliseconds. It is used wherever a test
// expects a definite verdict.
constexpr SolveBudget kNoLimit{};

// Draws '#' for a tile and '.' for an empty cell, dropping the kinds. It is only used in failure
// messages.
std::string Show(const CellArray& board) {
  std::string text;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) text += board[CellIndex(col, row)] < 0 ? '.' : '#';
    text += '\n';
  }
  return text;
}

// Plays the moves on board with the game's own path test; "" when every one is legal and the board ends empty.
std::string Replay(CellArray board, const std::vector<HistoryEntry>& moves) {
  for (size_t i = 0; i < moves.size(); ++i) {
    const HistoryEntry& m = moves[i];
    const std::string which = "move " + std::to_string(i) + " (" + std::to_string(m.col1) + "," + std::to_string(m.row1) +
                              ")-(" + std::to_string(m.col2) + "," + std::to_string(m.row2) + ")";
    if (!OnBoard(m.col1, m.row1) || !OnBoard(m.col2, m.row2)) return which + " leaves the board";
    const int a = CellIndex(m.col1, m.row1);
    const int b = CellIndex(m.col2, m.row2);
    // a == b catches a move that names the same cell twice.
    if (a == b || board[a] < 0 || board[b] < 0) return which + " names an empty cell";
    if (KindOf[board[a]] != KindOf[board[b]]) return which + " joins two kinds";
    if (ApPathCheck(board, m.col1, m.row1, m.col2, m.row2) == 0) return which + " has no path\n" + Show(board);
    board[a] = board[b] = kEmpty;
  }
  // After the last move, any tile still on the board fails the replay.
  for (int32_t v : board) {
    if (v >= 0) return "tiles left after the last move\n" + Show(board);
  }
  return {};
}

// An exhaustive search over every legal removal with the game's path test, remembering lost
// positions: slow but plainly right, for positions of a few dozen tiles.
class ReferenceSearch {
 public:
  // Memoises only lost positions, keyed by which cells are occupied. This is enough because tiles
  // never move, so from one starting board the occupied cells decide which tiles remain. Each
  // tried pair is put back before the next, so the board is unchanged on return.
  bool CanClear(CellArray& board) {
    std::array<uint64_t, 3> key{};
    bool any = false;
    for (int c = 0; c < kCells; ++c) {
      if (board[c] < 0) continue;
      // Three 64-bit words hold one bit per cell, which needs kCells to be at most 192.
      key[c / 64] |= uint64_t{1} << (c % 64);
      any = true;
    }
    if (!any) return true;
    if (lost_.count(key) != 0) return false;
    for (int i = 0; i < kCells; ++i) {
      // The condition on board[i] skips the whole inner loop when cell i is empty.
      for (int j = i + 1; j < kCells && board[i] >= 0; ++j) {
        if (board[j] < 0 || KindOf[board[i]] != KindOf[board[j]]) continue;
        if (ApPathCheck(board, i % kCols, i / kCols, j % kCols, j / kCols) == 0) continue;
        const int32_t vi = board[i], vj = board[j];
        board[i] = board[j] = kEmpty;
        const bool cleared = CanClear(board);
        board[i] = vi;
        board[j] = vj;
        if (cleared) return true;
      }
    }
    // Only reached after every legal pair has led to a lost position.
    lost_.insert(key);
    return false;
  }

 private:
  std::set<std::array<uint64_t, 3>> lost_;
};

// The same deal the tool makes for a plain --seed, with no idle draws and right side up.
CellArray DealFor(uint32_t seed) {
  Random random(seed);
  BoardData data = BoardData::Sorted();
  Deal(data, random, false);
  return data.Board;
}

// A deal played down by random legal removals to about `target` tiles.
CellArray PlayedDown(uint32_t seed, int target) {
  CellArray board = DealFor(seed);
  // Picks removals from a separate generator, so the choice of moves does not draw from the deal's
  // stream.
  Random random(seed * 7 + 1);
  // Stops early when no legal pair is left, so the result can hold more tiles than target.
  for (int remain = kTiles; remain > target; remain -= 2) {
    std::vector<std::pair<int, int>> legal;
    for (int i = 0; i < kCells; ++i) {
      for (int j = i + 1; j < kCells && board[i] >= 0; ++j) {
        if (board[j] >= 0 && KindOf[board[i]] == KindOf[board[j]] &&
            ApPathCheck(board, i % kCols, i / kCols, j % kCols, j / kCols) != 0) {
          legal.emplace_back(i, j);
        }
      }
    }
    if (legal.empty()) break;
    const auto [i, j] = legal[static_cast<size_t>(random.Next()) % legal.size()];
    board[i] = board[j] = kEmpty;
  }
  return board;
}

// A packed block of 2- and 4-tile kinds in a w x h rectangle, the rest of the board empty.
CellArray PackedBlock(uint32_t seed) {
  Random random(seed);
  // Width is 4 to 9 and height is 3 to 7. Each corner coordinate is 0 half the time, otherwise a
  // random start that keeps the block on the board.
  const int w = 4 + random.Next() % 6;
  const int h = 3 + random.Next() % 5;
  const int x0 = random.Next() % 2 != 0 ? 0 : random.Next() % (kCols - w);
  const int y0 = random.Next() % 2 != 0 ? 0 : random.Next() % (kRows - h);
  std::vector<int32_t> ids;
  // Rounds down to even, so 5 x 3 = 15 places 14 tiles and leaves the block's last cell empty.
  const size_t cells = static_cast<size_t>(w * h) & ~size_t{1};
  for (int kind = 0; ids.size() < cells; ++kind) {
    // Four copies only when at least four slots remain, otherwise two, so the count ends exactly
    // at cells. For example, 14 slots can fill as 4, 4, 4 and then 2.
    const int copies = cells - ids.size() >= 4 && random.Next() % 2 != 0 ? 4 : 2;
    for (int c = 0; c < copies; ++c) ids.push_back(kind * kCopies + c);
  }
  // A Fisher-Yates shuffle of the ids before they are laid out row by row.
  for (size_t i = ids.size() - 1; i > 0; --i) std::swap(ids[i], ids[static_cast<size_t>(random.Next()) % (i + 1)]);
  CellArray board;
  board.fill(kEmpty);
  for (size_t i = 0; i < cells; ++i) board[CellIndex(x0 + static_cast<int>(i) % w, y0 + static_cast<int>(i) / w)] = ids[i];
  return board;
}

TEST(Occupancy, JoinableAgreesWithThePathTest) {
  Random random(5);
  for (int round = 0; round < 400; ++round) {
    CellArray board;
    const int density = 5 + round % 90;  // percent of cells occupied
    // Every tile gets id 0, since the path test and Occupancy depend only on which cells are
    // occupied. Density runs from 5 to 94 percent.
    for (int32_t& v : board) v = random.Next() % 100 < density ? 0 : kEmpty;
    Occupancy occ(board);
    for (int a = 0; a < kCells; ++a) {
      for (int b = a + 1; b < kCells && board[a] >= 0; ++b) {
        if (board[b] < 0) continue;
        const bool path = ApPathCheck(board, a % kCols, a / kCols, b % kCols, b / kCols) != 0;
        ASSERT_EQ(occ.Joinable(a, b), path) << "cells " << a << " and " << b << "\n" << Show(board);
        // Both argument orders are checked, so Joinable must be symmetric exactly where the path
        // test is.
        ASSERT_EQ(occ.Joinable(b, a), path) << "cells " << b << " and " << a << "\n" << Show(board);
      }
    }
    const int cell = random.Next() % kCells;  // Set and Clear keep the rows and columns in step
    occ.Set(cell);
    EXPECT_TRUE(occ.Occupied(cell));
    occ.Clear(cell);
    EXPECT_FALSE(occ.Occupied(cell));
  }
}

// Small positions of both outcomes, each answered by the exhaustive search too. One solver is
// reused throughout, so a lost position remembered from one search must not leak into the next.
TEST(Solver, AgreesWithExhaustiveSearchOnSmallPositions) {
  Solver solver;
  int cleared = 0, impossible = 0;
  for (uint32_t seed = 1; seed <= 600; ++seed) {
    // Odd seeds play a deal down to 24 to 50 tiles, and even seeds build a packed block.
    const CellArray board = seed % 2 != 0 ? PlayedDown(seed, 24 + static_cast<int>(seed % 14) * 2) : PackedBlock(seed);
    CellArray scratch = board;
    // A fresh reference search for every position, so its lost set never crosses positions.
    const bool want = ReferenceSearch().CanClear(scratch);
    const SolveResult got = solver.Solve(board, kNoLimit);
    ASSERT_EQ(got.verdict, want ? SolveVerdict::Cleared : SolveVerdict::Impossible) << "seed " << seed << "\n"
                                                                                    << Show(board);
    if (want) {
      EXPECT_EQ(Replay(board, got.moves), "") << "seed " << seed;
    }
    (want ? cleared : impossible) += 1;
  }
  // Both counts must be large, or agreement would only have been tested on one outcome.
  EXPECT_GT(cleared, 100) << "the positions should be a mix";
  EXPECT_GT(impossible, 100) << "the positions should be a mix";
}

TEST(Solver, ClearedDealsReplayMoveByMove) {
  std::vector<uint32_t> seeds;
  for (uint32_t seed = 1; seed <= 40; ++seed) seeds.push_back(seed);
  // Deals whose answer takes the search more than one run: 98 and 110 clear, 174 does not.
  seeds.insert(seeds.end(), {98, 110, 174});
  Solver solver;
  int cleared = 0;
  for (const uint32_t seed : seeds) {
    const CellArray board = DealFor(seed);
    // Caps the run at two million nodes and sets no time limit in milliseconds, and every one of
    // these deals must still get a definite answer.
    const SolveResult got = solver.Solve(board, {2'000'000, 0});
    ASSERT_NE(got.verdict, SolveVerdict::Unknown) << "seed " << seed;
    if (seed == 174) {
      EXPECT_EQ(got.verdict, SolveVerdict::Impossible);
    }
    if (got.verdict != SolveVerdict::Cleared) continue;
    ++cleared;
    // A cleared full deal needs exactly kPairs removals.
    EXPECT_EQ(got.moves.size(), static_cast<size_t>(kPairs));
    EXPECT_EQ(Replay(board, got.moves), "") << "seed " << seed;
  }
  EXPECT_GT(cleared, 30);
}

// The game itself accepts every pair, clicked as a player would, and completes with a clean time.
TEST(Solver, MovesClickedIntoTheGameComplete) {
  testing::RecordingView view;
  testing::FakeTicks ticks;
  Random random(11);
  Game game(view, ticks, random);
  Solver solver;
  SolveResult solved;
  // Redeals up to 20 times from the game's shared generator until one deal can be cleared.
  for (int attempt = 0; attempt < 20 && solved.verdict != SolveVerdict::Cleared; ++attempt) {
    game.OnGameStart(false);
    solved = solver.Solve(game.Data().Board, kNoLimit);
  }
  ASSERT_EQ(solved.verdict, SolveVerdict::Cleared);
  for (const HistoryEntry& m : solved.moves) {
    game.OnLButtonDown(Cell{m.col1, m.row1});
    game.OnLButtonDown(Cell{m.col2, m.row2});
    // After the second click of a legal pair, the game must be removing. Any other state means the
    // game refused a move the solver gave.
    ASSERT_EQ(game.State(), GameState::Removing) << m.col1 << "," << m.row1 << " " << m.col2 << "," << m.row2;
    // The fake clock moves on between pairs, as it would for a player, before ApLineClear finishes
    // the removal.
    ticks.now += 700;
    game.ApLineClear();
  }
  EXPECT_TRUE(view.completed);
  // A completion that is not marked is the clean time the test name refers to.
  EXPECT_FALSE(view.completedMarked);
  EXPECT_EQ(game.Data().Remain, 0);
}

// '.' empty; a letter is a tile of kind letter - 'A', copies numbered in reading order.
CellArray Parse(const std::array<const char*, kRows>& rows) {
  // Copies of each kind are numbered from 0, so ids stay distinct within a kind.
  CellArray board;
  std::array<int, kKinds> copies{};
  for (int row = 0; row < kRows; ++row) {
    const std::string line = rows[row];
    EXPECT_EQ(line.size(), static_cast<size_t>(kCols)) << "row " << row;
    for (int col = 0; col < kCols; ++col) {
      // A row that is too short still parses, padded with empty cells, after its size check has
      // failed.
      const char c = col < static_cast<int>(line.size()) ? line[col] : '.';
      const int kind = c - 'A';
      board[CellIndex(col, row)] = c == '.' ? kEmpty : kind * kCopies + copies[kind]++;
    }
  }
  return board;
}

struct PositionCase {
  const char* name;
  std::array<const char*, kRows> rows;
  SolveVerdict want;
};

const PositionCase kPositions[] = {
    {"empty board", {"..................", "..................", "..................", "..................",
                     "..................", "..................", "..................", ".................."},
     SolveVerdict::Cleared},
    {"two crossed pairs in the top left corner",
     {"AB................", "BA................", "..................", "..................",
      "..................", "..................", "..................", ".................."},
     SolveVerdict::Impossible},
    {"two crossed pairs in the open middle",
     {"..................", "..................", "..................", "......AB..........",
      "......BA..........", "..................", "..................", ".................."},
     SolveVerdict::Impossible},
    {"crossed pairs opened by a four-tile kind that reaches out",
     {"AB................", "BA...............A", ".................A", "..................",
      "..................", "..................", "..................", ".................."},
     SolveVerdict::Cleared},
    {"crossed pairs among tiles that can all go",
     {"..................", ".CDDF.............", ".CABF.............", ".CBAF.............",
      ".CEEF.............", "..................", "..................", ".................."},
     SolveVerdict::Impossible},
    {"a pair that must wait for its neighbours",
     {"ABA...............", "CBC...............", "..................", "..................",
      "..................", "..................", "..................", ".................."},
     SolveVerdict::Cleared},
    {"a kind standing three times",
     {"AAA...............", "..................", "..................", "..................",
      "..................", "..................", "..................", ".................."},
     SolveVerdict::Impossible},
};

TEST(Solver, ConstructedPositions) {
  Solver solver;
  for (const PositionCase& c : kPositions) {
    const CellArray board = Parse(c.rows);
    const SolveResult got = solver.Solve(board, kNoLimit);
    EXPECT_EQ(got.verdict, c.want) << c.name;
    if (got.verdict == SolveVerdict::Cleared) {
      EXPECT_EQ(Replay(board, got.moves), "") << c.name;
    } else {
      EXPECT_TRUE(got.moves.empty()) << c.name;
    }
    CellArray scratch = board;
    // Positions that SolverBoardProblem refuses skip the exhaustive search, as the kind standing
    // three times does.
    if (SolverBoardProblem(board).empty()) {
      EXPECT_EQ(ReferenceSearch().CanClear(scratch), c.want == SolveVerdict::Cleared) << c.name << " (exhaustive)";
    }
  }
}

TEST(Solver, BudgetRunningOutAnswersUnknown) {
  // Seed 745's deal needs tens of thousands of positions.
  Solver solver;
  // A cap of 100 nodes with no time limit. The check below allows the count to go one node past
  // the cap.
  const SolveResult got = solver.Solve(DealFor(745), {100, 0});
  EXPECT_EQ(got.verdict, SolveVerdict::Unknown);
  EXPECT_TRUE(got.moves.empty());
  EXPECT_LE(got.nodes, 101u);
  // A one-millisecond limit with no node cap must also give up rather than answer.
  EXPECT_EQ(solver.Solve(DealFor(745), {0, 1}).verdict, SolveVerdict::Unknown) << "one millisecond is not enough";
}

TEST(SolverBoardProblem, NamesTheKindThatCannotBeCleared) {
  const CellArray deal = DealFor(3);
  // Returns -1 only for an id that is not on the board, which cannot happen on a full deal.
  const auto cellOf = [&](int32_t id) {
    for (int cell = 0; cell < kCells; ++cell) {
      if (deal[cell] == id) return cell;
    }
    return -1;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> changes;  // the tile id's cell gets the new value
    std::string want;
  };
  // Ids 8 to 11 are kind 2. Removing two of them leaves an even count, which is accepted. Writing
  // id 0 over id 4 leaves kind 1 with three tiles, but the expected message names kind 0's five.
  const Case cases[] = {
      {"a whole deal", {}, ""},
      {"a removed pair", {{8, kEmpty}, {11, kEmpty}}, ""},
      {"a removed kind", {{8, kEmpty}, {9, kEmpty}, {10, kEmpty}, {11, kEmpty}}, ""},
      {"one tile of a kind gone", {{9, kEmpty}}, "kind 2 stands 3 times; it can only be cleared from an even count"},
      {"a fifth tile of a kind", {{4, 0}}, "kind 0 stands 5 times; a kind has four tiles"},
      {"a PaiId beyond 143", {{4, 144}}, "tile id 144 is not a PaiId 0..143"},
  };
  for (const Case& c : cases) {
    CellArray board = deal;
    for (const auto& [id, value] : c.changes) board[cellOf(id)] = value;
    EXPECT_EQ(SolverBoardProblem(board), c.want) << c.name;
  }
}

}  // namespace
}  // namespace plimo::engine
