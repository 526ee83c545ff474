// plimo-tool path: the path code joining two cells of a board read from a file.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "commands.h"
#include "plimo/platform/win_error.h"
#include "report.h"
#include "plimo/engine/path.h"

namespace plimo::tool {
namespace {

constexpr const char* kUsage =
    "usage: plimo-tool path --board FILE C1 R1 C2 R2\n"
    "\n"
    "FILE holds 8 lines of 18 whitespace-separated cell values, row 0 first: a PaiId (0..143) or -1\n"
    "for an empty cell. Prints the path code joining (C1, R1) to (C2, R2) in decimal (0: no path).\n";

int Fail(const std::string& message) { return UsageError("path", message); }

bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && !text.empty();
}

struct BoardProblem {
  int status = kExitOk;
  std::string message;
  std::string reason;
};

// What is wrong with the file, status kExitOk when nothing is.
BoardProblem ReadBoard(const std::string& path, engine::CellArray& board) {
  std::ifstream in(path);
  if (!in) return {kExitCannotRun, "cannot open the board", ErrorReason(platform::WinErrorFromErrno(errno))};
  const auto refuse = [](int lineNo, const std::string& reason) {
    return BoardProblem{kExitRefused, "not a board file", "line " + std::to_string(lineNo) + ": " + reason};
  };
  std::string line;
  int row = 0;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream words(line);
    std::string word;
    int col = 0;
    while (words >> word) {
      int value = 0;
      if (!ParseInt(word, value) || value < -1 || value >= engine::kTiles) {
        return refuse(lineNo, "'" + word + "' is not a PaiId or -1");
      }
      if (row >= engine::kRows || col >= engine::kCols) {
        return refuse(lineNo, "more than 8 rows of 18 cells");
      }
      board[engine::CellIndex(col++, row)] = value;
    }
    if (col == 0) continue;  // blank line
    if (col != engine::kCols) return refuse(lineNo, "a row needs 18 cells");
    ++row;
  }
  if (row != engine::kRows) return {kExitRefused, "not a board file", "8 rows needed, found " + std::to_string(row)};
  return {};
}

}  // namespace

int RunPath(const Args& args) {
  std::string boardFile;
  Args cells;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(kExitStatusHelp, stdout);
      return kExitOk;
    }
    if (args[i] == "--board") {
      if (i + 1 >= args.size()) return Fail("--board needs a file name");
      boardFile = args[++i];
    } else {
      cells.push_back(args[i]);
    }
  }
  if (boardFile.empty() || cells.size() != 4) return Fail("expected --board FILE C1 R1 C2 R2");
  int v[4] = {};
  for (int k = 0; k < 4; ++k) {
    if (!ParseInt(cells[k], v[k])) return Fail("'" + cells[k] + "' is not a number");
  }
  if (!engine::OnBoard(v[0], v[1]) || !engine::OnBoard(v[2], v[3])) {
    return Fail("cells must lie on the board (col 0..17, row 0..7)");
  }
  if (v[0] == v[2] && v[1] == v[3]) return Fail("the two cells must differ");
  engine::CellArray board{};
  if (const BoardProblem problem = ReadBoard(boardFile, board); problem.status != kExitOk) {
    return Report(problem.status, "path", boardFile, problem.message, problem.reason);
  }
  std::printf("%u\n", engine::ApPathCheck(board, v[0], v[1], v[2], v[3]));
  return 0;
}

}  // namespace plimo::tool
