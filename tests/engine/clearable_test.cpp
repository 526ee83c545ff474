// Clearable deals drawn from the ordinary sequence of deals, the demonstration that plays one, the
// position version that tells a late answer from a current one, and stopping the solver from outside.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "fakes.h"
#include "plimo/engine/clear_check.h"
#include "plimo/engine/clearable_deal.h"
#include "plimo/engine/demonstration.h"
#include "plimo/engine/path.h"
#include "plimo/engine/solver.h"

namespace plimo::engine {
namespace {

using testing::FakeTicks;
using testing::RecordingView;

// The deal plain Start makes after `deals` deals in a row from the sorted layout, and the generator after it.
BoardData PlainDeal(uint32_t seed, int deals, bool upsideDown, uint32_t* stateAfter = nullptr) {
  Random random(seed);
  BoardData data = BoardData::Sorted();
  for (int k = 0; k < deals; ++k) Deal(data, random, upsideDown);
  if (stateAfter) *stateAfter = random.State();
  return data;
}

// Plays moves on board, each pair joinable when its turn comes; true when the board ends empty.
bool Clears(CellArray board, const std::vector<HistoryEntry>& moves) {
  for (const HistoryEntry& m : moves) {
    const int a = CellIndex(m.col1, m.row1), b = CellIndex(m.col2, m.row2);
    if (board[a] < 0 || board[b] < 0 || KindOf[board[a]] != KindOf[board[b]]) return false;
    if (ApPathCheck(board, m.col1, m.row1, m.col2, m.row2) == 0) return false;
    board[a] = board[b] = kEmpty;
  }
  for (int32_t id : board)
    if (id >= 0) return false;
  return true;
}

// Budgets far above what any of these deals needs, so that no verdict depends on the machine's speed.
constexpr ClearableDealLimits kAmple{5000, 10};

TEST(ClearableDeal, KeepsADealOfThePlainSequenceAndProvesIt) {
  ClearableDealer dealer(kAmple);
  int passedOverSeen = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    for (const bool upsideDown : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << (upsideDown ? " upside down" : ""));
      Random random(seed);
      BoardData data = BoardData::Sorted();
      const ClearableDeal kept = dealer.Deal(data, random, upsideDown);
      ASSERT_TRUE(kept.proved);
      passedOverSeen += kept.passedOver;

      uint32_t plainState = 0;
      const BoardData plain = PlainDeal(seed, kept.passedOver + 1, upsideDown, &plainState);
      EXPECT_EQ(data.Board, plain.Board);
      EXPECT_EQ(data.DealBoard, plain.DealBoard);
      EXPECT_EQ(data.FaceOf, plain.FaceOf);
      EXPECT_EQ(data.HintKind, plain.HintKind);
      EXPECT_EQ(data.HintPair, plain.HintPair);
      EXPECT_EQ(random.State(), plainState) << "no number drawn beyond the deals";
      EXPECT_EQ(data.Remain, kTiles);
      EXPECT_EQ(data.HistoryTop, -1);
      EXPECT_TRUE(Clears(data.Board, kept.moves));
      // Every deal passed over really cannot be cleared.
      for (int k = 1; k <= kept.passedOver; ++k) {
        Solver solver;
        EXPECT_EQ(solver.Solve(PlainDeal(seed, k, upsideDown).Board, {}).verdict, SolveVerdict::Impossible) << k;
      }
    }
  }
  EXPECT_GT(passedOverSeen, 0) << "about one deal in ten cannot be cleared: some seed must pass one over";
}

TEST(ClearableDeal, AfterTheBoundKeepsTheLastDealDrawn) {
  // Find a seed whose first deal cannot be cleared.
  std::optional<uint32_t> lostSeed;
  Solver solver;
  for (uint32_t seed = 1; seed <= 200 && !lostSeed; ++seed) {
    if (solver.Solve(PlainDeal(seed, 1, false).Board, {}).verdict == SolveVerdict::Impossible) lostSeed = seed;
  }
  ASSERT_TRUE(lostSeed);
  ClearableDealer dealer({100, 1});
  Random random(*lostSeed);
  BoardData data = BoardData::Sorted();
  const ClearableDeal kept = dealer.Deal(data, random, false);
  EXPECT_FALSE(kept.proved);
  EXPECT_EQ(kept.passedOver, 0);
  EXPECT_TRUE(kept.moves.empty());
  EXPECT_EQ(data.Board, PlainDeal(*lostSeed, 1, false).Board);
}

TEST(ClearableDeal, StartWithTheDealerDealsWhatTheDealerDeals) {
  RecordingView view;
  FakeTicks ticks;
  Random gameRandom(77);
  Game game(view, ticks, gameRandom);
  ClearableDealer forGame(kAmple), forCheck(kAmple);
  Random checkRandom(77);
  BoardData expected = BoardData::Sorted();
  for (int round = 0; round < 5; ++round) {
    game.OnGameStart(false, &forGame);
    forCheck.Deal(expected, checkRandom, false);
    EXPECT_EQ(game.Data().DealBoard, expected.DealBoard) << round;
    EXPECT_EQ(game.State(), GameState::Ready);
    EXPECT_FALSE(game.TimeMarked());
  }
}

TEST(PositionVersion, ChangesWithTheTilesOnlyNotWithSelectionsOrHints) {
  RecordingView view;
  FakeTicks ticks;
  Random random(5);
  Game game(view, ticks, random);
  uint32_t last = game.PositionVersion();
  const auto changed = [&] {
    const bool c = game.PositionVersion() != last;
    last = game.PositionVersion();
    return c;
  };
  game.OnGameStart(false);
  EXPECT_TRUE(changed()) << "new game";
  game.ApCheatFind();
  EXPECT_FALSE(changed()) << "hint";
  game.ApSelCancel();
  BoardData probe = game.Data();
  ASSERT_NE(ApCheckNomore(probe), 0u);
  const CopyPair pair = PairOrder[probe.HintPair];
  const Cell a = probe.PosOf[probe.HintKind * kCopies + pair.first];
  const Cell b = probe.PosOf[probe.HintKind * kCopies + pair.second];
  game.OnLButtonDown(a);
  EXPECT_FALSE(changed()) << "selection";
  game.OnLButtonDown(b);
  EXPECT_FALSE(changed()) << "pair joined but still lying";
  game.ApLineClear();
  EXPECT_TRUE(changed()) << "removal";
  game.OnCheatUndo();
  EXPECT_TRUE(changed()) << "undo";
  game.OnGameRestart();
  EXPECT_TRUE(changed()) << "restart";
}

TEST(Demonstration, PlaysTheDealToTheEndShowingOnlyTheBoard) {
  ClearableDealer dealer;
  Random random(2024);
  BoardData deal = BoardData::Sorted();
  const ClearableDeal kept = dealer.Deal(deal, random, true);
  ASSERT_TRUE(kept.proved);

  RecordingView screen;
  FakeTicks ticks;
  Demonstration demo(screen, ticks);
  ASSERT_TRUE(demo.Begin(deal, kept.moves));
  EXPECT_EQ(demo.Shown().Data().Board, deal.Board);
  EXPECT_EQ(demo.Shown().Data().FaceOf, deal.FaceOf);

  int ticksRun = 0;
  std::vector<int> lineAt;  // tick of each joining line
  for (size_t seen = 0; demo.Tick(); seen = screen.calls.size()) {
    ++ticksRun;
    ticks.now += 100;
    for (size_t i = seen; i < screen.calls.size(); ++i) {
      if (screen.calls[i].rfind("LineDraw", 0) == 0) lineAt.push_back(ticksRun);
    }
    ASSERT_LT(ticksRun, 10000) << "the demonstration never ends";
  }
  EXPECT_EQ(demo.MovesMade(), kept.moves.size());
  EXPECT_EQ(demo.Shown().Data().Remain, 0);
  ASSERT_EQ(lineAt.size(), kept.moves.size());
  // A person can follow it: each pair takes the second tile's pause and the line's time at least.
  for (size_t i = 1; i < lineAt.size(); ++i) {
    EXPECT_GE(lineAt[i] - lineAt[i - 1], Demonstration::kPickTicks + kLineTicks) << i;
  }
  // Nothing but the board reached the screen: no count, clock, message, menu or completion.
  EXPECT_EQ(screen.remain, -1);
  EXPECT_TRUE(screen.lastTime.empty());
  EXPECT_TRUE(screen.messages.empty());
  EXPECT_FALSE(screen.completed);
  EXPECT_FALSE(screen.searchEnabled || screen.restartEnabled || screen.saveEnabled);
  for (const std::string& call : screen.calls) {
    EXPECT_TRUE(call.rfind("ShowPai", 0) == 0 || call.rfind("LineDraw", 0) == 0 || call.rfind("EraseLine", 0) == 0)
        << call;
  }
}

TEST(Demonstration, EndsAtAMoveThePositionDoesNotAllow) {
  ClearableDealer dealer;
  Random random(9);
  BoardData deal = BoardData::Sorted();
  const ClearableDeal kept = dealer.Deal(deal, random, false);
  ASSERT_TRUE(kept.proved);
  std::vector<HistoryEntry> moves = kept.moves;
  moves[0] = {moves[0].col1, moves[0].row1, moves[0].col1, moves[0].row1};  // the same tile twice
  RecordingView screen;
  FakeTicks ticks;
  Demonstration demo(screen, ticks);
  ASSERT_TRUE(demo.Begin(deal, moves));
  int ticksRun = 0;
  while (demo.Tick() && ++ticksRun < 100) {
  }
  EXPECT_LT(ticksRun, 100);
  EXPECT_EQ(demo.Shown().Data().Remain, kTiles);
}

TEST(Solver, StopsWhenCancelledFromOutside) {
  // A deal that takes the search well beyond the first check of the flag.
  Solver solver;
  std::optional<CellArray> hard;
  for (uint32_t seed = 1; seed <= 300 && !hard; ++seed) {
    const CellArray board = PlainDeal(seed, 1, false).Board;
    if (solver.Solve(board, {0, 2000}).nodes > 2000) hard = board;
  }
  ASSERT_TRUE(hard);
  const std::atomic<bool> cancel{true};
  const SolveResult stopped = solver.Solve(*hard, {0, 0, &cancel});
  EXPECT_EQ(stopped.verdict, SolveVerdict::Unknown);
  EXPECT_LE(stopped.nodes, 256u + 1);
  const std::atomic<bool> goOn{false};
  EXPECT_NE(solver.Solve(*hard, {0, 2000, &goOn}).verdict, SolveVerdict::Unknown);
}

TEST(ClearCheck, AnswersAndStates) {
  EXPECT_EQ(ClearCheckAnswer(SolveVerdict::Cleared), 3200);
  EXPECT_EQ(ClearCheckAnswer(SolveVerdict::Impossible), 3201);
  EXPECT_EQ(ClearCheckAnswer(SolveVerdict::Unknown), 3202);
  for (const GameState s : {GameState::Ready, GameState::Selected, GameState::Hinted}) EXPECT_TRUE(ClearCheckActs(s));
  for (const GameState s : {GameState::Idle, GameState::Removing, GameState::NoMoves}) EXPECT_FALSE(ClearCheckActs(s));
}

}  // namespace
}  // namespace plimo::engine
