// plimo-tool solve, run as a separate process: verdict line, removals that replay, exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plimo/engine/game.h"
#include "plimo/engine/path.h"
#include "plimo/savegame/game_file.h"
#include "../tool_run.h"

namespace plimo::engine {
namespace {

using plimo::testing::ToolRun;

// Every test reaches the solver only through this separate process, so only the tool's printed
// output and exit status are checked.
ToolRun Tool(const std::string& args) { return plimo::testing::RunTool(PLIMO_TOOL_PATH, "solve " + args); }

// Holds a fresh directory made from mkdtemp's pattern. The directory and every file in it are
// removed when the object goes out of scope.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plimo-solve-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, which is why it is given the pattern's own buffer.
    root_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root_, ec);
  }
  // Binary mode keeps bytes such as '\0' and '\x7f' from the game-file cases unchanged. The
  // temporary stream is flushed and closed at the end of the statement, before the path is
  // returned.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::string path = root_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Names a file in the directory without creating it, for files the tool writes or that must stay
  // missing.
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

 private:
  std::string root_;
};

// Writes the board file layout the tool reads: kRows lines of kCols space-separated numbers, with
// kEmpty written as its number.
std::string BoardText(const CellArray& board) {
  std::string text;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) text += (col == 0 ? "" : " ") + std::to_string(board[CellIndex(col, row)]);
    text += '\n';
  }
  return text;
}

// Rebuilds in-process the deal the tool makes from --seed, --idle-draws and --upside-down. The
// idle draws advance the generator before dealing from the sorted board, so the test knows which
// board the tool solved.
BoardData DealFor(uint32_t seed, uint32_t idleDraws = 0, bool upsideDown = false) {
  Random random(seed);
  for (uint32_t k = 0; k < idleDraws; ++k) random.Next();
  BoardData data = BoardData::Sorted();
  Deal(data, random, upsideDown);
  return data;
}

// Checks that the tool said "cleared" and that its removal lines empty board under the path test.
void ExpectClears(const ToolRun& run, CellArray board) {
  ASSERT_EQ(run.status, 0) << run.out;
  std::istringstream lines(run.out);
  std::string verdict;
  std::getline(lines, verdict);
  ASSERT_EQ(verdict, "cleared");
  int c1, r1, c2, r2;
  // Each removal is checked against the board as left by the earlier ones, so lines that are only
  // legal in another order fail.
  while (lines >> c1 >> r1 >> c2 >> r2) {
    ASSERT_TRUE(OnBoard(c1, r1) && OnBoard(c2, r2)) << c1 << " " << r1 << " " << c2 << " " << r2;
    const int a = CellIndex(c1, r1), b = CellIndex(c2, r2);
    // Both cells must hold tiles, be distinct and share a kind, as the game itself requires before
    // the path test.
    ASSERT_TRUE(board[a] >= 0 && board[b] >= 0 && a != b && KindOf[board[a]] == KindOf[board[b]]);
    ASSERT_NE(ApPathCheck(board, c1, r1, c2, r2), 0u) << c1 << " " << r1 << " " << c2 << " " << r2;
    board[a] = board[b] = kEmpty;
  }
  // The loop stops at the first failed extraction. Only running out of text sets eof, so a
  // trailing word or a line of three numbers fails here.
  EXPECT_TRUE(lines.eof()) << "a line that is not four numbers";
  for (int32_t v : board) ASSERT_LT(v, 0) << "tiles left";
}

TEST(SolveTool, SeededDealsReplay) {
  struct Case {
    uint32_t seed, idleDraws;
    bool upsideDown;
  };
  // One plain seed, one with idle draws and one upside down, so each option changes the deal the
  // replay is checked on.
  for (const Case c : {Case{1, 0, false}, Case{2, 5, false}, Case{3, 0, true}}) {
    std::string args = "--seed " + std::to_string(c.seed);
    if (c.idleDraws != 0) args += " --idle-draws " + std::to_string(c.idleDraws);
    if (c.upsideDown) args += " --upside-down";
    SCOPED_TRACE(args);
    ExpectClears(Tool(args + " --max-nodes 1000000 --budget-ms 0"), DealFor(c.seed, c.idleDraws, c.upsideDown).Board);
  }
}

TEST(SolveTool, VerdictsAndExitStatus) {
  TempDir dir;
  CellArray crossed;
  crossed.fill(kEmpty);
  // Each pair's two corner-turning cells hold the other kind's tiles, so neither pair can be
  // removed first and the board stays stuck.
  crossed[CellIndex(0, 0)] = 0;  // kind 0 and kind 1 crossed in the corner
  crossed[CellIndex(1, 1)] = 1;
  crossed[CellIndex(1, 0)] = 4;
  crossed[CellIndex(0, 1)] = 5;
  const std::string crossedFile = dir.Write("crossed.board", BoardText(crossed));
  struct Case {
    std::string args;
    int status;
    std::string out;
  };
  // Exit status 1 means impossible and 3 means unknown, and in both cases the verdict line is the
  // whole output. The crossed file is given both with --board and as a bare argument.
  const Case cases[] = {
      {"--seed 10", 1, "impossible\n"},
      {"--board '" + crossedFile + "'", 1, "impossible\n"},
      {"'" + crossedFile + "' --budget-ms 0", 1, "impossible\n"},
      {"--seed 745 --max-nodes 50", 3, "unknown\n"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_EQ(run.out, c.out) << c.args;
  }
}

TEST(SolveTool, GameFileSolvesItsCurrentPosition) {
  TempDir dir;
  BoardData data = DealFor(1);
  // Take the first few removals of a clearing line, as a player who saved mid-game.
  const ToolRun whole = Tool("--seed 1 --budget-ms 0");
  ASSERT_EQ(whole.status, 0) << whole.out;
  // Skips the verdict line and takes the tool's own first ten removals, so the saved position is
  // known to be clearable.
  std::istringstream lines(whole.out.substr(whole.out.find('\n') + 1));
  for (int k = 0; k < 10; ++k) {
    HistoryEntry& e = data.History[k];
    ASSERT_TRUE(lines >> e.col1 >> e.row1 >> e.col2 >> e.row2);
    // HistoryTop holds the index of the last entry, ending at 9 for ten entries.
    data.HistoryTop = k;
  }
  // Ten pairs removed leaves kTiles - 20 tiles. The board is then rebuilt from the history rather
  // than by emptying cells here.
  data.Remain = kTiles - 20;
  data.Board = ReplayHistory(data);
  const std::string game = dir.Path("saved.plm");
  ASSERT_EQ(savegame::WriteGameFile(game, savegame::FromBoardData(data, 1234)), savegame::GameFileResult::Ok);

  // The same file is given once with --game and once as a bare argument.
  for (const std::string& args : {"--game '" + game + "'", "'" + game + "'"}) {
    SCOPED_TRACE(args);
    const ToolRun run = Tool(args);
    ExpectClears(run, data.Board);
    // Expects one verdict line plus one line per remaining pair, which is (kTiles - 20) / 2
    // removals.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + (kTiles - 20) / 2);
  }
}

TEST(SolveTool, BadInputIsRefusedWithExitTwo) {
  TempDir dir;
  const CellArray deal = DealFor(4).Board;
  const auto changed = [&](int cell, int32_t value) {
    CellArray b = deal;
    b[cell] = value;
    return BoardText(b);
  };
  const std::string full = BoardText(deal);
  const std::string shortRow = full.substr(0, full.find(' ')) + "\n" + full.substr(full.find('\n') + 1);
  // A leading extra number shifts every cell after it, so the file holds one number more than the
  // board has room for.
  const std::string longRow = "7 " + full;
  const int32_t first = deal[0];
  // Another id of the first tile's kind, taking kind as id / 4. For example, first 9 gives 8 + 2 =
  // 10, and first 11 wraps to 8.
  const int32_t sameKind = (first / 4) * 4 + (first % 4 + 1) % 4;
  int otherKindCell = 1;
  while (KindOf[deal[otherKindCell]] == KindOf[first]) ++otherKindCell;
  const std::string help = " (see 'plimo-tool solve --help')\n";
  struct Case {
    const char* name;
    std::string args;  // {F} stands for the file written from text, {N} for a file that does not exist
    std::string text;
    std::string message;  // after "plimo-tool solve: "
  };
  const Case cases[] = {
      {"odd count of a kind", "--board {F}", changed(0, kEmpty),
       "{F}: not a game position: kind " + std::to_string(first / 4) +
           " stands 3 times; it can only be cleared from an even count\n"},
      {"five of a kind", "--board {F}", changed(otherKindCell, first),
       "{F}: not a game position: kind " + std::to_string(first / 4) + " stands 5 times; a kind has four tiles\n"},
      {"a PaiId twice", "--board {F}", changed(0, sameKind),
       "{F}: not a game position: PaiId " + std::to_string(sameKind) + " stands twice\n"},
      {"short row", "--board {F}", shortRow, "{F}: not a board file: line 1: a row needs 18 cells\n"},
      {"long row", "--board {F}", longRow, "{F}: not a board file: line 1: more than 8 rows of 18 cells\n"},
      {"not a number", "{F}", full + "x\n", "{F}: not a board file: line 9: 'x' is not a PaiId or -1\n"},
      {"short game file", "--game {F}", std::string("PGF 2.00") + std::string(100, '\0'),
       "{F}: Game file access error.: 108 bytes; a game file has 2324\n"},
      {"damaged game file", "--game {F}", std::string("PGF 2.00") + std::string(2316, '\x7f'),
       "{F}: Game file contains illegal data.: its header, counts or tiles fail the game file's checks\n"},
      {"missing file", "--board {N}", "", "{N}: cannot open the board: no such file\n"},
      {"missing game file", "--game {N}", "", "{N}: Game file access error.: no such file\n"},
      {"no position", "--budget-ms 5", "", "give exactly one of --board FILE, --game FILE, FILE or --seed S" + help},
      {"two positions", "--seed 1 --board {F}", full, "give exactly one of --board FILE, --game FILE, FILE or --seed S" + help},
      {"bad budget", "--seed 1 --budget-ms soon", "", "bad value 'soon' for --budget-ms" + help},
      {"unknown option", "--seed 1 --fast", "", "unknown option '--fast'" + help},
      {"draws without a seed", "--board {F} --idle-draws 3", full, "--idle-draws and --upside-down go with --seed" + help},
  };
  const std::string file = dir.Path("case.board");
  const std::string none = dir.Path("none.board");
  // Replaces every {F} and {N}, each three characters long, with the real paths, in the arguments
  // and the expected messages alike.
  const auto fill = [&](std::string text) {
    for (const auto& [mark, path] : {std::pair{"{F}", file}, std::pair{"{N}", none}}) {
      for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 3, path);
    }
    return text;
  };
  for (const Case& c : cases) {
    // The case file is rewritten before every case, with empty text for cases that never read it,
    // so no case sees an earlier case's board.
    dir.Write("case.board", c.text);
    const ToolRun run = Tool(fill(c.args));
    // Each refusal exits with status 2 and prints one line, prefixed with the tool's name.
    EXPECT_EQ(run.status, 2) << c.name << ": " << run.out;
    EXPECT_EQ(run.out, "plimo-tool solve: " + fill(c.message)) << c.name;
  }
}

}  // namespace
}  // namespace plimo::engine
