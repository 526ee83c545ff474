// The game file: a fixed 2324-byte binary image of a game in progress, and its checks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "plimo/engine/board.h"
#include "plimo/engine/game.h"

namespace plimo::savegame {

inline constexpr size_t kGameMagicBytes = 8;
inline constexpr const char* kGameMagic = "PGF 2.00";
inline constexpr size_t kGameFileBytes = kGameMagicBytes + 2316;  // 2324

using HistoryTable = std::array<engine::HistoryEntry, engine::kPairs>;

// What a game file stores.
struct GameFileData {
  engine::CellArray DealBoard{};
  engine::FaceArray FaceOf{};
  HistoryTable History{};
  int32_t HistoryTop = -1;
  int32_t Remain = engine::kTiles;
  uint32_t ElapsedMs = 0;
  friend bool operator==(const GameFileData&, const GameFileData&) = default;
};

// A checked file with the board rebuilt by replaying its history on the deal.
struct LoadedGame {
  GameFileData file;
  engine::CellArray Board{};
};

enum class GameFileResult { Ok, AccessError, IllegalData };

// Message 2016 "Game file access error." and 2017 "Game file contains illegal data.".
inline constexpr int kMsgGameFileAccess = 2016;
inline constexpr int kMsgGameFileIllegal = 2017;
int GameFileMessageId(GameFileResult result);          // 0 for Ok
const char* GameFileMessageText(GameFileResult result);  // "" for Ok

// The stored fields of a game (the elapsed time is taken by the caller when Save runs).
GameFileData FromBoardData(const engine::BoardData& data, uint32_t elapsedMs);
// Installs a loaded game's stored fields and rebuilt Board; PosOf is left to the caller.
void InstallInto(const LoadedGame& game, engine::BoardData& data);

using GameImage = std::array<uint8_t, kGameFileBytes>;
GameImage EncodeGameFile(const GameFileData& data);
// Every check of the reader in its order; a wrong size is an access error. out is written only on Ok.
GameFileResult DecodeGameFile(std::span<const uint8_t> image, LoadedGame& out);

// Replaces the file whole; a failed save leaves any earlier file of that name as it was.
GameFileResult WriteGameFile(const std::string& path, const GameFileData& data);
// Reads into out only; the game in memory is never touched.
GameFileResult ReadGameFile(const std::string& path, LoadedGame& out);

}  // namespace plimo::savegame
