// Can a position still be cleared, and how: a search over removal sequences under the connection rule.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plimo/engine/board.h"

namespace plimo::engine {

enum class SolveVerdict {
  Cleared,     // moves empties the board
  Impossible,  // the search proved that no sequence empties the board
  Unknown,     // the node or time budget ran out first
};

struct SolveBudget {
  uint64_t maxNodes = 0;  // 0: no limit
  uint32_t maxMs = 0;     // 0: no limit (wall-clock time)
  // Set from another thread to stop the search early (answered Unknown); null: never.
  const std::atomic<bool>* cancel = nullptr;
};

struct SolveResult {
  SolveVerdict verdict = SolveVerdict::Unknown;
  std::vector<HistoryEntry> moves;  // the pairs in playing order, when Cleared
  uint64_t nodes = 0;               // positions searched
};

// What stops a board from being cleared at all, or "" when nothing does: every kind (PaiId / 4) must
// stand on it 0, 2 or 4 times. Cells hold a PaiId 0..143 or a negative value for an empty cell.
// Only kinds matter to the search, so a PaiId standing twice is left to the caller to judge.
std::string SolverBoardProblem(const CellArray& board);

// Keeps its tables between searches, so repeated solving allocates nothing after the first.
class Solver {
 public:
  Solver();
  ~Solver();
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  // A board that fails SolverBoardProblem can never be cleared and is answered Impossible at once.
  SolveResult Solve(const CellArray& board, const SolveBudget& budget);

 private:
  struct Search;
  std::unique_ptr<Search> search_;
};

const char* SolveVerdictText(SolveVerdict verdict);  // "cleared", "impossible", "unknown"

}  // namespace plimo::engine
