// The game window: turns Qt events into game commands and shows what the game and the drawing code produce.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "plimo/engine/board_cursor.h"
#include "plimo/engine/game.h"
#include "plimo/engine/clear_check.h"
#include "plimo/ranking/rank_record.h"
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

namespace plimo::render {
class WallpaperLoader;
}

namespace plimo::engine {
class ClearableDealer;
class Demonstration;
}

namespace plimo::app {

class BoardWidget;
class ClearCheckWorker;
class ClientView;
class HelpWindow;
class KeyboardPlay;
class GameFileCommands;
class RankCommands;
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
  // Takes a finished game's time after the local ranking in place of the window's own online
  // bookkeeping (WorldRank()); null: the window's own.
  WorldRankHandOver* worldRank = nullptr;
  std::function<ranking::RankDateTime()> localTime;  // null: the system's local time
  // How long "Can It Still Be Cleared?" may search (tests make it give up sooner).
  engine::SolveBudget clearCheckBudget{0, engine::kClearCheckBudgetMs, nullptr};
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
  // The line that tells a new player how to begin; empty from the first deal on.
  QString CueText() const;
  // The keyboard's cursor over the board.
  const engine::BoardCursor& Cursor() const;
  // The open help window, nullptr before F1.
  QWidget* Help() const;
  // Whether the joining line is on the screen.
  bool LineShown() const;
  // The world ranking's bookkeeping, which takes a finished time after the local ranking.
  WorldRankHandOver& WorldRank();
  // Tests receive the popup menu here instead of it being shown.
  void SetPopupHook(std::function<void(QMenu&)> hook) { popupHook_ = std::move(hook); }
  // Until the running "Can It Still Be Cleared?" search has posted its answer (it shows once the
  // event loop runs, unless the position changed meanwhile).
  void WaitForClearCheck();
  // The game that Help > Watch a Game is playing, null when none is.
  const engine::Game* Demonstration() const;
  // The smallest client size (menu and status line excluded) the window allows.
  static QSize MinimumBoardArea();
  // After ColorBack changed in the settings: recompose the background and repaint at once.
  // (A new ColorLine needs no call: the next line is painted in it.)
  void RecomposeAfterColorChange();
  // Texts of the last wallpaper library opened, as About Bitmap shows them.
  QString AboutBitmapText() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // While a demonstration runs: any key or click ends it and goes no further.
  bool eventFilter(QObject* watched, QEvent* event) override;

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
  void PauseChanged(bool paused) override;
  void TraceMethod(std::string_view method, bool entering) override;
  // render::BoardModel: the board on the screen is the demonstration's while one runs.
  const engine::BoardData& Data() const override;
  engine::GameState State() const override;
  void LineClear() override;

  void BuildMenus();
  void BuildStatusBar();
  void OnLeftDown(QPoint client);
  void OnRightUp(QPoint client);
  void ApPopupMenu(QPoint client);
  void ApWndSize(int type, int cx, int cy, bool force);
  void ClientResized();
  void ShowCongratulations(uint32_t ms);
  RankCommands Ranking();
  void ShowAbout();
  void OnAboutBitmap();
  void OnOptions();
  void OnGameStart();
  engine::ClearableDealer& Dealer();
  void OnClearCheck();
  void ShowClearCheckAnswer(uint32_t positionVersion, engine::SolveVerdict verdict);
  void OnWatchGame();
  void EndDemonstration();
  void SaveWindowPosition();
  void SetStatus(int part, const QString& text);
  void TogglePause();
  void ShowHelp();
  // Puts an enabled state the game asked for into effect; Save, Undo and Search wait while paused.
  void ApplyCommandState(int id);
  // The board's accessible name follows the cell under the cursor.
  void UpdateBoardSpeech();
  QRect CellRect(engine::Cell cell) const;
  void Trace(const char* text, uint32_t level = 1);

  AppContext& context_;
  WindowServices services_;
  engine::Game game_;
  std::unique_ptr<ClientView> view_;
  std::unique_ptr<GameFileCommands> gameFiles_;
  BoardWidget* board_ = nullptr;
  QTimer* timer_ = nullptr;
  std::map<int, QAction*> actions_;
  // Time, tiles left, and a part for the check's answer and the demonstration's note.
  QLabel* statusParts_[3] = {nullptr, nullptr, nullptr};
  QString statusTexts_[3];
  QLabel* cue_ = nullptr;
  KeyboardPlay* keys_ = nullptr;
  HelpWindow* help_ = nullptr;
  std::map<int, bool> wantedEnabled_;  // what the game asked for each command
  QString boardSpeech_;
  std::function<void(QMenu&)> popupHook_;
  std::unique_ptr<render::WallpaperLoader> wallLoader_;
  bool dealt_ = false;  // a game has been dealt in this run
  bool laidOut_ = false;
  bool firstPaintReported_ = false;
  std::unique_ptr<WorldRankClient> worldRank_;
  std::unique_ptr<engine::ClearableDealer> dealer_;  // made on first use: its solver is large
  std::unique_ptr<engine::Demonstration> demo_;
  bool swallowRelease_ = false;  // the click that ended a demonstration has not been released yet
  // Last, so that its thread is stopped before anything it answers to goes.
  std::unique_ptr<ClearCheckWorker> clearCheck_;
};

}  // namespace plimo::app
