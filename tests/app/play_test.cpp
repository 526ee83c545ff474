// Playing with the mouse: starting, joining a pair, the line's delay, misclicks, refused pairs,
// the clock in the status line and a whole game to its congratulation.
#include <functional>

#include "plimo/engine/game.h"
#include "window_fixture.h"

namespace plimo::app::testing {
namespace {

using plimo::app::testing::PrintTo;

using engine::kCmdRestart;
using engine::kCmdSave;
using engine::kCmdSearch;
using engine::kCmdUndo;

// StartWay: a named way to start a game, run once for each instantiated case.
struct StartWay {
  const char* name;
  std::function<void(MainWindow&)> start;
};

class StartAndRemoveTest : public WindowTest, public ::testing::WithParamInterface<StartWay> {};

// JoinedPairGoesAfterSevenTicks: a joined pair enters Removing with the line shown. It stays on
// the board for kLineTicks - 1 ticks and goes on the last one, when Remain drops from 144 to 142
// and Undo turns on.
TEST_P(StartAndRemoveTest, JoinedPairGoesAfterSevenTicks) {
  OpenWindow();
  ASSERT_EQ(Game().State(), GameState::Idle);
  GetParam().start(Window());

  ASSERT_EQ(Game().State(), GameState::Ready);
  EXPECT_EQ(Window().StatusText(0), "\t 0' 00''");
  EXPECT_EQ(Window().StatusText(1), "\tRemain 144");
  EXPECT_TRUE(Enabled(kCmdRestart));
  EXPECT_TRUE(Enabled(kCmdSearch));
  EXPECT_TRUE(Enabled(kCmdSave));
  EXPECT_FALSE(Enabled(kCmdUndo));

  // With true, the pair found can be joined; with false, as in UnjoinableSameKindPairIsRefused, it
  // is one the game refuses.
  const auto pair = FindSameKindPair(Data(), true);
  ASSERT_TRUE(pair);
  Click(pair->first);
  EXPECT_EQ(Game().State(), GameState::Selected);
  Click(pair->second);
  EXPECT_EQ(Game().State(), GameState::Removing);
  EXPECT_TRUE(Window().LineShown());

  // One tick short of the delay: nothing is removed yet.
  Ticks(engine::kLineTicks - 1);
  EXPECT_EQ(Game().State(), GameState::Removing);
  EXPECT_TRUE(Occupied(Data(), pair->first));
  EXPECT_TRUE(Window().LineShown());

  Ticks(1);
  EXPECT_EQ(Game().State(), GameState::Ready);
  EXPECT_FALSE(Occupied(Data(), pair->first));
  EXPECT_FALSE(Occupied(Data(), pair->second));
  EXPECT_FALSE(Window().LineShown());
  EXPECT_EQ(Window().StatusText(1), "\tRemain 142");
  EXPECT_TRUE(Enabled(kCmdUndo));

  // A click on the emptied cell or in the margin selects nothing and makes no sound.
  Click(pair->first);
  // {1, 1} lies in the margin outside the board.
  ClickAt({1, 1});
  EXPECT_EQ(Game().State(), GameState::Ready);
  EXPECT_EQ(sounds_.messageBeeps, 0);
  EXPECT_TRUE(sounds_.beeps.empty());
  EXPECT_TRUE(messages_.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StartAndRemoveTest,
    ::testing::Values(StartWay{"MenuCommand", [](MainWindow& w) { w.RunCommand(engine::kCmdStart); }},
                      StartWay{"F2Key", [](MainWindow& w) { QTest::keyClick(&w, Qt::Key_F2); }},
                      StartWay{"MenuItem", [](MainWindow& w) { w.Action(engine::kCmdStart)->trigger(); }}),
    [](const auto& c) { return std::string(c.param.name); });

// MisclickCase: stored setting lines and the sounds expected for one misclick.
struct MisclickCase {
  const char* name;
  const char* storedValues;
  RecordedSounds expected;
};

class MisclickTest : public WindowTest, public ::testing::WithParamInterface<MisclickCase> {};

// OtherKindSoundsAndKeepsSelection: clicking a tile of another kind keeps the first tile selected
// and only makes a sound.
TEST_P(MisclickTest, OtherKindSoundsAndKeepsSelection) {
  OpenWindow(GetParam().storedValues);
  Window().RunCommand(engine::kCmdStart);
  const Cell first{0, 0};
  Click(first);
  Click(FindOtherKind(Data(), first));

  EXPECT_EQ(Game().State(), GameState::Selected);
  EXPECT_EQ(Data().Sel1, first);
  const RecordedSounds& want = GetParam().expected;
  EXPECT_EQ(sounds_.messageBeeps, want.messageBeeps);
  EXPECT_EQ(sounds_.beeps, want.beeps);
  EXPECT_EQ(sounds_.sleeps, want.sleeps);
  EXPECT_TRUE(messages_.shown.empty());
}

// Without the setting the game behaves as with NotUseBeep 1: one message beep and a 250 sleep.
// With 0 it plays the tone pair {800, 250} instead and does not sleep.
INSTANTIATE_TEST_SUITE_P(
    Settings, MisclickTest,
    ::testing::Values(MisclickCase{"BellByDefault", "", {1, {}, {250}}},
                      MisclickCase{"BellWhenSet", "\"NotUseBeep\"=dword:1\n", {1, {}, {250}}},
                      MisclickCase{"ToneWhenCleared", "\"NotUseBeep\"=dword:0\n", {0, {{800u, 250u}}, {}}}),
    [](const auto& c) { return std::string(c.param.name); });

// UnjoinableSameKindPairIsRefused: same kind but not joinable gives a Warning with OK, the board
// and Ready state unchanged, and no beep.
TEST_F(WindowTest, UnjoinableSameKindPairIsRefused) {
  OpenWindow();
  Window().RunCommand(engine::kCmdStart);
  const auto pair = FindSameKindPair(Data(), false);
  ASSERT_TRUE(pair);
  Click(pair->first);
  Click(pair->second);

  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text, "  That remove is not allowed. ");
  EXPECT_EQ(messages_.shown[0].caption, "Plimo");
  EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Warning);
  EXPECT_EQ(messages_.shown[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(Game().State(), GameState::Ready);
  EXPECT_FALSE(Window().LineShown());
  EXPECT_TRUE(Occupied(Data(), pair->first));
  EXPECT_TRUE(Occupied(Data(), pair->second));
  EXPECT_EQ(sounds_.messageBeeps, 0);
}

// ClickWhileLineShownCompletesRemovalThenSelects: a click during Removing first finishes the
// removal without waiting for the ticks, then selects the clicked tile.
TEST_F(WindowTest, ClickWhileLineShownCompletesRemovalThenSelects) {
  OpenWindow();
  Window().RunCommand(engine::kCmdStart);
  const auto pair = NextLegalPair(Data());
  ASSERT_TRUE(pair);
  Click(pair->first);
  Click(pair->second);
  ASSERT_EQ(Game().State(), GameState::Removing);

  // The third tile is of another kind than the pair, so it is still on the board and becomes Sel1
  // alone.
  const Cell third = FindOtherKind(Data(), pair->first);
  Click(third);
  EXPECT_FALSE(Occupied(Data(), pair->first));
  EXPECT_FALSE(Occupied(Data(), pair->second));
  EXPECT_FALSE(Window().LineShown());
  EXPECT_EQ(Window().StatusText(1), "\tRemain 142");
  EXPECT_EQ(Game().State(), GameState::Selected);
  EXPECT_EQ(Data().Sel1, third);
}

// HintedPairGoesOnAClickOutsideTheBoard: after F8 hints a pair, a margin click starts removing it,
// and kLineTicks ticks finish it.
TEST_F(WindowTest, HintedPairGoesOnAClickOutsideTheBoard) {
  OpenWindow();
  Window().RunCommand(engine::kCmdStart);
  Key(Qt::Key_F8);
  ASSERT_EQ(Game().State(), GameState::Hinted);
  const CellPair hinted{Data().Sel1, Data().Sel2};
  ClickAt({1, 1});
  EXPECT_EQ(Game().State(), GameState::Removing);
  Ticks(engine::kLineTicks);
  EXPECT_FALSE(Occupied(Data(), hinted.first));
  EXPECT_FALSE(Occupied(Data(), hinted.second));
}

struct ClockStep {
  uint32_t msSinceStart;
  const char* shown;
};

// StatusLineShowsTheClockAndItsMark: the fake clock starts at 5000, so each step is an offset from
// the start, and Ticks(1) refreshes the line. Whole seconds are truncated (999 ms still shows
// 00''), and 61,500 ms shows 1' 01''. The first millisecond past 59 minutes adds the '*' mark,
// which then stays.
TEST_F(WindowTest, StatusLineShowsTheClockAndItsMark) {
  OpenWindow();
  ticks_.now = 5000;
  Window().RunCommand(engine::kCmdStart);
  // In order: the clock only runs forward within one game.
  const ClockStep steps[] = {
      {0, "\t 0' 00''"},          {999, "\t 0' 00''"},        {1000, "\t 0' 01''"},
      {61'500, "\t 1' 01''"},     {600'000, "\t 10' 00''"},   {3'540'000, "\t 59' 00''"},
      {3'540'001, "\t*59' 00''"},  // past 59 minutes: marked for good
      {3'541'000, "\t*59' 01''"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.msSinceStart);
    ticks_.now = 5000 + step.msSinceStart;
    Ticks(1);
    EXPECT_EQ(Window().StatusText(0), step.shown);
  }
  EXPECT_TRUE(Game().TimeMarked());
}

// HintMarksTheTimeOnTheNextTick: F8 does not change the line at once; the '*' appears on the next
// tick, and F2 clears it along with the time.
TEST_F(WindowTest, HintMarksTheTimeOnTheNextTick) {
  OpenWindow();
  Window().RunCommand(engine::kCmdStart);
  ticks_.now += 1500;
  Ticks(1);
  ASSERT_EQ(Window().StatusText(0), "\t 0' 01''");
  Key(Qt::Key_F8);
  Ticks(1);
  EXPECT_EQ(Window().StatusText(0), "\t*0' 01''");
  // A new deal clears the mark.
  Key(Qt::Key_F2);
  EXPECT_EQ(Window().StatusText(0), "\t 0' 00''");
}

// Whole games, each pair joined 2345 ms after the previous one.
constexpr uint32_t kStepMs = 2345;

// WholeGameCase: whether hints are used to play, and whether the ranking is filled with unbeatable
// times.
struct WholeGameCase {
  const char* name;
  bool useHints;
  bool rankingFull;  // ten stored times better than any played here: a clean time is not ranked
};

class WholeGameTest : public WindowTest, public ::testing::WithParamInterface<WholeGameCase> {};

// ClearedBoardIsCongratulatedWithTheFrozenTime: up to 30 seeded deals are played until one is
// cleared. PlayOut returns whether the board emptied and reports the tick of the last join.
TEST_P(WholeGameTest, ClearedBoardIsCongratulatedWithTheFrozenTime) {
  OpenWindow();
  if (GetParam().rankingFull) StoreUnbeatableRanking();
  uint32_t startTick = 0, lastJoinTick = 0;
  bool cleared = false;
  // Greedy play can get stuck; the seeded deals are the same on every run.
  for (int deal = 0; deal < 30 && !cleared; ++deal) {
    Key(Qt::Key_F2);
    startTick = ticks_.now;
    cleared = PlayOut(GetParam().useHints, kStepMs, lastJoinTick);
  }
  ASSERT_TRUE(cleared) << "no deal could be cleared";

  // The game time runs from the deal to the last join. For example, 70,350 ms gives 1' 10'' with
  // hundredths 350 / 10 = 35, so the expected text is " Congratulations !   1' 10'' 35  ".
  const uint32_t ms = lastJoinTick - startTick;
  const bool marked = GetParam().useHints;
  const QString expectedTime = QString("\t%1%2' %3''")
                                   .arg(marked ? '*' : ' ')
                                   .arg(ms / 60000)
                                   .arg(ms / 1000 % 60, 2, 10, QChar('0'));
  const QString expectedText = QString(" Congratulations !   %1' %2'' %3  ")
                                   .arg(ms / 60000)
                                   .arg(ms / 1000 % 60, 2, 10, QChar('0'))
                                   .arg(ms % 1000 / 10, 2, 10, QChar('0'));
  ASSERT_FALSE(messages_.shown.empty());
  const ShownMessage& last = messages_.shown.back();
  EXPECT_EQ(last.text, expectedText);
  EXPECT_EQ(last.caption, "Plimo");
  EXPECT_EQ(last.icon, MessageIcon::Information);
  // Every message before the congratulation is the warning from a deal that got stuck.
  for (size_t i = 0; i + 1 < messages_.shown.size(); ++i) {
    EXPECT_EQ(messages_.shown[i].text, "  There are no more legal removes. ");
  }
  EXPECT_EQ(Window().StatusText(0), expectedTime);
  EXPECT_EQ(Window().StatusText(1), "\tRemain 0");
  EXPECT_EQ(Game().TimeMarked(), marked);
  EXPECT_FALSE(Enabled(kCmdUndo));
  EXPECT_FALSE(Enabled(kCmdSearch));
  EXPECT_FALSE(Enabled(kCmdSave));
  EXPECT_TRUE(Enabled(kCmdRestart));

  // Idle: the status line keeps its last text.
  ticks_.now += 10'000;
  // After the clear, the clock no longer moves on ticks.
  Ticks(3);
  EXPECT_EQ(Window().StatusText(0), expectedTime);

  // Restart brings the same deal back, marked.
  const auto dealt = Data().DealBoard;
  // F3 deals the same board again with the time reset to 0 and marked.
  Key(Qt::Key_F3);
  EXPECT_EQ(Game().State(), GameState::Ready);
  EXPECT_EQ(Data().Board, dealt);
  EXPECT_EQ(Window().StatusText(0), "\t*0' 00''");
  EXPECT_EQ(Window().StatusText(1), "\tRemain 144");
}

// ClickingPairsBelowTheTenth fills the ranking, so the clean time is not ranked and the
// congratulation is the last message; WithHints is marked and so is not ranked either.
INSTANTIATE_TEST_SUITE_P(Ways, WholeGameTest,
                         ::testing::Values(WholeGameCase{"ClickingPairsBelowTheTenth", false, true},
                                           WholeGameCase{"WithHints", true, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// StuckGameIsReportedAndLeavesOnlyStartAndRestart: once no legal removes remain, a Warning is
// shown and only Restart stays enabled among the game commands.
TEST_F(WindowTest, StuckGameIsReportedAndLeavesOnlyStartAndRestart) {
  OpenWindow("\"MenuPopup\"=dword:0\n");
  // A deal cleared on the way is congratulated rather than ranked.
  StoreUnbeatableRanking();
  uint32_t lastJoinTick = 0;
  for (int deal = 0; deal < 30 && Game().State() != GameState::NoMoves; ++deal) {
    Key(Qt::Key_F2);
    PlayOut(false, kStepMs, lastJoinTick);
  }
  ASSERT_EQ(Game().State(), GameState::NoMoves) << "no deal got stuck";
  ASSERT_FALSE(messages_.shown.empty());
  EXPECT_EQ(messages_.shown.back().text, "  There are no more legal removes. ");
  EXPECT_EQ(messages_.shown.back().caption, "Plimo");
  EXPECT_EQ(messages_.shown.back().icon, MessageIcon::Warning);
  EXPECT_FALSE(Enabled(kCmdUndo));
  EXPECT_FALSE(Enabled(kCmdSearch));
  EXPECT_FALSE(Enabled(kCmdSave));
  EXPECT_TRUE(Enabled(kCmdRestart));

  // The clock stops on the screen and the board cannot change.
  const QString shownTime = Window().StatusText(0);
  const int remain = Data().Remain;
  ticks_.now += 60'000;
  Ticks(3);
  // Search and Undo keys are ignored in NoMoves.
  Key(Qt::Key_F8);
  Key(Qt::Key_F9);
  EXPECT_EQ(Window().StatusText(0), shownTime);
  EXPECT_EQ(Data().Remain, remain);
  EXPECT_EQ(Game().State(), GameState::NoMoves);

  // Without a running game the right button opens the menu even with the popup option off.
  std::optional<MenuStates> seen;
  // The hook receives the popup menu so its item states can be read, keyed by item text including
  // the shortcut.
  Window().SetPopupHook([&](QMenu& menu) { seen = StatesOf(menu); });
  ClickAt({1, 1}, Qt::RightButton);
  ASSERT_TRUE(seen);
  EXPECT_TRUE((*seen)["&Restart\tF3"]);
  EXPECT_FALSE((*seen)["S&earch\tF8"]);
  EXPECT_FALSE((*seen)["&Undo  \tF9"]);

  Key(Qt::Key_F3);
  EXPECT_EQ(Game().State(), GameState::Ready);
  EXPECT_EQ(Window().StatusText(1), "\tRemain 144");
  // Restarting a stuck deal marks its time from the start.
  EXPECT_EQ(Window().StatusText(0), "\t*0' 00''");
}

}  // namespace
}  // namespace plimo::app::testing
