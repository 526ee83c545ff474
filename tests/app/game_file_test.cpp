// The Game menu's file commands in the window: the choosers they open, saving a game and resuming
// it to play on and undo, restarting a file's deal, files that do not load, and finished loaded
// games, which are congratulated and never ranked.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "plimo/engine/game.h"
#include "plimo/platform/surface.h"
#include "plimo/render/board_renderer.h"
#include "plimo/resources/resource_ids.h"
#include "plimo/savegame/game_file.h"
#include "window_fixture.h"

namespace plimo::app::testing {
namespace {

using plimo::app::testing::PrintTo;

using engine::kCmdRestart;
using engine::kCmdSave;
using engine::kCmdSearch;
using engine::kCmdUndo;
using resources::kCmdGameLoadRestart;
using resources::kCmdGameResume;
using resources::kCmdGameSave;
using savegame::GameFileData;

// The sorted layout with the given cells removed two by two, in the order given.
GameFileData SortedWithRemoved(const std::vector<Cell>& removed, uint32_t elapsedMs) {
  // Builds a file from the sorted layout's deal and faces, with History holding each two
  // consecutive cells as one removal; an odd trailing cell is ignored. Example: four cells give
  // HistoryTop 1 and Remain kTiles - 4.
  const BoardData sorted = BoardData::Sorted();
  GameFileData d;
  d.DealBoard = sorted.DealBoard;
  d.FaceOf = sorted.FaceOf;
  // -1 means no removal yet; the loop increments before each write.
  d.HistoryTop = -1;
  for (size_t i = 0; i + 1 < removed.size(); i += 2) {
    d.History[++d.HistoryTop] = {removed[i].col, removed[i].row, removed[i + 1].col, removed[i + 1].row};
  }
  d.Remain = engine::kTiles - 2 * (d.HistoryTop + 1);
  d.ElapsedMs = elapsedMs;
  return d;
}

// Only (0, 0) and (0, 1) left: one pair of kind 0, side by side.
GameFileData SortedWithLastPair() {
  // Lists every cell but (0, 0) and (0, 1), row by row, so that neighbours in the list become the
  // removed pairs; the clock reads 61 seconds.
  std::vector<Cell> removed;
  for (int row = 0; row < engine::kRows; ++row)
    for (int col = 0; col < engine::kCols; ++col)
      if (col != 0 || row > 1) removed.push_back({col, row});
  return SortedWithRemoved(removed, 61'000);
}

// Reads the whole file as bytes; a missing file gives an empty vector, so a cancelled case
// compares equal before and after.
std::vector<char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GameFileWindowTest : public WindowTest {
 protected:
  std::string PathOf(const char* name) const { return (dir_ / name).string(); }
  std::string WriteGame(const char* name, const GameFileData& d) {
    const std::string path = PathOf(name);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; the path is returned even if writing failed.
    EXPECT_EQ(savegame::WriteGameFile(path, d), savegame::GameFileResult::Ok);
    return path;
  }
  // Runs a command with the next chooser answered by path (empty: Cancel).
  void Run(int command, const std::string& path) {
    // Answers are queued in order, one for each chooser the command opens; nullopt answers Cancel.
    files_.answers.push_back(path.empty() ? std::nullopt : std::optional(QString::fromStdString(path)));
    Window().RunCommand(command);
  }
  savegame::LoadedGame ReadBack(const std::string& path) {
    savegame::LoadedGame loaded;
    EXPECT_EQ(savegame::ReadGameFile(path, loaded), savegame::GameFileResult::Ok);
    return loaded;
  }
  bool RankFileExists() const { return std::filesystem::exists(context_->settings.RankFileName); }
};

TEST_F(GameFileWindowTest, ChoosersCarryTheirTitlesFilterAndExtension) {
  OpenWindow();
  EXPECT_FALSE(Enabled(kCmdGameSave));
  EXPECT_TRUE(Enabled(kCmdGameLoadRestart));
  EXPECT_TRUE(Enabled(kCmdGameResume));
  Window().RunCommand(kCmdGameSave);
  EXPECT_TRUE(files_.requests.empty()) << "no game: no chooser";

  Key(Qt::Key_F2);
  EXPECT_TRUE(Enabled(kCmdGameSave));
  // Each command is cancelled, so only the recorded requests are checked here.
  for (int command : {kCmdGameSave, kCmdGameLoadRestart, kCmdGameResume}) Run(command, "");
  ASSERT_EQ(files_.requests.size(), 3u);
  const struct {
    bool save;
    const char* title;
  } want[] = {{true, "Save current game"}, {false, "Load Plimo game file"}, {false, "Load Plimo game file"}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto& asked = files_.requests[i];
    EXPECT_EQ(asked.save, want[i].save);
    EXPECT_EQ(asked.title, want[i].title);
    EXPECT_EQ(asked.filter, "Plimo Game File(*.plm)|*.plm||");
    EXPECT_EQ(asked.defaultExtension, "plm");
    EXPECT_TRUE(asked.initialPath.isEmpty());
    EXPECT_EQ(asked.overwritePrompt, want[i].save);
    EXPECT_EQ(asked.fileMustExist, !want[i].save);
  }
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_FALSE(Game().TimeMarked()) << "cancelled choosers mark nothing";

  // A folder that does not exist makes the save fail with a warning, and the game stays Ready.
  Run(kCmdGameSave, PathOf("no/such/folder/game.plm"));
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text, "Game file access error.");
  EXPECT_EQ(messages_.shown[0].caption, "Plimo");
  EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Warning);
  EXPECT_EQ(Game().State(), GameState::Ready);
}

// Save in the middle of a game, play on and start another, then resume the file: the saved
// position comes back with its clock, play goes on, and Undo walks back through the file's history.
TEST_F(GameFileWindowTest, SavedGameResumesPlaysOnAndUndoesPastTheSavedPoint) {
  OpenWindow();
  Key(Qt::Key_F2);
  RemoveOnePair();
  RemoveOnePair();
  // 83'250 ms after the start shows as 1' 23''; the leftover 250 ms does not appear in the status
  // time.
  ticks_.now = Game().StartTick() + 83'250;
  const std::string path = PathOf("middle.plm");
  Run(kCmdGameSave, path);
  // Copied at the moment of saving, for comparison after the resume.
  const BoardData saved = Data();

  // Playing on and then dealing anew make sure the resume has to bring back a different board.
  RemoveOnePair();
  Key(Qt::Key_F2);
  ASSERT_NE(Data().DealBoard, saved.DealBoard);
  Run(kCmdGameResume, path);

  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(Game().State(), GameState::Ready);
  EXPECT_EQ(Data().Board, saved.Board);
  EXPECT_EQ(Data().DealBoard, saved.DealBoard);
  EXPECT_EQ(Data().FaceOf, saved.FaceOf);
  // The leading asterisk goes with a marked time, as the TimeMarked check below also expects.
  EXPECT_EQ(Window().StatusText(0), "\t*1' 23''");
  // Two pairs removed: 144 - 4 = 140.
  EXPECT_EQ(Window().StatusText(1), "\tRemain 140");
  for (int command : {kCmdRestart, kCmdSearch, kCmdSave, kCmdUndo}) EXPECT_TRUE(Enabled(command)) << command;
  EXPECT_TRUE(Game().ResumedGame());
  EXPECT_TRUE(Game().TimeMarked());
  EXPECT_EQ(Window().Renderer().CurrentWallpaper().kind, render::WallKind::None);
  // Every cell was drawn again: the new deal's tiles are gone where the saved game had removed pairs.
  const platform::Surface shown = Window().Renderer().ComposeClient();
  const platform::Pixel back = platform::PixelFromColorRef(context_->settings.ColorBack);
  for (int row = 0; row < engine::kRows; ++row) {
    for (int col = 0; col < engine::kCols; ++col) {
      const QPoint p = Window().CellCentre(col, row);
      // A cell shows the background colour at its centre exactly when the saved board has that
      // cell empty.
      EXPECT_EQ(shown.At(p.x(), p.y()) == back, !Occupied(saved, {col, row})) << col << "," << row;
    }
  }

  // A loaded game can be saved again at once, with the same game and time.
  Run(kCmdGameSave, PathOf("again.plm"));
  EXPECT_EQ(ReadBack(PathOf("again.plm")).file, ReadBack(path).file);

  // One more pair gives 138; three undos then take back this pair and both saved ones, reaching
  // the dealt board with 144.
  RemoveOnePair();
  EXPECT_EQ(Window().StatusText(1), "\tRemain 138");
  for (int i = 0; i < 3; ++i) Key(Qt::Key_F9);
  EXPECT_EQ(Data().Remain, engine::kTiles);
  EXPECT_EQ(Data().Board, saved.DealBoard);
  EXPECT_FALSE(Enabled(kCmdUndo));
  EXPECT_EQ(Window().StatusText(1), "\tRemain 144");
}

TEST_F(GameFileWindowTest, SavingWhileAJoinedPairWaitsKeepsThePair) {
  OpenWindow();
  Key(Qt::Key_F2);
  const auto pair = NextLegalPair(Data());
  ASSERT_TRUE(pair);
  Click(pair->first);
  Click(pair->second);
  ASSERT_TRUE(Window().LineShown());
  Run(kCmdGameSave, PathOf("pair.plm"));
  EXPECT_FALSE(Window().LineShown());
  // Waits past the join line's lifetime to show that the timer no longer removes the pair.
  Ticks(engine::kLineTicks + 3);
  EXPECT_TRUE(Occupied(Data(), pair->first));
  EXPECT_TRUE(Occupied(Data(), pair->second));
  // The saved file records the board from before the joined pair, so all kTiles remain.
  EXPECT_EQ(ReadBack(PathOf("pair.plm")).file.Remain, engine::kTiles);
}

// One saved game to resume: the pairs removed, the elapsed time, the expected status texts at once
// and one second later, and whether Undo is available.
struct ResumeCase {
  const char* name;
  int removedPairs;
  uint32_t elapsedMs;
  const char* time;
  const char* timeASecondLater;
  const char* remain;
  bool undo;
};

class ResumeTest : public GameFileWindowTest, public ::testing::WithParamInterface<ResumeCase> {};

// Resumed in a window that has not dealt yet; the time spent in the chooser does not count.
TEST_P(ResumeTest, ShowsTheSavedPositionAndTime) {
  const auto& c = GetParam();
  std::vector<Cell> removed;
  // Pairs are taken in cell order, filling row 0 before the next row. Example: 3 pairs remove six
  // cells, leaving Remain 138.
  for (int i = 0; i < 2 * c.removedPairs; ++i) removed.push_back({i % engine::kCols, i / engine::kCols});
  const std::string path = WriteGame("resume.plm", SortedWithRemoved(removed, c.elapsedMs));
  OpenWindow();
  // Before any game the wallpaper is NotLoaded; after the resume it is expected to be None.
  ASSERT_EQ(Window().Renderer().CurrentWallpaper().kind, render::WallKind::NotLoaded);
  // 30 seconds pass while the chooser is open, with a timer tick, yet the status must still show
  // only the saved time.
  files_.during = [this] {
    ticks_.now += 30'000;
    Ticks(1);
  };
  Run(kCmdGameResume, path);

  EXPECT_EQ(Game().State(), GameState::Ready);
  EXPECT_EQ(Window().StatusText(0), c.time);
  EXPECT_EQ(Window().StatusText(1), c.remain);
  EXPECT_EQ(Enabled(kCmdUndo), c.undo);
  EXPECT_TRUE(Enabled(kCmdSave));
  EXPECT_EQ(Window().Renderer().CurrentWallpaper().kind, render::WallKind::None);
  // Example: 83'999 ms shows 1' 23'', and one second later 84'999 ms shows 1' 24'', so partial
  // seconds are dropped.
  ticks_.now += 1000;
  Ticks(1);
  EXPECT_EQ(Window().StatusText(0), c.timeASecondLater);

  // Restart replays the loaded deal.
  Key(Qt::Key_F3);
  EXPECT_EQ(Data().Board, BoardData::Sorted().DealBoard);
  EXPECT_EQ(Window().StatusText(1), "\tRemain 144");
  EXPECT_FALSE(Game().ResumedGame());
}

INSTANTIATE_TEST_SUITE_P(
    Saved, ResumeTest,
    ::testing::Values(
        ResumeCase{"BeforeTheFirstRemoval", 0, 400, "\t*0' 00''", "\t*0' 01''", "\tRemain 144", false},
        ResumeCase{"At1m23s", 3, 83'999, "\t*1' 23''", "\t*1' 24''", "\tRemain 138", true},
        // A file may hold a cleared board; it comes back as a game with nothing left to join.
        ResumeCase{"EveryPairRemoved", 72, 0, "\t*0' 00''", "\t*0' 01''", "\tRemain 0", true}),
    [](const auto& c) { return std::string(c.param.name); });

// The file's deal with its upside-down tiles, all in place, on a fresh marked clock.
TEST_F(GameFileWindowTest, LoadAndRestartOfTheSameFileStartsItsDealAgain) {
  OpenWindow("\"PaiUpsideDown\"=dword:1\n");
  Key(Qt::Key_F2);
  RemoveOnePair();
  RemoveOnePair();
  const std::string path = PathOf("deal.plm");
  Run(kCmdGameSave, path);
  const BoardData saved = Data();
  int turned = 0;
  // PaiUpsideDown 1 lets the deal turn tiles over; a FaceOf value of kKinds or more counts as
  // turned.
  for (int id = 0; id < engine::kTiles; ++id) turned += saved.FaceOf[id] >= engine::kKinds;
  ASSERT_GT(turned, 0) << "the deal should have tiles upside down";

  // Two rounds show that loading the same file again, after another deal, still restarts the saved
  // deal.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Key(Qt::Key_F2);
    RemoveOnePair();
    // The clock moves on 50 seconds so that the fresh start tick can be told from the old one.
    ticks_.now += 50'000;
    Run(kCmdGameLoadRestart, path);
    EXPECT_EQ(Data().Board, saved.DealBoard);
    EXPECT_EQ(Data().FaceOf, saved.FaceOf);
    EXPECT_EQ(Window().StatusText(0), "\t*0' 00''");
    EXPECT_EQ(Window().StatusText(1), "\tRemain 144");
    EXPECT_FALSE(Enabled(kCmdUndo));
    EXPECT_TRUE(Enabled(kCmdSave));
    EXPECT_FALSE(Game().ResumedGame());
    EXPECT_EQ(Game().StartTick(), ticks_.now);
  }
  EXPECT_TRUE(messages_.shown.empty());
}

// Pairs a load command with a builder for the file it loads; the finished game comes from playing
// out what the command loaded.
struct FinishCase {
  const char* name;
  int command;
  std::function<GameFileData()> file;
};

class FinishedLoadedGameTest : public GameFileWindowTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishedLoadedGameTest, IsCongratulatedAndNeverRanked) {
  const auto& c = GetParam();
  const std::string path = WriteGame("finish.plm", c.file());
  OpenWindow();
  Run(c.command, path);
  ASSERT_EQ(Game().State(), GameState::Ready);
  uint32_t lastJoin = 0;
  ASSERT_TRUE(PlayOut(false, 1500, lastJoin));

  EXPECT_TRUE(Game().TimeMarked());
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_TRUE(messages_.shown[0].text.startsWith(" Congratulations !   ")) << messages_.shown[0].text.toStdString();
  EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Information);
  EXPECT_TRUE(Window().StatusText(0).startsWith("\t*"));
  // No rank file is created, so the finished loaded game was not ranked.
  EXPECT_FALSE(RankFileExists());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FinishedLoadedGameTest,
    ::testing::Values(FinishCase{"Resumed", kCmdGameResume, SortedWithLastPair},
                      FinishCase{"LoadedAndRestarted", kCmdGameLoadRestart, [] { return SortedWithRemoved({}, 0); }}),
    [](const auto& c) { return std::string(c.param.name); });

struct FailedLoadCase {
  const char* name;
  std::function<void(const std::string& path)> make;  // nothing made: the chooser is cancelled
  const char* message;                                // nullptr: none
};

class FailedLoadTest : public GameFileWindowTest, public ::testing::WithParamInterface<FailedLoadCase> {};

// The running game goes on with its selection cancelled; only a chosen file marks its time.
TEST_P(FailedLoadTest, KeepsTheRunningGame) {
  const auto& c = GetParam();
  OpenWindow();
  Key(Qt::Key_F2);
  RemoveOnePair();
  const BoardData before = Data();
  const auto pair = NextLegalPair(Data());
  ASSERT_TRUE(pair);

  // Both load commands are tried in turn on the same running game, each after selecting a cell.
  for (int command : {kCmdGameResume, kCmdGameLoadRestart}) {
    SCOPED_TRACE(command);
    const std::string path = PathOf("bad.plm");
    // Any file from the previous command is removed, so each command sees only what make writes.
    std::filesystem::remove(path);
    if (c.make) c.make(path);
    const auto bytes = FileBytes(path);
    messages_.shown.clear();
    Click(pair->first);
    ASSERT_EQ(Game().State(), GameState::Selected);

    // Without make the chooser is cancelled, because an empty path answers Cancel.
    Run(command, c.make ? path : "");
    EXPECT_EQ(Game().State(), GameState::Ready);
    EXPECT_EQ(Data().Board, before.Board);
    EXPECT_EQ(Data().HistoryTop, before.HistoryTop);
    // The running game keeps its one removed pair: 144 - 2 = 142.
    EXPECT_EQ(Window().StatusText(1), "\tRemain 142");
    // Loading never changes the file, compared byte for byte.
    EXPECT_EQ(FileBytes(path), bytes);
    if (c.message) {
      ASSERT_EQ(messages_.shown.size(), 1u);
      EXPECT_EQ(messages_.shown[0].text, c.message);
      EXPECT_EQ(messages_.shown[0].caption, "Plimo");
      EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Warning);
    } else {
      EXPECT_TRUE(messages_.shown.empty());
    }
    ticks_.now += 1000;
    Ticks(1);
    // One second later the time shows the mark only if a file was chosen, even one that failed to
    // load.
    EXPECT_EQ(Window().StatusText(0).startsWith("\t*"), c.make != nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailedLoadTest,
    ::testing::Values(
        FailedLoadCase{"Cancelled", nullptr, nullptr},
        FailedLoadCase{"TooShort",
                       [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(2323, 'x'); },
                       "Game file access error."},
        FailedLoadCase{"HistoryNamesACellTwice",
                       [](const std::string& p) {
                         GameFileData d = SortedWithRemoved({{0, 0}, {0, 1}}, 0);
                         // The first removal names (0, 0) as both of its cells, which the loader
                         // rejects as illegal data.
                         d.History[0] = {0, 0, 0, 0};
                         savegame::WriteGameFile(p, d);
                       },
                       "Game file contains illegal data."}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace plimo::app::testing
