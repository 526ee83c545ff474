// The board file the tool's commands read: 8 lines of 18 cell values, row 0 first.
#pragma once

#include <string>

#include "plimo/engine/board.h"
#include "report.h"

namespace plimo::tool {

struct BoardProblem {
  int status = kExitOk;  // kExitCannotRun: the file cannot be opened; kExitRefused: it is no board file
  std::string message;
  std::string reason;
};

// Reads a board file into board: each value a PaiId 0..143 or -1 for an empty cell, blank lines
// skipped. Status kExitOk when the file is one.
BoardProblem ReadBoardFile(const std::string& path, engine::CellArray& board);

}  // namespace plimo::tool
