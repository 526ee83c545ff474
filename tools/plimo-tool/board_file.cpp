#include "board_file.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace plimo::tool {
namespace {

bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && !text.empty();
}

}  // namespace

std::string ReadBoardFile(const std::string& path, engine::CellArray& board) {
  std::ifstream in(path);
  if (!in) return "cannot open '" + path + "'";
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
        return path + ":" + std::to_string(lineNo) + ": '" + word + "' is not a PaiId or -1";
      }
      if (row >= engine::kRows) return path + ":" + std::to_string(lineNo) + ": more than 8 rows";
      if (col >= engine::kCols) return path + ":" + std::to_string(lineNo) + ": a row needs 18 cells, found more";
      board[engine::CellIndex(col++, row)] = value;
    }
    if (col == 0) continue;  // blank line
    if (col != engine::kCols) {
      return path + ":" + std::to_string(lineNo) + ": a row needs 18 cells, found " + std::to_string(col);
    }
    ++row;
  }
  if (row != engine::kRows) return path + ": 8 rows needed, found " + std::to_string(row);
  return {};
}

}  // namespace plimo::tool
