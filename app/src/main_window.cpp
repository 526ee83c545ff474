#include "plimo/app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <cstdio>
#include <ctime>

#include "board_widget.h"
#include "client_view.h"
#include "menus.h"
#include "plimo/app/app_context.h"
#include "plimo/platform/qt/message_box.h"
#include "text_format.h"

namespace plimo::app {
namespace {

using engine::GameState;
using platform::qt::MessageIcon;

constexpr int kCmdExit = 40002;
constexpr int kCmdAbout = 40011;
constexpr int kCmdRegisterWorldRanking = 40015;
constexpr int kStringRemain = 1002;
constexpr int kStringCongratulations = 2001;

// Status line part widths: right edges at 64 and 160 pixels.
constexpr int kStatusPart0Width = 64;
constexpr int kStatusPart1Width = 160 - 64;

}  // namespace

MainWindow::MainWindow(AppContext& context, WindowServices services)
    : context_(context),
      services_(std::move(services)),
      game_(*this, *services_.ticks, *services_.random),
      view_(std::make_unique<ClientView>(context_)) {
  setWindowTitle(context_.title);
  setWindowIcon(context_.icon);

  board_ = new BoardWidget(this);
  setCentralWidget(board_);
  board_->SetPainter([this](QPainter& p, const QRect& r) {
    view_->Paint(p, r);
    if (!firstPaintReported_) {
      firstPaintReported_ = true;
      if (qEnvironmentVariableIsSet("PLIMO_EXIT_AFTER_FIRST_PAINT")) {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::fprintf(stderr, "first_paint_ns=%lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
        QTimer::singleShot(0, qApp, &QApplication::quit);
      }
    }
  });
  board_->SetLeftDown([this](QPoint p) { OnLeftDown(p); });
  board_->SetRightUp([this](QPoint p) { OnRightUp(p); });
  board_->SetResized([this] { ClientResized(); });

  BuildMenus();
  BuildStatusBar();
  view_->Init(game_.Data(), game_.State(), statusBar()->sizeHint().height());

  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, [this] { TimerTick(); });
  if (services_.startTimer) timer_->start();

  const QSize minClient = view_->MinimumClientSize();
  setMinimumSize(minClient.width(), minClient.height() + menuBar()->sizeHint().height() +
                                        statusBar()->sizeHint().height());
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenus() {
  actions_ = BuildMainMenu(*menuBar(), context_, [this](int id) { RunCommand(id); });
  // A score waiting to be sent is the only reason to offer registration.
  if (auto* a = Action(kCmdRegisterWorldRanking)) a->setEnabled(context_.RankPendingForMenu());
}

void MainWindow::BuildStatusBar() {
  auto* bar = statusBar();
  bar->setSizeGripEnabled(true);
  const int widths[2] = {kStatusPart0Width, kStatusPart1Width};
  for (int i = 0; i < 2; ++i) {
    statusParts_[i] = new QLabel(bar);
    statusParts_[i]->setFixedWidth(widths[i]);
    statusParts_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(statusParts_[i]);
  }
}

void MainWindow::SetStatus(int part, const QString& text) {
  statusTexts_[part] = text;
  // A leading tab centres the text in its part; a second one would right-align the rest.
  QString shown = text;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  if (shown.startsWith('\t')) {
    shown.remove(0, 1);
    align = Qt::AlignHCenter | Qt::AlignVCenter;
  }
  statusParts_[part]->setAlignment(align);
  statusParts_[part]->setText(shown);
}

QAction* MainWindow::Action(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::RunCommand(int id) {
  switch (id) {
    case engine::kCmdStart: game_.OnGameStart(context_.settings.PaiUpsideDown != 0); break;
    case engine::kCmdRestart: game_.OnGameRestart(); break;
    case engine::kCmdSearch: game_.ApCheatFind(); break;
    case engine::kCmdUndo: game_.OnCheatUndo(); break;
    case kCmdExit: close(); break;
    case kCmdAbout: ShowAbout(); break;
    default: break;  // commands of features not in this build do nothing
  }
}

void MainWindow::TimerTick() { game_.OnTimer(); }

void MainWindow::OnLeftDown(QPoint client) {
  const auto& m = view_->Metrics();
  game_.OnLButtonDown(engine::ApMouseRect(client.x(), client.y(), view_->BoardX(), view_->BoardY(), m.CellW, m.CellH));
}

void MainWindow::OnRightUp(QPoint client) {
  if (game_.OnRButtonUp(context_.settings.MenuPopup == 1)) ApPopupMenu(client);
}

std::vector<std::pair<int, bool>> MainWindow::PopupItemStates() const {
  return PopupStates(context_, game_, view_->WallKind());
}

void MainWindow::ApPopupMenu(QPoint client) {
  QMenu menu(this);
  if (!BuildPopupMenu(menu, context_, PopupItemStates(), [this](int id) { RunCommand(id); })) return;
  if (popupHook_) {
    popupHook_(menu);
    return;
  }
  menu.exec(board_->mapToGlobal(client));
}

QPoint MainWindow::CellCentre(int col, int row) const {
  const auto& m = view_->Metrics();
  return {view_->BoardX() + col * m.CellW + m.CellW / 2, view_->BoardY() + row * m.CellH + m.CellH / 2};
}

// --- layout ---------------------------------------------------------------------------------------------

void MainWindow::ClientResized() {
  // The client area of the game includes the status line below the board widget.
  ApWndSize(isMinimized() ? 1 : 0, board_->width(), board_->height() + statusBar()->height(), false);
}

void MainWindow::ApWndSize(int type, int cx, int cy, bool force) {
  if (game_.State() == GameState::Removing) game_.ApLineClear();
  view_->SetStatusHeight(statusBar()->height());
  if (type != 1) {
    context_.settings.WindowWidth = cx;
    context_.settings.WindowHeight = cy;
  }
  if (view_->WndSize(type, cx, cy, force, game_.Data(), game_.State())) board_->update();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMinimized()) {
    ApWndSize(1, board_->width(), board_->height() + statusBar()->height(), false);
  }
}

bool MainWindow::event(QEvent* event) { return QMainWindow::event(event); }

// --- engine::GameView ------------------------------------------------------------------------------------

void MainWindow::ShowPai(int col, int row, bool highlight) {
  board_->update(view_->ShowPai(game_.Data(), col, row, highlight));
}

void MainWindow::LineDraw(int col1, int row1, int col2, int row2, uint32_t pathCode) {
  board_->update(view_->LineDraw(col1, row1, col2, row2, pathCode));
}

void MainWindow::EraseLine(bool updateNow) {
  const QRect area = view_->EraseLine();
  if (updateNow) {
    board_->repaint(area);
  } else {
    board_->update(area);
  }
}

void MainWindow::ShowRemain(int remain) { SetStatus(1, FormatInts(context_.String(kStringRemain), {remain})); }

void MainWindow::ShowTime(const std::string& text) { SetStatus(0, QString::fromStdString(text)); }

void MainWindow::Warn(int stringId) {
  services_.messages->Show(this, context_.String(stringId), context_.title, MessageIcon::Warning);
}

void MainWindow::ShowMessage(engine::GameMessage id) { Warn(id); }

void MainWindow::EnableCommand(engine::Command cmd, bool enabled) {
  if (auto* a = Action(cmd)) a->setEnabled(enabled);
}

void MainWindow::Misclick() {
  if (context_.settings.NotUseBeep != 0) {
    services_.messageBeep();
    services_.sleep(250);
  } else {
    services_.beep(800, 250);
  }
}

void MainWindow::BeginGameInit() {
  view_->SetBoardVisible(false);
  view_->LoadWallpaper(context_.settings.WallMode);
}

void MainWindow::LayoutNewGame() {
  ApWndSize(0, context_.settings.WindowWidth, context_.settings.WindowHeight, true);
  view_->SetBoardVisible(true);
  board_->update();
}

void MainWindow::LastPairClearing() {
  if (context_.settings.WallMode == 2) {
    view_->ShowCompletionWallpaper();
    board_->update();
  }
}

void MainWindow::GameCompleted(uint32_t elapsedMs, bool /*timeMarked*/) {
  // The local ranking step is not part of this build: every finished game is congratulated.
  ShowCongratulations(elapsedMs);
}

void MainWindow::ShowCongratulations(uint32_t ms) {
  const QString text = FormatInts(context_.String(kStringCongratulations), {ms / 60000, ms / 1000 % 60, ms % 1000 / 10});
  services_.messages->Show(this, text, context_.title, MessageIcon::Information);
}

void MainWindow::ShowAbout() {
  game_.ApSelCancel();
  ShowAboutDialog(this, context_);
}

// --- closing ---------------------------------------------------------------------------------------------

void MainWindow::SaveWindowPosition() {
  if (positionSaved_ || context_.settings.SavePositon != 1) return;
  positionSaved_ = true;
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  const QRect frame = frameGeometry();
  const QRect inner = geometry();
  // Stored as the outer rectangle of the window's normal placement, frame included.
  const int left = normal.left() - (inner.left() - frame.left());
  const int top = normal.top() - (inner.top() - frame.top());
  context_.SaveWindowPlacement(left, top, normal.width() + (frame.width() - inner.width()),
                               normal.height() + (frame.height() - inner.height()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  SaveWindowPosition();
  event->accept();
}

}  // namespace plimo::app
