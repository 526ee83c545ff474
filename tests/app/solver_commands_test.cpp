// The solver in the window: Can It Still Be Cleared? on constructed positions and its answer dropped
// after a removal, Start with only clearable deals against the companion tool, and Watch a Game ended
// by a key, a click or its own end without a trace in the player's game or rank file.
#include <QCoreApplication>
#include <filesystem>
#include <sstream>

#include "../tool_run.h"
#include "plimo/engine/clearable_deal.h"
#include "plimo/engine/solver.h"
#include "plimo/resources/resource_ids.h"
#include "plimo/savegame/game_file.h"
#include "window_fixture.h"

namespace plimo::app::testing {
namespace {

using plimo::app::testing::PrintTo;
using resources::kCmdClearCheck;
using resources::kCmdWatchGame;

const QString kCanClear = "Can still be cleared";
const QString kCannotClear = "Can no longer be cleared";
const QString kCouldNotTell = "Could not tell";

// A saved game of deal with every cell but keep removed through its history, kinds two by two.
savegame::GameFileData PositionFile(const BoardData& deal, const std::vector<Cell>& keep) {
  savegame::GameFileData d;
  d.DealBoard = deal.DealBoard;
  d.FaceOf = deal.FaceOf;
  d.HistoryTop = -1;
  std::vector<std::vector<Cell>> goneByKind(engine::kKinds);
  for (int row = 0; row < engine::kRows; ++row) {
    for (int col = 0; col < engine::kCols; ++col) {
      bool kept = false;
      for (const Cell c : keep) kept = kept || c == Cell{col, row};
      if (!kept) goneByKind[engine::KindOf[deal.DealBoard[engine::CellIndex(col, row)]]].push_back({col, row});
    }
  }
  for (const auto& gone : goneByKind) {
    for (size_t i = 0; i + 1 < gone.size(); i += 2) {
      d.History[++d.HistoryTop] = {gone[i].col, gone[i].row, gone[i + 1].col, gone[i + 1].row};
    }
  }
  d.Remain = engine::kTiles - 2 * (d.HistoryTop + 1);
  d.ElapsedMs = 30'000;
  return d;
}

std::vector<Cell> EveryCell() {
  std::vector<Cell> all;
  for (int row = 0; row < engine::kRows; ++row)
    for (int col = 0; col < engine::kCols; ++col) all.push_back({col, row});
  return all;
}

// The sorted layout with tiles moved so that kinds 5 and 6 cross in a square at (5,3)-(6,4): neither
// pair can ever be joined. The pair of kind 0 at (0,0) and (0,1) can still go.
BoardData CrossedSquare() {
  BoardData d = BoardData::Sorted();
  const auto swapCells = [&d](Cell a, Cell b) {
    std::swap(d.DealBoard[engine::CellIndex(a.col, a.row)], d.DealBoard[engine::CellIndex(b.col, b.row)]);
  };
  swapCells({5, 4}, {6, 2});  // kind 6 to (5,4)
  swapCells({6, 4}, {5, 2});  // kind 5 to (6,4)
  d.Board = d.DealBoard;
  d.RebuildPosOf();
  return d;
}

class SolverCommandsTest : public WindowTest {
 protected:
  void Resume(const savegame::GameFileData& d) {
    const std::string path = (dir_ / "position.plm").string();
    ASSERT_EQ(savegame::WriteGameFile(path, d), savegame::GameFileResult::Ok);
    files_.answers.push_back(QString::fromStdString(path));
    Window().RunCommand(resources::kCmdGameResume);
    ASSERT_EQ(Game().State(), GameState::Ready);
  }
  // Runs the check and lets its answer arrive.
  QString Check() {
    Window().RunCommand(kCmdClearCheck);
    Window().WaitForClearCheck();
    QCoreApplication::processEvents();
    return Window().StatusText(2);
  }
};

TEST_F(SolverCommandsTest, CheckAnswersOnConstructedPositions) {
  const BoardData sorted = BoardData::Sorted();
  const BoardData crossed = CrossedSquare();
  // A shuffled deal that the search does not settle in its first node.
  BoardData shuffled = BoardData::Sorted();
  engine::Random random(3);
  engine::Solver solver;
  do {
    engine::Deal(shuffled, random, false);
  } while (solver.Solve(shuffled.Board, {1, 0, nullptr}).verdict != engine::SolveVerdict::Unknown);
  struct Case {
    const char* name;
    savegame::GameFileData file;
    uint64_t maxNodes;
    QString answer;
  };
  const Case cases[] = {
      {"three columns left", PositionFile(sorted, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {9, 4}, {9, 5}, {9, 6}, {9, 7},
                                                   {0, 0}, {0, 1}}),
       0, kCanClear},
      {"crossed square", PositionFile(crossed, {{5, 3}, {6, 4}, {6, 3}, {5, 4}, {0, 0}, {0, 1}}), 0, kCannotClear},
      {"search cut short", PositionFile(shuffled, EveryCell()), 1, kCouldNotTell},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearCheckBudget_.maxNodes = c.maxNodes;
    OpenWindow();
    ASSERT_FALSE(Enabled(kCmdClearCheck)) << "no game: nothing to check";
    Resume(c.file);
    EXPECT_TRUE(Enabled(kCmdClearCheck));
    ticks_.now += 1000;
    EXPECT_EQ(Check(), c.answer);
    EXPECT_TRUE(Game().TimeMarked()) << "the check marks the time as a hint does";
    Ticks(1);
    EXPECT_TRUE(Window().StatusText(0).startsWith("\t*"));
    EXPECT_EQ(Game().State(), GameState::Ready);
    EXPECT_TRUE(messages_.shown.empty());
  }
}

TEST_F(SolverCommandsTest, F7KeepsTheSelectionAndTheAnswerGoesWithTheNextRemoval) {
  OpenWindow();
  Key(Qt::Key_F2);
  EXPECT_FALSE(Game().TimeMarked());
  const auto pair = NextLegalPair(Data());
  ASSERT_TRUE(pair);
  Click(pair->first);
  Key(Qt::Key_F7);
  EXPECT_EQ(Window().StatusText(2), "Checking...");
  Window().WaitForClearCheck();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Window().StatusText(2) == kCanClear || Window().StatusText(2) == kCannotClear) << Window().StatusText(2).toStdString();
  EXPECT_EQ(Game().State(), GameState::Selected);
  EXPECT_TRUE(Game().TimeMarked());
  Click(pair->second);
  Ticks(engine::kLineTicks);
  EXPECT_TRUE(Window().StatusText(2).isEmpty());
}

TEST_F(SolverCommandsTest, AnswerAfterARemovalOrUndoIsDropped) {
  for (const bool undo : {false, true}) {
    SCOPED_TRACE(undo ? "undo" : "removal");
    OpenWindow();
    Key(Qt::Key_F2);
    if (undo) RemoveOnePair();
    Window().RunCommand(kCmdClearCheck);
    // The answer is posted but not yet delivered: the position changes first.
    Window().WaitForClearCheck();
    if (undo) {
      Window().RunCommand(engine::kCmdUndo);
    } else {
      RemoveOnePair();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(Window().StatusText(2).isEmpty()) << Window().StatusText(2).toStdString();
    // Asked again, it answers.
    EXPECT_FALSE(Check().isEmpty());
  }
}

// --- Deal only games that can be cleared --------------------------------------------------------------------

#ifdef PLIMO_TOOL_PATH
std::vector<std::string> ToolLines(const std::string& args) {
  const auto run = plimo::testing::RunTool(PLIMO_TOOL_PATH, "deal " + args);
  EXPECT_EQ(run.status, 0) << run.out;
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("passed over", 0) != 0) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> BoardLines(const engine::CellArray& board) {
  std::vector<std::string> lines;
  for (int row = 0; row < engine::kRows; ++row) {
    std::string line;
    for (int col = 0; col < engine::kCols; ++col) {
      line += (col == 0 ? "" : " ") + std::to_string(board[engine::CellIndex(col, row)]);
    }
    lines.push_back(line);
  }
  return lines;
}

TEST_F(SolverCommandsTest, OptionDealsTheToolsClearableDealOfThePlainSequence) {
  // A seed whose first deal is passed over, and whose deals the solver decides far within the
  // window's budget: a tenth of it gives what an ample one gives, so a slow build deals the same.
  uint32_t seed = 0;
  int passedOver = 0;
  engine::ClearableDealer quick(engine::ClearableDealLimits{10, 10});
  engine::ClearableDealer ample(engine::ClearableDealLimits{5000, 10});
  for (uint32_t s = 1; s <= 200 && passedOver == 0; ++s) {
    engine::Random quickRandom(s), ampleRandom(s);
    BoardData quickData = BoardData::Sorted(), ampleData = BoardData::Sorted();
    const int byQuick = quick.Deal(quickData, quickRandom, false).passedOver;
    if (byQuick == ample.Deal(ampleData, ampleRandom, false).passedOver) passedOver = byQuick;
    seed = s;
  }
  ASSERT_GT(passedOver, 0);
  random_.Seed(seed);
  OpenWindow("\"DealClearable\"=dword:1\n");
  Key(Qt::Key_F2);
  ASSERT_EQ(Game().State(), GameState::Ready);
  EXPECT_FALSE(Game().TimeMarked());
  const std::vector<std::string> shown = BoardLines(Data().DealBoard);

  const std::string s = std::to_string(seed);
  std::vector<std::string> tool = ToolLines("--seed " + s + " --clearable --budget-ms 5000");
  tool.resize(engine::kRows);
  EXPECT_EQ(shown, tool);
  // The same deal comes out of plain Start after the deals passed over.
  std::vector<std::string> plain = ToolLines("--seed " + s + " --games " + std::to_string(passedOver + 1));
  ASSERT_GE(plain.size(), 10u);
  EXPECT_EQ(shown, std::vector<std::string>(plain.end() - 10, plain.end() - 2));

  // Restart replays it.
  RemoveOnePair();
  Key(Qt::Key_F3);
  EXPECT_EQ(BoardLines(Data().Board), shown);
}
#endif

TEST_F(SolverCommandsTest, WithoutTheOptionStartDealsThePlainDeal) {
  OpenWindow();
  EXPECT_EQ(context_->settings.DealClearable, 0u);
  uint32_t seed = random_.State();
  Key(Qt::Key_F2);
  // Without the option the first deal is the plain one, clearable or not.
  engine::Random plainRandom(seed);
  BoardData plain = BoardData::Sorted();
  engine::Deal(plain, plainRandom, false);
  EXPECT_EQ(Data().DealBoard, plain.DealBoard);
}

// --- Watch a Game -----------------------------------------------------------------------------------------

TEST_F(SolverCommandsTest, DemonstrationEndedByAKeyLeavesThePlayersGameAsItWas) {
  OpenWindow();
  Key(Qt::Key_F2);
  RemoveOnePair();
  const BoardData before = Data();
  Window().RunCommand(kCmdWatchGame);
  ASSERT_NE(Window().Demonstration(), nullptr);
  EXPECT_EQ(Window().StatusText(2), "Watching a game: any key or click ends it");
  Ticks(40);
  const engine::Game* demo = Window().Demonstration();
  ASSERT_NE(demo, nullptr);
  EXPECT_LT(demo->Data().Remain, engine::kTiles) << "pairs went in four seconds";
  EXPECT_NE(demo->Data().DealBoard, before.DealBoard);
  // F8 ends it and does not reach Search.
  Key(Qt::Key_F8);
  EXPECT_EQ(Window().Demonstration(), nullptr);
  EXPECT_EQ(Game().State(), GameState::Ready);
  EXPECT_FALSE(Game().TimeMarked());
  EXPECT_EQ(Data().Board, before.Board);
  EXPECT_TRUE(Window().StatusText(2).isEmpty());
  EXPECT_FALSE(Window().LineShown());
  EXPECT_TRUE(worldRank_.calls.empty());
  EXPECT_TRUE(messages_.shown.empty());
  // Keys act again.
  Key(Qt::Key_F8);
  EXPECT_EQ(Game().State(), GameState::Hinted);
}

TEST_F(SolverCommandsTest, DemonstrationEndedByAClickOpensNoMenu) {
  OpenWindow();
  bool popup = false;
  Window().SetPopupHook([&](QMenu&) { popup = true; });
  Window().RunCommand(kCmdWatchGame);
  Ticks(5);
  ASSERT_NE(Window().Demonstration(), nullptr);
  Click({3, 3}, Qt::RightButton);
  EXPECT_EQ(Window().Demonstration(), nullptr);
  EXPECT_FALSE(popup);
  Click({3, 3}, Qt::RightButton);
  EXPECT_TRUE(popup) << "the next click is the player's again";
  EXPECT_EQ(Game().State(), GameState::Idle);
}

TEST_F(SolverCommandsTest, DemonstrationPlayedToItsEndRanksAndMarksNothing) {
  OpenWindow();
  Window().RunCommand(kCmdWatchGame);
  ASSERT_NE(Window().Demonstration(), nullptr);
  int ticks = 0;
  for (; Window().Demonstration() != nullptr && ticks < 5000; ++ticks) {
    ticks_.now += 100;
    Ticks(1);
  }
  EXPECT_EQ(Window().Demonstration(), nullptr);
  // 72 pairs at a pace one can follow.
  EXPECT_GT(ticks, 72 * (engine::kLineTicks + 3));
  EXPECT_FALSE(std::filesystem::exists(RankPath()));
  EXPECT_TRUE(worldRank_.calls.empty());
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(Game().State(), GameState::Idle);
  EXPECT_FALSE(Game().TimeMarked());
  EXPECT_EQ(Data().Board, BoardData::Sorted().Board) << "the board before any deal is back";
}

}  // namespace
}  // namespace plimo::app::testing
