#include <cstdio>
#include <string>

#include "commands.h"
#include "plimo/engine/board.h"
#include "plimo/savegame/game_file.h"

namespace plimo::tool {
namespace {

constexpr const char* kGameUsage =
    "usage: plimo-tool game show FILE\n"
    "\n"
    "Reads and checks a saved game file and prints the board rebuilt from its deal and history\n"
    "(8 rows of 18 tile ids, -1 for an empty cell), then Remain, HistoryTop and the elapsed\n"
    "milliseconds. Exit status 1 when the file cannot be read or fails its checks.\n";

int ShowGame(const std::string& path) {
  savegame::LoadedGame game;
  const savegame::GameFileResult result = savegame::ReadGameFile(path, game);
  if (result != savegame::GameFileResult::Ok) {
    std::fprintf(stderr, "%s\n", savegame::GameFileMessageText(result));
    return 1;
  }
  for (int row = 0; row < engine::kRows; ++row) {
    for (int col = 0; col < engine::kCols; ++col) {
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
      return 0;
    }
  }
  if (args.size() == 2 && args[0] == "show") return ShowGame(args[1]);
  std::fputs(kGameUsage, stderr);
  return 2;
}

}  // namespace plimo::tool
