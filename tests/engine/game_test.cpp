/*
 * Drives the Game state machine through the recording view and the fake clock. It covers dealing,
 * selection clicks, timed removal, hints, undo, the stuck and completed ends, the clock across a
 * tick wrap, load checks and pause. Table bundles one game with its fakes; each Tick moves the
 * clock 100 ms and calls OnTimer, so a pair joined by two clicks goes after LineTicks timer calls.
 * Positions are built from the sorted layout with PlaceTile and WithOnlyKept. Outcomes are read
 * from the view's recorded calls, the game's state and its BoardData.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fakes.h"
#include "plimo/engine/game.h"

namespace plimo::engine {
namespace {

using testing::FakeTicks;
using testing::PlaceTile;
using testing::RecordingView;
using testing::WithOnlyKept;

// Kinds 1 and 2 crossed in a 2 x 2 block can never be joined, whatever else is empty.
BoardData SortedWithCross() {
  BoardData d = BoardData::Sorted();
  // Ids 4 and 5 are kind 1 and ids 8 and 9 are kind 2 (id / 4), so each kind takes one diagonal of
  // the block from (5,3) to (6,4).
  PlaceTile(d, 4, {5, 3});
  PlaceTile(d, 5, {6, 4});
  PlaceTile(d, 8, {6, 3});
  PlaceTile(d, 9, {5, 4});
  return d;
}
// The four block cells; keeping only these leaves a position without any legal pair, which the
// stuck-game cases rely on.
const std::vector<Cell> kCross = {{5, 3}, {6, 4}, {6, 3}, {5, 4}};

// Takes the base list by value, so kCross itself is never changed; the extra cells go after it.
std::vector<Cell> With(std::vector<Cell> cells, std::initializer_list<Cell> more) {
  cells.insert(cells.end(), more);
  return cells;
}

// One game with its fakes.
struct Table {
  // The fakes are declared before game, which is built from references to them; members initialise
  // in declaration order, so this order must stay.
  RecordingView view;
  FakeTicks ticks;
  Random random{1};
  Game game{view, ticks, random};

  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // Each timer call sees 100 ms more, so Tick(kLineTicks) runs a pending removal to its end.
      ticks.now += 100;
      game.OnTimer();
    }
  }
  void Click(Cell c) { game.OnLButtonDown(c); }
  // Plays the pair the move search would show, by clicking it (the time stays clean).
  bool PlayNextPair() {
    // Searches on a copy so the game's own hint cursor and time mark are untouched. The tile ids
    // are kind * 4 plus the two copy numbers PairOrder gives for the cursor, and PosOf turns them
    // into cells.
    BoardData probe = game.Data();
    if (ApCheckNomore(probe) == 0) return false;
    const CopyPair p = PairOrder[probe.HintPair];
    Click(probe.PosOf[probe.HintKind * 4 + p.first]);
    Click(probe.PosOf[probe.HintKind * 4 + p.second]);
    // Waits out the joining line so the pair is gone before the next search.
    Tick(kLineTicks);
    return true;
  }
  // The same, leaving the pair joined and waiting (state Removing).
  bool PlayNextPairWithoutWaiting() {
    BoardData probe = game.Data();
    if (ApCheckNomore(probe) == 0) return false;
    const CopyPair p = PairOrder[probe.HintPair];
    Click(probe.PosOf[probe.HintKind * 4 + p.first]);
    Click(probe.PosOf[probe.HintKind * 4 + p.second]);
    return true;
  }
};

// Mixing Table into the fixture lets each test use game, view and Click directly on a fresh set.
class GameTest : public ::testing::Test, public Table {};

TEST_F(GameTest, StartBeginsACleanGame) {
  ticks.now = 5000;
  game.OnGameStart(false);
  EXPECT_EQ(game.State(), GameState::Ready);
  // StartTick takes the fake clock's value at the moment of the deal.
  EXPECT_EQ(game.StartTick(), 5000u);
  EXPECT_FALSE(game.TimeMarked());
  EXPECT_EQ(view.remain, 144);
  EXPECT_EQ(view.lastTime, "\t 0' 00''");
  EXPECT_TRUE(view.restartEnabled && view.searchEnabled && view.saveEnabled);
  EXPECT_FALSE(view.undoEnabled);
  Random onePass(1);
  // 288 draws are one shuffle pass at two per cell, with no face draws because the deal is not
  // upside down; a second pass would consume more.
  for (int i = 0; i < 288; ++i) onePass.Next();
  EXPECT_EQ(random.State(), onePass.State());
  const auto init = std::find(view.calls.begin(), view.calls.end(), "BeginGameInit");
  ASSERT_NE(init, view.calls.end());
  EXPECT_EQ(*(init + 1), "LayoutNewGame");
}

TEST_F(GameTest, TracedOperationsNestStartAndExitLines) {
  // Every pass of the deal runs the move search, and each search is traced.
  struct DealCase { uint32_t seed; int passes; };
  // Seed 1375315 leaves no pair after its first pass, so its deal runs the search twice.
  for (const DealCase c : {DealCase{1, 1}, DealCase{1375315, 2}}) {
    Table t;
    t.random.Seed(c.seed);
    t.game.OnGameStart(false);
    std::vector<std::string> start = {"CMainWnd::OnGameStart Start"};
    for (int pass = 0; pass < c.passes; ++pass) {
      start.insert(start.end(), {"CMainWnd::ApCheckNomore Start", "CMainWnd::ApCheckNomore Exit"});
    }
    start.insert(start.end(),
                 {"CMainWnd::ApGameInit Start", "CMainWnd::ApGameInit Exit", "CMainWnd::OnGameStart Exit"});
    EXPECT_EQ(t.view.traces, start) << "seed " << c.seed;
  }
  game.OnGameStart(false);
  view.traces.clear();
  ASSERT_TRUE(PlayNextPair());
  game.ApCheatFind();
  game.OnCheatUndo();
  std::vector<std::string> open;
  // Replays the traces as a stack: each Start pushes its method and each Exit must pop the same
  // one, so nested calls close in reverse order.
  for (const auto& line : view.traces) {
    // The split falls at the last space, since the method names hold none.
    const auto blank = line.rfind(' ');
    const std::string method = line.substr(0, blank);
    if (line.ends_with(" Start")) {
      open.push_back(method);
    } else {
      ASSERT_FALSE(open.empty()) << line;
      EXPECT_EQ(open.back(), method) << "an Exit line closes the innermost open method";
      open.pop_back();
    }
  }
  EXPECT_TRUE(open.empty());
  // Every operation driven above must have traced at least one entry.
  for (const char* method : {"CMainWnd::OnLButtonDown", "CMainWnd::ApMouseClick", "CMainWnd::ApSameCheck",
                             "CMainWnd::ApPaiRemove", "CMainWnd::ApLineClear", "CMainWnd::ApCheckNomore",
                             "CMainWnd::ApCheatFind", "CMainWnd::OnCheatUndo"}) {
    EXPECT_NE(std::find(view.traces.begin(), view.traces.end(), std::string(method) + " Start"), view.traces.end())
        << method;
  }
}

TEST_F(GameTest, AClickIsHitTestedOnlyWhenItDoesNotRemoveAHintedPair) {
  game.OnGameStart(false);
  int located = 0;
  // The locator counts its calls and leaves a mark among the traces, so its place relative to the
  // handler's Start line shows. Its off-board cell makes the click select nothing.
  const auto locate = [&] {
    ++located;
    view.traces.push_back("locate");
    return Cell{-1, -1};
  };
  view.traces.clear();
  game.OnLButtonDown(locate);
  EXPECT_EQ(located, 1);
  EXPECT_EQ(view.traces.front(), "CMainWnd::OnLButtonDown Start") << "the cell is found inside the handler";
  EXPECT_EQ(view.traces[1], "locate");

  game.ApCheatFind();
  ASSERT_EQ(game.State(), GameState::Hinted);
  game.OnLButtonDown(locate);
  EXPECT_EQ(located, 1) << "a click on a hint removes the pair wherever it was";
  EXPECT_EQ(game.State(), GameState::Removing);
}

TEST_F(GameTest, SelectionClicks) {
  game.StartLoaded(BoardData::Sorted(), false, 0);  // kind c in column c, rows 0-3
  // (-1,0) lies left of the board and (3,8) below its last row.
  Click({-1, 0});
  Click({3, 8});
  EXPECT_EQ(game.State(), GameState::Ready) << "margin clicks select nothing";

  Click({2, 0});
  EXPECT_EQ(game.State(), GameState::Selected);
  Click({2, 0});
  EXPECT_EQ(game.State(), GameState::Ready) << "clicking the selection again drops it";
  EXPECT_EQ(view.calls.back(), "ShowPai 2,0 off");

  Click({2, 0});
  Click({3, 0});  // another kind
  EXPECT_EQ(view.misclicks, 1);
  EXPECT_EQ(game.State(), GameState::Selected);
  EXPECT_EQ(game.Data().Sel1, (Cell{2, 0}));

  Click({2, 2});  // same kind, blocked by (2,1)
  EXPECT_EQ(view.messages, std::vector<GameMessage>{kMsgNotAllowed});
  EXPECT_EQ(game.State(), GameState::Ready);
  EXPECT_EQ(view.calls.back(), "ShowPai 2,2 off");

  Click({2, 0});
  // (2,0) and (2,1) touch, so they join at once: a line of code 1 is drawn and the pair waits 7
  // timer calls.
  Click({2, 1});
  EXPECT_EQ(game.State(), GameState::Removing);
  EXPECT_EQ(game.LineTicks(), 7);
  EXPECT_EQ(view.calls.back(), "LineDraw 2,0 2,1 1");
  // After 6 of the 7 calls the pair still stands. The seventh removes it, records it as history
  // entry 0 and leaves 142 tiles.
  Tick(6);
  EXPECT_EQ(game.State(), GameState::Removing);
  Tick();
  EXPECT_EQ(game.State(), GameState::Ready);
  EXPECT_EQ(game.Data().Board[CellIndex(2, 0)], kEmpty);
  EXPECT_EQ(game.Data().History[0], (HistoryEntry{2, 0, 2, 1}));
  EXPECT_EQ(view.remain, 142);
  EXPECT_TRUE(view.undoEnabled);

  Click({2, 3});  // an empty cell selects nothing; (2,3) still holds a tile
  // (2,0) is now empty, so this click leaves (2,3) selected.
  Click({2, 0});
  EXPECT_EQ(game.State(), GameState::Selected);
  EXPECT_EQ(game.Data().Sel1, (Cell{2, 3}));
}

TEST_F(GameTest, AClickDuringRemovalFinishesItFirst) {
  game.StartLoaded(BoardData::Sorted(), false, 0);
  Click({4, 0});
  Click({4, 1});
  Click({4, 2});  // completes the removal, then selects in state Ready
  EXPECT_EQ(game.Data().Remain, 142);
  EXPECT_EQ(game.State(), GameState::Selected);
  EXPECT_EQ(game.Data().Sel1, (Cell{4, 2}));

  // (4,2) and (4,3) join, and the hint request then finishes that removal too, leaving 140.
  Click({4, 3});
  game.ApCheatFind();  // completes the removal, then hints
  EXPECT_EQ(game.Data().Remain, 140);
  EXPECT_EQ(game.State(), GameState::Hinted);
}

TEST_F(GameTest, RightButtonByState) {
  // popup: whether the menu opens with the MenuPopup option on, and with it off.
  struct Case { const char* name; void (*reach)(Table&); bool popupOn, popupOff; GameState after; };
  // Each reach is a captureless lambda stored as a function pointer; it drives a fresh Table into
  // the named state. popupOn and popupOff are what OnRButtonUp must return for each MenuPopup
  // setting, and after is the state it must leave.
  const Case cases[] = {
      {"idle", [](Table&) {}, true, true, GameState::Idle},
      {"ready", [](Table& t) { t.game.OnGameStart(false); }, true, false, GameState::Ready},
      {"selected", [](Table& t) { t.game.StartLoaded(BoardData::Sorted(), false, 0); t.Click({0, 0}); },
       false, false, GameState::Ready},
      {"removing", [](Table& t) {
         t.game.StartLoaded(BoardData::Sorted(), false, 0); t.Click({0, 0}); t.Click({0, 1}); },
       false, false, GameState::Ready},
      {"hinted", [](Table& t) { t.game.OnGameStart(false); t.game.ApCheatFind(); }, false, false, GameState::Ready},
      {"no moves", [](Table& t) {
         // Only the cross and one kind-0 pair remain; clearing the pair over 7 ticks leaves the
         // cross alone, with no legal pair.
         t.game.StartLoaded(WithOnlyKept(SortedWithCross(), With(kCross, {{0, 0}, {0, 1}})), true, 0);
         t.Click({0, 0}); t.Click({0, 1}); t.Tick(7); },
       true, true, GameState::NoMoves},
  };
  for (bool menuPopup : {true, false}) {
    for (const auto& c : cases) {
      // A new Table per case and setting, since every reach starts from an idle game.
      Table t;
      c.reach(t);
      const bool want = menuPopup ? c.popupOn : c.popupOff;
      EXPECT_EQ(t.game.OnRButtonUp(menuPopup), want) << c.name << " menuPopup " << menuPopup;
      EXPECT_EQ(t.game.State(), c.after) << c.name;
    }
  }
}

TEST_F(GameTest, CancellingARemovalKeepsThePair) {
  // Eight tiles: the cross and all four kind-0 copies in column 0.
  game.StartLoaded(WithOnlyKept(SortedWithCross(), With(kCross, {{0, 0}, {0, 1}, {0, 2}, {0, 3}})), true, 0);
  Click({0, 0});
  Click({0, 1});
  view.calls.clear();
  game.ApSelCancel();
  // The line is erased without an immediate redraw, then the second and the first tile are
  // unhighlighted, in that order.
  const std::vector<std::string> want = {"EraseLine later", "ShowPai 0,1 off", "ShowPai 0,0 off"};
  EXPECT_EQ(view.calls, want);
  EXPECT_EQ(game.State(), GameState::Ready);
  EXPECT_EQ(game.LineTicks(), 0);
  EXPECT_EQ(game.Data().Remain, 8);
  // With the removal cancelled, later ticks remove nothing.
  Tick(10);
  EXPECT_EQ(game.Data().Remain, 8);
}

TEST_F(GameTest, HintsCycleThroughTheLegalPairs) {
  game.StartLoaded(BoardData::Sorted(), false, 0);
  // Kind 0 stands at the left edge, so all six of its pairs are legal; kind 1 in column 1 has only
  // its three neighbouring pairs; kind 2 follows.
  const std::vector<std::pair<Cell, Cell>> want = {
      {{0, 0}, {0, 1}}, {{0, 2}, {0, 3}}, {{0, 1}, {0, 2}}, {{0, 0}, {0, 3}}, {{0, 0}, {0, 2}},
      {{0, 1}, {0, 3}}, {{1, 0}, {1, 1}}, {{1, 2}, {1, 3}}, {{1, 1}, {1, 2}}, {{2, 0}, {2, 1}},
  };
  // Each request advances the cursor to the next legal pair. Within a kind the copies go (0,1),
  // (2,3), (1,2), (0,3), (0,2), (1,3), which in the sorted layout are rows.
  for (const auto& [a, b] : want) {
    game.ApCheatFind();
    EXPECT_EQ(game.State(), GameState::Hinted);
    EXPECT_EQ(game.Data().Sel1, a);
    EXPECT_EQ(game.Data().Sel2, b);
  }
  // Asking for a hint marks the time.
  EXPECT_TRUE(game.TimeMarked());
}

TEST_F(GameTest, HintWithOnePairShowsItEveryTime) {
  game.StartLoaded(WithOnlyKept(SortedWithCross(), With(kCross, {{0, 0}, {0, 1}})), true, 0);
  // With a single legal pair the cursor wraps back onto it at every request.
  for (int i = 0; i < 3; ++i) {
    game.ApCheatFind();
    EXPECT_EQ(game.Data().Sel1, (Cell{0, 0}));
    EXPECT_EQ(game.Data().Sel2, (Cell{0, 1}));
  }
  Click({-5, -5});  // anywhere removes the hinted pair
  EXPECT_EQ(game.State(), GameState::Removing);
}

TEST_F(GameTest, HintDoesNothingWithoutAGameOrALegalPair) {
  game.ApCheatFind();
  EXPECT_EQ(game.State(), GameState::Idle);
  EXPECT_FALSE(game.TimeMarked());

  // A resumed position without any legal pair, the cursor left on tiles that are gone.
  BoardData d = WithOnlyKept(SortedWithCross(), kCross);
  d.HintKind = 0;
  d.HintPair = 0;
  game.StartLoaded(d, true, 0);
  view.calls.clear();
  // The search finds nothing, so the request neither changes the state nor draws anything.
  game.ApCheatFind();
  EXPECT_EQ(game.State(), GameState::Ready);
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(GameTest, UndoTakesBackEveryRemovalToTheDeal) {
  // An upside-down deal, so the check after the undos also covers turned faces.
  game.OnGameStart(true);
  const BoardData dealt = game.Data();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayNextPair());
  EXPECT_TRUE(view.undoEnabled);
  // PlayNextPair searches a copy, so the time is still unmarked.
  EXPECT_FALSE(game.TimeMarked());

  for (int i = 0; i < 3; ++i) {
    // Each undo marks the time and puts one pair back: 140, 142, then 144 tiles.
    game.OnCheatUndo();
    EXPECT_TRUE(game.TimeMarked());
    EXPECT_EQ(game.Data().Remain, 140 + 2 * i);
    EXPECT_EQ(view.undoEnabled, i < 2) << "undo grays when the deal is back";
  }
  EXPECT_EQ(game.Data().Board, dealt.DealBoard);
  EXPECT_EQ(game.Data().FaceOf, dealt.FaceOf);
  EXPECT_EQ(game.Data().HistoryTop, -1);
  EXPECT_EQ(game.State(), GameState::Ready);
  // After the last undo the hint cursor sits on a legal pair again.
  EXPECT_NE(PairPathCode(game.Data(), game.Data().HintKind, game.Data().HintPair), 0u);

  view.calls.clear();
  game.OnCheatUndo();  // nothing left to take back
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(GameTest, UndoWhileSelectingOnlyCancels) {
  game.StartLoaded(BoardData::Sorted(), false, 0);
  ASSERT_TRUE(PlayNextPair());
  struct Case { const char* name; void (*reach)(Table&); };
  // The cases run one after another on the same game, each starting from the Ready state the
  // previous one left.
  const Case cases[] = {
      {"selected", [](Table& t) { t.Click({5, 0}); }},
      {"hinted", [](Table& t) { t.game.ApCheatFind(); }},
      {"removing", [](Table& t) { t.Click({5, 0}); t.Click({5, 1}); }},
  };
  for (const auto& c : cases) {
    c.reach(*this);
    game.OnCheatUndo();
    EXPECT_EQ(game.State(), GameState::Ready) << c.name;
    // Remain stays at 142: the pending (5,0)-(5,1) removal is dropped, not finished, and no
    // earlier pair comes back.
    EXPECT_EQ(game.Data().Remain, 142) << c.name;
  }
}

TEST_F(GameTest, StuckGameReportsNoMoves) {
  game.StartLoaded(WithOnlyKept(SortedWithCross(), With(kCross, {{0, 0}, {0, 1}})), true, 0);
  // A loaded position that already has history enables undo at once.
  EXPECT_TRUE(view.undoEnabled);
  Click({0, 0});
  Click({0, 1});
  Tick(7);
  EXPECT_EQ(game.State(), GameState::NoMoves);
  EXPECT_EQ(view.messages, std::vector<GameMessage>{kMsgNoMoreMoves});
  EXPECT_FALSE(view.undoEnabled || view.searchEnabled || view.saveEnabled);
  // Loaded with the resumed flag, yet the game no longer counts as resumed once it is stuck.
  EXPECT_FALSE(game.ResumedGame());

  const std::string shown = view.lastTime;
  const uint32_t before = random.State();
  // In NoMoves the time text stops changing, undo does nothing, and each timer call draws and
  // discards one random number.
  Tick(3);
  game.OnCheatUndo();
  EXPECT_EQ(game.State(), GameState::NoMoves);
  EXPECT_EQ(game.Data().Remain, 4);
  EXPECT_EQ(view.lastTime, shown);
  // Seeding a second generator with the saved state replays the three draws.
  Random three(0);
  three.Seed(before);
  for (int i = 0; i < 3; ++i) three.Next();
  EXPECT_EQ(random.State(), three.State()) << "one discarded number per idle tick";

  // Restart deals the same board again from 144 tiles and marks the time.
  game.OnGameRestart();
  EXPECT_EQ(game.State(), GameState::Ready);
  EXPECT_EQ(game.Data().Remain, 144);
  EXPECT_TRUE(game.TimeMarked());
}

TEST_F(GameTest, CleanGameToCompletion) {
  bool finished = false;
  // Tries seeds until one clears by following the move search. The inner loop stops on NoMoves, on
  // Idle after completion, or when no pair is found.
  for (uint32_t seed = 1; seed < 500 && !finished; ++seed) {
    random.Seed(seed);
    ticks.now = 10'000;
    game.OnGameStart(false);
    while (game.State() == GameState::Ready && PlayNextPair()) {
    }
    finished = game.State() == GameState::Idle;
  }
  ASSERT_TRUE(finished) << "no seed played out by following the move search";
  EXPECT_TRUE(view.completed);
  EXPECT_FALSE(view.completedMarked);
  // The reported time is the span from the start tick to the recorded end tick.
  EXPECT_EQ(view.completedMs, game.EndTick() - game.StartTick());
  EXPECT_EQ(game.Data().HistoryTop, kPairs - 1);
  // Once every pair is gone, every cell holds a negative value, the empty marker.
  EXPECT_TRUE(std::all_of(game.Data().Board.begin(), game.Data().Board.end(), [](int32_t v) { return v < 0; }));
  EXPECT_FALSE(view.undoEnabled || view.searchEnabled || view.saveEnabled);
  EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "LastPairClearing"), 1);

  // The shown time froze when the last pair was joined, 7 ticks before it went.
  EXPECT_EQ(view.lastTime, FormatTimeText((game.EndTick() - game.StartTick()) / 1000, false));

  // Restart after completion brings the same deal back, marked.
  const CellArray deal = game.Data().DealBoard;
  game.OnGameRestart();
  EXPECT_EQ(game.Data().Board, deal);
  EXPECT_TRUE(game.TimeMarked());
}

TEST_F(GameTest, HintedGameToCompletionIsMarked) {
  game.StartLoaded(BoardData::Sorted(), false, 0);
  // Each round asks for a hint and clicks anywhere, which removes the hinted pair. The loop stops
  // early once the game leaves Ready.
  for (int i = 0; i < kPairs && game.State() == GameState::Ready; ++i) {
    game.ApCheatFind();
    Click({0, 0});
    Tick(kLineTicks);
  }
  EXPECT_EQ(game.State(), GameState::Idle);
  EXPECT_TRUE(view.completed);
  EXPECT_TRUE(view.completedMarked);
}

TEST_F(GameTest, LastClickAtTickZeroStillStopsTheClock) {
  // The game is loaded 4096 ms before the counter wraps to 0.
  ticks.now = 0xFFFFF000u;
  game.StartLoaded(WithOnlyKept(BoardData::Sorted(), {{3, 0}, {3, 1}}), true, 0);
  ticks.now = 0;
  Click({3, 0});
  Click({3, 1});
  // An end at tick 0 is recorded as tick 1, so the time comes out as 1 - 0xFFFFF000 modulo 2^32 =
  // 0x1001 ms.
  EXPECT_EQ(game.EndTick(), 1u);
  Click({7, 7});  // completes at once and goes no further
  EXPECT_EQ(game.State(), GameState::Idle);
  EXPECT_EQ(view.completedMs, 0x1001u);
}

TEST_F(GameTest, ClockSurvivesTickWrapAndMarksAt59Minutes) {
  // The start is 256 ms before the wrap; ElapsedMs is taken modulo 2^32, so every case's offset
  // comes back exactly.
  ticks.now = 0xFFFFFF00u;
  game.OnGameStart(false);
  struct Case { uint32_t after; const char* text; bool marked; };
  // 59 minutes is 3,540,000 ms. Up to that the time shows plain, and one ms more marks it with an
  // asterisk; 65,000 ms shows as 1' 05''.
  const Case cases[] = {
      {0x200, "\t 0' 00''", false},
      {65'000, "\t 1' 05''", false},
      {3'540'000, "\t 59' 00''", false},
      {3'540'001, "\t*59' 00''", true},
      {3'541'000, "\t*59' 01''", true},
  };
  for (const auto& c : cases) {
    ticks.now = 0xFFFFFF00u + c.after;
    game.OnTimer();
    EXPECT_EQ(game.ElapsedMs(), c.after);
    EXPECT_EQ(view.lastTime, c.text) << c.after;
    EXPECT_EQ(game.TimeMarked(), c.marked) << c.after;
  }
  view.calls.clear();
  game.OnTimer();
  EXPECT_EQ(view.calls.size(), 1u) << "a marked overlong game rewrites the time on every tick";
}

TEST_F(GameTest, LoadingRejectsInconsistentData) {
  struct Case { const char* name; void (*damage)(BoardData&); };
  // Each case damages one field of the sorted layout. Remain must equal the tile count minus two
  // per history entry, so with top -1 it must be 144. Top -2 fits that formula with 146 yet is
  // still refused, and column 18 lies off the board.
  const Case cases[] = {
      {"tile twice", [](BoardData& d) { d.DealBoard[1] = d.DealBoard[0]; }},
      {"tile out of range", [](BoardData& d) { d.DealBoard[7] = 144; }},
      {"wrong face", [](BoardData& d) { d.FaceOf[8] = 3; }},
      {"face 72", [](BoardData& d) { d.FaceOf[143] = 72; }},
      {"remain off", [](BoardData& d) { d.Remain = 140; }},
      {"history top -2", [](BoardData& d) { d.HistoryTop = -2; d.Remain = 146; }},
      {"cell off the board", [](BoardData& d) { d.HistoryTop = 0; d.Remain = 142; d.History[0] = {0, 0, 18, 0}; }},
      {"same cell twice", [](BoardData& d) { d.HistoryTop = 0; d.Remain = 142; d.History[0] = {2, 2, 2, 2}; }},
  };
  game.OnGameStart(false);
  const CellArray before = game.Data().Board;
  for (const auto& c : cases) {
    BoardData d = BoardData::Sorted();
    c.damage(d);
    // A refused load leaves the running game's board as it was.
    EXPECT_FALSE(game.StartLoaded(d, true, 0)) << c.name;
    EXPECT_EQ(game.Data().Board, before) << c.name;
  }
  BoardData upsideDown = BoardData::Sorted();
  // A kind plus kKinds is a turned face and is accepted.
  upsideDown.FaceOf[8] += kKinds;
  EXPECT_TRUE(game.StartLoaded(upsideDown, true, 0));
}

TEST_F(GameTest, ResumeContinuesTheClock) {
  ticks.now = 50'000;
  // Four tiles left, resumed with 12 s already on the clock.
  ASSERT_TRUE(game.StartLoaded(WithOnlyKept(BoardData::Sorted(), {{3, 0}, {3, 1}, {9, 4}, {9, 5}}), true, 12'000));
  EXPECT_TRUE(game.ResumedGame());
  EXPECT_TRUE(game.TimeMarked());
  // StartTick is set back by the elapsed time: 50,000 - 12,000 = 38,000.
  EXPECT_EQ(game.StartTick(), 38'000u);
  EXPECT_EQ(view.remain, 4);
  // A resumed game is marked, so the asterisk shows from the start.
  EXPECT_EQ(view.lastTime, "\t*0' 12''");
  ticks.now = 51'000;
  game.OnTimer();
  EXPECT_EQ(view.lastTime, "\t*0' 13''");
}

TEST_F(GameTest, PauseTakesExactlyThePauseOutOfTheClockAndMarksNothing) {
  // Across a wrap of the tick counter, in each running state.
  for (const GameState paused : {GameState::Ready, GameState::Selected, GameState::Hinted}) {
    ticks.now = 0xFFFFF000u;
    game.OnGameStart(false);
    ticks.now += 12'345;
    game.OnTimer();
    // Tile 0 is selected wherever the deal put it.
    if (paused == GameState::Selected) Click(game.Data().PosOf[0]);
    if (paused == GameState::Hinted) game.ApCheatFind();
    ASSERT_EQ(game.State(), paused);
    // Whatever mark stood before the pause (the hint request sets one) must come out of it
    // unchanged.
    const bool marked = game.TimeMarked();
    view.calls.clear();
    ASSERT_TRUE(game.Pause());
    EXPECT_TRUE(game.Paused());
    EXPECT_EQ(game.ElapsedMs(), 12'345u);
    EXPECT_EQ(view.calls, std::vector<std::string>{"PauseChanged on"});
    const BoardData before = game.Data();
    // A pause of 7 minutes and 0.321 s: ticks, clicks, Search and Undo change nothing.
    for (int i = 0; i < 100; ++i) {
      // 100 calls of 4,203 ms plus the 21 ms below make 420,321 ms, the 7 minutes and 0.321 s.
      ticks.now += 4'203;
      game.OnTimer();
    }
    ticks.now += 21;
    Click(before.PosOf[8]);
    game.ApCheatFind();
    game.OnCheatUndo();
    EXPECT_EQ(game.State(), paused);
    EXPECT_EQ(game.Data().Board, before.Board);
    EXPECT_EQ(game.Data().HintPair, before.HintPair);
    EXPECT_EQ(game.ElapsedMs(), 12'345u);
    EXPECT_EQ(view.calls, std::vector<std::string>{"PauseChanged on"});

    game.Resume();
    EXPECT_FALSE(game.Paused());
    ticks.now += 655;
    game.OnTimer();
    // 655 ms after resuming gives 12,345 + 655 = 13,000 ms, so the pause added nothing.
    EXPECT_EQ(game.ElapsedMs(), 13'000u) << static_cast<int>(paused);
    EXPECT_EQ(view.lastTime, FormatTimeText(13, marked));
    EXPECT_EQ(game.TimeMarked(), marked);
  }
}

TEST_F(GameTest, PauseOnlyWhileAGameRuns) {
  EXPECT_FALSE(game.Pause()) << "before the first deal";
  game.OnGameStart(false);
  EXPECT_TRUE(view.pauseEnabled);
  // A pending removal is completed first and the game pauses after it.
  ASSERT_TRUE(PlayNextPairWithoutWaiting());
  ASSERT_EQ(game.State(), GameState::Removing);
  ASSERT_TRUE(game.Pause());
  EXPECT_EQ(game.State(), GameState::Ready);
  EXPECT_EQ(game.Data().Remain, 142);
  // A new deal, a restart and a resumed game each end the pause.
  for (int way = 0; way < 3; ++way) {
    // Each way starts from a paused game and must send exactly one PauseChanged off.
    ASSERT_TRUE(game.Pause());
    view.calls.clear();
    if (way == 0) game.OnGameStart(false);
    if (way == 1) game.OnGameRestart();
    // Reloads the current data as a resumed game.
    if (way == 2) game.StartLoaded(game.Data(), true, 0);
    EXPECT_FALSE(game.Paused()) << way;
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "PauseChanged off"), 1) << way;
  }
  // The last pair joined: pausing completes the game instead.
  game.StartLoaded(WithOnlyKept(BoardData::Sorted(), {{3, 0}, {3, 1}}), true, 0);
  Click({3, 0});
  Click({3, 1});
  // Pause returns false here: the game ends Idle and the pause command is grayed.
  EXPECT_FALSE(game.Pause());
  EXPECT_EQ(game.State(), GameState::Idle);
  EXPECT_FALSE(view.pauseEnabled);
}

}  // namespace
}  // namespace plimo::engine
