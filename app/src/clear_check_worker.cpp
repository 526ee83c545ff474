#include "clear_check_worker.h"

#include <QMetaObject>
#include <QObject>
#include <utility>

namespace plimo::app {

ClearCheckWorker::ClearCheckWorker(QObject& receiver, Answer answer) : receiver_(receiver), answer_(std::move(answer)) {}

ClearCheckWorker::~ClearCheckWorker() { Stop(); }

void ClearCheckWorker::Stop() {
  cancel_ = true;
  Wait();
}

void ClearCheckWorker::Wait() {
  if (thread_.joinable()) thread_.join();
}

void ClearCheckWorker::Run(const engine::CellArray& board, uint32_t stamp, engine::SolveBudget budget) {
  Stop();
  cancel_ = false;
  if (!solver_) solver_ = std::make_unique<engine::Solver>();
  budget.cancel = &cancel_;
  const uint64_t request = ++request_;
  thread_ = std::thread([this, board, stamp, budget, request] {
    const engine::SolveVerdict verdict = solver_->Solve(board, budget).verdict;
    // Queued to the receiver: it runs on the window's thread, and not at all once the window is gone.
    QMetaObject::invokeMethod(
        &receiver_,
        [this, stamp, verdict, request] {
          if (request == request_) answer_(stamp, verdict);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace plimo::app
