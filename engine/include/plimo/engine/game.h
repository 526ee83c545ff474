// One game: board data, deal, selection, removal, hint, undo, clock and completion.
// Knows nothing of the screen: everything visible goes through GameView.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "plimo/engine/board.h"
#include "plimo/engine/random.h"

namespace plimo::engine {

class ClearableDealer;

enum class GameState : int32_t { Idle = 0, Ready = 1, Selected = 2, Removing = 3, Hinted = 4, NoMoves = 5 };

// Menu commands whose enabled state the game maintains.
enum Command : int {
  kCmdStart = 40004,
  kCmdSearch = 40005,
  kCmdRestart = 40007,
  kCmdUndo = 40008,
  kCmdSave = 40016,
  kCmdPause = 40020,
};

// Message string ids the game asks the front end to show.
enum GameMessage : int {
  kMsgNotAllowed = 2002,   // "  That remove is not allowed. " (warning)
  kMsgNoMoreMoves = 2003,  // "  There are no more legal removes. " (warning)
};

inline constexpr uint32_t kTimeMarkLimitMs = 3'540'000;  // 59 minutes
inline constexpr int kLineTicks = 7;

// The millisecond tick counter (wraps after 49.7 days).
class TickSource {
 public:
  virtual ~TickSource() = default;
  virtual uint32_t GetTickCount() = 0;
};

// What the game asks of the front end.
class GameView {
 public:
  virtual ~GameView() = default;
  // Redraw one cell into the board image and onto the screen.
  virtual void ShowPai(int col, int row, bool highlight) = 0;
  // Paint the joining line of a legal pair straight onto the screen.
  virtual void LineDraw(int col1, int row1, int col2, int row2, uint32_t pathCode) = 0;
  // Take the joining line away by repainting: at once (removal) or in the normal paint cycle (cancel).
  virtual void EraseLine(bool updateNow) = 0;
  virtual void ShowRemain(int remain) = 0;
  virtual void ShowTime(const std::string& text) = 0;
  virtual void ShowMessage(GameMessage id) = 0;
  virtual void EnableCommand(Command cmd, bool enabled) = 0;
  virtual void Misclick() = 0;
  // Game start, before the new board is laid out: hide the board, load the wallpaper.
  virtual void BeginGameInit() = 0;
  // Game start: lay the board out again at the stored window size (forced rebuild) and show it.
  virtual void LayoutNewGame() = 0;
  // The last pair is about to go (not in a resumed game): show the completion wallpaper.
  virtual void LastPairClearing() = 0;
  // The board was cleared: hand the finished time to the ranking step.
  virtual void GameCompleted(uint32_t elapsedMs, bool timeMarked) = 0;
  // The game was paused (hide the board) or goes on again (show it).
  virtual void PauseChanged(bool paused) { (void)paused; }
  // Entering (or leaving) one of the game's traced operations, e.g. "CMainWnd::ApGameInit".
  virtual void TraceMethod(std::string_view method, bool entering) {
    (void)method;
    (void)entering;
  }
};

// "\t %d' %02d''", or "\t*%d' %02d''" when the time is marked.
std::string FormatTimeText(uint32_t seconds, bool marked);

// Client pixel to cell; left of / above the board always gives a negative index.
Cell ApMouseRect(int x, int y, int boardX, int boardY, int cellW, int cellH);

// The board data of one game, with the invariants of the deal.
struct BoardData {
  CellArray Board{};
  CellArray DealBoard{};
  FaceArray FaceOf{};
  PosArray PosOf{};
  int32_t Remain = kTiles;
  std::array<HistoryEntry, kPairs> History{};
  int32_t HistoryTop = -1;
  int32_t HintKind = 0;
  int32_t HintPair = 0;
  Cell Sel1{};
  Cell Sel2{};
  int32_t DealUpsideDown = 0;

  // The sorted layout, all faces upright, cursor at 0, 0.
  static BoardData Sorted();
  void RebuildPosOf();
};

// Move search from the hint cursor; moves the cursor onto the pair found. Returns its path code or 0.
// A cursor outside 0..35 / 0..6 is first reset to 0, 0.
uint32_t ApCheckNomore(BoardData& data);

// Path code of entry pairIndex (0..5) of PairOrder for one kind, or 0 when a cell is empty or unconnected.
uint32_t PairPathCode(const BoardData& data, int kind, int pairIndex);

// One shuffle pass over Board: for each cell in index order, swap with row rand() % 8, column rand() % 18.
void ShufflePass(CellArray& board, Random& random);
// FaceOf for a deal: upright, or turned (kind + 36) when upsideDown and the drawn number has bit 2 set.
void DrawFaces(FaceArray& faces, Random& random, bool upsideDown);
// Shuffles the previous deal (DealBoard) until the move search finds a pair. Leaves Board == DealBoard,
// PosOf, FaceOf, DealUpsideDown, Remain 144, HistoryTop -1 and the hint cursor on the pair found.
// With traceTo, every move search of the deal is traced there.
void Deal(BoardData& data, Random& random, bool upsideDown, GameView* traceTo = nullptr);

// The invariants a loaded position must keep: DealBoard a permutation of 0..143, FaceOf[id] % 36 == id / 4
// (faces 0..71), HistoryTop -1..71, Remain == 144 - 2 * (HistoryTop + 1), and History[0..HistoryTop]
// naming distinct on-board cells. Board and PosOf are not checked: they are rebuilt.
bool IsConsistent(const BoardData& data);
// DealBoard with the cells of History[0..HistoryTop] emptied.
CellArray ReplayHistory(const BoardData& data);

class Game {
 public:
  Game(GameView& view, TickSource& ticks, Random& random);

  // Commands. Search and Undo check the state themselves, so they may come from accelerators at any time.
  // Search never shows a pair that is not legal: when the cursor's pair is gone (a resumed stuck game)
  // it searches again and does nothing at all when no legal pair exists.
  // With clearable, deals until the solver proves a deal clearable (ClearableDealer::Deal).
  void OnGameStart(bool upsideDown, ClearableDealer* clearable = nullptr);
  void OnGameRestart();
  void ApCheatFind();
  void OnCheatUndo();
  void ApSelCancel();

  // Pause stops the clock of a running game (Ready, Selected or Hinted; a pending removal is completed
  // first) until Resume; nothing is marked. While paused the timer, clicks, Search and Undo do nothing;
  // a new, restarted or loaded game ends the pause. Pause returns whether the game is paused now.
  bool Pause();
  void Resume();
  bool Paused() const { return paused_; }

  // Left button down with the cell under the pointer (from ApMouseRect).
  void OnLButtonDown(Cell cell);
  // The same, finding the cell only when the click is hit-tested (not when it removes a hinted pair).
  void OnLButtonDown(const std::function<Cell()>& locate);
  // Right button up: cancels a selection, or returns true when the popup menu should open.
  bool OnRButtonUp(bool menuPopup);
  // The 100 ms timer.
  void OnTimer();
  // Completes a pending removal at once (also used when the layout changes in state Removing).
  // Does nothing in any other state.
  void ApLineClear();

  // Installs a saved game. Returns false, changing nothing, when !IsConsistent(data).
  // Takes DealBoard, FaceOf, History, HistoryTop and Remain from data; rebuilds Board (replay) and PosOf;
  // the hint cursor and DealUpsideDown stay. Any selection is cancelled first and the time is marked.
  //  - resumed == false (load and restart): restarts the deal exactly as OnGameRestart.
  //  - resumed == true: continues the position with the clock at elapsedMs: enables Restart, Search and
  //    Save, Undo unless Remain is 144; ResumedGame = 1; redraws all 144 cells unhighlighted (the caller
  //    sets the plain background first); state Ready, EndTick 0; shows the tile count and time; runs the
  //    move search only to place the cursor (a stuck position is not reported).
  bool StartLoaded(const BoardData& data, bool resumed, uint32_t elapsedMs);

  const BoardData& Data() const { return data_; }
  GameState State() const { return state_; }
  bool TimeMarked() const { return timeMarked_ != 0; }
  void MarkTime();  // e.g. when the player confirms loading a game file
  bool ResumedGame() const { return resumedGame_ != 0; }
  uint32_t StartTick() const { return startTick_; }
  uint32_t EndTick() const { return endTick_; }
  uint32_t ElapsedMs() const { return elapsedMs_; }
  // Changes whenever the tiles on the board change: a new game, a restart, a load, a removal, an undo.
  // Work on a position that finishes later tells by it whether the position is still the same.
  uint32_t PositionVersion() const { return positionVersion_; }
  int LineTicks() const { return lineTicks_; }

 private:
  void ApGameInit();
  void ApMouseClick(Cell cell);
  void ApSameCheck(Cell cell);
  void ApPaiRemove();
  void ShowTimeText(uint32_t seconds);
  void EndPause();  // without moving the clock: a new game sets its own
  uint32_t CheckNomore();  // the move search, traced

  GameView& view_;
  TickSource& ticks_;
  Random& random_;
  BoardData data_ = BoardData::Sorted();
  GameState state_ = GameState::Idle;
  uint32_t startTick_ = 0;
  uint32_t endTick_ = 0;
  uint32_t elapsedMs_ = 0;
  uint32_t shownSecs_ = 0;
  int32_t timeMarked_ = 0;
  int32_t lineTicks_ = 0;
  int32_t resumedGame_ = 0;
  bool paused_ = false;
  uint32_t pauseTick_ = 0;  // the tick count when the pause began
  uint32_t positionVersion_ = 0;
};

}  // namespace plimo::engine
