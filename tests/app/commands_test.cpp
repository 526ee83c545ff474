// Keyboard accelerators, the right button and its popup menu, and the window's minimum size.
#include <QMenuBar>
#include <QStatusBar>

#include "plimo/engine/game.h"
#include "plimo/render/tile_metrics.h"
#include "window_fixture.h"

namespace plimo::app::testing {
namespace {

using plimo::app::testing::PrintTo;

// One accelerator and what the game should show after it: state, tiles remaining, whether the time
// is marked, and whether a new deal was made.
struct AcceleratorCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  GameState state;
  int remain;
  bool marked;
  bool newDeal;
};

class AcceleratorTest : public WindowTest, public ::testing::WithParamInterface<AcceleratorCase> {};

// Each key after one pair has been removed.
TEST_P(AcceleratorTest, KeyRunsItsCommand) {
  const auto& c = GetParam();
  OpenWindow();
  Key(Qt::Key_F2);
  ASSERT_EQ(Game().State(), GameState::Ready);
  // One pair is removed first so that Restart and Undo have something to put back, and 142 can be
  // told from 144.
  RemoveOnePair();
  // Compared after the key to tell a new deal (F2) from restarting the same one (F3).
  const auto dealt = Data().DealBoard;

  Key(c.key, c.modifiers);
  EXPECT_EQ(Game().State(), c.state);
  EXPECT_EQ(Data().Remain, c.remain);
  EXPECT_EQ(Game().TimeMarked(), c.marked);
  EXPECT_EQ(Data().DealBoard != dealt, c.newDeal);
}

// F3 and both undo keys put the removed pair back (144) without redealing, F8 leaves 142, and all
// of these mark the time; only F2 leaves it unmarked.
INSTANTIATE_TEST_SUITE_P(
    Keys, AcceleratorTest,
    ::testing::Values(AcceleratorCase{"F2Deals", Qt::Key_F2, Qt::NoModifier, GameState::Ready, 144, false, true},
                      AcceleratorCase{"F3Restarts", Qt::Key_F3, Qt::NoModifier, GameState::Ready, 144, true, false},
                      AcceleratorCase{"F8Hints", Qt::Key_F8, Qt::NoModifier, GameState::Hinted, 142, true, false},
                      AcceleratorCase{"F9Undoes", Qt::Key_F9, Qt::NoModifier, GameState::Ready, 144, true, false},
                      AcceleratorCase{"CtrlZUndoes", Qt::Key_Z, Qt::ControlModifier, GameState::Ready, 144, true,
                                      false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(WindowTest, GameKeysBeforeTheFirstDealDoNothing) {
  OpenWindow();
  // Before the first deal the board holds the sorted layout; every key must leave it unchanged and
  // the game Idle.
  const auto sorted = Data().Board;
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_F3, Qt::NoModifier}, {Qt::Key_F8, Qt::NoModifier}, {Qt::Key_F9, Qt::NoModifier},
      {Qt::Key_Z, Qt::ControlModifier}};
  for (const auto& [key, modifiers] : keys) {
    SCOPED_TRACE(key);
    Key(key, modifiers);
    EXPECT_EQ(Game().State(), GameState::Idle);
    EXPECT_EQ(Data().Board, sorted);
  }
  EXPECT_TRUE(Window().StatusText(0).isEmpty());
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(WindowTest, UndoOfTheOnlyRemovalGraysUndoAgain) {
  OpenWindow();
  Key(Qt::Key_F2);
  RemoveOnePair();
  ASSERT_TRUE(Enabled(engine::kCmdUndo));
  Key(Qt::Key_F9);
  EXPECT_EQ(Window().StatusText(1), "\tRemain 144");
  EXPECT_FALSE(Enabled(engine::kCmdUndo));
  EXPECT_EQ(Data().Board, Data().DealBoard);
}

// --- right button --------------------------------------------------------------------------------------

const QString kStart = "&Start\tF2";
// These and kStart are the popup's item texts exactly as shown, with the mnemonic ampersand and
// the key after a tab; kUndo has two spaces before its tab.
const QString kRestart = "&Restart\tF3";
const QString kSearch = "S&earch\tF8";
const QString kUndo = "&Undo  \tF9";
const QString kPause = "&Pause\tP";
const QString kHowToPlay = "&How to Play\tF1";
const QString kCheck = "&Can It Still Be Cleared?\tF7";
const QString kWatch = "&Watch a Game";
const QString kAboutBitmap = "&About Bitmap...";

// Where the game is left before the right click: FirstDeal means nothing has been dealt, and
// Removing means a pair is joined and waiting for the timer.
enum class Before { FirstDeal, Dealt, OnePairRemoved, Selected, Hinted, Removing };

struct RightButtonCase {
  const char* name;
  const char* storedValues;
  Before before;
  std::optional<MenuStates> popup;  // none: no menu opens
  GameState stateAfter;
};

class RightButtonTest : public WindowTest, public ::testing::WithParamInterface<RightButtonCase> {
 protected:
  // FirstDeal returns before any deal; every other value deals with F2, and Dealt reaches the
  // default case with nothing more done. Hinted presses F8 instead of clicking, so the pair found
  // here is used only by the clicking cases.
  void Prepare(Before before) {
    if (before == Before::FirstDeal) return;
    Key(Qt::Key_F2);
    const auto pair = NextLegalPair(Data());
    ASSERT_TRUE(pair);
    switch (before) {
      case Before::OnePairRemoved: RemoveOnePair(); break;
      case Before::Selected: Click(pair->first); break;
      case Before::Hinted: Key(Qt::Key_F8); break;
      case Before::Removing:
        Click(pair->first);
        Click(pair->second);
        break;
      default: break;
    }
  }
};

TEST_P(RightButtonTest, CancelsOrOpensTheMenu) {
  const auto& c = GetParam();
  OpenWindow(c.storedValues);
  Prepare(c.before);
  // Taken after Prepare so that it counts any pair already removed, e.g. 142 for OnePairRemoved.
  const int remain = Data().Remain;
  std::optional<MenuStates> seen;
  // The hook records each item's text and enabled state; seen stays empty when no menu opens.
  Window().SetPopupHook([&](QMenu& menu) { seen = StatesOf(menu); });

  Click({5, 3}, Qt::RightButton);
  EXPECT_EQ(seen, c.popup);
  EXPECT_EQ(Game().State(), c.stateAfter);
  // Cancelling never removes the selected or joined pair.
  EXPECT_EQ(Data().Remain, remain);
  EXPECT_FALSE(Window().LineShown());
}

// Before the first deal only Start, Watch a Game and How to Play are enabled. After a deal
// everything but About Bitmap is enabled, and Undo only once a pair has been removed.
const MenuStates kIdleFirst{{kStart, true},  {kRestart, false},    {kPause, false},    {kSearch, false},
                            {kUndo, false},  {kCheck, false},      {kWatch, true},     {kAboutBitmap, false},
                            {kHowToPlay, true}};
const MenuStates kReadyFull{{kStart, true}, {kRestart, true}, {kPause, true},       {kSearch, true},
                            {kUndo, false}, {kCheck, true},   {kWatch, true},       {kAboutBitmap, false},
                            {kHowToPlay, true}};
const MenuStates kReadyPlayed{{kStart, true}, {kRestart, true}, {kPause, true},       {kSearch, true},
                              {kUndo, true},  {kCheck, true},   {kWatch, true},       {kAboutBitmap, false},
                              {kHowToPlay, true}};
// MenuPopup 0 suppresses the menu only once a game is dealt: the Idle case with this value still
// opens the menu.
constexpr const char* kNoPopup = "\"MenuPopup\"=dword:0\n";

// A selected, hinted or joined pair is cancelled by the right button instead of opening the menu,
// and the game returns to Ready.
INSTANTIATE_TEST_SUITE_P(
    States, RightButtonTest,
    ::testing::Values(
        RightButtonCase{"IdleBeforeFirstDeal", "", Before::FirstDeal, kIdleFirst, GameState::Idle},
        RightButtonCase{"IdleWithoutPopupOption", kNoPopup, Before::FirstDeal, kIdleFirst, GameState::Idle},
        RightButtonCase{"ReadyFullBoard", "", Before::Dealt, kReadyFull, GameState::Ready},
        RightButtonCase{"ReadyAfterRemoval", "", Before::OnePairRemoved, kReadyPlayed, GameState::Ready},
        RightButtonCase{"ReadyWithoutPopupOption", kNoPopup, Before::Dealt, std::nullopt, GameState::Ready},
        RightButtonCase{"SelectedCancels", "", Before::Selected, std::nullopt, GameState::Ready},
        RightButtonCase{"HintedCancels", "", Before::Hinted, std::nullopt, GameState::Ready},
        RightButtonCase{"RemovingCancels", "", Before::Removing, std::nullopt, GameState::Ready}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(WindowTest, PopupItemRunsItsCommand) {
  OpenWindow();
  // The hook triggers Start from inside the popup, as a player choosing it would.
  Window().SetPopupHook([](QMenu& menu) {
    for (QAction* a : menu.actions())
      if (a->text() == kStart) a->trigger();
  });
  Click({0, 0}, Qt::RightButton);
  EXPECT_EQ(Game().State(), GameState::Ready);
  EXPECT_EQ(Window().StatusText(1), "\tRemain 144");
}

TEST_F(WindowTest, CancelledRemovalKeepsThePairAndItsCellsSelectable) {
  OpenWindow();
  Key(Qt::Key_F2);
  const auto pair = NextLegalPair(Data());
  ASSERT_TRUE(pair);
  Click(pair->first);
  Click(pair->second);
  Window().SetPopupHook([](QMenu&) { FAIL() << "no menu while a pair is joined"; });
  Click(pair->first, Qt::RightButton);
  // The timer no longer takes the pair away.
  Ticks(engine::kLineTicks * 2);
  EXPECT_TRUE(Occupied(Data(), pair->first));
  EXPECT_TRUE(Occupied(Data(), pair->second));
  EXPECT_EQ(Window().StatusText(1), "\tRemain 144");
  // Clicking a cell of the kept pair selects it again, so the cell is still live for play.
  Click(pair->first);
  EXPECT_EQ(Game().State(), GameState::Selected);
}

TEST_F(WindowTest, MinimizingCompletesAJoinedPair) {
  OpenWindow();
  Key(Qt::Key_F2);
  const auto pair = NextLegalPair(Data());
  ASSERT_TRUE(pair);
  Click(pair->first);
  Click(pair->second);
  ASSERT_EQ(Game().State(), GameState::Removing);

  // processEvents lets the window handle the state change before the checks.
  Window().setWindowState(Qt::WindowMinimized);
  QCoreApplication::processEvents();
  EXPECT_EQ(Game().State(), GameState::Ready);
  EXPECT_FALSE(Occupied(Data(), pair->first));
  EXPECT_FALSE(Occupied(Data(), pair->second));
  EXPECT_EQ(Window().StatusText(1), "\tRemain 142");
}

// --- size ------------------------------------------------------------------------------------------------

TEST_F(WindowTest, WindowShrinksNoFurtherThanTheSmallestTiles) {
  OpenWindow();
  Key(Qt::Key_F2);
  // TileMetrics[0] is taken as the smallest tile size, matching the SizeLevel 0 checked below.
  const auto& smallest = render::TileMetrics[0];
  const int menuHeight = Window().menuBar()->sizeHint().height();
  const int statusHeight = Window().statusBar()->sizeHint().height();
  // The minimum is the board's smallest size plus the menu bar and status bar heights, both taken
  // from their size hints.
  EXPECT_EQ(Window().minimumSize(), QSize(smallest.MinW, smallest.MinH + menuHeight + statusHeight));

  // A request for 1 x 1 must be clamped up to the minimum size.
  Window().resize(1, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(Window().size(), Window().minimumSize());
  // The whole board still fits above the status line, with the smallest tiles.
  const QWidget* board = Window().centralWidget();
  EXPECT_GE(board->width(), smallest.MinW);
  EXPECT_GE(board->height(), smallest.MinH);
  EXPECT_EQ(Window().Renderer().SizeLevel(), 0);
  // The board rectangle must lie inside the central widget on every side.
  const auto rect = Window().Renderer().BoardRect();
  EXPECT_GE(rect.left, 0);
  EXPECT_GE(rect.top, 0);
  EXPECT_LE(rect.right, board->width());
  EXPECT_LE(rect.bottom, board->height());
}

}  // namespace
}  // namespace plimo::app::testing
