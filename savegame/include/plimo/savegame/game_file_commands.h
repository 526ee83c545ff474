// The Game menu's file commands: Save Current Game, Load Game & Restart and Resume Game, with
// every step in its order. The window supplies the choosers, the messages and the screen.
#pragma once

#include <optional>
#include <string>

#include "plimo/engine/game.h"
#include "plimo/savegame/game_file.h"

namespace plimo::savegame {

// What the commands need from the window.
class GameFileHost {
 public:
  virtual ~GameFileHost() = default;
  // The save or open chooser: the chosen file, nothing on Cancel.
  virtual std::optional<std::string> ChooseSaveFile() = 0;
  virtual std::optional<std::string> ChooseOpenFile() = 0;
  // kMsgGameFileAccess or kMsgGameFileIllegal.
  virtual void ShowFileMessage(int messageId) = 0;
  // Resume: the board goes on without its wallpaper, on the plain background colour.
  virtual void WallpaperOff() = 0;
  // Resume: show the whole window again at once.
  virtual void RepaintNow() = 0;
};

// Saving needs a game that can still be played: not before the first deal, not finished, not stuck.
bool CanSaveGame(engine::GameState state);

// Save Current Game. The file holds the time at the moment the command ran, not after the chooser.
void OnGameSave(engine::Game& game, engine::TickSource& ticks, GameFileHost& host);

// The common first half of both loads: cancels the selection, runs the open chooser, marks the
// running game's time once a file is chosen (even if it then fails to load), reads and checks the
// file. Nothing when cancelled or failed; the running game is then otherwise unchanged.
std::optional<LoadedGame> ApGameFileRead(engine::Game& game, GameFileHost& host);

// Load Game & Restart: the file's deal and faces from the beginning, the clock from 0 (marked).
// True when a game was loaded.
bool OnGameLoadRestart(engine::Game& game, GameFileHost& host);

// Resume Game: the file's position with its history and clock, as a resumed game. True when loaded.
bool OnGameResume(engine::Game& game, GameFileHost& host);

}  // namespace plimo::savegame
