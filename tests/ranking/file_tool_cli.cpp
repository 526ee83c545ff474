// plimo-tool rank and game: output lines, message texts and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "plimo/ranking/rank_file.h"
#include "plimo/savegame/game_file.h"
#include "scratch_dir.h"
#include "../tool_run.h"

namespace {

using plimo::testing::ScratchDir;

using plimo::testing::ToolRun;

// Runs the tool built at PLIMO_TOOL_PATH with the given argument string. The cases compare the
// returned status and out with exact expected text.
ToolRun Tool(const std::string& args) { return plimo::testing::RunTool(PLIMO_TOOL_PATH, args); }

// Returns line index (counting from 0) of text, without its newline, by skipping index newlines.
// For example, LineOf("a\nbc\n", 1) starts after the first '\n' at 2, finds the next '\n' at 4,
// and returns substr(2, 2) = "bc".
std::string LineOf(const std::string& text, int index) {
  size_t begin = 0;
  for (int i = 0; i < index; ++i) begin = text.find('\n', begin) + 1;
  return text.substr(begin, text.find('\n', begin) - begin);
}

// Adding to a path whose folder does not exist yet creates it. Show lists the rows by time, fills
// the unused rows, and a self-merge changes nothing.
TEST(FileTool, RankAddShowAndMerge) {
  ScratchDir dir;
  const std::string rank = dir.Path("sub/Plimo2.prk");
  // The name's leading, trailing and repeated spaces are there to be squeezed. Row 2 below shows
  // them as "Taro Y". The date carries milliseconds, which show does not print but the file keeps.
  ToolRun add = Tool("rank add '" + rank + "' --time 83456 --date '2024/02/29 13:05:09.123' --name '  Taro   Y '");
  ASSERT_EQ(add.status, 0) << add.out;
  add = Tool("rank add '" + rank + "' --time 5000 --date '2023/01/01 00:00:00' --name Hanako");
  ASSERT_EQ(add.status, 0) << add.out;

  const ToolRun show = Tool("rank show '" + rank + "'");
  ASSERT_EQ(show.status, 0) << show.out;
  // Hanako's 5000 ms ranks first although added second, printed as minutes'seconds.hundredths:
  // 00'05.00.
  EXPECT_EQ(LineOf(show.out, 0), " 1  00'05.00  2023/01/01 00:00:00  V2.12    Hanako");
  // 83456 ms is 1 min 23.456 s, and show prints 01'23.45 with the thousandths dropped.
  EXPECT_EQ(LineOf(show.out, 1), " 2  01'23.45  2024/02/29 13:05:09  V2.12    Taro Y");
  // The tenth row is an unused slot: 99'59.99 (99*60000 + 59990 = 5999990 ms) dated 1998/01/01.
  // Only the first 35 characters are compared, leaving out the rest of the line.
  EXPECT_EQ(LineOf(show.out, 9).substr(0, 35), "10  99'59.99  1998/01/01 00:00:00  ");

  // Reading the file directly checks what show does not print. The day of the week is worked out
  // from the date, and the milliseconds of --date are stored.
  plimo::ranking::RankFile f;
  ASSERT_EQ(f.Read(rank), plimo::ranking::kRankOk);
  EXPECT_EQ(f.Slots[1].when.dayOfWeek, 4) << "29 February 2024 was a Thursday";
  EXPECT_EQ(f.Slots[1].when.milliseconds, 123);

  // Merging a file into itself must add no duplicates. The second show must match the first byte
  // for byte.
  const ToolRun merge = Tool("rank merge '" + rank + "' '" + rank + "'");
  EXPECT_EQ(merge.status, 0) << merge.out;
  EXPECT_EQ(Tool("rank show '" + rank + "'").out, show.out);
}

// The name is converted from UTF-8 into the code page that LANG selects, stored, and converted
// back for show. Spaces are squeezed as in the rank test above. The full-width space in the
// Japanese name is stored as one plain ASCII space.
TEST(FileTool, NamesAreStoredInTheCodePageOfTheUsersLanguage) {
  struct Case {
    const char* language;  // LANG of the tool's run
    const char* typed;     // UTF-8
    std::string stored;    // bytes in the file
    const char* shown;     // the end of show's line, back in UTF-8
  };
  const Case cases[] = {
      {"en_US.UTF-8", "  Zoë  Ünal ", "Zo\xEB \xDCnal", "Zoë Ünal\n"},
      {"ja_JP.UTF-8", "山田　太郎", "\x8E\x52\x93\x63 \x91\xBE\x98\x59", "山田 太郎\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ScratchDir dir;
    const std::string rank = dir.Path("Plimo.prk");
    // LC_ALL and LC_MESSAGES are removed so that LANG alone picks the locale, and with it the code
    // page.
    const std::string tool = std::string("env -u LC_ALL -u LC_MESSAGES LANG=") + c.language + " '" + PLIMO_TOOL_PATH + "'";
    const std::string add = tool + " rank add '" + rank + "' --time 1000 --date '2024/01/01 00:00:00' --name '" + c.typed + "'";
    // std::system returns the raw wait status, which is 0 only when the tool exited with 0.
    ASSERT_EQ(std::system(add.c_str()), 0);
    plimo::ranking::RankFile f;
    ASSERT_EQ(f.Read(rank), plimo::ranking::kRankOk);
    EXPECT_EQ(f.Slots[0].Name(), c.stored);
    // Only the first line of show's output is read, which is the row of the single record, ending
    // in its name.
    FILE* pipe = ::popen((tool + " rank show '" + rank + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
    ::pclose(pipe);
    // Only the end of the line is compared, so the time, date and version columns before the name
    // do not matter.
    EXPECT_TRUE(std::string(line).ends_with(c.shown)) << line;
  }
}

// A name the rank file would keep as other characters is refused, the file left as it was.
TEST(FileTool, AddRefusesNamesTheCodePageCannotKeep) {
  // Each case gives the locale, the UTF-8 name typed, the characters the message must list, and
  // the code page it names.
  struct Case {
    const char* language;
    const char* typed;
    const char* listed;  // the characters the message names
    const char* page;
  };
  const Case cases[] = {
      {"en_US.UTF-8", "Łukasz Żółw", "Ł Ż ł", "1252"},
      {"en_US.UTF-8", "山田", "山 田", "1252"},
      {"ja_JP.UTF-8", "Łukasz Żółw", "Ł Ż ó ł", "932"},
      // The eight characters page 932 takes one way only.
      {"ja_JP.UTF-8", "Yen¥", "¥", "932"},
      {"ja_JP.UTF-8", "a‾b", "‾", "932"},
      {"ja_JP.UTF-8", "〜花子〜", "〜", "932"},
      {"ja_JP.UTF-8", "A−B", "−", "932"},
      {"ja_JP.UTF-8", "A—B", "—", "932"},
      {"ja_JP.UTF-8", "A‖B", "‖", "932"},
      {"ja_JP.UTF-8", "5¢", "¢", "932"},
      {"ja_JP.UTF-8", "¬x", "¬", "932"},
  };
  // One scratch path serves every case, because each add is refused and the file must never come
  // into being.
  ScratchDir dir;
  const std::string rank = dir.Path("Plimo.prk");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The third argument is put before the tool's path, so the run happens under the chosen LANG.
    const ToolRun run = plimo::testing::RunTool(
        PLIMO_TOOL_PATH, "rank add '" + rank + "' --time 1000 --date '2024/01/01 00:00:00' --name '" + c.typed + "'",
        std::string("env -u LC_ALL -u LC_MESSAGES LANG=") + c.language);
    EXPECT_EQ(run.status, 1);
    // Each character the page cannot keep is listed once, in the order it first appears. So "〜花子〜"
    // lists 〜 once, and ó is missing from the 1252 case because that page keeps it.
    EXPECT_EQ(run.out, std::string("plimo-tool rank add: Contains invalid character.: --name has ") + c.listed +
                           ", which code page " + c.page + " cannot keep\n");
    // Refusing the name happens before anything is written, so not even an empty file is left.
    EXPECT_FALSE(std::filesystem::exists(rank));
  }
}

// Each failure prints the subcommand, the file, the message and a reason on one line.
// Read-but-invalid contents exit 1; unreadable files and usage mistakes exit 2.
TEST(FileTool, FailuresNameTheFileTheMessageAndTheReason) {
  ScratchDir dir;
  const std::string junk = dir.Path("junk.prk");
  // Two bytes are far below the size of a rank file.
  plimo::testing::WriteBytes(junk, {'P', 'Q'});
  const std::string good = dir.Path("Plimo.prk");
  ASSERT_EQ(Tool("rank add '" + good + "' --time 1 --date '2024/01/01 00:00:00' --name a").status, 0);
  const std::string game = dir.Path("bad.plm");
  // 2324 zero bytes have exactly a game file's size, so the size check passes and the contents
  // checks fail.
  plimo::testing::WriteBytes(game, std::vector<uint8_t>(2324, 0));
  const std::string shortGame = dir.Path("short.plm");
  // At 100 bytes the game file is reported as an access error naming both sizes, not as illegal
  // data.
  plimo::testing::WriteBytes(shortGame, std::vector<uint8_t>(100, 0));
  const std::string none = dir.Path("none.prk");
  const std::string board = dir.Path("short.board");
  // A board row with two cells, where the path command wants 18 per row.
  plimo::testing::WriteBytes(board, {'1', ' ', '2', '\n'});
  const std::string noneGame = dir.Path("none.plm");
  // 1: the file was read and fails its checks; 2: the file cannot be read at all.
  struct Case {
    std::string args;
    int status;
    std::string out;
  };
  // The junk file fails with reason 1 as a rank file to show, add or merge into. As the merge
  // source it fails with reason 11, the version-1 size, because a source not of the rank size is
  // tried as a version-1 file.
  const Case cases[] = {
      {"rank show '" + junk + "'", 1,
       "plimo-tool rank show: " + junk + ": Illegal contents of rank file. (1): not the size of a rank file\n"},
      {"rank show '" + none + "'", 2, "plimo-tool rank show: " + none + ": Rank fille access error (2): no such file\n"},
      {"rank merge '" + good + "' '" + junk + "'", 1,
       "plimo-tool rank merge: " + junk + ": Illegal contents of rank file. (11): not the size of a version-1 rank file\n"},
      {"rank merge '" + junk + "' '" + good + "'", 1,
       "plimo-tool rank merge: " + junk + ": Illegal contents of rank file. (1): not the size of a rank file\n"},
      {"rank add '" + junk + "' --time 1 --date '2024/01/01 00:00:00' --name a", 1,
       "plimo-tool rank add: " + junk + ": Illegal contents of rank file. (1): not the size of a rank file\n"},
      {"game show '" + game + "'", 1,
       "plimo-tool game show: " + game +
           ": Game file contains illegal data.: its header, counts or tiles fail the game file's checks\n"},
      {"game show '" + shortGame + "'", 1,
       "plimo-tool game show: " + shortGame + ": Game file access error.: 100 bytes; a game file has 2324\n"},
      {"game show '" + noneGame + "'", 2, "plimo-tool game show: " + noneGame + ": Game file access error.: no such file\n"},
      {"path --board '" + board + "' 0 0 0 1", 1, "plimo-tool path: " + board + ": not a board file: line 1: a row needs 18 cells\n"},
      {"path --board '" + none + "' 0 0 0 1", 2, "plimo-tool path: " + none + ": cannot open the board: no such file\n"},
      {"path --board '" + board + "' 0 0 18 0", 2,
       "plimo-tool path: cells must lie on the board (col 0..17, row 0..7) (see 'plimo-tool path --help')\n"},
      {"rank show", 2, "plimo-tool rank show: wants exactly one FILE (see 'plimo-tool rank show --help')\n"},
      {"rank add x --time 5 --date '2024/01/01 00:00:00'", 2,
       "plimo-tool rank add: --name is missing (see 'plimo-tool rank add --help')\n"},
      {"rank add x --name", 2, "plimo-tool rank add: --name needs a value (see 'plimo-tool rank add --help')\n"},
      {"rank frob", 2,
       "plimo-tool rank: unknown rank command 'frob'; say show, add or merge (see 'plimo-tool rank --help')\n"},
  };
  // The status and the whole output are checked for each case. The arguments are printed on
  // failure to tell the cases apart.
  for (const auto& c : cases) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_EQ(run.out, c.out) << c.args;
  }
  // A negative time, 30 February, an unknown rank command and a bare "game" all count as usage
  // errors.
  for (const char* bad : {"rank add x --time -5 --date '2024/01/01 00:00:00' --name a",
                          "rank add x --time 5 --date '2024/02/30 00:00:00' --name a", "rank frob", "game"}) {
    EXPECT_EQ(Tool(bad).status, 2) << bad;
  }
  // Dates off the exact layout are refused rather than read as some other time (".5" is not 5 ms).
  for (const char* date : {"2024/01/01 00:00:00.5", "2024/01/01 00:00:00.12", "2024/01/01 00:00:00.+12",
                           "2024/01/01 00:00:00. 12", "2024/01/0100:00:00", "2024/01/01  00:00:00",
                           "2024/1/1 1:2:3", "2024/01/01 00:00:00."}) {
    // The target is removed before each date, so the existence check below only sees what this
    // date's run did.
    const std::string target = dir.Path("dates.prk");
    std::filesystem::remove(target);
    const ToolRun run = Tool("rank add '" + target + "' --time 5 --date '" + std::string(date) + "' --name a");
    EXPECT_EQ(run.status, 2) << date;
    EXPECT_FALSE(std::filesystem::exists(target)) << date;
  }
  // Every help screen exits 0, and rfind(..., 0) == 0 checks that the output begins with the usage
  // line.
  for (const char* help : {"rank --help", "rank show --help", "rank add --help", "rank merge --help", "game --help"}) {
    const ToolRun run = Tool(help);
    EXPECT_EQ(run.status, 0) << help;
    EXPECT_EQ(run.out.rfind("usage: plimo-tool", 0), 0u) << help;
  }
}

// The board is rebuilt by applying History up to HistoryTop to the dealt board. Here the one entry
// takes away the tiles at col 0 row 0 and col 17 row 7, shown as -1.
TEST(FileTool, GameShowPrintsTheRebuiltBoard) {
  ScratchDir dir;
  plimo::savegame::GameFileData d;
  // Cell k holds tile id k, and FaceOf gives four ids to each face. The printed numbers below are
  // the ids, 1 and 2, not their face 0.
  for (int cell = 0; cell < 144; ++cell) d.DealBoard[cell] = cell;
  for (int id = 0; id < 144; ++id) d.FaceOf[id] = id / 4;
  d.History[0] = {0, 0, 17, 7};
  d.HistoryTop = 0;
  // 142 is the 144 dealt tiles less the one removed pair.
  d.Remain = 142;
  d.ElapsedMs = 61500;
  const std::string path = dir.Path("g.plm");
  ASSERT_EQ(plimo::savegame::WriteGameFile(path, d), plimo::savegame::GameFileResult::Ok);
  const ToolRun run = Tool("game show '" + path + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  // Row 0 starts with the emptied first cell, then cells 1 and 2.
  EXPECT_EQ(LineOf(run.out, 0).substr(0, 15), "  -1    1    2 ");
  // The last row ends with cell 142 and the emptied cell 143, the 144th of 18 columns by 8 rows.
  EXPECT_EQ(LineOf(run.out, 7).substr(LineOf(run.out, 7).size() - 10), "  142   -1");
  EXPECT_EQ(LineOf(run.out, 8), "Remain 142");
  EXPECT_EQ(LineOf(run.out, 9), "HistoryTop 0");
  EXPECT_EQ(LineOf(run.out, 10), "Elapsed 61500");
}

}  // namespace
