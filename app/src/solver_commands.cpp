// The solver in the player's hands: Start with only clearable deals, Game > Can It Still Be Cleared?
// and Help > Watch a Game.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include "board_widget.h"
#include "clear_check_worker.h"
#include "client_view.h"
#include "plimo/app/app_context.h"
#include "plimo/app/main_window.h"
#include "plimo/engine/clear_check.h"
#include "plimo/engine/clearable_deal.h"
#include "plimo/engine/demonstration.h"
#include "plimo/resources/resource_ids.h"

namespace plimo::app {

const engine::BoardData& MainWindow::Data() const { return demo_ ? demo_->Shown().Data() : game_.Data(); }

engine::GameState MainWindow::State() const { return demo_ ? demo_->Shown().State() : game_.State(); }

void MainWindow::LineClear() {
  if (demo_) {
    demo_->Shown().ApLineClear();
  } else {
    game_.ApLineClear();
  }
}

engine::ClearableDealer& MainWindow::Dealer() {
  if (!dealer_) dealer_ = std::make_unique<engine::ClearableDealer>();
  return *dealer_;
}

void MainWindow::OnGameStart() {
  if (demo_) return;
  dealt_ = true;
  const auto& s = context_.settings;
  game_.OnGameStart(s.PaiUpsideDown != 0, s.DealClearable != 0 ? &Dealer() : nullptr);
}

// --- Can It Still Be Cleared? -----------------------------------------------------------------------------

void MainWindow::OnClearCheck() {
  if (demo_) return;
  // A pair joined on the screen goes first, as for a hint: the question is about the board after it.
  if (game_.State() == engine::GameState::Removing) {
    game_.ApLineClear();
    if (game_.EndTick() != 0) return;
  }
  if (!engine::ClearCheckActs(game_.State())) return;
  game_.MarkTime();
  SetStatus(2, context_.String(resources::kStrClearChecking));
  clearCheck_->Run(game_.Data().Board, game_.PositionVersion(), services_.clearCheckBudget);
}

void MainWindow::ShowClearCheckAnswer(uint32_t positionVersion, engine::SolveVerdict verdict) {
  // A removal, an undo or a new game since the question: the answer is about another position.
  // While a demonstration runs its note keeps the line.
  if (positionVersion != game_.PositionVersion() || demo_) return;
  SetStatus(2, context_.String(engine::ClearCheckAnswer(verdict)));
}

void MainWindow::WaitForClearCheck() { clearCheck_->Wait(); }

// --- Watch a Game --------------------------------------------------------------------------------------------

const engine::Game* MainWindow::Demonstration() const { return demo_ ? &demo_->Shown() : nullptr; }

void MainWindow::OnWatchGame() {
  if (demo_) return;
  game_.ApSelCancel();
  // The demonstration's deal comes from the game's one random sequence, shuffled from the deal on the
  // board, as the next Start would shuffle it; the board itself stays the player's.
  engine::BoardData deal = game_.Data();
  const engine::ClearableDeal kept = Dealer().Deal(deal, *services_.random, context_.settings.PaiUpsideDown != 0);
  if (!kept.proved) return;
  engine::GameView& screen = *this;
  auto demo = std::make_unique<engine::Demonstration>(screen, *services_.ticks);
  demo_ = std::move(demo);
  if (!demo_->Begin(deal, kept.moves)) {
    demo_.reset();
    return;
  }
  view_->Renderer().ApInitServe();
  board_->update();
  SetStatus(2, context_.String(resources::kStrWatchingGame));
  qApp->installEventFilter(this);
}

void MainWindow::EndDemonstration() {
  if (!demo_) return;
  // A line still shown belongs to the demonstration's board.
  if (view_->LineShown()) view_->EraseLine();
  demo_.reset();
  view_->Renderer().ApInitServe();
  board_->update();
  SetStatus(2, QString());
  if (!swallowRelease_) qApp->removeEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Taken here, so that no accelerator acts on the key that ends the demonstration.
      if (!demo_) break;
      event->accept();
      return true;
    case QEvent::KeyPress:
      if (!demo_) break;
      EndDemonstration();
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (!demo_) break;
      swallowRelease_ = true;
      EndDemonstration();
      return true;
    case QEvent::MouseButtonRelease:
      if (!swallowRelease_) break;
      // The release of the ending click would otherwise open the popup menu on the player's board.
      swallowRelease_ = false;
      if (!demo_) qApp->removeEventFilter(this);
      return true;
    default: break;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace plimo::app
