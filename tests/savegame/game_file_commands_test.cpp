// Save Current Game, Load Game & Restart and Resume Game on a game without a window: what each
// command does to the running game, in which order, and what it leaves on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes.h"
#include "plimo/savegame/game_file_commands.h"
#include "scratch_dir.h"

namespace plimo::savegame {
namespace {

using engine::BoardData;
using engine::Cell;
using engine::Game;
using engine::GameState;
using engine::testing::FakeTicks;
using engine::testing::PlaceTile;
using engine::testing::RecordingView;
using engine::testing::WithOnlyKept;
using plimo::testing::ReadBytes;
using plimo::testing::ScratchDir;
using plimo::testing::WriteBytes;

// Writes the window's side into the view's call log, so the order of both shows in one list.
class FakeHost final : public GameFileHost {
 public:
  explicit FakeHost(std::vector<std::string>& log) : log_(log) {}
  std::optional<std::string> saveAnswer;  // nothing: Cancel
  std::optional<std::string> openAnswer;
  std::function<void()> during;  // runs while a chooser is open
  // The message ids shown so far, in order; tests compare the whole list.
  std::vector<int> messages;

  std::optional<std::string> ChooseSaveFile() override { return Choose("ChooseSave", saveAnswer); }
  std::optional<std::string> ChooseOpenFile() override { return Choose("ChooseOpen", openAnswer); }
  void ShowFileMessage(int id) override {
    messages.push_back(id);
    log_.push_back("FileMessage " + std::to_string(id));
  }
  void WallpaperOff() override { log_.push_back("WallpaperOff"); }
  void RepaintNow() override { log_.push_back("RepaintNow"); }

 private:
  // Logs the chooser first, then runs `during` so a test can act while the dialog would be open,
  // and only then returns the prepared answer.
  std::optional<std::string> Choose(const char* what, const std::optional<std::string>& answer) {
    log_.push_back(what);
    if (during) during();
    return answer;
  }
  std::vector<std::string>& log_;
};

bool Logged(const std::vector<std::string>& log, const std::string& call) {
  return std::find(log.begin(), log.end(), call) != log.end();
}

// Returns log.size() when the call is missing, so a caller checks that the index is in range
// before comparing order.
size_t IndexOf(const std::vector<std::string>& log, const std::string& call) {
  return static_cast<size_t>(std::find(log.begin(), log.end(), call) - log.begin());
}

class GameFileCommandsTest : public ::testing::Test {
 public:  // the cases' steps reach the game through the fixture
  RecordingView view;
  FakeTicks ticks;
  // A fixed seed makes every deal repeatable.
  engine::Random random{7};
  // Members are built in declaration order. The game takes view, ticks and random, and host writes
  // into view.calls, so all of those must be declared first.
  Game game{view, ticks, random};
  FakeHost host{view.calls};
  ScratchDir dir;

  void Tick(int n) {
    for (int i = 0; i < n; ++i) game.OnTimer();
  }
  // The move search's pair joined by two clicks; the line still shows.
  void Join() {
    // The move search runs on a copy, and HintKind and HintPair are read from that copy
    // afterwards.
    BoardData copy = game.Data();
    ASSERT_NE(engine::ApCheckNomore(copy), 0u);
    // PairOrder turns the hint pair into two copy numbers. A tile's index is HintKind * kCopies +
    // copy, and PosOf gives the cell to click.
    const auto& order = engine::PairOrder[copy.HintPair];
    game.OnLButtonDown(copy.PosOf[copy.HintKind * engine::kCopies + order.first]);
    game.OnLButtonDown(copy.PosOf[copy.HintKind * engine::kCopies + order.second]);
    // The two clicks join the pair, but it stays in Removing until the line's ticks run out.
    ASSERT_EQ(game.State(), GameState::Removing);
  }
  // The first tile of the move search's pair.
  void SelectOne() {
    BoardData copy = game.Data();
    ASSERT_NE(engine::ApCheckNomore(copy), 0u);
    game.OnLButtonDown(copy.PosOf[copy.HintKind * engine::kCopies + engine::PairOrder[copy.HintPair].first]);
    ASSERT_EQ(game.State(), GameState::Selected);
  }
  // Each round joins the current hint pair and then lets kLineTicks timer ticks pass, so the pair
  // is removed before the next round.
  void RemovePairs(int n) {
    for (int i = 0; i < n; ++i) {
      Join();
      Tick(engine::kLineTicks);
    }
  }
  // Writes the file directly rather than through a command, so the open tests start from a known
  // file.
  std::string SaveFile(const char* name, const GameFileData& data) {
    const std::string path = dir.Path(name);
    EXPECT_EQ(WriteGameFile(path, data), GameFileResult::Ok);
    return path;
  }
};

// Kinds 1 and 2 crossed in a 2 x 2 block, and one joinable pair of kind 0 in column 0.
BoardData CrossAndOnePair() {
  // Once the kind-0 pair is gone, the crossed kinds leave no move, which puts the game in NoMoves.
  BoardData d = BoardData::Sorted();
  PlaceTile(d, 4, {5, 3});
  PlaceTile(d, 5, {6, 4});
  PlaceTile(d, 8, {6, 3});
  PlaceTile(d, 9, {5, 4});
  return WithOnlyKept(d, {{5, 3}, {6, 4}, {6, 3}, {5, 4}, {0, 0}, {0, 1}});
}

// Save does nothing before the first deal, after the last pair or when no move is left; it does
// not even open the chooser. The finished game is back in Idle.
TEST_F(GameFileCommandsTest, SaveNeedsAGameThatCanStillBePlayed) {
  struct Case {
    const char* what;
    std::function<void(GameFileCommandsTest&)> reach;
    GameState state;
  };
  const Case cases[] = {
      {"before the first deal", [](GameFileCommandsTest&) {}, GameState::Idle},
      {"finished", [](GameFileCommandsTest& t) {
         t.game.StartLoaded(WithOnlyKept(BoardData::Sorted(), {{0, 0}, {0, 1}}), true, 0);
         t.RemovePairs(1);
       }, GameState::Idle},
      {"stuck", [](GameFileCommandsTest& t) {
         t.game.StartLoaded(CrossAndOnePair(), true, 0);
         t.RemovePairs(1);
       }, GameState::NoMoves},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameFileCommandsTest& t = *this;
    // All cases share one fixture, so the log is cleared before each; the two later cases restart
    // through StartLoaded.
    view.calls.clear();
    c.reach(t);
    ASSERT_EQ(game.State(), c.state);
    // A name is ready, so a chooser that opened would leave a file behind.
    host.saveAnswer = dir.Path("never.plm");
    OnGameSave(game, ticks, host);
    EXPECT_FALSE(Logged(view.calls, "ChooseSave"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("never.plm")));
  }
  EXPECT_FALSE(CanSaveGame(GameState::Idle));
  EXPECT_FALSE(CanSaveGame(GameState::NoMoves));
}

// The selection, hint or waiting pair goes before the chooser opens; the file holds the position
// without it and the time at which the command ran.
TEST_F(GameFileCommandsTest, SaveCancelsTheSelectionAndKeepsTheCommandsTime) {
  struct Case {
    const char* what;
    std::function<void(GameFileCommandsTest&)> reach;
    GameState before;
  };
  const Case cases[] = {
      {"tile selected", [](GameFileCommandsTest& t) { t.SelectOne(); }, GameState::Selected},
      {"hint shown", [](GameFileCommandsTest& t) { t.game.ApCheatFind(); }, GameState::Hinted},
      {"joined pair waiting", [](GameFileCommandsTest& t) { t.Join(); }, GameState::Removing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round starts from a fresh deal, and two removed pairs leave 140 tiles.
    game.OnGameStart(true);
    RemovePairs(2);
    const uint32_t startTick = game.StartTick();
    // 83'250 ticks after the start is the elapsed time the file must record.
    ticks.now = startTick + 83'250;
    c.reach(*this);
    ASSERT_EQ(game.State(), c.before);
    const BoardData before = game.Data();

    std::optional<GameState> stateInChooser;
    // Ticks that pass while the chooser is open, and a timer tick in that time, must change
    // neither the saved time nor the game's start tick.
    host.during = [&] {
      stateInChooser = game.State();
      ticks.now += 20'000;  // the player takes a while to type the name
      game.OnTimer();
    };
    host.saveAnswer = dir.Path("mid.plm");
    OnGameSave(game, ticks, host);
    host.during = nullptr;

    // The selection, hint or waiting pair is already gone while the chooser is open.
    EXPECT_EQ(stateInChooser, GameState::Ready);
    EXPECT_EQ(game.State(), GameState::Ready);
    EXPECT_EQ(game.Data().Board, before.Board) << "a waiting pair stays on the board";
    EXPECT_EQ(game.Data().Remain, 140);
    EXPECT_EQ(game.StartTick(), startTick) << "the game goes on";
    LoadedGame saved;
    ASSERT_EQ(ReadGameFile(dir.Path("mid.plm"), saved), GameFileResult::Ok);
    // The file holds 83'250, the time when the command ran, not the 103'250 reached after the
    // chooser.
    EXPECT_EQ(saved.file, FromBoardData(game.Data(), 83'250));
    EXPECT_EQ(saved.Board, game.Data().Board);
    EXPECT_TRUE(host.messages.empty());
  }
}

// A cancelled chooser leaves the hint cancelled, writes no file and shows no message.
TEST_F(GameFileCommandsTest, SaveCancelledWritesNothing) {
  game.OnGameStart(false);
  game.ApCheatFind();
  host.saveAnswer.reset();
  OnGameSave(game, ticks, host);
  EXPECT_TRUE(Logged(view.calls, "ChooseSave"));
  EXPECT_EQ(game.State(), GameState::Ready) << "the hint stays cancelled";
  EXPECT_TRUE(std::filesystem::is_empty(dir.Root()));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(GameFileCommandsTest, FailedSaveReportsAndKeepsTheFileThatWasThere) {
  game.OnGameStart(false);
  RemovePairs(1);
  const std::string path = dir.Path("keep.plm");
  host.saveAnswer = path;
  OnGameSave(game, ticks, host);
  const auto good = ReadBytes(path);
  ASSERT_EQ(good.size(), kGameFileBytes);

  RemovePairs(1);
  const BoardData before = game.Data();
  // A full disk while the file is replaced.
  const int status = plimo::testing::RunWithFileSizeLimit(1000, [&] {
    OnGameSave(game, ticks, host);
    return host.messages == std::vector<int>{kMsgGameFileAccess} ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  // The file from the earlier good save survives byte for byte.
  EXPECT_EQ(ReadBytes(path), good);

  // A folder that does not exist gives the same access message and leaves the board and state as
  // they were.
  host.saveAnswer = dir.Path("no/such/folder/x.plm");
  OnGameSave(game, ticks, host);
  EXPECT_EQ(host.messages, std::vector<int>{kMsgGameFileAccess});
  EXPECT_EQ(game.Data().Board, before.Board);
  EXPECT_EQ(game.State(), GameState::Ready);
}

// On cancel, both open commands return false and only drop the selection. The time is not marked,
// the board and history do not change, the wallpaper is not touched and no message is shown.
TEST_F(GameFileCommandsTest, CancelledOpenOnlyCancelsTheSelection) {
  game.OnGameStart(false);
  RemovePairs(1);
  const BoardData before = game.Data();
  for (auto command : {&OnGameResume, &OnGameLoadRestart}) {
    SelectOne();
    host.openAnswer.reset();
    EXPECT_FALSE(command(game, host));
    EXPECT_EQ(game.State(), GameState::Ready);
    EXPECT_FALSE(game.TimeMarked());
    EXPECT_EQ(game.Data().Board, before.Board);
    EXPECT_EQ(game.Data().HistoryTop, before.HistoryTop);
  }
  EXPECT_TRUE(Logged(view.calls, "ChooseOpen"));
  EXPECT_FALSE(Logged(view.calls, "WallpaperOff"));
  EXPECT_TRUE(host.messages.empty());
}

// A chosen file that does not load: the message, the running game as it was but marked, and the
// file as it was.
TEST_F(GameFileCommandsTest, FileThatDoesNotLoadLeavesTheGameMarked) {
  // A position of two kept tiles with 5'000 ticks elapsed. Each image below is this one damaged in
  // exactly one way.
  GameFileData good = FromBoardData(WithOnlyKept(BoardData::Sorted(), {{0, 0}, {0, 1}}), 5'000);
  GameFileData replayFails = good;
  // A history entry that names one cell twice still encodes, but it fails when replayed on load.
  replayFails.History[0] = {3, 3, 3, 3};
  const GameImage goodImage = EncodeGameFile(good);
  const GameImage replayFailsImage = EncodeGameFile(replayFails);
  const std::vector<uint8_t> image(goodImage.begin(), goodImage.end());
  std::vector<uint8_t> badMagic = image;
  badMagic[7] = '1';
  // The size must match exactly. One byte short, one byte long or a missing file is an access
  // failure, while a right-sized file with a changed magic or a history that fails replay is
  // illegal.
  const std::vector<uint8_t> shortImage(image.begin(), image.end() - 1);
  std::vector<uint8_t> longImage = image;
  longImage.push_back(0);
  const std::vector<uint8_t> replayImage(replayFailsImage.begin(), replayFailsImage.end());

  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> bytes;  // nothing: no such file
    int message;
  };
  const Case cases[] = {
      {"one byte short", shortImage, kMsgGameFileAccess},
      {"one byte long", longImage, kMsgGameFileAccess},
      {"missing", std::nullopt, kMsgGameFileAccess},
      {"magic 2.01", badMagic, kMsgGameFileIllegal},
      {"entry names one cell twice", replayImage, kMsgGameFileIllegal},
  };
  // Every damaged file is tried with both commands, each time from a fresh deal with one pair
  // removed.
  for (auto command : {&OnGameResume, &OnGameLoadRestart}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      game.OnGameStart(false);
      RemovePairs(1);
      const BoardData before = game.Data();
      const uint32_t startTick = game.StartTick();
      const std::string path = dir.Path("damaged.plm");
      // Leftovers from the previous case are removed, so the missing case really has no file.
      std::filesystem::remove(path);
      if (c.bytes) WriteBytes(path, *c.bytes);
      host.messages.clear();
      view.calls.clear();
      // A joined pair is waiting when the command runs.
      Join();

      host.openAnswer = path;
      EXPECT_FALSE(command(game, host));
      EXPECT_EQ(host.messages, std::vector<int>{c.message});
      // A failed load still marks the time. The board, deal, history, remaining count and start
      // tick stay as they were, and nothing is repainted.
      EXPECT_TRUE(game.TimeMarked());
      EXPECT_EQ(game.State(), GameState::Ready) << "the waiting pair was cancelled, not removed";
      EXPECT_EQ(game.Data().Board, before.Board);
      EXPECT_EQ(game.Data().DealBoard, before.DealBoard);
      EXPECT_EQ(game.Data().History, before.History);
      EXPECT_EQ(game.Data().Remain, before.Remain);
      EXPECT_EQ(game.StartTick(), startTick);
      EXPECT_FALSE(game.ResumedGame());
      EXPECT_FALSE(Logged(view.calls, "WallpaperOff"));
      EXPECT_FALSE(Logged(view.calls, "RepaintNow"));
      if (c.bytes) {
        EXPECT_EQ(ReadBytes(path), *c.bytes) << "reading never alters the file";
      }
    }
  }
}

TEST_F(GameFileCommandsTest, ResumeContinuesTheSavedPositionWithItsClock) {
  // Six kept tiles saved with 83'400 ticks elapsed. Face 1 is flipped to check that FaceOf
  // survives the round trip.
  BoardData position = WithOnlyKept(BoardData::Sorted(), {{0, 0}, {0, 1}, {4, 2}, {4, 3}, {17, 7}, {17, 6}});
  position.FaceOf[1] += engine::kKinds;  // upside down
  const std::string path = SaveFile("resume.plm", FromBoardData(position, 83'400));
  game.OnGameStart(false);
  RemovePairs(3);
  view.calls.clear();

  ticks.now = 500'000;
  // 30'000 ticks pass in the chooser, and the clock restarts from the moment after it: 530'000 −
  // 83'400. The saved 83.4 seconds then show as 1' 23''.
  host.during = [&] { ticks.now += 30'000; };  // time in the chooser does not count
  host.openAnswer = path;
  ASSERT_TRUE(OnGameResume(game, host));

  const BoardData& d = game.Data();
  EXPECT_EQ(d.DealBoard, position.DealBoard);
  EXPECT_EQ(d.FaceOf, position.FaceOf);
  EXPECT_EQ(d.History, position.History);
  EXPECT_EQ(d.HistoryTop, position.HistoryTop);
  EXPECT_EQ(d.Remain, 6);
  // The board equals a replay of the saved history over the saved deal.
  EXPECT_EQ(d.Board, engine::ReplayHistory(position));
  EXPECT_EQ(d.PosOf, position.PosOf);
  EXPECT_EQ(game.StartTick(), 530'000u - 83'400u);
  EXPECT_EQ(game.State(), GameState::Ready);
  EXPECT_EQ(game.EndTick(), 0u);
  EXPECT_TRUE(game.TimeMarked());
  EXPECT_TRUE(game.ResumedGame());
  EXPECT_EQ(view.lastTime, "\t*1' 23''");
  EXPECT_EQ(view.remain, 6);
  EXPECT_TRUE(view.undoEnabled);
  EXPECT_TRUE(view.saveEnabled);

  // The wallpaper goes before the cells are drawn again; the window is shown once all is in place.
  const size_t wallOff = IndexOf(view.calls, "WallpaperOff");
  const size_t firstCell = IndexOf(view.calls, "ShowPai 0,0 off");
  ASSERT_LT(wallOff, view.calls.size());
  EXPECT_LT(wallOff, firstCell);
  // Every cell is drawn exactly once.
  EXPECT_EQ(std::count_if(view.calls.begin(), view.calls.end(), [](const auto& s) { return s.starts_with("ShowPai"); }),
            engine::kCells);
  EXPECT_EQ(view.calls.back(), "RepaintNow");
  // The chooser is the first call, before anything in the game changes.
  EXPECT_EQ(IndexOf(view.calls, "ChooseOpen"), 0u);

  // Undo takes back the file's removals.
  game.OnCheatUndo();
  // One undo puts a pair back: 6 + 2 = 8.
  EXPECT_EQ(game.Data().Remain, 8);
}

// Load & Restart keeps the file's deal and faces but drops its history and elapsed time. All
// kTiles come back, HistoryTop is -1, and the clock starts at the current tick.
TEST_F(GameFileCommandsTest, LoadAndRestartPlaysTheFilesDealFromTheStart) {
  BoardData position = WithOnlyKept(BoardData::Sorted(), {{0, 0}, {0, 1}});
  position.FaceOf[100] += engine::kKinds;
  const std::string path = SaveFile("restart.plm", FromBoardData(position, 99'000));
  game.OnGameStart(false);
  RemovePairs(1);
  view.calls.clear();

  ticks.now = 700'000;
  host.openAnswer = path;
  ASSERT_TRUE(OnGameLoadRestart(game, host));
  const BoardData& d = game.Data();
  EXPECT_EQ(d.Board, position.DealBoard);
  EXPECT_EQ(d.FaceOf, position.FaceOf);
  EXPECT_EQ(d.Remain, engine::kTiles);
  EXPECT_EQ(d.HistoryTop, -1);
  EXPECT_EQ(game.StartTick(), 700'000u);
  EXPECT_TRUE(game.TimeMarked());
  EXPECT_FALSE(game.ResumedGame());
  EXPECT_EQ(view.lastTime, "\t*0' 00''");
  EXPECT_FALSE(view.undoEnabled);
  EXPECT_TRUE(Logged(view.calls, "BeginGameInit")) << "a restarted game gets its wallpaper as any new game";
  // Unlike Resume, it does not switch the wallpaper off.
  EXPECT_FALSE(Logged(view.calls, "WallpaperOff"));
}

}  // namespace
}  // namespace plimo::savegame
