/*
 * Turns a whitespace-separated text file into a CellArray, one non-blank line per board row,
 * checking each word as it goes. Callers look at the returned BoardProblem's status, not the
 * board, to know whether the board was filled.
 */
#include "board_file.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

#include "plimo/platform/win_error.h"

namespace plimo::tool {
namespace {

// Takes the whole word as a signed decimal int, so '12x', '' and a value past int's range are all
// refused.
bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && !text.empty();
}

}  // namespace

BoardProblem ReadBoardFile(const std::string& path, engine::CellArray& board) {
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
      // This check comes after the value check so that a bad word reports its own reason; a 19th
      // word in a row, or any word on a ninth non-blank line, stops here.
      if (row >= engine::kRows || col >= engine::kCols) return refuse(lineNo, "more than 8 rows of 18 cells");
      board[engine::CellIndex(col++, row)] = value;
    }
    if (col == 0) continue;  // blank line
    if (col != engine::kCols) return refuse(lineNo, "a row needs 18 cells");
    ++row;
  }
  if (row != engine::kRows) return {kExitRefused, "not a board file", "8 rows needed, found " + std::to_string(row)};
  return {};
}

}  // namespace plimo::tool
