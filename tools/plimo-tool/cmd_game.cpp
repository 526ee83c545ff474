/*
 * Implements plimo-tool game show: it reads a saved game file's bytes itself, checks their size,
 * decodes them with the savegame code and prints the rebuilt board and three header counts. Each
 * refusal is reported with the game's own message text for that result plus a reason naming what
 * was wrong.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "plimo/platform/file_io.h"
#include "report.h"
#include "plimo/engine/board.h"
#include "plimo/savegame/game_file.h"

namespace plimo::tool {
namespace {

constexpr const char* kGameUsage =
    "usage: plimo-tool game show FILE\n"
    "\n"
    "Reads and checks a saved game file and prints the board rebuilt from its deal and history\n"
    "(8 rows of 18 tile ids, -1 for an empty cell), then Remain, HistoryTop and the elapsed\n"
    "milliseconds.\n";

int ShowGame(const std::string& path) {
  // Read here rather than by ReadGameFile, so the message can say why the file is refused.
  using savegame::GameFileResult;
  std::vector<uint8_t> bytes;
  // The limit is one byte past a game file's size, so an oversized file is known only as larger
  // than that, which is what the size message then says.
  if (const uint32_t error = platform::ReadWholeFile(path, bytes, savegame::kGameFileBytes + 1); error != 0) {
    return Report(kExitCannotRun, "game show", path, savegame::GameFileMessageText(GameFileResult::AccessError),
                  ErrorReason(error));
  }
  if (bytes.size() != savegame::kGameFileBytes) {
    // A wrong size is the game's access error, though the file itself was read.
    const std::string size = bytes.size() > savegame::kGameFileBytes ? "more than " + std::to_string(savegame::kGameFileBytes)
                                                                      : std::to_string(bytes.size());
    return Report(kExitRefused, "game show", path, savegame::GameFileMessageText(GameFileResult::AccessError),
                  size + " bytes; a game file has " + std::to_string(savegame::kGameFileBytes));
  }
  savegame::LoadedGame game;
  // Decoding runs only on bytes of exactly kGameFileBytes, so any refusal here is about the
  // content, not the length.
  if (savegame::DecodeGameFile(bytes, game) != GameFileResult::Ok) {
    return Report(kExitRefused, "game show", path, savegame::GameFileMessageText(GameFileResult::IllegalData),
                  "its header, counts or tiles fail the game file's checks");
  }
  for (int row = 0; row < engine::kRows; ++row) {
    for (int col = 0; col < engine::kCols; ++col) {
      // Each id is padded to 4 columns so that -1 and 143 line up.
      std::printf(col == 0 ? "%4d" : " %4d", game.Board[engine::CellIndex(col, row)]);
    }
    std::printf("\n");
  }
  std::printf("Remain %d\nHistoryTop %d\nElapsed %u\n", game.file.Remain, game.file.HistoryTop, game.file.ElapsedMs);
  return 0;
}

}  // namespace

int RunGame(const Args& args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(kGameUsage, stdout);
      std::fputs(kExitStatusHelp, stdout);
      return kExitOk;
    }
  }
  // Help is looked for anywhere in the arguments before the subcommand is checked, so 'game
  // --help' works with or without show.
  if (args.empty() || args[0] != "show") return UsageError("game", "say show FILE");
  if (args.size() != 2) return UsageError("game show", "wants exactly one FILE");
  return ShowGame(args[1]);
}

}  // namespace plimo::tool
