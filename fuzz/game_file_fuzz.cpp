// Game files as Load and Resume read them. An accepted file must be written back byte for byte,
// and its rebuilt board must hold exactly the tiles its history has not removed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "plimo/savegame/game_file.h"

using namespace plimo::savegame;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  LoadedGame game;
  if (DecodeGameFile(input, game) != GameFileResult::Ok) return 0;
  const GameImage again = EncodeGameFile(game.file);
  FUZZ_CHECK(std::equal(again.begin(), again.end(), input.begin(), input.end()));
  const auto onBoard = std::count_if(game.Board.begin(), game.Board.end(), [](int32_t c) { return c >= 0; });
  FUZZ_CHECK(onBoard == game.file.Remain);
  return 0;
}
