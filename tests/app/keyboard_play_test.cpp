// Playing as people expect: the first cue, the keyboard's cursor, a whole game with keys only,
// pause, what a screen reader is told, and the help window. With PLIMO_SHOT_DIR set, the cue, the
// cursor on three backgrounds, the paused board and the help window are saved there as pictures.
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "board_overlay.h"
#include "board_speech.h"
#include "help_window.h"
#include "modal_dialog.h"
#include "plimo/engine/solver.h"
#include "plimo/platform/dib.h"
#include "plimo/resources/program_module.h"
#include "plimo/resources/resource_ids.h"
#include "plimo/settings/file_reg_backend.h"
#include "window_fixture.h"

namespace plimo::app::testing {
namespace {

namespace ids = resources;
using engine::BoardCursor;

// Menu command ids that the tests look up with Enabled and Action or send through RunCommand; the
// pause id is also the checkable menu entry.
constexpr int kCmdPause = 40020;
constexpr int kCmdHowToPlay = 40021;
constexpr int kCmdSave = 40016;

// Saves a picture only when PLIMO_SHOT_DIR is set; the directory is created first, so a path that
// does not yet exist still works.
void Shot(QWidget& widget, const QString& name) {
  const QString dir = qEnvironmentVariable("PLIMO_SHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  widget.grab().save(dir + "/" + name + ".png");
}

QString AccessibleText(QObject* object, QAccessible::Text which) {
  // A widget with no accessible interface yields an empty string, so a comparison against expected
  // speech fails instead of crashing.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  return face ? face->text(which) : QString();
}

// Eight pixels from a point inwards.
std::vector<QRgb> Line(const QImage& image, QPoint from, QPoint step) {
  // Reads pixels from + i*step for i from 0 to 7; for example from (0,16) with step (1,0) reads x
  // 0 to 7 on row 16.
  std::vector<QRgb> pixels;
  for (int i = 0; i < 8; ++i) pixels.push_back(image.pixel(from + i * step));
  return pixels;
}

// An id the program module lacks gives an empty string rather than an error, so the expectation
// fails on the text itself.
QString ProgramString(int id) { return QString::fromStdString(ids::ProgramModule().LoadString(static_cast<uint16_t>(id)).value_or("")); }

class KeyboardWindowTest : public WindowTest {
 protected:
  // The window's central widget is the board, so keys and grabs here go to the board and not to
  // the frame.
  QWidget& Board() { return *Window().centralWidget(); }
  // Keys reach the board first and go on to the window when the board does not take them.
  void BoardKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&Board(), key, modifiers);
  }
  // Walks the cursor to a cell with arrows, jumping with Home, End, Page Up and Page Down where
  // that is the shorter way.
  void MoveCursorTo(engine::Cell target) {
    // The first arrow press while the cursor is hidden only shows it where it stands and does not
    // move it, so Right is safe to send here.
    if (!Window().Cursor().shown) BoardKey(Qt::Key_Right);
    // Home, End, Page Up and Page Down jump to the first or last column or row, as the steps table
    // in the cursor test confirms; the arrow loops below then cover the rest.
    if (target.col == 0) BoardKey(Qt::Key_Home);
    if (target.col == engine::kCols - 1) BoardKey(Qt::Key_End);
    if (target.row == 0) BoardKey(Qt::Key_PageUp);
    if (target.row == engine::kRows - 1) BoardKey(Qt::Key_PageDown);
    while (Window().Cursor().cell.col < target.col) BoardKey(Qt::Key_Right);
    while (Window().Cursor().cell.col > target.col) BoardKey(Qt::Key_Left);
    while (Window().Cursor().cell.row < target.row) BoardKey(Qt::Key_Down);
    while (Window().Cursor().cell.row > target.row) BoardKey(Qt::Key_Up);
    // Arrows stop at the edges, so an unreachable target would leave the loops without a match;
    // this assertion catches that.
    ASSERT_EQ(Window().Cursor().cell, target);
  }
  // RGB32 makes every pixel opaque and of one format, so pixels compare equal to QColor::rgb
  // values and whole images compare with ==.
  QImage BoardImage() { return Board().grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QRect BoardRect() const {
    const auto& r = window_->Renderer();
    // The board is 18 columns by 8 rows of cells, placed at the renderer's board origin.
    return {r.BoardX(), r.BoardY(), 18 * r.CurMetrics().CellW, 8 * r.CurMetrics().CellH};
  }
  QRect CellRect(engine::Cell c) const {
    const auto& r = window_->Renderer();
    return {r.BoardX() + c.col * r.CurMetrics().CellW, r.BoardY() + c.row * r.CurMetrics().CellH,
            r.CurMetrics().CellW, r.CurMetrics().CellH};
  }
  QColor Background() const {
    // The stored colour keeps red in the low byte: 0x0000FF decodes to red 255, and 0x00ffffff to
    // white.
    const uint32_t c = context_->settings.ColorBack;
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c >> 16 & 0xFF));
  }
  // The share of the board's pixels in the background colour.
  double BackgroundShare() {
    const QImage image = BoardImage();
    const QRect board = BoardRect();
    const QRgb back = Background().rgb();
    long same = 0;
    for (int y = board.top(); y <= board.bottom(); ++y)
      for (int x = board.left(); x <= board.right(); ++x) same += image.pixel(x, y) == back;
    // Counts board pixels that exactly equal the background; a dealt board scores under one half
    // and a hidden board over 0.9.
    return static_cast<double>(same) / (board.width() * board.height());
  }
};

TEST_F(KeyboardWindowTest, FirstCueSaysHowToBeginUntilTheFirstDeal) {
  OpenWindow();
  // Before any deal the cue tells the player how to begin and the status part stays empty.
  EXPECT_EQ(Window().CueText(), "Press F2 to deal a new game.");
  EXPECT_TRUE(Window().StatusText(0).isEmpty()) << "nothing else of the start changes";
  Shot(Window(), "cue");
  // Neither a click nor a board key deals.
  Click({3, 3});
  BoardKey(Qt::Key_Space);
  EXPECT_EQ(Window().CueText(), "Press F2 to deal a new game.");
  // F2 deals and clears the cue; a second deal must not bring it back.
  Key(Qt::Key_F2);
  EXPECT_TRUE(Window().CueText().isEmpty());
  Key(Qt::Key_F2);
  EXPECT_TRUE(Window().CueText().isEmpty());
}

TEST_F(KeyboardWindowTest, CursorShowsAfterAKeyMovesJumpsAndFollowsTheMouse) {
  OpenWindow();
  Key(Qt::Key_F2);
  const QImage before = BoardImage();
  EXPECT_FALSE(Window().Cursor().shown);
  // The first key only reveals the cursor at column 0, row 0.
  BoardKey(Qt::Key_Down);  // shows it where it stands
  EXPECT_TRUE(Window().Cursor().shown);
  EXPECT_EQ(Window().Cursor().cell, (engine::Cell{0, 0}));
  const QImage shown = BoardImage();
  EXPECT_NE(shown.copy(CellRect({0, 0})), before.copy(CellRect({0, 0}))) << "the cursor is drawn";
  EXPECT_EQ(shown.copy(CellRect({1, 0})), before.copy(CellRect({1, 0}))) << "only on its own cell";

  struct Step {
    Qt::Key key;
    engine::Cell to;
  };
  // Each step gives a key and the cell expected after it; a key pushed against an edge leaves the
  // cell unchanged, for example Right at column 17.
  const Step steps[] = {{Qt::Key_Right, {1, 0}}, {Qt::Key_Down, {1, 1}}, {Qt::Key_End, {17, 1}},
                        {Qt::Key_Right, {17, 1}}, {Qt::Key_PageDown, {17, 7}}, {Qt::Key_Down, {17, 7}},
                        {Qt::Key_Home, {0, 7}}, {Qt::Key_Left, {0, 7}}, {Qt::Key_PageUp, {0, 0}},
                        {Qt::Key_Up, {0, 0}}};
  for (const Step& s : steps) {
    BoardKey(s.key);
    EXPECT_EQ(Window().Cursor().cell, s.to) << s.key;
  }
  // The cursor leaves no trace behind; the cell it went to shows it.
  BoardKey(Qt::Key_Right);
  const QImage moved = BoardImage();
  // After moving off column 0 the old cell matches the picture taken before the cursor showed, so
  // no trace remains.
  EXPECT_EQ(moved.copy(CellRect({0, 0})), before.copy(CellRect({0, 0})));
  EXPECT_NE(moved.copy(CellRect({1, 0})), before.copy(CellRect({1, 0})));

  // A click moves it and plays as before.
  const auto pair = NextLegalPair(Data());
  ASSERT_TRUE(pair);
  // A mouse click on a cell also moves the cursor there and selects, as a normal click does.
  Click(pair->first);
  EXPECT_EQ(Window().Cursor().cell, pair->first);
  EXPECT_EQ(Game().State(), GameState::Selected);
}

TEST_F(KeyboardWindowTest, SpaceAndEnterClickTheCursorsCellEscapeCancels) {
  OpenWindow();
  Key(Qt::Key_F2);
  const auto pair = NextLegalPair(Data());
  ASSERT_TRUE(pair);
  MoveCursorTo(pair->first);
  BoardKey(Qt::Key_Space);
  EXPECT_EQ(Game().State(), GameState::Selected);
  EXPECT_EQ(Data().Sel1, pair->first);
  BoardKey(Qt::Key_Escape);
  EXPECT_EQ(Game().State(), GameState::Ready);

  // Enter selects; a tile of another kind beeps and keeps the selection, as a click does.
  BoardKey(Qt::Key_Return);
  ASSERT_EQ(Game().State(), GameState::Selected);
  MoveCursorTo(FindOtherKind(Data(), pair->first));
  BoardKey(Qt::Key_Enter, Qt::KeypadModifier);
  // A wrong kind may sound as either kind of beep, so the two counts are summed and must come to
  // exactly one.
  EXPECT_EQ(sounds_.beeps.size() + static_cast<size_t>(sounds_.messageBeeps), 1u);
  EXPECT_EQ(Game().State(), GameState::Selected);
  MoveCursorTo(pair->second);
  BoardKey(Qt::Key_Space);
  // Space on the matching tile joins the pair, and the game moves into its removal animation.
  EXPECT_EQ(Game().State(), GameState::Removing);
  // Escape cancels a joined pair too; Shift+Space is no click.
  BoardKey(Qt::Key_Escape);
  EXPECT_EQ(Game().State(), GameState::Ready);
  // Escape during removal cancels it, so all 144 tiles remain.
  EXPECT_EQ(Data().Remain, 144);
  BoardKey(Qt::Key_Space, Qt::ShiftModifier);
  EXPECT_EQ(Game().State(), GameState::Ready);
  // While a hint shows, Space removes the hinted pair wherever the cursor stands.
  Key(Qt::Key_F8);
  ASSERT_EQ(Game().State(), GameState::Hinted);
  BoardKey(Qt::Key_Space);
  EXPECT_EQ(Game().State(), GameState::Removing);
}

TEST_F(KeyboardWindowTest, WholeCleanGameWithKeysOnlyEndsInTheRankingDialog) {
  OpenWindow("\"UserName\"=\"Keys\"\n");
  // Each move advances the fake clock by a fixed step, so the ranked time is known exactly.
  constexpr uint32_t kStepMs = 1500;
  engine::Solver solver;
  engine::SolveResult solution;
  // Deals until the solver finds a full clearance, at most ten tries.
  for (int deal = 0; deal < 10 && solution.verdict != engine::SolveVerdict::Cleared; ++deal) {
    Key(Qt::Key_F2);
    solution = solver.Solve(Data().Board, {0, 10'000});
  }
  ASSERT_EQ(solution.verdict, engine::SolveVerdict::Cleared) << "no deal was solved";
  // A cleared board of 144 tiles takes 72 pairs.
  ASSERT_EQ(solution.moves.size(), 72u);
  const uint32_t start = ticks_.now;

  bool dialogOk = false;
  OnNextModal answer([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Ranking of Plimo");
    // The ranking dialog's accept button is found by its object name "1"; clicking it lets the
    // modal loop end.
    auto* ok = d.findChild<QPushButton*>("1");
    ASSERT_NE(ok, nullptr);
    dialogOk = true;
    ok->click();
  });
  for (const auto& move : solution.moves) {
    ASSERT_EQ(Game().State(), GameState::Ready);
    ticks_.now += kStepMs;
    MoveCursorTo({move.col1, move.row1});
    BoardKey(Qt::Key_Space);
    MoveCursorTo({move.col2, move.row2});
    BoardKey(Qt::Key_Space);
    ASSERT_EQ(Game().State(), GameState::Removing) << move.col1 << "," << move.row1 << " " << move.col2 << "," << move.row2;
    // Running the line animation's ticks finishes the removal, so the next move starts from Ready.
    Ticks(engine::kLineTicks);
  }
  EXPECT_EQ(Game().State(), GameState::Idle);
  EXPECT_EQ(Data().Remain, 0);
  // A keys-only game with no hints stays unmarked, which is why it may enter the ranking.
  EXPECT_FALSE(Game().TimeMarked());
  EXPECT_TRUE(answer.Seen());
  EXPECT_TRUE(dialogOk);
  ranking::RankFile f;
  ASSERT_EQ(f.Read(RankPath()), ranking::kRankOk);
  EXPECT_EQ(f.Slots[0].Name(), "Keys");
  // The stored time equals the fake clock's advance since the first move, so the keyboard path
  // adds no time of its own.
  EXPECT_EQ(f.Slots[0].timeMs, ticks_.now - start);
}

TEST_F(KeyboardWindowTest, PauseStopsTheClockExactlyHidesTheBoardAndMakesCommandsWait) {
  OpenWindow();
  EXPECT_FALSE(Enabled(kCmdPause)) << "no game to pause yet";
  Key(Qt::Key_P);
  EXPECT_FALSE(Game().Paused());
  Key(Qt::Key_F2);
  RemoveOnePair();
  ASSERT_TRUE(Enabled(kCmdPause));
  // Advances the clock and ticks once so that elapsed time and the status text are current before
  // pausing.
  ticks_.now += 4'321;
  Ticks(1);
  const uint32_t before = Game().ElapsedMs();
  const QString shownBefore = Window().StatusText(0);
  EXPECT_LT(BackgroundShare(), 0.5);

  Key(Qt::Key_P);
  ASSERT_TRUE(Game().Paused());
  EXPECT_TRUE(Window().Action(kCmdPause)->isChecked());
  // While paused, Save, Undo and Search are disabled.
  for (const int waits : {kCmdSave, int{engine::kCmdUndo}, int{engine::kCmdSearch}}) EXPECT_FALSE(Enabled(waits)) << waits;
  EXPECT_GT(BackgroundShare(), 0.9) << "the board is hidden behind the background colour";
  Shot(Window(), "paused");

  // A pause of 10 minutes and 7 ms: the clock stands, Search, Undo and Save wait.
  for (int i = 0; i < 100; ++i) {
    ticks_.now += 6'000;
    Ticks(1);
  }
  // 100 steps of 6000 ms give 600000 ms; these 7 ms make the pause exactly 10 minutes and 7 ms.
  ticks_.now += 7;
  Key(Qt::Key_F8);
  Key(Qt::Key_F9);
  Window().RunCommand(kCmdSave);
  EXPECT_EQ(Game().State(), GameState::Ready);
  // Search, Undo and Save did nothing: one pair is still gone, so 142 tiles remain, and no file
  // chooser was asked for.
  EXPECT_EQ(Data().Remain, 142);
  EXPECT_TRUE(files_.requests.empty()) << "no save chooser while paused";
  EXPECT_EQ(Game().ElapsedMs(), before);
  EXPECT_EQ(Window().StatusText(0), shownBefore);
  // Minimising neither pauses nor resumes.
  Window().setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(Game().Paused());

  BoardKey(Qt::Key_Space);  // any key goes on, and does nothing else
  EXPECT_FALSE(Game().Paused());
  EXPECT_EQ(Game().State(), GameState::Ready);
  EXPECT_FALSE(Window().Action(kCmdPause)->isChecked());
  for (const int back : {kCmdSave, int{engine::kCmdUndo}, int{engine::kCmdSearch}}) EXPECT_TRUE(Enabled(back)) << back;
  // Only the 679 ms after resuming are added to elapsed time; the whole pause is left out.
  ticks_.now += 679;
  Ticks(1);
  EXPECT_EQ(Game().ElapsedMs(), before + 679) << "only the play time counts";
  EXPECT_FALSE(Game().TimeMarked());
  Window().setWindowState(Qt::WindowNoState);
  EXPECT_FALSE(Game().Paused());

  // The menu pauses and a click goes on without selecting anything.
  Window().Action(kCmdPause)->trigger();
  ASSERT_TRUE(Game().Paused());
  // The click resumes play but is swallowed, so the state stays Ready instead of Selected.
  Click(NextLegalPair(Data())->first);
  EXPECT_FALSE(Game().Paused());
  EXPECT_EQ(Game().State(), GameState::Ready);
  // P again pauses; a new deal ends the pause.
  Key(Qt::Key_P);
  ASSERT_TRUE(Game().Paused());
  // Dealing while paused resumes, and the board shows tiles again.
  Key(Qt::Key_F2);
  EXPECT_FALSE(Game().Paused());
  EXPECT_LT(BackgroundShare(), 0.5);
}

TEST_F(KeyboardWindowTest, ScreenReaderHearsTheCursorsCellTheStatusLineAndThePause) {
  OpenWindow();
  QWidget& board = Board();
  // The board's description is the program's own string, read through the same resource lookup.
  EXPECT_EQ(AccessibleText(&board, QAccessible::Description), ProgramString(ids::kStrBoardDescription));
  Key(Qt::Key_F2);
  const auto pair = NextLegalPair(Data());
  ASSERT_TRUE(pair);
  MoveCursorTo(pair->first);
  const QString tile = ProgramString(ids::kStrTileNames + KindAt(Data(), pair->first));
  // Spoken positions are 1-based: the cell at column 3, row 2 is read as ", column 4, row 3".
  const QString where = QString(", column %1, row %2").arg(pair->first.col + 1).arg(pair->first.row + 1);
  EXPECT_EQ(AccessibleText(&board, QAccessible::Name), tile + where);
  BoardKey(Qt::Key_Space);
  EXPECT_EQ(AccessibleText(&board, QAccessible::Name), tile + where + ", selected");
  BoardKey(Qt::Key_Escape);
  EXPECT_EQ(AccessibleText(&board, QAccessible::Name), tile + where);
  Key(Qt::Key_P);
  // While paused, the board's accessible name hides the tile and only says Paused.
  EXPECT_EQ(AccessibleText(&board, QAccessible::Name), "Paused");
  Key(Qt::Key_P);
  RemoveOnePair();
  MoveCursorTo(pair->first);
  // After the pair is removed the same cell is spoken as Empty with its position.
  EXPECT_EQ(AccessibleText(&board, QAccessible::Name), QString("Empty") + where);
  // The kinds have their own names.
  EXPECT_EQ(ProgramString(ids::kStrTileNames + 27), "East Wind");

  // The status line: each part says what it is and shows its text.
  const auto labels = Window().statusBar()->findChildren<QLabel*>();
  QStringList said;
  for (QLabel* label : labels)
    said << AccessibleText(label, QAccessible::Description) + "=" + AccessibleText(label, QAccessible::Name);
  // The Time part's spoken name is the first status text without its first character.
  EXPECT_TRUE(said.contains("Time=" + Window().StatusText(0).mid(1))) << said.join(" | ").toStdString();
  // One pair was removed after the pause, hence 142.
  EXPECT_TRUE(said.contains("Tiles left=Remain 142")) << said.join(" | ").toStdString();
  EXPECT_EQ(AccessibleText(Window().statusBar(), QAccessible::Name), "Status line");
}

TEST_F(KeyboardWindowTest, CursorShowsOnPlainColoursAndOnAWallpaper) {
  std::string library = PLIMO_LANGUAGE_JA;
  // The wallpaper is taken from a library in the same directory as the Japanese language file.
  library = library.substr(0, library.rfind('/') + 1) + "PlmBMP32.dll";
  struct Background {
    const char* name;
    std::string stored;
  };
  const Background backgrounds[] = {
      {"cursor_white", "\"WallMode\"=dword:00000000\n\"ColorBack\"=dword:00ffffff\n"},
      {"cursor_black", "\"WallMode\"=dword:00000000\n\"ColorBack\"=dword:00000000\n"},
      {"cursor_wallpaper", "\"WallMode\"=dword:00000001\n\"WallFileName\"=\"" + library + "\"\n"},
  };
  for (const auto& b : backgrounds) {
    OpenWindow(b.stored);
    Key(Qt::Key_F2);
    // Six removed pairs leave twelve empty cells where only the background shows.
    for (int i = 0; i < 6; ++i) RemoveOnePair();
    // On an empty cell, where only the background shows: the one nearest the middle, where a
    // wallpaper lies.
    engine::Cell empty{Data().History[0].col1, Data().History[0].row1};
    // Doubled coordinates keep the board's centre, between columns 8 and 9 and rows 3 and 4, on
    // integers, and rows weigh twice: cell (8,3) scores 1+2=3, while (0,0) scores 17+14=31.
    auto distance = [](engine::Cell c) { return std::abs(2 * c.col - 17) + 2 * std::abs(2 * c.row - 7); };
    // Every removed cell up to HistoryTop is considered; the nearest to the centre wins, and the
    // first move's cell is kept on ties.
    for (int k = 0; k <= Data().HistoryTop; ++k) {
      const auto& h = Data().History[k];
      for (const engine::Cell c : {engine::Cell{h.col1, h.row1}, engine::Cell{h.col2, h.row2}})
        if (distance(c) < distance(empty)) empty = c;
    }
    const QImage before = BoardImage().copy(CellRect(empty));
    MoveCursorTo(empty);
    const QImage with = BoardImage().copy(CellRect(empty));
    EXPECT_NE(with, before) << b.name;
    // From each edge inwards: black, amber, black, so one ring stands out on any background.
    const int midX = with.width() / 2;
    const int midY = with.height() / 2;
    const std::vector<std::vector<QRgb>> edges = {
        Line(with, {0, midY}, {1, 0}), Line(with, {midX, 0}, {0, 1}), Line(with, {with.width() - 1, midY}, {-1, 0}),
        Line(with, {midX, with.height() - 1}, {0, -1})};
    const QRgb black = QColor(Qt::black).rgb();
    const QRgb white = kCursorAccent.rgb();
    for (const auto& edge : edges) {
      // Each edge must start black, reach the accent colour, and then turn black again, which
      // gives a ring that shows on white, on black and on a wallpaper.
      EXPECT_EQ(edge[0], black) << b.name;
      const auto firstWhite = std::find(edge.begin(), edge.end(), white);
      ASSERT_NE(firstWhite, edge.end()) << b.name;
      EXPECT_NE(std::find(firstWhite, edge.end(), black), edge.end()) << b.name;
    }
    Shot(Window(), b.name);
  }
}

TEST_F(KeyboardWindowTest, HelpOpensWithF1AndFromTheMenuInTheInterfaceLanguage) {
  OpenWindow();
  Key(Qt::Key_F1);
  QWidget* help = Window().Help();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->windowTitle(), "How to Play Plimo");
  auto* document = help->findChild<QTextBrowser*>();
  ASSERT_NE(document, nullptr);
  const QString all = document->toPlainText();
  const std::string settingsFile = settings::SettingsStorePath();
  const std::string rankFile = RankPath();
  // The help must name the rules, the keys and the ranking terms, and give the real settings and
  // ranking file paths.
  for (const std::string& part : {std::string("three straight segments"), std::string("F1 opens this help"),
                                  std::string("marked time is never ranked"), std::string("ten best clean times"),
                                  std::string(".plm"), settingsFile, rankFile}) {
    EXPECT_TRUE(all.contains(QString::fromStdString(part))) << part;
  }
  // No placeholder may be left unfilled in the text.
  EXPECT_FALSE(all.contains("%1"));
  // The drawn example, with its words for those who cannot see it.
  const QVariant example = document->document()->resource(QTextDocument::ImageResource, QUrl("example:path"));
  EXPECT_FALSE(example.value<QImage>().isNull());
  // The drawn example carries alternative text for screen readers.
  EXPECT_TRUE(document->toHtml().contains("alt=\"Two East Winds joined round the outside ring"));
  help->resize(620, 900);
  Shot(*help, "help_en");
  help->close();
  Window().Action(kCmdHowToPlay)->trigger();
  // The menu command brings back the same help window instead of making a new one.
  EXPECT_EQ(Window().Help(), help) << "one window, brought back";
  EXPECT_TRUE(help->isVisible());
}

TEST(HelpWindow, JapaneseTextsComeFromTheLanguageLibrary) {
  platform::ResourceModule japanese;
  ASSERT_EQ(japanese.LoadFile(PLIMO_LANGUAGE_JA), 0u);
  HelpContent content;
  // Texts come from the Japanese library by id; an id it lacks gives an empty string.
  content.text = [&](int id) { return QString::fromStdString(japanese.LoadString(static_cast<uint16_t>(id)).value_or("")); };
  content.files = {"/home/hanako/.config/KTW/Plimo.reg", "/home/hanako/.local/share/Plimo/Plimo2.prk",
                   "/home/hanako/.local/share/Plimo/"};
  content.tileSize = {32, 40};
  // Without the large tiles bitmap the tiles image stays null and the assertion below stops the
  // test.
  if (const auto dib = ids::ProgramModule().LoadBitmap(ids::kBitmapTilesLarge)) {
    const auto decoded = platform::DecodePackedDib(*dib);
    const auto& s = decoded.surface;
    // QImage only wraps the decoded bytes without owning them; copy() makes an image that owns its
    // pixels and outlives the decoded surface.
    content.tiles = QImage(s.Bytes(), s.Width(), s.Height(), s.StrideBytes(), QImage::Format_RGB32).copy();
  }
  ASSERT_FALSE(content.tiles.isNull());
  content.line = Qt::red;
  content.background = QColor(0, 128, 64);
  HelpWindow help(nullptr, content);
  EXPECT_EQ(help.windowTitle(), "Plimo の遊び方");
  const QString all = help.Document()->toPlainText();
  // The Japanese text must contain its rules heading, the given ranking file path and the
  // example's caption phrase.
  EXPECT_TRUE(all.contains("ルール"));
  EXPECT_TRUE(all.contains("/home/hanako/.local/share/Plimo/Plimo2.prk"));
  EXPECT_TRUE(all.contains("外周を回って"));
  help.resize(620, 900);
  help.show();
  Shot(help, "help_ja");
}

}  // namespace
}  // namespace plimo::app::testing
