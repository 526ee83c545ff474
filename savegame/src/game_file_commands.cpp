#include "plimo/savegame/game_file_commands.h"

namespace plimo::savegame {
namespace {

// Installs a checked file into the game; Board is rebuilt and PosOf follows the deal.
bool Install(engine::Game& game, const LoadedGame& loaded, bool resumed) {
  engine::BoardData data = game.Data();
  InstallInto(loaded, data);
  return game.StartLoaded(data, resumed, loaded.file.ElapsedMs);
}

}  // namespace

bool CanSaveGame(engine::GameState state) {
  return state != engine::GameState::Idle && state != engine::GameState::NoMoves;
}

void OnGameSave(engine::Game& game, engine::TickSource& ticks, GameFileHost& host) {
  if (!CanSaveGame(game.State())) return;
  // The clock runs on while the chooser is open; the file keeps the time the player asked to save at.
  const uint32_t elapsedMs = ticks.GetTickCount() - game.StartTick();
  // A joined pair waiting to go stays on the board and is saved as still in play.
  game.ApSelCancel();
  const auto path = host.ChooseSaveFile();
  if (!path) return;
  const GameFileResult result = WriteGameFile(*path, FromBoardData(game.Data(), elapsedMs));
  if (result != GameFileResult::Ok) host.ShowFileMessage(GameFileMessageId(result));
}

std::optional<LoadedGame> ApGameFileRead(engine::Game& game, GameFileHost& host) {
  game.ApSelCancel();
  const auto path = host.ChooseOpenFile();
  if (!path) return std::nullopt;
  game.MarkTime();
  LoadedGame loaded;
  const GameFileResult result = ReadGameFile(*path, loaded);
  if (result != GameFileResult::Ok) {
    host.ShowFileMessage(GameFileMessageId(result));
    return std::nullopt;
  }
  return loaded;
}

bool OnGameLoadRestart(engine::Game& game, GameFileHost& host) {
  const auto loaded = ApGameFileRead(game, host);
  return loaded && Install(game, *loaded, false);
}

bool OnGameResume(engine::Game& game, GameFileHost& host) {
  const auto loaded = ApGameFileRead(game, host);
  if (!loaded) return false;
  // The reader's checks are the ones installing needs, so the wallpaper goes only for a game that
  // will be shown.
  host.WallpaperOff();
  if (!Install(game, *loaded, true)) return false;
  host.RepaintNow();
  return true;
}

}  // namespace plimo::savegame
