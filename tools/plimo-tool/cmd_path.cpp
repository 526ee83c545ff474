// plimo-tool path: the path code joining two cells of a board read from a file.
#include <charconv>
#include <cstdio>
#include <string>

#include "board_file.h"
#include "commands.h"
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

// Accepts a signed whole-word int, so '-1' parses here and is then refused by the OnBoard check.
bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && !text.empty();
}

}  // namespace

int RunPath(const Args& args) {
  std::string boardFile;
  Args cells;
  // Every argument other than --board and its value is gathered as a cell coordinate, in the order
  // C1 R1 C2 R2; a later --board replaces an earlier one.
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
  // All arguments are checked before the board file is opened, so a usage mistake never reports a
  // file problem.
  if (boardFile.empty() || cells.size() != 4) return Fail("expected --board FILE C1 R1 C2 R2");
  int v[4] = {};
  for (int k = 0; k < 4; ++k) {
    if (!ParseInt(cells[k], v[k])) return Fail("'" + cells[k] + "' is not a number");
  }
  if (!engine::OnBoard(v[0], v[1]) || !engine::OnBoard(v[2], v[3])) {
    return Fail("cells must lie on the board (col 0..17, row 0..7)");
  }
  if (v[0] == v[2] && v[1] == v[3]) return Fail("the two cells must differ");
  // ReadBoardFile succeeds only after writing all 8 rows of 18 cells, so on success every cell
  // passed to ApPathCheck comes from the file.
  engine::CellArray board{};
  if (const BoardProblem problem = ReadBoardFile(boardFile, board); problem.status != kExitOk) {
    return Report(problem.status, "path", boardFile, problem.message, problem.reason);
  }
  std::printf("%u\n", engine::ApPathCheck(board, v[0], v[1], v[2], v[3]));
  return 0;
}

}  // namespace plimo::tool
