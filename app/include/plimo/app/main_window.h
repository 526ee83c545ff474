// The game window: turns Qt events into game commands and shows what the game and the drawing code produce.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "plimo/engine/game.h"
#include "plimo/app/world_rank_services.h"
#include "plimo/render/board_renderer.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace plimo::platform::qt {
class MessagePresenter;
class FileChooser;
class ColorChooser;
}

namespace plimo::app {

class BoardWidget;
class ClientView;
class GameFileCommands;
class WorldRankClient;
struct AppContext;
struct WorldRankHandOver;

// What the window needs from outside; tests replace each piece.
struct WindowServices {
  WorldRankServices worldRankServices;
  platform::qt::MessagePresenter* messages = nullptr;
  platform::qt::FileChooser* files = nullptr;
  platform::qt::ColorChooser* colors = nullptr;
  engine::TickSource* ticks = nullptr;
  engine::Random* random = nullptr;
  std::function<void()> messageBeep;
  std::function<void(unsigned hz, unsigned ms)> beep;
  std::function<void(unsigned ms)> sleep;
  bool startTimer = true;  // tests drive the timer themselves
};

class MainWindow final : public QMainWindow, private engine::GameView, private render::BoardModel {
 public:
  MainWindow(AppContext& context, WindowServices services);
  ~MainWindow() override;

  // Runs a menu or accelerator command by its id.
  void RunCommand(int id);
  // One tick of the 100 ms timer.
  void TimerTick();

  const engine::Game& Game() const { return game_; }
  QAction* Action(int id) const;
  const render::BoardRenderer& Renderer() const;
  // Client point (board widget coordinates) of the centre of a board cell.
  QPoint CellCentre(int col, int row) const;
  QString StatusText(int part) const { return statusTexts_[part]; }
  // Whether the joining line is on the screen.
  bool LineShown() const;
  // The world ranking's bookkeeping, which takes a finished time after the local ranking.
  WorldRankHandOver& WorldRank();
  // Tests receive the popup menu here instead of it being shown.
  void SetPopupHook(std::function<void(QMenu&)> hook) { popupHook_ = std::move(hook); }
  // The smallest client size (menu and status line excluded) the window allows.
  static QSize MinimumBoardArea();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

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
  void TraceMethod(std::string_view method, bool entering) override;
  // render::BoardModel
  const engine::BoardData& Data() const override { return game_.Data(); }
  engine::GameState State() const override { return game_.State(); }
  void LineClear() override { game_.ApLineClear(); }

  void BuildMenus();
  void BuildStatusBar();
  void OnLeftDown(QPoint client);
  void OnRightUp(QPoint client);
  void ApPopupMenu(QPoint client);
  void ApWndSize(int type, int cx, int cy, bool force);
  void ClientResized();
  void ShowCongratulations(uint32_t ms);
  void ShowAbout();
  void OnOptions();
  void SaveWindowPosition();
  void SetStatus(int part, const QString& text);
  void Trace(const char* text, uint32_t level = 1);

  AppContext& context_;
  WindowServices services_;
  engine::Game game_;
  std::unique_ptr<ClientView> view_;
  std::unique_ptr<GameFileCommands> gameFiles_;
  BoardWidget* board_ = nullptr;
  QTimer* timer_ = nullptr;
  std::map<int, QAction*> actions_;
  QLabel* statusParts_[2] = {nullptr, nullptr};
  QString statusTexts_[2];
  std::function<void(QMenu&)> popupHook_;
  bool dealt_ = false;  // a game has been dealt in this run
  bool laidOut_ = false;
  bool firstPaintReported_ = false;
  std::unique_ptr<WorldRankClient> worldRank_;
};

}  // namespace plimo::app
