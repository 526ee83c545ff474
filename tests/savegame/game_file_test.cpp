// The game file: layout, every check of the reader, sweeps, and saving without losing the old file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "plimo/engine/board.h"
#include "plimo/savegame/game_file.h"
#include "scratch_dir.h"

namespace plimo::savegame {
namespace {

using engine::CellIndex;
using engine::HistoryEntry;
using plimo::testing::ReadBytes;
using plimo::testing::ScratchDir;
using plimo::testing::WriteBytes;

// Tile id (cell * 5) mod 144 in each cell (5 is coprime to 144); some tiles upside down; `removed`
// pairs taken in cell order; leftovers after the top that mean nothing.
GameFileData ValidGame(int removed) {
  GameFileData d;
  // Cell 29, for example, gets 145 % 144 = 1, so tile 1 lands after tile 140 in cell 28.
  for (int cell = 0; cell < engine::kCells; ++cell) d.DealBoard[cell] = (cell * 5) % engine::kTiles;
  // Ids 0, 3, 6 and so on get their kind offset by kKinds, which marks them as upside down; the
  // rest keep the bare kind.
  for (int id = 0; id < engine::kTiles; ++id) d.FaceOf[id] = engine::KindOf[id] + (id % 3 == 0 ? engine::kKinds : 0);
  for (int k = 0; k < engine::kPairs; ++k) {
    // Entry k removes cells 2k and 2k+1, given as column (cell % 18) and row (cell / 18); k = 9
    // gives a = 18 → (0, 1) and b = 19 → (1, 1); entries past `removed` hold out-of-range values
    // the reader must ignore.
    const int a = 2 * k, b = 2 * k + 1;
    d.History[k] = k < removed ? HistoryEntry{a % 18, a / 18, b % 18, b / 18} : HistoryEntry{99, -7, 1234, 5};
  }
  // HistoryTop is the index of the last used entry, so no removals give -1 and 3 removals give 2.
  d.HistoryTop = removed - 1;
  // Remain counts tiles left on the board: 3 removals leave 144 - 6 = 138, the value checked at
  // offset 2316.
  d.Remain = engine::kTiles - 2 * removed;
  d.ElapsedMs = 83'250;
  return d;
}

// A copy the tests can flip, truncate or pad without touching the encoder's own image.
std::vector<uint8_t> Bytes(const GameFileData& d) {
  const GameImage image = EncodeGameFile(d);
  return std::vector<uint8_t>(image.begin(), image.end());
}

// Reads byte at + 3 first and shifts each lower byte in after it, so byte `at` ends up least
// significant (little-endian).
int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + i];
  return static_cast<int32_t>(v);
}

// The image is 2324 bytes: an 8-byte magic, then little-endian 32-bit fields, with DealBoard at 8
// (8 + 144 × 4 = 584), FaceOf at 584 (584 + 576 = 1160), 72 history entries of 16 bytes at 1160
// (1160 + 1152 = 2312), then HistoryTop, Remain and ElapsedMs at 2312, 2316 and 2320.
TEST(GameFileLayout, FieldsAtTheirOffsets) {
  GameFileData d = ValidGame(3);
  // A value with the top bit set checks that all 32 bits are stored unsigned, compared below as
  // uint32_t.
  d.ElapsedMs = 0xFEDCBA98u;
  const auto b = Bytes(d);
  ASSERT_EQ(b.size(), 2324u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "PGF 2.00");
  EXPECT_EQ(Int32At(b, 8 + 4 * 19), d.DealBoard[19]);
  EXPECT_EQ(Int32At(b, 584 + 4 * 143), d.FaceOf[143]);
  EXPECT_EQ(Int32At(b, 1160 + 16 * 2 + 8), d.History[2].col2);
  // -7 is the second field of the filler entry, which sits at offset +4, the same place where row1
  // is stored in a used entry.
  EXPECT_EQ(Int32At(b, 1160 + 16 * 71 + 4), -7) << "entries past the top are written as they stand";
  EXPECT_EQ(Int32At(b, 2312), 2);
  EXPECT_EQ(Int32At(b, 2316), 138);
  EXPECT_EQ(static_cast<uint32_t>(Int32At(b, 2320)), 0xFEDCBA98u);
}

TEST(GameFileRead, ValidFilesLoadWithTheReplayedBoard) {
  struct Case {
    const char* what;
    GameFileData data;
  };
  GameFileData swapped = ValidGame(0);
  // Exchanging two cells keeps every tile dealt exactly once, so the deal is still a legal
  // permutation.
  std::swap(swapped.DealBoard[0], swapped.DealBoard[143]);
  GameFileData turned = ValidGame(0);
  // Tile 1 is not a multiple of 3, so ValidGame deals it face up and this flips it.
  turned.FaceOf[1] = engine::KindOf[1] + engine::kKinds;
  const Case cases[] = {
      {"saved right after the deal", ValidGame(0)},
      {"some pairs removed", ValidGame(5)},
      {"every pair removed", ValidGame(72)},
      {"two deal cells exchanged", swapped},
      {"a tile turned upside down", turned},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedGame game;
    ASSERT_EQ(DecodeGameFile(Bytes(c.data), game), GameFileResult::Ok);
    EXPECT_EQ(game.file, c.data);
    int occupied = 0;
    for (int cell = 0; cell < engine::kCells; ++cell) {
      // ValidGame removes cells in order, so after replaying HistoryTop + 1 pairs, cells 0 to 2 ×
      // (HistoryTop + 1) - 1 must be empty and every other cell still holds its dealt tile.
      const bool removed = cell < 2 * (c.data.HistoryTop + 1);
      EXPECT_EQ(game.Board[cell], removed ? engine::kEmpty : c.data.DealBoard[cell]) << "cell " << cell;
      occupied += game.Board[cell] >= 0;
    }
    EXPECT_EQ(occupied, c.data.Remain);
  }
}

TEST(GameFileRead, EachIllegalDataCheck) {
  struct Case {
    const char* what;
    void (*damage)(GameFileData&);
    // With a magic byte set, the data damage is a no-op and only that byte of the encoded image is
    // flipped.
    int magicByte = -1;  // a magic byte to change instead, -1 for none
  };
  const Case cases[] = {
      {"magic last digit", [](GameFileData&) {}, 7},
      {"magic first letter", [](GameFileData&) {}, 0},
      {"deal value 144", [](GameFileData& d) { d.DealBoard[70] = 144; }},
      {"deal value -1", [](GameFileData& d) { d.DealBoard[0] = -1; }},
      {"tile dealt twice", [](GameFileData& d) { d.DealBoard[1] = d.DealBoard[0]; }},
      {"face of the next kind", [](GameFileData& d) { d.FaceOf[5] = engine::KindOf[5] + 1; }},
      {"face 72", [](GameFileData& d) { d.FaceOf[143] = 72; }},
      {"face -36", [](GameFileData& d) { d.FaceOf[0] = -36; }},
      {"HistoryTop 72", [](GameFileData& d) { d.HistoryTop = 72; d.Remain = -2; }},
      {"HistoryTop -2 balancing Remain 146", [](GameFileData& d) {
         // 144 - 2 × (-2 + 1) = 146 keeps Remain consistent with the top, so only the range check
         // on HistoryTop can refuse it; the same holds for 72 paired with -2.
         d.HistoryTop = -2;
         d.Remain = 146;
       }},
      {"entry names one cell twice", [](GameFileData& d) { d.History[1] = {2, 0, 2, 0}; }},
      {"entry repeats a cell of an earlier entry", [](GameFileData& d) {
         // Entry 0 already removed cell (0, 0); naming it again in entry 2 must be refused.
         d.History[2].col2 = d.History[0].col1;
         d.History[2].row2 = d.History[0].row1;
       }},
      {"column 18", [](GameFileData& d) { d.History[0].col1 = 18; }},
      {"row 8", [](GameFileData& d) { d.History[3].row2 = 8; }},
      {"column -1", [](GameFileData& d) { d.History[3].col2 = -1; }},
      {"Remain off by two", [](GameFileData& d) { d.Remain += 2; }},
      {"Remain wrapping", [](GameFileData& d) { d.Remain = INT32_MIN; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Four removals put HistoryTop at 3, so the damage to History[3] lands inside the used entries
    // and must be checked.
    GameFileData d = ValidGame(4);
    c.damage(d);
    auto bytes = Bytes(d);
    if (c.magicByte >= 0) bytes[c.magicByte] ^= 0x01;
    LoadedGame game;
    // 777 is a marker: if it survives, the failed decode did not write a partial result into
    // `game`.
    game.file.ElapsedMs = 777;
    EXPECT_EQ(DecodeGameFile(bytes, game), GameFileResult::IllegalData);
    EXPECT_EQ(game.file.ElapsedMs, 777u) << "a failed read leaves the target alone";
  }
}

// Flipping the top bit of a byte changes its field by 128 × 256^k, or turns the field negative
// when it is the high byte.
TEST(GameFileRead, EverySingleByteChangeAndEveryLengthHasADefinedResult) {
  const auto good = Bytes(ValidGame(10));
  for (size_t at = 0; at < good.size(); ++at) {
    auto bytes = good;
    bytes[at] ^= 0x80;
    LoadedGame game;
    const GameFileResult r = DecodeGameFile(bytes, game);
    ASSERT_NE(r, GameFileResult::AccessError) << "byte " << at;
    // Elapsed time and the leftover history entries are not checked; everything else is.
    const bool unchecked = at >= 2320 || (at >= 1160 + 16 * 10 && at < 2312);
    ASSERT_EQ(r, unchecked ? GameFileResult::Ok : GameFileResult::IllegalData) << "byte " << at;
  }
  // Each length from 0 to one past the image is tried, padding with zeros past the good bytes;
  // only the exact size may decode, and every other length is an access error rather than illegal
  // data.
  for (size_t len = 0; len <= good.size() + 1; ++len) {
    std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(std::min(len, good.size())));
    bytes.resize(len, 0);
    LoadedGame game;
    ASSERT_EQ(DecodeGameFile(bytes, game), len == good.size() ? GameFileResult::Ok : GameFileResult::AccessError)
        << "length " << len;
  }
}

// Each test gets its own scratch directory, and `path` lies inside it.
class GameFileOnDisk : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string path = dir.Path("game.plm");
};

TEST_F(GameFileOnDisk, SaveAndLoadRoundTrip) {
  const GameFileData d = ValidGame(7);
  ASSERT_EQ(WriteGameFile(path, d), GameFileResult::Ok);
  EXPECT_EQ(ReadBytes(path).size(), kGameFileBytes);
  LoadedGame game;
  ASSERT_EQ(ReadGameFile(path, game), GameFileResult::Ok);
  EXPECT_EQ(game.file, d);

  // InstallInto copies the replayed board into the engine's data, and FromBoardData turns that
  // back into file data with the given elapsed time; equality with d shows the round trip through
  // the engine.
  engine::BoardData installed{};
  InstallInto(game, installed);
  EXPECT_EQ(installed.Board, game.Board);
  EXPECT_EQ(FromBoardData(installed, d.ElapsedMs), d);
}

TEST_F(GameFileOnDisk, AccessErrors) {
  const auto good = Bytes(ValidGame(2));
  const std::string shortFile = dir.Path("short.plm");
  WriteBytes(shortFile, std::vector<uint8_t>(good.begin(), good.end() - 1));
  const std::string longFile = dir.Path("long.plm");
  auto longer = good;
  longer.push_back(0);
  WriteBytes(longFile, longer);
  const std::string folder = dir.Path("folder.plm");
  std::filesystem::create_directory(folder);
  // A file one byte short, one byte long, a directory, a missing file and a missing parent
  // directory must all be refused as access errors.
  for (const std::string& p : {shortFile, longFile, folder, dir.Path("missing.plm"), dir.Path("no/dir/x.plm")}) {
    LoadedGame game;
    EXPECT_EQ(ReadGameFile(p, game), GameFileResult::AccessError) << p;
  }
  EXPECT_EQ(WriteGameFile(dir.Path("no/dir/x.plm"), ValidGame(0)), GameFileResult::AccessError);
}

// A named pipe chosen as a game file is refused without waiting: a writer that comes later finds
// no reader and the load has already ended.
TEST_F(GameFileOnDisk, PipeIsAnAccessErrorWithoutWaitingForAWriter) {
  const std::string pipe = dir.Path("pipe.plm");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto good = Bytes(ValidGame(3));
  // The writer opens the pipe 300 ms later without blocking; with no reader, the open fails and
  // the thread simply returns. If it does find a reader, the read must still end in AccessError.
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return;  // no reader
    EXPECT_EQ(::write(fd, good.data(), good.size()), static_cast<ssize_t>(good.size()));
    ::close(fd);
  });
  LoadedGame game;
  EXPECT_EQ(ReadGameFile(pipe, game), GameFileResult::AccessError);
  writer.join();
}

TEST_F(GameFileOnDisk, FailedSaveKeepsThePreviousFile) {
  ASSERT_EQ(WriteGameFile(path, ValidGame(1)), GameFileResult::Ok);
  const auto before = ReadBytes(path);
  // The 2324-byte save runs under a 1000-byte file size limit, so it cannot finish; the lambda
  // returns 0 only when that failure is reported as AccessError.
  const int status = plimo::testing::RunWithFileSizeLimit(1000, [&] {
    return WriteGameFile(path, ValidGame(9)) == GameFileResult::AccessError ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  // Byte-for-byte equality shows the earlier save is still on disk intact.
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(GameFileOnDisk, WriteProtectedFileIsNotReplaced) {
  ASSERT_EQ(WriteGameFile(path, ValidGame(1)), GameFileResult::Ok);
  const auto before = ReadBytes(path);
  // The file is made readable by everyone and writable by no one, so the save must be refused and
  // the old bytes kept.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  EXPECT_EQ(WriteGameFile(path, ValidGame(9)), GameFileResult::AccessError);
  EXPECT_EQ(ReadBytes(path), before);
}

TEST(GameFileMessages, TextsAndIds) {
  EXPECT_STREQ(GameFileMessageText(GameFileResult::AccessError), "Game file access error.");
  EXPECT_STREQ(GameFileMessageText(GameFileResult::IllegalData), "Game file contains illegal data.");
  EXPECT_EQ(GameFileMessageId(GameFileResult::AccessError), 2016);
  EXPECT_EQ(GameFileMessageId(GameFileResult::IllegalData), 2017);
  // Ok has no message, so its id is 0.
  EXPECT_EQ(GameFileMessageId(GameFileResult::Ok), 0);
}

}  // namespace
}  // namespace plimo::savegame
