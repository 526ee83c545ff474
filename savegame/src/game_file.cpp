/*
 * Converts a saved game between GameFileData and a fixed-size little-endian byte image, and checks
 * an image before it may be installed. Encoding writes the magic, then each field at fixed
 * offsets. Decoding checks the size, the magic, that the deal is a permutation, that faces fit
 * their kinds and that the history is in range. It then replays the history on a copy of the deal
 * to rebuild the board and checks Remain against it. The file functions wrap this with a file-type
 * or permission check and platform I/O, and report AccessError or IllegalData.
 */
#include "plimo/savegame/game_file.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "plimo/platform/file_io.h"
#include "plimo/platform/win_error.h"

namespace plimo::savegame {
namespace {

using engine::kCells;
using engine::kCols;
using engine::kEmpty;
using engine::kKinds;
using engine::kPairs;
using engine::kRows;
using engine::kTiles;

// Every value takes 4 bytes, laid end to end; by the offset comments, 8 + 4*144 = 584, 584 + 4*144
// = 1160 and 1160 + 16*72 = 2312. The static_assert keeps the last field's end equal to
// kGameFileBytes, so any change to a count must keep the two in step.
constexpr size_t kDealOffset = 8;
constexpr size_t kFaceOffset = kDealOffset + 4 * kCells;           // 584
constexpr size_t kHistoryOffset = kFaceOffset + 4 * kTiles;        // 1160
constexpr size_t kHistoryTopOffset = kHistoryOffset + 16 * kPairs;  // 2312
constexpr size_t kRemainOffset = kHistoryTopOffset + 4;
constexpr size_t kElapsedOffset = kRemainOffset + 4;
static_assert(kElapsedOffset + 4 == kGameFileBytes);

// Byte i gets bits 8i..8i+7, so 0x01020304 is written as 04 03 02 01.
void Put32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}
// The cast keeps the two's-complement bits: -1 is written as FF FF FF FF, and GetS32 gives -1
// back.
void PutS32(uint8_t* out, int32_t v) { Put32(out, static_cast<uint32_t>(v)); }

uint32_t Get32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) | (static_cast<uint32_t>(in[2]) << 16) |
         (static_cast<uint32_t>(in[3]) << 24);
}
int32_t GetS32(const uint8_t* in) { return static_cast<int32_t>(Get32(in)); }

// Indexes without bounds checks, so the image must already be kGameFileBytes long; DecodeGameFile
// checks that first.
GameFileData ParseFields(std::span<const uint8_t> image) {
  GameFileData d;
  for (int i = 0; i < kCells; ++i) d.DealBoard[i] = GetS32(&image[kDealOffset + 4 * i]);
  for (int i = 0; i < kTiles; ++i) d.FaceOf[i] = GetS32(&image[kFaceOffset + 4 * i]);
  for (int k = 0; k < kPairs; ++k) {
    const uint8_t* e = &image[kHistoryOffset + 16 * k];
    d.History[k] = {GetS32(e), GetS32(e + 4), GetS32(e + 8), GetS32(e + 12)};
  }
  d.HistoryTop = GetS32(&image[kHistoryTopOffset]);
  d.Remain = GetS32(&image[kRemainOffset]);
  d.ElapsedMs = Get32(&image[kElapsedOffset]);
  return d;
}

// The range test comes before ++seen[id], so no out-of-range id indexes seen. A duplicate id
// leaves some other id at 0, which the second loop rejects.
bool DealIsPermutation(const engine::CellArray& deal) {
  std::array<int, kTiles> seen{};
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const int32_t id = deal[engine::CellIndex(col, row)];
      if (id < 0 || id >= kTiles) return false;
      ++seen[id];
    }
  }
  for (int id = 0; id < kTiles; ++id) {
    if (seen[id] != 1) return false;
  }
  return true;
}

bool FacesMatchKinds(const engine::FaceArray& faces) {
  for (int id = 0; id < kTiles; ++id) {
    const int32_t face = faces[id];
    // A face must lie in 0..kFaces-1, and its kind (face % kKinds) must equal the fixed kind of
    // the tile it is assigned to.
    if (face < 0 || face >= engine::kFaces || face % kKinds != engine::KindOf[id]) return false;
  }
  return true;
}

// Empties one named cell of the scratch board; false when it is off the board or already empty.
bool TakeCell(engine::CellArray& board, int32_t col, int32_t row) {
  if (!engine::OnBoard(col, row)) return false;
  int32_t& cell = board[engine::CellIndex(col, row)];
  if (cell == kEmpty) return false;
  cell = kEmpty;
  return true;
}

}  // namespace

// Ok gives 0, which names no message.
int GameFileMessageId(GameFileResult result) {
  switch (result) {
    case GameFileResult::AccessError: return kMsgGameFileAccess;
    case GameFileResult::IllegalData: return kMsgGameFileIllegal;
    case GameFileResult::Ok: break;
  }
  return 0;
}

const char* GameFileMessageText(GameFileResult result) {
  switch (result) {
    case GameFileResult::AccessError: return "Game file access error.";
    case GameFileResult::IllegalData: return "Game file contains illegal data.";
    case GameFileResult::Ok: break;
  }
  return "";
}

GameFileData FromBoardData(const engine::BoardData& data, uint32_t elapsedMs) {
  GameFileData d;
  d.DealBoard = data.DealBoard;
  d.FaceOf = data.FaceOf;
  d.History = data.History;
  d.HistoryTop = data.HistoryTop;
  d.Remain = data.Remain;
  d.ElapsedMs = elapsedMs;
  return d;
}

// ElapsedMs is not copied, and BoardData fields other than these six keep their values.
void InstallInto(const LoadedGame& game, engine::BoardData& data) {
  data.Board = game.Board;
  data.DealBoard = game.file.DealBoard;
  data.FaceOf = game.file.FaceOf;
  data.History = game.file.History;
  data.HistoryTop = game.file.HistoryTop;
  data.Remain = game.file.Remain;
}

GameImage EncodeGameFile(const GameFileData& d) {
  GameImage image{};
  std::memcpy(image.data(), kGameMagic, kGameMagicBytes);
  for (int i = 0; i < kCells; ++i) PutS32(&image[kDealOffset + 4 * i], d.DealBoard[i]);
  for (int i = 0; i < kTiles; ++i) PutS32(&image[kFaceOffset + 4 * i], d.FaceOf[i]);
  for (int k = 0; k < kPairs; ++k) {
    uint8_t* e = &image[kHistoryOffset + 16 * k];
    PutS32(e, d.History[k].col1);
    PutS32(e + 4, d.History[k].row1);
    PutS32(e + 8, d.History[k].col2);
    PutS32(e + 12, d.History[k].row2);
  }
  PutS32(&image[kHistoryTopOffset], d.HistoryTop);
  PutS32(&image[kRemainOffset], d.Remain);
  Put32(&image[kElapsedOffset], d.ElapsedMs);
  return image;
}

GameFileResult DecodeGameFile(std::span<const uint8_t> image, LoadedGame& out) {
  // A wrong length counts as an access error, not illegal data.
  if (image.size() != kGameFileBytes) return GameFileResult::AccessError;
  if (std::memcmp(image.data(), kGameMagic, kGameMagicBytes) != 0) return GameFileResult::IllegalData;
  const GameFileData d = ParseFields(image);
  if (!DealIsPermutation(d.DealBoard)) return GameFileResult::IllegalData;
  if (!FacesMatchKinds(d.FaceOf)) return GameFileResult::IllegalData;
  // -1 means no pair has been removed yet; the loop below then replays no entries.
  if (d.HistoryTop < -1 || d.HistoryTop >= kPairs) return GameFileResult::IllegalData;
  engine::CellArray board = d.DealBoard;
  // Each entry must empty two cells that are still occupied, so an entry naming one cell twice, or
  // a cell already taken, fails.
  for (int k = 0; k <= d.HistoryTop; ++k) {
    const engine::HistoryEntry& e = d.History[k];
    if (!TakeCell(board, e.col1, e.row1) || !TakeCell(board, e.col2, e.row2)) return GameFileResult::IllegalData;
  }
  // HistoryTop is within -1..71 here, so the sum cannot overflow; Remain is compared as stored.
  if (static_cast<int64_t>(d.Remain) + 2 * (d.HistoryTop + 1) != kTiles) return GameFileResult::IllegalData;
  // out is written only on success; on any failure it is left as it was.
  out.file = d;
  out.Board = board;
  return GameFileResult::Ok;
}

GameFileResult WriteGameFile(const std::string& path, const GameFileData& data) {
  // Replacing by rename would ignore a write-protected file, which creating over it refuses.
  std::error_code ec;
  // When status fails, for example on a file that does not exist yet, the check is skipped so a
  // new file can be created.
  const auto perms = std::filesystem::status(path, ec).permissions();
  if (!ec && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
    return GameFileResult::AccessError;
  }
  const GameImage image = EncodeGameFile(data);
  return platform::ReplaceFileAtomically(path, image) == platform::kErrorSuccess ? GameFileResult::Ok
                                                                                   : GameFileResult::AccessError;
}

GameFileResult ReadGameFile(const std::string& path, LoadedGame& out) {
  // Only a plain file is opened: a pipe or a terminal would keep the game waiting for a writer.
  std::error_code ec;
  const auto type = std::filesystem::status(path, ec).type();
  // When status fails, the read below is still tried and reports its own error.
  if (!ec && type != std::filesystem::file_type::regular) return GameFileResult::AccessError;
  std::vector<uint8_t> bytes;
  // Anything longer than a game file is a wrong size, which is an access error as well.
  if (platform::ReadWholeFile(path, bytes, kGameFileBytes) != platform::kErrorSuccess) {
    return GameFileResult::AccessError;
  }
  return DecodeGameFile(bytes, out);
}

}  // namespace plimo::savegame
