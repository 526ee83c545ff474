// The window's side of Save Current Game, Load Game & Restart and Resume Game: the choosers with
// their texts, the file messages, the resumed board's plain background and its repaint.
#pragma once

#include <optional>
#include <string>

#include "plimo/engine/game.h"
#include "plimo/savegame/game_file_commands.h"

class QWidget;

namespace plimo::platform::qt {
class FileChooser;
class MessagePresenter;
}  // namespace plimo::platform::qt

namespace plimo::render {
class BoardRenderer;
}

namespace plimo::app {

struct AppContext;

class GameFileCommands final : private savegame::GameFileHost {
 public:
  GameFileCommands(QWidget& window, const AppContext& context, engine::Game& game, engine::TickSource& ticks,
                   platform::qt::MessagePresenter& messages, platform::qt::FileChooser& chooser,
                   render::BoardRenderer& renderer);

  void Save();
  // True when a game was loaded and is now in play.
  bool LoadRestart();
  bool Resume();

 private:
  // savegame::GameFileHost
  std::optional<std::string> ChooseSaveFile() override;
  std::optional<std::string> ChooseOpenFile() override;
  void ShowFileMessage(int messageId) override;
  void WallpaperOff() override;
  void RepaintNow() override;

  std::optional<std::string> Choose(bool save, int titleId);
  void Trace(const char* text);

  QWidget& window_;
  const AppContext& context_;
  engine::Game& game_;
  engine::TickSource& ticks_;
  platform::qt::MessagePresenter& messages_;
  platform::qt::FileChooser& chooser_;
  render::BoardRenderer& renderer_;
};

}  // namespace plimo::app
