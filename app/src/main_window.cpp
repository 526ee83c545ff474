/*
 * Main game window: it hosts the board widget, menus and status line and acts as the engine's game
 * view and board model, so the game drives what is drawn. Mouse clicks, key presses through
 * KeyboardPlay, menu and accelerator commands and a 100 ms timer all feed the game, and after each
 * of them UpdateBoardSpeech refreshes the board's accessible name. Drawing goes through
 * ClientView, which reads the settings record at each rebuild. File, ranking, world-rank and
 * clear-check work is handed to helper objects built in the constructor. Menu enablement is kept
 * as wanted state and combined with the pause state in ApplyCommandState.
 */
#include "plimo/app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "board_overlay.h"
#include "board_speech.h"
#include "board_widget.h"
#include "clear_check_worker.h"
#include "client_view.h"
#include "help_window.h"
#include "keyboard_play.h"
#include "game_file_commands.h"
#include "menus.h"
#include "plimo/app/app_context.h"
#include "plimo/engine/clearable_deal.h"
#include "plimo/engine/demonstration.h"
#include "plimo/platform/dib.h"
#include "plimo/platform/qt/message_box.h"
#include "plimo/render/tile_metrics.h"
#include "plimo/render/wallpaper_loader.h"
#include "plimo/resources/program_module.h"
#include "plimo/resources/resource_ids.h"
#include "plimo/settings/window_position.h"
#include "rank_commands.h"
#include "template_dialog.h"
#include "text_format.h"
#include "world_rank_client.h"

namespace plimo::app {
namespace {

using engine::GameState;
using platform::qt::MessageIcon;
namespace ids = resources;

// Status line parts: right edges at 64 and 160 pixels.
constexpr int kStatusRightEdges[2] = {64, 160};

// The tile pictures always come from the program's own resources. At scale 1 a cell's picture is
// decoded alone from the stored strip; a strip is decoded whole the first time a cell needs one
// of the finer strips.
std::vector<uint8_t> StoredStrip(int32_t tileSet) {
  // kTypeII takes the small strip and every other set takes the large one; a missing bitmap gives
  // an empty vector.
  auto dib = resources::ProgramModule().LoadBitmap(tileSet == render::kTypeII ? ids::kBitmapTilesSmall
                                                                              : ids::kBitmapTilesLarge);
  return dib ? std::move(*dib) : std::vector<uint8_t>{};
}

// Scale 1 decodes the stored strip and any other scale loads a fine strip; a missing strip or a
// decode error gives an empty Surface.
platform::Surface DecodeStrip(int32_t tileSet, int32_t scale) {
  const std::vector<uint8_t> dib =
      scale == 1 ? StoredStrip(tileSet)
                 : resources::LoadFineStrip(scale, tileSet == render::kTypeII).value_or(std::vector<uint8_t>{});
  if (dib.empty()) return {};
  auto decoded = platform::DecodePackedDib(dib);
  return decoded.error == 0 ? std::move(decoded.surface) : platform::Surface{};
}

// The red value is in the low byte, green in the next and blue in the third: 0x00FF8000 gives red
// 0x00, green 0x80, blue 0xFF.
QColor FromColorRef(uint32_t colorRef) {
  return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                static_cast<int>((colorRef >> 16) & 0xFF));
}

render::RenderSettings RenderSettingsOf(const settings::Settings& s) {
  return {static_cast<int32_t>(s.PaiType), static_cast<int32_t>(s.WallStretch), s.ColorBack, s.ColorLine};
}

}  // namespace

// Taken from the first entry of TileMetrics, the smallest board the window allows.
QSize MainWindow::MinimumBoardArea() { return {render::TileMetrics[0].MinW, render::TileMetrics[0].MinH}; }

// game_ is built in the initializer with this window as its view. keys_ stays null until
// KeyboardPlay is created further down, and both the painter and UpdateBoardSpeech check for that.
MainWindow::MainWindow(AppContext& context, WindowServices services)
    : context_(context), services_(std::move(services)), game_(*this, *services_.ticks, *services_.random) {
  setWindowTitle(context_.title);
  setWindowIcon(context_.icon);

  board_ = new BoardWidget(this);
  setCentralWidget(board_);
  // The board takes the keyboard focus, so a screen reader announces the cell under the cursor.
  board_->setFocusPolicy(Qt::StrongFocus);
  board_->setFocus();
  board_->setAccessibleDescription(context_.String(ids::kStrBoardDescription));
  BuildMenus();
  BuildStatusBar();

  // Measured after BuildStatusBar, so ClientView knows how much room the status line takes below
  // the board.
  const int statusHeight = statusBar()->sizeHint().height();
  render::BoardModel& model = *this;
  // The settings record is the one source: the renderer reads it at every rebuild and resize.
  view_ = std::make_unique<ClientView>(model, render::TileStrips{{}, {}, DecodeStrip, StoredStrip},
                                       [this] { return RenderSettingsOf(context_.settings); }, statusHeight);
  // One sink serves both the renderer and the wallpaper loader and writes only while a trace is
  // attached.
  const render::TraceSink traceSink = [this](std::string_view line, uint32_t level) {
    if (context_.trace) context_.trace->Write(level, line);
  };
  view_->Renderer().SetTraceSink(traceSink);
  wallLoader_ = std::make_unique<render::WallpaperLoader>(*services_.random);
  wallLoader_->SetTraceSink(traceSink);
  // Built after view_ because it needs the renderer.
  gameFiles_ = std::make_unique<GameFileCommands>(*this, context_, game_, *services_.ticks, *services_.messages,
                                                  *services_.files, view_->Renderer());

  // The view paints first, then the overlay puts the pause cover and the cursor frame over it.
  board_->SetPainter([this](QPainter& p, const QRect& r) {
    Trace("CMainWnd::OnCtlColor() Start", diag::kTracePaint);
    view_->Paint(p, r);
    BoardOverlay overlay;
    overlay.paused = game_.Paused();
    overlay.background = FromColorRef(context_.settings.ColorBack);
    if (overlay.paused) overlay.pausedText = context_.String(ids::kStrPausedCover);
    if (keys_ && keys_->Cursor().shown) overlay.cursor = CellRect(keys_->Cursor().cell);
    PaintOverlay(p, board_->rect(), overlay);
    Trace("CMainWnd::OnCtlColor() Exit", diag::kTracePaint);
    // Runs only on the first paint. With PLIMO_EXIT_AFTER_FIRST_PAINT set, it prints the
    // wall-clock time in nanoseconds to stderr and queues a quit.
    if (!firstPaintReported_) {
      firstPaintReported_ = true;
      if (qEnvironmentVariableIsSet("PLIMO_EXIT_AFTER_FIRST_PAINT")) {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::fprintf(stderr, "first_paint_ns=%lld\n",
                     static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
        QTimer::singleShot(0, qApp, &QApplication::quit);
      }
    }
  });
  board_->SetLeftDown([this](QPoint p) { OnLeftDown(p); });
  board_->SetRightUp([this](QPoint p) { OnRightUp(p); });
  board_->SetResized([this] { ClientResized(); });
  // A key click goes to the same OnLButtonDown as a mouse click. A cursor move repaints the old
  // cell and the new one.
  keys_ = new KeyboardPlay(this, KeyboardActions{
                                     [this] { return game_.Paused(); },
                                     [this] { game_.Resume(); },
                                     [this](engine::Cell cell) {
                                       game_.OnLButtonDown(cell);
                                       UpdateBoardSpeech();
                                     },
                                     [this] {
                                       game_.ApSelCancel();
                                       UpdateBoardSpeech();
                                     },
                                     [this](engine::Cell before) {
                                       board_->update(CellRect(before));
                                       board_->update(CellRect(keys_->Cursor().cell));
                                       UpdateBoardSpeech();
                                     }});
  // Filtering on the window catches keys that no child widget took, whichever widget has the
  // focus.
  installEventFilter(keys_);
  UpdateBoardSpeech();

  Trace("CMainWnd::OnCreate() Start");
  // The tick runs every 100 ms, but only when the services ask for the timer to start.
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, [this] { TimerTick(); });
  if (services_.startTimer) timer_->start();

  Trace("CMainWnd::ApInitGraphic() Start");
  view_->Renderer().ApInitGraphic();
  Trace("CMainWnd::ApInitGraphic() Exit");
  view_->Renderer().ApInitServe();
  Trace("CMainWnd::OnCreate() Exit");

  // The world-rank client gets three hooks: cancel the selection, tell whether the deal is upside
  // down, and enable or disable the register action.
  worldRank_ = std::make_unique<WorldRankClient>(
      *this, context_, *services_.messages, *services_.random, *services_.ticks,
      WorldRankWindow{[this] { game_.ApSelCancel(); }, [this] { return game_.Data().DealUpsideDown != 0; },
                      [this](bool on) { if (auto* a = Action(ids::kCmdWorldRankRegist)) a->setEnabled(on); }},
      services_.worldRankServices);

  // Each answer comes back with its version, so ShowClearCheckAnswer can tell which position it is
  // about.
  clearCheck_ = std::make_unique<ClearCheckWorker>(
      *this, [this](uint32_t version, engine::SolveVerdict verdict) { ShowClearCheckAnswer(version, verdict); });

  const QSize minArea = MinimumBoardArea();
  // Menu bar and status line heights are added to the board's minimum area.
  setMinimumSize(minArea.width(), minArea.height() + menuBar()->sizeHint().height() + statusHeight);
}

MainWindow::~MainWindow() = default;

void MainWindow::Trace(const char* text, uint32_t level) {
  if (context_.trace) context_.trace->Write(level, text);
}

// The line is built only when a trace exists with a nonzero level; method "Foo" entering writes
// "Foo() Start".
void MainWindow::TraceMethod(std::string_view method, bool entering) {
  if (!context_.trace || context_.trace->Level() == 0) return;
  std::string line(method);
  line += entering ? "() Start" : "() Exit";
  context_.trace->Write(diag::kTraceMethods, line);
}

const render::BoardRenderer& MainWindow::Renderer() const { return view_->Renderer(); }

bool MainWindow::LineShown() const { return view_->LineShown(); }

WorldRankHandOver& MainWindow::WorldRank() { return *worldRank_; }

void MainWindow::BuildMenus() {
  const auto run = [this](int id) { RunCommand(id); };
  // actions_ maps command ids to their QActions. Without a main menu resource it stays empty, and
  // Action then returns null for every id.
  if (const auto menu = context_.Menu(ids::kMenuMain)) actions_ = BuildMenuBar(*menuBar(), *menu, run);
  // A score waiting to be sent is the only reason to offer registration.
  if (auto* a = Action(ids::kCmdWorldRankRegist)) a->setEnabled(context_.RankPending());
  if (auto* a = Action(ids::kCmdPause)) a->setCheckable(true);
  // Accelerators always come from the program's own resources.
  if (const auto table = resources::ProgramModule().LoadAccelerators(ids::kAcceleratorsMain)) {
    // Accelerators run the same RunCommand as the menu items.
    InstallAccelerators(*this, *table, run);
  }
}

void MainWindow::BuildStatusBar() {
  auto* bar = statusBar();
  bar->setSizeGripEnabled(true);
  int left = 0;
  // Each part is as wide as the gap to the previous edge: 64 − 0 = 64 and 160 − 64 = 96 pixels.
  for (int i = 0; i < 2; ++i) {
    statusParts_[i] = new QLabel(bar);
    statusParts_[i]->setFixedWidth(kStatusRightEdges[i] - left);
    statusParts_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    left = kStatusRightEdges[i];
    bar->addWidget(statusParts_[i]);
  }
  statusParts_[0]->setAccessibleDescription(context_.String(ids::kStrStatusTime));
  statusParts_[1]->setAccessibleDescription(context_.String(ids::kStrStatusRemain));
  // Sized by its text: the cue, while it shows, starts right after the fixed parts.
  statusParts_[2] = new QLabel(bar);
  bar->addWidget(statusParts_[2]);
  // Until the first deal the rest of the line tells a new player how to begin.
  cue_ = new QLabel(context_.String(ids::kStrFirstCue), bar);
  cue_->setAccessibleDescription(context_.String(ids::kStrStatusCue));
  bar->addWidget(cue_, 1);
  bar->setAccessibleName(context_.String(ids::kStrStatusLine));
}

QString MainWindow::CueText() const { return cue_->text(); }

const engine::BoardCursor& MainWindow::Cursor() const { return keys_->Cursor(); }

QWidget* MainWindow::Help() const { return help_; }

// statusTexts_ keeps the text as given, tab included. Example: "\t3:05" shows "3:05" centred.
void MainWindow::SetStatus(int part, const QString& text) {
  statusTexts_[part] = text;
  // A leading tab centres the text in its part.
  QString shown = text;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  if (shown.startsWith('\t')) {
    shown.remove(0, 1);
    align = Qt::AlignHCenter | Qt::AlignVCenter;
  }
  statusParts_[part]->setAlignment(align);
  statusParts_[part]->setText(shown);
}

// Null for an id with no menu action, so callers can test and skip.
QAction* MainWindow::Action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// After any command, including an unknown id, the cue is checked and the board speech is
// refreshed.
void MainWindow::RunCommand(int id) {
  switch (id) {
    case ids::kCmdStart: OnGameStart(); break;
    case ids::kCmdRestart:
      // Before the first deal there is nothing to restart (the menu item is grayed; F3 agrees).
      if (dealt_) game_.OnGameRestart();
      break;
    case ids::kCmdSearch: game_.ApCheatFind(); break;
    case ids::kCmdUndo: game_.OnCheatUndo(); break;
    case ids::kCmdGameSave:
      if (!game_.Paused()) gameFiles_->Save();  // waits, like Undo and Search, until the game goes on
      break;
    case ids::kCmdPause: TogglePause(); break;
    case ids::kCmdHowToPlay: ShowHelp(); break;
    // A loaded game is a dealt game: Restart works from then on.
    case ids::kCmdGameLoadRestart: dealt_ = gameFiles_->LoadRestart() || dealt_; break;
    case ids::kCmdGameResume: dealt_ = gameFiles_->Resume() || dealt_; break;
    case ids::kCmdExit: close(); break;
    case ids::kCmdAbout: ShowAbout(); break;
    case ids::kCmdShowRank: Ranking().OnShowRank(); break;
    case ids::kCmdMergeRank: Ranking().OnMergeRank(); break;
    case ids::kCmdAboutBitmap: OnAboutBitmap(); break;
    case ids::kCmdOptions: OnOptions(); break;
    case ids::kCmdWorldRankShow: worldRank_->OnWorldRankShow(); break;
    case ids::kCmdWorldRankRegist: worldRank_->OnWorldRankRegist(); break;
    case ids::kCmdClearCheck: OnClearCheck(); break;
    case ids::kCmdWatchGame: OnWatchGame(); break;
    default: break;  // an id that names no command
  }
  // The cue goes with the first deal.
  if (dealt_ && !cue_->text().isEmpty()) cue_->clear();
  UpdateBoardSpeech();
}

// Tick returning false ends the demonstration before the game's own tick.
void MainWindow::TimerTick() {
  if (demo_ && !demo_->Tick()) EndDemonstration();
  // The player's own game keeps its clock under a demonstration, as under a dialog.
  game_.OnTimer();
  UpdateBoardSpeech();  // a pair that went changes the cell under the cursor
}

// Clicks on a paused game never reach the game or the cursor.
void MainWindow::OnLeftDown(QPoint client) {
  // A click on a paused game only lets it go on.
  if (game_.Paused()) {
    game_.Resume();
    return;
  }
  const auto& renderer = view_->Renderer();
  const engine::Cell clicked = engine::ApMouseRect(client.x(), client.y(), renderer.BoardX(), renderer.BoardY(),
                                                   renderer.CurMetrics().CellW, renderer.CurMetrics().CellH);
  // The game gets a callable that maps the point to a cell from the renderer's current metrics
  // when it is called, with trace lines around the lookup.
  game_.OnLButtonDown([this, client] {
    const auto& r = view_->Renderer();
    const auto& m = r.CurMetrics();
    Trace("CMainWnd::ApMouseRect() Start");
    const engine::Cell cell = engine::ApMouseRect(client.x(), client.y(), r.BoardX(), r.BoardY(), m.CellW, m.CellH);
    Trace("CMainWnd::ApMouseRect() Exit");
    return cell;
  });
  // The cursor follows the cell computed before the game handled the click.
  keys_->Follow(clicked);
  UpdateBoardSpeech();
}

void MainWindow::OnRightUp(QPoint client) {
  if (game_.Paused()) {
    game_.Resume();
    return;
  }
  // The game decides whether to show the menu, given whether the setting asks for a popup; the
  // speech is refreshed before the menu opens.
  const bool menu = game_.OnRButtonUp(context_.settings.MenuPopup == 1);
  UpdateBoardSpeech();
  if (menu) ApPopupMenu(client);
}

// Item enablement comes from the game state, the remaining count and the wallpaper kind; a set
// popupHook_ receives the menu instead of exec.
void MainWindow::ApPopupMenu(QPoint client) {
  const auto resource = context_.Menu(ids::kMenuPopup);
  if (!resource) return;
  Trace("CMainWnd::ApPopupMenu() Start");
  QMenu menu(this);
  const auto wallKind = static_cast<int>(view_->Renderer().CurrentWallpaper().kind);
  BuildPopup(menu, *resource, PopupEnabled(game_.State(), game_.Data().Remain, wallKind),
             [this](int id) { RunCommand(id); });
  if (popupHook_) {
    popupHook_(menu);
  } else {
    menu.exec(board_->mapToGlobal(client));
  }
  Trace("CMainWnd::ApPopupMenu() Exit");
}

// Example: BoardX 10, CellW 40, column 2 gives 10 + 80 + 20 = 110.
QPoint MainWindow::CellCentre(int col, int row) const {
  const auto& r = view_->Renderer();
  const auto& m = r.CurMetrics();
  return {r.BoardX() + col * m.CellW + m.CellW / 2, r.BoardY() + row * m.CellH + m.CellH / 2};
}

// --- layout ---------------------------------------------------------------------------------------------

void MainWindow::showEvent(QShowEvent* event) {
  // If no resize has laid the board out yet, the first show does it.
  QMainWindow::showEvent(event);
  if (!laidOut_) ClientResized();
}

void MainWindow::ClientResized() {
  laidOut_ = true;
  // The game's client area includes the status line below the board widget.
  ApWndSize(isMinimized() ? 1 : 0, board_->width(), board_->height() + statusBar()->height(), false);
}

// A hidden status bar still reserves its size hint. The window size is saved to settings unless
// the result says minimized.
void MainWindow::ApWndSize(int type, int cx, int cy, bool force) {
  Trace("CMainWnd::ApWndSize() Start");
  auto& r = view_->Renderer();
  r.SetStatusHeight(statusBar()->isVisible() ? statusBar()->height() : statusBar()->sizeHint().height());
  const render::WndSizeResult result = r.ApWndSize(type, cx, cy, force);
  if (!result.minimized) {
    context_.settings.WindowWidth = result.WindowWidth;
    context_.settings.WindowHeight = result.WindowHeight;
  }
  if (result.repaint || result.rebuilt) board_->update();
  Trace("CMainWnd::ApWndSize() Exit");
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Only the change into the minimized state triggers a size pass, with type 1.
  if (event->type() == QEvent::WindowStateChange && isMinimized()) {
    // Minimizing completes a pending removal at once.
    ApWndSize(1, board_->width(), board_->height() + statusBar()->height(), false);
  }
}

// --- engine::GameView ------------------------------------------------------------------------------------

void MainWindow::ShowPai(int col, int row, bool highlight) {
  Trace("CMainWnd::ApShowPai() Start");
  // Only the rectangle the view returns is repainted, and the speech is refreshed because the
  // cell's tile may have changed.
  board_->update(view_->ShowPai(col, row, highlight));
  UpdateBoardSpeech();
  Trace("CMainWnd::ApShowPai() Exit");
}

void MainWindow::LineDraw(int col1, int row1, int col2, int row2, uint32_t pathCode) {
  board_->update(view_->LineDraw(col1, row1, col2, row2, pathCode));
}

void MainWindow::EraseLine(bool updateNow) {
  const QRect area = view_->EraseLine();
  // updateNow repaints at once; otherwise the area waits for the next paint.
  if (updateNow) {
    board_->repaint(area);
  } else {
    board_->update(area);
  }
}

void MainWindow::ShowRemain(int remain) {
  Trace("CMainWnd::ApDispRemain() Start");
  // The remaining count fills the remain string; the time part is not touched.
  SetStatus(1, FormatInts(context_.String(ids::kStrRemain), {remain}));
  // The tiles changed: an answer of the check spoke of the position before.
  SetStatus(2, QString());
  Trace("CMainWnd::ApDispRemain() Exit");
}

void MainWindow::ShowTime(const std::string& text) { SetStatus(0, QString::fromStdString(text)); }

void MainWindow::ShowMessage(engine::GameMessage id) {
  services_.messages->Show(this, context_.String(id), context_.title, MessageIcon::Warning);
}

void MainWindow::EnableCommand(engine::Command cmd, bool enabled) {
  // The game's wish is stored so that pausing can override it and resuming can restore it.
  wantedEnabled_[cmd] = enabled;
  ApplyCommandState(cmd);
  // The check is offered exactly where a hint is.
  if (cmd == engine::kCmdSearch) {
    wantedEnabled_[ids::kCmdClearCheck] = enabled;
    ApplyCommandState(ids::kCmdClearCheck);
  }
}

void MainWindow::ApplyCommandState(int id) {
  QAction* a = Action(id);
  const auto wanted = wantedEnabled_.find(id);
  if (a == nullptr || wanted == wantedEnabled_.end()) return;
  // Save, Undo, Search and the clear check stay disabled while paused, whatever the game wants.
  // Actions with no stored wish are left as they are.
  const bool waits = game_.Paused() && (id == ids::kCmdGameSave || id == ids::kCmdUndo || id == ids::kCmdSearch ||
                                        id == ids::kCmdClearCheck);
  a->setEnabled(wanted->second && !waits);
}

void MainWindow::PauseChanged(bool paused) {
  // Reapplies the four pause-dependent commands, checks the Pause item and repaints so the cover
  // appears or goes.
  for (const int id : {ids::kCmdGameSave, ids::kCmdUndo, ids::kCmdSearch, ids::kCmdClearCheck}) ApplyCommandState(id);
  if (auto* a = Action(ids::kCmdPause)) a->setChecked(paused);
  board_->update();
  UpdateBoardSpeech();
}

void MainWindow::TogglePause() {
  if (game_.Paused()) {
    game_.Resume();
  } else {
    game_.Pause();
  }
}

// The same cell grid as CellCentre, without the half-cell offset.
QRect MainWindow::CellRect(engine::Cell cell) const {
  const auto& r = view_->Renderer();
  const auto& m = r.CurMetrics();
  return {r.BoardX() + cell.col * m.CellW, r.BoardY() + cell.row * m.CellH, m.CellW, m.CellH};
}

void MainWindow::UpdateBoardSpeech() {
  if (keys_ == nullptr) return;
  const QString speech =
      game_.Paused() ? context_.String(ids::kStrPaused)
                     : CellSpeech([this](int id) { return context_.String(id); }, game_.Data(), game_.State(),
                                  keys_->Cursor().cell);
  // An unchanged text is not set again, so a screen reader does not repeat it.
  if (speech == boardSpeech_) return;
  boardSpeech_ = speech;
  board_->setAccessibleName(speech);  // tells a screen reader that the name changed
}

// The window is created once and kept; later calls only show it and bring it to the front.
void MainWindow::ShowHelp() {
  if (help_ == nullptr) help_ = new HelpWindow(this, HelpContentOf(context_));
  help_->show();
  help_->raise();
  help_->activateWindow();
}

// With NotUseBeep set, the system message sound is followed by a 250 pause; otherwise beep is
// called with 800 and 250.
void MainWindow::Misclick() {
  if (context_.settings.NotUseBeep != 0) {
    services_.messageBeep();
    services_.sleep(250);
  } else {
    services_.beep(800, 250);
  }
}

// force passes the stored window size through the renderer even when nothing seems to have
// changed.
void MainWindow::LayoutNewGame() {
  ApWndSize(0, context_.settings.WindowWidth, context_.settings.WindowHeight, true);
  view_->SetBoardVisible(true);
  board_->update();
}

void MainWindow::GameCompleted(uint32_t elapsedMs, bool timeMarked) { Ranking().ApScrRankCheck(elapsedMs, timeMarked); }

// Built fresh for each use. Without a world-rank service from outside, this window's own client is
// used.
RankCommands MainWindow::Ranking() {
  RankCommandServices rank;
  rank.messages = services_.messages;
  rank.files = services_.files;
  rank.worldRank = services_.worldRank ? services_.worldRank : &WorldRank();
  rank.localTime = services_.localTime;
  rank.selCancel = [this] { game_.ApSelCancel(); };
  rank.congratulate = [this](uint32_t ms) { ShowCongratulations(ms); };
  return RankCommands(this, context_, std::move(rank));
}

void MainWindow::ShowCongratulations(uint32_t ms) {
  // Example: 125430 ms gives 2 minutes, 125 % 60 = 5 seconds and 430 / 10 = 43 hundredths.
  const QString text = FormatInts(context_.String(ids::kMsgCongratulations), {ms / 60000, ms / 1000 % 60, ms % 1000 / 10});
  services_.messages->Show(this, text, context_.title, MessageIcon::Information);
}

// The selection is cancelled first. The icon and version are set only when those controls exist as
// labels, and nothing shows if the dialog resource is missing.
void MainWindow::ShowAbout() {
  game_.ApSelCancel();
  const auto dialog = context_.Dialog(ids::kDialogAbout);
  if (!dialog) return;
  TemplateDialog box(this, *dialog);
  if (auto* icon = qobject_cast<QLabel*>(box.Control(ids::kAboutIconControl))) {
    icon->setPixmap(context_.icon.pixmap(icon->size()));
  }
  if (auto* version = qobject_cast<QLabel*>(box.Control(ids::kAboutVersionControl))) {
    version->setText(context_.versionText);
  }
  box.exec();
}

// --- closing ---------------------------------------------------------------------------------------------

void MainWindow::SaveWindowPosition() {
  // Saved only when SavePositon is 1 and both a store and a trace are attached.
  if (context_.settings.SavePositon != 1 || !context_.store || !context_.trace) return;
  // Position: the outer corner, which is what move() takes back. Size: the inner size plus the same
  // frame allowance that start-up takes off again, so the window never creeps from run to run.
  const QRect inner = isMaximized() || isMinimized() || isFullScreen() ? normalGeometry() : geometry();
  // The distance from the outer frame corner to the client corner, used to turn the inner
  // rectangle back into the outer corner.
  const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
  const auto& f = context_.frame;
  const int left = inner.left() - frameOffset.x();
  const int top = inner.top() - frameOffset.y();
  // Example: inner left 100, frame offset 8, width 600, cxFrame 4 gives left 92 and right 92 + 600
  // + 8 = 700.
  const settings::WindowRect normal{left, top, left + inner.width() + 2 * f.cxFrame,
                                    top + inner.height() + f.cyCaption + 2 * f.cyFrame};
  settings::SaveWindowPositionAtClose(context_.settings, normal, *context_.store, *context_.trace);
}

// The position is saved before the close is accepted.
void MainWindow::closeEvent(QCloseEvent* event) {
  Trace("CMainWnd::OnClose() Start");
  SaveWindowPosition();
  Trace("CMainWnd::OnClose() Exit");
  event->accept();
}

}  // namespace plimo::app
