/*
 * Implements the window's side of the save-game commands. Save, LoadRestart and Resume hand the
 * game to the savegame functions with this object as their host, and those functions then call
 * back through the private GameFileHost overrides for choosers, warnings, the plain background and
 * the repaint. The constructor stores references only, so the window, context, game, tick source,
 * presenter, chooser and renderer must outlive this object.
 */
#include "game_file_commands.h"

#include <QFile>
#include <QWidget>

#include "plimo/app/app_context.h"
#include "plimo/platform/qt/choosers.h"
#include "plimo/platform/qt/message_box.h"
#include "plimo/render/board_renderer.h"
#include "plimo/resources/resource_ids.h"

namespace plimo::app {
namespace {

namespace ids = resources;

}  // namespace

GameFileCommands::GameFileCommands(QWidget& window, const AppContext& context, engine::Game& game,
                                   engine::TickSource& ticks, platform::qt::MessagePresenter& messages,
                                   platform::qt::FileChooser& chooser, render::BoardRenderer& renderer)
    : window_(window),
      context_(context),
      game_(game),
      ticks_(ticks),
      messages_(messages),
      chooser_(chooser),
      renderer_(renderer) {}

// Private inheritance means only this class can pass itself as the GameFileHost, so the savegame
// code reaches the window only through these overrides.
void GameFileCommands::Save() { savegame::OnGameSave(game_, ticks_, *this); }

bool GameFileCommands::LoadRestart() { return savegame::OnGameLoadRestart(game_, *this); }

bool GameFileCommands::Resume() { return savegame::OnGameResume(game_, *this); }

std::optional<std::string> GameFileCommands::ChooseSaveFile() { return Choose(true, ids::kStrSaveGameTitle); }

std::optional<std::string> GameFileCommands::ChooseOpenFile() { return Choose(false, ids::kStrLoadGameTitle); }

// Save mode asks before overwriting, and open mode accepts only an existing file; both take their
// title and filter from the current string table.
std::optional<std::string> GameFileCommands::Choose(bool save, int titleId) {
  platform::qt::FileChooserRequest request;
  request.save = save;
  request.title = context_.String(titleId);
  request.filter = context_.String(ids::kStrGameFilter);
  request.defaultExtension = QStringLiteral("plm");
  // No initial name or folder: nothing of an earlier chooser is offered again.
  request.fileMustExist = !save;
  request.overwritePrompt = save;
  const auto path = chooser_.Choose(&window_, request);
  if (!path) return std::nullopt;
  // A cancelled chooser gives nullopt; otherwise the chosen QString path is converted with Qt's
  // local file-name encoding before it becomes a std::string.
  return QFile::encodeName(*path).toStdString();
}

void GameFileCommands::ShowFileMessage(int messageId) {
  messages_.Show(&window_, context_.String(messageId), context_.title, platform::qt::MessageIcon::Warning);
}

// The one place that takes the wallpaper away for a resumed game.
void GameFileCommands::WallpaperOff() {
  // Kind None with empty parts, then ApWallSet applies it, with trace lines bracketing the call.
  renderer_.SetWallpaper(render::Wallpaper{render::WallKind::None, {}, {}, 576, 320});
  Trace("CMainWnd::ApWallSet() Start");
  renderer_.ApWallSet();
  Trace("CMainWnd::ApWallSet() Exit");
}

// repaint() paints at once, not at the next event-loop pass as update() would.
void GameFileCommands::RepaintNow() { window_.repaint(); }

void GameFileCommands::Trace(const char* text) {
  if (context_.trace) context_.trace->Write(diag::kTraceMethods, text);
}

}  // namespace plimo::app
