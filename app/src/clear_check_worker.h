// Runs the solver on one position at a time on a thread of its own, so the window, the clock and play
// go on meanwhile; the answer is handed back on the window's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "plimo/engine/board.h"
#include "plimo/engine/solver.h"

class QObject;

namespace plimo::app {

class ClearCheckWorker {
 public:
  // answer runs on receiver's thread with the stamp the position was handed over with.
  using Answer = std::function<void(uint32_t stamp, engine::SolveVerdict verdict)>;

  ClearCheckWorker(QObject& receiver, Answer answer);
  // Stops the search and waits for the thread: nothing is answered after the window is gone.
  ~ClearCheckWorker();
  ClearCheckWorker(const ClearCheckWorker&) = delete;
  ClearCheckWorker& operator=(const ClearCheckWorker&) = delete;

  // Starts a search on board; one still running is stopped first and its answer is never given.
  void Run(const engine::CellArray& board, uint32_t stamp, engine::SolveBudget budget);
  // Until the search running now has posted its answer (which arrives when the event loop runs).
  void Wait();

 private:
  void Stop();

  QObject& receiver_;
  Answer answer_;
  std::unique_ptr<engine::Solver> solver_;  // made on the first run; used by one search at a time
  std::atomic<bool> cancel_{false};
  uint64_t request_ = 0;  // the latest run; older answers are dropped (window thread only)
  std::thread thread_;
};

}  // namespace plimo::app
