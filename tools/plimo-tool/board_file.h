// The board file the tool's commands read: 8 lines of 18 cell values, row 0 first.
#pragma once

#include <string>

#include "plimo/engine/board.h"

namespace plimo::tool {

// Reads a board file into board. Returns "" on success, else what is wrong with the file (with its
// name and line number). Each value is a PaiId 0..143 or -1 for an empty cell; blank lines are skipped.
std::string ReadBoardFile(const std::string& path, engine::CellArray& board);

}  // namespace plimo::tool
