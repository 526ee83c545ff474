/*
 * Tests the trace log: file names built from a folder, a program name and the process id in eight
 * hex digits; a 14-character time prefix; and a log whose level decides which lines are written.
 * The fixture gives each test its own temporary folder, and Texts splits a log's content at CR LF,
 * checks each line's timestamp and returns the text after it. The cases show that the file is made
 * on the first kept line, is emptied if it already existed, is not made again when the level
 * changes, and is gone after Close.
 */
#include "plimo/diag/trace_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace plimo::diag {
namespace {

namespace fs = std::filesystem;

class TraceLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name in the folder name keep runs and tests apart; removing the
    // folder first clears whatever an earlier run with the same id left.
    dir_ = fs::temp_directory_path() / ("plimo_trace_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Has the form TraceFileName gives: a program name, then eight hex digits.
  std::string LogPath() const { return (dir_ / "plimo0000abcd.log").string(); }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The texts of the lines, timestamps taken off after checking their form.
  static std::vector<std::string> Texts(const std::string& content) {
    // The prefix is fourteen characters, hh:mm:ss.mmm and two blanks, the width that
    // FormatTraceTime returns.
    static const std::regex kLine(R"(^\d\d:\d\d:\d\d\.\d\d\d  (.*)$)");
    std::vector<std::string> texts;
    size_t pos = 0;
    while (pos < content.size()) {
      const size_t end = content.find("\r\n", pos);
      // Trailing text without CR LF fails the test and ends the split, since the line has no known
      // end.
      EXPECT_NE(end, std::string::npos) << "line without CR LF";
      if (end == std::string::npos) break;
      const std::string line = content.substr(pos, end - pos);
      std::smatch m;
      EXPECT_TRUE(std::regex_match(line, m, kLine)) << line;
      // On a failed match m is empty, so the whole line is kept and shows up in the comparison.
      texts.push_back(m.size() > 1 ? m[1].str() : line);
      pos = end + 2;
    }
    return texts;
  }

  fs::path dir_;
};

TEST(TraceFileNameTest, FolderProgramAndProcessIdInHex) {
  // 1234 is 0x4d2, padded to eight lowercase hex digits; 0xDEADBEEF fills all eight.
  EXPECT_EQ(TraceFileName("/games", "game", 1234), "/games/game000004d2.log");
  EXPECT_EQ(TraceFileName("/x", "plimo", 0xDEADBEEF), "/x/plimodeadbeef.log");
}

TEST(TraceFileNameTest, InstanceIsNamedAfterTheProgramInTheCurrentFolder) {
  char cwd[1024];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  TraceLog& log = TraceLog::Instance();
  EXPECT_EQ(&log, &TraceLog::Instance());
  // The singleton is named after the test binary in the working folder, and at level 0 it has made
  // no file yet.
  EXPECT_EQ(log.FileName(), TraceFileName(cwd, "diag_tests", static_cast<uint32_t>(::getpid())));
  EXPECT_EQ(log.Level(), 0u);
  EXPECT_FALSE(fs::exists(log.FileName()));
}

TEST(TraceFormatTest, TimeIsFourteenCharacters) {
  EXPECT_EQ(FormatTraceTime({9, 5, 3, 27}), "09:05:03.027  ");
  EXPECT_EQ(FormatTraceTime({23, 59, 59, 999}).size(), 14u);
}

// The lines a run writes; three of them are level 3.
void WriteTypicalRun(TraceLog& log) {
  log.Write(1, "CMainWnd::ApWallSet() Start");
  log.Write(3, "CMainWnd::ApWallSet() Exit");
  log.Write(3, "CMainWnd::OnCtlColor() Start");
  log.Write(3, "CMainWnd::OnCtlColor() Exit");
  log.Write(1, "CMainWnd::ApShowPai() Start");
  log.Write(2, "a level-2 line");
}

TEST_F(TraceLogTest, LevelDecidesFileAndLines) {
  struct Case {
    uint32_t level;
    bool fileMade;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> methods{"CMainWnd::ApWallSet() Start", "CMainWnd::ApShowPai() Start",
                                         "a level-2 line"};
  const std::vector<std::string> all{"CMainWnd::ApWallSet() Start",  "CMainWnd::ApWallSet() Exit",
                                     "CMainWnd::OnCtlColor() Start", "CMainWnd::OnCtlColor() Exit",
                                     "CMainWnd::ApShowPai() Start",  "a level-2 line"};
  // Only lines at or below the set level are kept: level 1 keeps the two level-1 lines, level 2
  // adds the level-2 line, level 3 and above keep all six, and level 0 writes nothing and makes no
  // file.
  const Case cases[] = {
      {0, false, {}},
      {1, true, {"CMainWnd::ApWallSet() Start", "CMainWnd::ApShowPai() Start"}},
      {2, true, methods},
      {3, true, all},
      {0xFFFFFFFFu, true, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Removed first so that each case sees only the file its own log made.
    fs::remove(LogPath());
    TraceLog log(LogPath());
    log.SetLevel(c.level);
    WriteTypicalRun(log);
    ASSERT_EQ(fs::exists(LogPath()), c.fileMade);
    if (c.fileMade) {
      EXPECT_EQ(Texts(ReadAll(LogPath())), c.lines);
    }
    log.Close();
    EXPECT_FALSE(fs::exists(LogPath())) << "a normal end leaves no log";
  }
}

TEST_F(TraceLogTest, PrefixAndLineEndFlags) {
  TraceLog log(LogPath());
  log.SetLevel(1);
  log.Write(1, "part one, ", kPrefixTime | kEndNone);
  log.Write(1, "part two", kPrefixTime | kEndLine);  // continues the line: no second timestamp
  // Blanks as wide as the timestamp, so the text lines up under timestamped lines.
  log.Write(1, "indented", kPrefixBlanks);
  log.Write(1, "bare", kPrefixNone);
  const std::string content = ReadAll(LogPath());
  static const std::regex kExpected(
      R"(^\d\d:\d\d:\d\d\.\d\d\d  part one, part two\r\n {14}indented\r\nbare\r\n$)");
  EXPECT_TRUE(std::regex_match(content, kExpected)) << content;
  log.Close();
}

TEST_F(TraceLogTest, LeftoverLogOfTheSameNameIsEmptied) {
  { std::ofstream(LogPath()) << "old crashed run\r\n"; }
  TraceLog log(LogPath());
  log.SetLevel(1);
  log.Write(1, "new");
  EXPECT_EQ(Texts(ReadAll(LogPath())), std::vector<std::string>{"new"});
  log.Close();
}

TEST_F(TraceLogTest, FileCreatedOnceEvenWhenTheLevelChangesAgain) {
  TraceLog log(LogPath());
  log.SetLevel(1);
  log.Write(1, "first");
  // Raising the level after the file exists keeps writing to the same file rather than making it
  // again.
  log.SetLevel(3);
  log.Write(3, "second");
  EXPECT_EQ(Texts(ReadAll(LogPath())), (std::vector<std::string>{"first", "second"}));
  log.Close();
}

TEST_F(TraceLogTest, UncreatableFileCostsOnlyTheLines) {
  // The folder does not exist, so the file cannot be made; the log still counts as open and Write
  // still returns 1.
  const std::string path = (dir_ / "missing" / "folder" / "x.log").string();
  TraceLog log(path);
  log.SetLevel(1);
  EXPECT_TRUE(log.IsOpen());
  EXPECT_EQ(log.Write(1, "lost"), 1);
  log.Close();
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(TraceLogTest, ScopeWritesStartAndExitAndTheFirstLineIsTheSwitchingMethodsExit) {
  TraceLog log(LogPath());
  {
    // Its Exit comes after SetLevel(1), so that Exit is the log's first line.
    TraceScope outer(log, "CMainWnd::ApRegDataGet");  // level still 0: its Start is lost
    log.SetLevel(1);
  }
  {
    // With the level at 1 the paint-level lines are dropped; the wall scope's Start, given
    // kTraceMethods, is kept and its Exit, given kTracePaint, is not.
    TraceScope paint(log, "CMainWnd::OnCtlColor", kTracePaint, kTracePaint);
    TraceScope wall(log, "CMainWnd::ApWallSet", kTraceMethods, kTracePaint);
  }
  EXPECT_EQ(Texts(ReadAll(LogPath())),
            (std::vector<std::string>{"CMainWnd::ApRegDataGet() Exit", "CMainWnd::ApWallSet() Start"}));
  log.Close();
}

}  // namespace
}  // namespace plimo::diag
