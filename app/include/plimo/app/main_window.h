// The game window: turns Qt events into game commands and shows what the game and the drawing code produce.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

#include "plimo/engine/game.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace plimo::platform::qt {
class MessagePresenter;
}

namespace plimo::app {

class BoardWidget;
struct AppContext;
class ClientView;

// What the window needs from outside; tests replace each piece.
struct WindowServices {
  platform::qt::MessagePresenter* messages = nullptr;
  engine::TickSource* ticks = nullptr;
  engine::Random* random = nullptr;
  std::function<void()> messageBeep;
  std::function<void(unsigned hz, unsigned ms)> beep;
  std::function<void(unsigned ms)> sleep;
  bool startTimer = true;  // tests drive the timer themselves
};

class MainWindow final : public QMainWindow, private engine::GameView {
 public:
  MainWindow(AppContext& context, WindowServices services);
  ~MainWindow() override;

  // Runs a menu or accelerator command by its id.
  void RunCommand(int id);
  // One tick of the 100 ms timer.
  void TimerTick();

  const engine::Game& Game() const { return game_; }
  QAction* Action(int id) const;
  // Client point (main window client coordinates, menu excluded) of the centre of a board cell.
  QPoint CellCentre(int col, int row) const;
  BoardWidget* Board() const { return board_; }
  const QString& StatusText(int part) const { return statusTexts_[part]; }
  // The items of the popup menu as they would be shown now, with their enabled state.
  std::vector<std::pair<int, bool>> PopupItemStates() const;
  void SetPopupHook(std::function<void(QMenu&)> hook) { popupHook_ = std::move(hook); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // engine::GameView
  void ShowPai(int col, int row, bool highlight) override;
  void LineDraw(int col1, int row1, int col2, int row2, uint32_t pathCode) override;
  void EraseLine(bool updateNow) override;
  void ShowRemain(int remain) override;
  void ShowTime(const std::string& text) override;
  void ShowMessage(engine::GameMessage id) override;
  void EnableCommand(engine::Command cmd, bool enabled) override;
  void Misclick() override;
  void BeginGameInit() override;
  void LayoutNewGame() override;
  void LastPairClearing() override;
  void GameCompleted(uint32_t elapsedMs, bool timeMarked) override;

  void BuildMenus();
  void BuildStatusBar();
  void OnLeftDown(QPoint client);
  void OnRightUp(QPoint client);
  void ApPopupMenu(QPoint client);
  void ApWndSize(int type, int cx, int cy, bool force);
  void ClientResized();
  void ShowCongratulations(uint32_t ms);
  void ShowAbout();
  void SaveWindowPosition();
  void SetStatus(int part, const QString& text);
  void Warn(int stringId);

  AppContext& context_;
  WindowServices services_;
  engine::Game game_;
  std::unique_ptr<ClientView> view_;
  BoardWidget* board_ = nullptr;
  QTimer* timer_ = nullptr;
  std::map<int, QAction*> actions_;
  QLabel* statusParts_[2] = {nullptr, nullptr};
  QString statusTexts_[2];
  std::function<void(QMenu&)> popupHook_;
  bool positionSaved_ = false;
  bool firstPaintReported_ = false;
};

}  // namespace plimo::app
