// Writes the seed corpora of the fuzz targets with the project's own writers:
//   plimo_fuzz_seeds <corpus folder>     (fuzz/corpus in the source tree)
// Each target's folder gets a few small, valid inputs that reach its deeper checks.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "plimo/engine/game.h"
#include "plimo/engine/random.h"
#include "plimo/platform/dib.h"
#include "plimo/platform/file_io.h"
#include "plimo/platform/resource_module.h"
#include "plimo/ranking/rank_file.h"
#include "plimo/ranking/rank_format.h"
#include "plimo/rescomp/bmp_file.h"
#include "plimo/rescomp/resource_script.h"
#include "plimo/savegame/game_file.h"
#include "plimo/settings/store_file.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;
using namespace plimo;

// Set once from the command line; every target folder is created under it.
fs::path g_root;
// Any failed write clears this, but the remaining seeds are still written.
bool g_ok = true;

void Put(const std::string& target, const std::string& name, std::span<const uint8_t> bytes) {
  const fs::path dir = g_root / target;
  fs::create_directories(dir);
  // A nonzero result counts as failure; the name is reported and writing goes on.
  if (platform::ReplaceFileAtomically((dir / name).string(), bytes) != 0) {
    std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
    g_ok = false;
  }
}

void PutText(const std::string& target, const std::string& name, const std::string& text) {
  Put(target, name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

ranking::RankRecord Record(uint32_t ms, const char* name, uint16_t second) {
  ranking::RankRecord r;
  r.timeMs = ms;
  r.when = {2026, 12, 6, 12, 21, 5, second, 250};
  r.SetVersion(ranking::kRankVersionText);
  r.SetName(name);
  return r;
}

void RankSeeds() {
  ranking::RankFile file;
  file.Reset();
  Put("rank_file", "v2-empty.prk", ranking::BuildRankImage(file.Ranked()));
  // Two records share a time and a name and differ only in their second, which gives the ranking a
  // tie to order.
  file.Insert(Record(61'230, "Ann", 1), 2);
  file.Insert(Record(75'000, "Bo", 2), 2);
  file.Insert(Record(75'000, "Bo", 3), 2);
  file.Insert(Record(5'999'999, std::string(33, 'z').c_str(), 4), 10);
  const ranking::RankImage image = ranking::BuildRankImage(file.Ranked());
  Put("rank_file", "v2-four.prk", image);
  // Keeps only the first kRankFileShortBytes of the full image, a truncated but otherwise real
  // file.
  Put("rank_file", "v2-short.prk", std::span(image.data(), ranking::kRankFileShortBytes));

  // Version-1 files were written by an older program; the layout is plain text, 64 bytes a record.
  std::string v1;
  for (int k = 0; k < ranking::kRankedSlots; ++k) {
    char rec[80];
    // The fields add up to 28+1+5+1+8+1+8+1+8+3 = 64 characters, so the append below copies the
    // whole record text without its terminator.
    std::snprintf(rec, sizeof rec, "%-28s %-5s %02d:%02d:%02d %02d/%02d/%02d %02d:%02d:%02d   ",
                  k == 0 ? "Old  Player" : "", "V1.05", 0, 1 + k, 7 * k, 88 + k % 12, 1 + k, 10 + k, k, 2 * k, 3 * k);
    v1.append(rec, ranking::kRankV1RecordBytes);
  }
  // Pads with spaces, or cuts, to the exact version-1 file size.
  v1.resize(ranking::kRankV1Bytes, ' ');
  PutText("rank_file", "v1.log", v1);
  // The same file with one extra trailing byte.
  PutText("rank_file", "v1-long.log", v1 + "\x1a");
}

void GameSeeds() {
  engine::BoardData data = engine::BoardData::Sorted();
  Put("game_file", "sorted.plm", savegame::EncodeGameFile(savegame::FromBoardData(data, 0)));
  engine::Random random(12345);
  // A fixed seed makes the dealt board the same on every run.
  engine::Deal(data, random, /*upsideDown=*/true);
  Put("game_file", "dealt.plm", savegame::EncodeGameFile(savegame::FromBoardData(data, 1500)));
  // A file only needs its history to name distinct occupied cells: take them pairwise in order.
  for (int removed : {5, engine::kPairs}) {
    for (int k = 0; k < removed; ++k) {
      // Entry k names cells 2k and 2k+1 as column and row. For example, k = 0 removes cells 0 and
      // 1.
      data.History[k] = {(2 * k) % engine::kCols, (2 * k) / engine::kCols, (2 * k + 1) % engine::kCols,
                         (2 * k + 1) / engine::kCols};
    }
    // HistoryTop is the index of the last entry, not a count. Data is reused, so the second pass
    // rewrites the first five entries identically and extends them.
    data.HistoryTop = removed - 1;
    // Remain has to match the tiles the history leaves.
    data.Remain = engine::kTiles - 2 * removed;
    Put("game_file", "removed-" + std::to_string(removed) + ".plm",
        savegame::EncodeGameFile(savegame::FromBoardData(data, 99'000)));
  }
}

// A bitmap file around an info header, colour table and pixel bytes as the decoder reads them.
Bytes BmpFile(uint32_t headerSize, int32_t w, int32_t h, uint16_t bpp, uint32_t compression, uint32_t colours,
              const Bytes& pixels) {
  Bytes out;
  const auto le = [&out](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // Colour entries take three bytes after a 12-byte core header and four after a larger one.
  const uint32_t entry = headerSize == 12 ? 3 : 4;
  // The pixels start after the 14-byte file header, the info header and the colour table. For
  // example, a 12-byte header with 2 colours gives 32.
  const uint32_t offset = 14 + headerSize + entry * colours;
  out = {'B', 'M'};
  // The file-size field counts the header part plus the pixel bytes.
  le(offset + static_cast<uint32_t>(pixels.size()), 4);
  le(0, 4);
  le(offset, 4);
  le(headerSize, 4);
  if (headerSize == 12) {
    // The core header stores width and height in 16 bits each, then one plane and the bit depth.
    le(static_cast<uint32_t>(w), 2);
    le(static_cast<uint32_t>(h), 2);
    le(1, 2);
    le(bpp, 2);
  } else {
    // Info-header fields in order: width, height, one plane, bit depth, compression, image size,
    // two zero resolutions, colours used and a zero for important colours.
    le(static_cast<uint32_t>(w), 4);
    le(static_cast<uint32_t>(h), 4);
    le(1, 2);
    le(bpp, 2);
    le(compression, 4);
    le(static_cast<uint32_t>(pixels.size()), 4);
    le(0, 4);
    le(0, 4);
    le(colours, 4);
    le(0, 4);
    if (compression == platform::kBiBitfields) {
      // Masks replace the colour table of a 16-bit picture: 5-6-5.
      le(0xF800, 4);
      le(0x07E0, 4);
      le(0x001F, 4);
    }
  }
  for (uint32_t c = 0; c < colours; ++c) {
    // Table colours come from the entry number and wrap at 256. For example, entry 15 gives 600
    // mod 256 = 88 in its first byte.
    out.push_back(static_cast<uint8_t>(c * 40));
    out.push_back(static_cast<uint8_t>(255 - c * 20));
    out.push_back(static_cast<uint8_t>(c * 7));
    if (entry == 4) out.push_back(0);
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

void BitmapSeeds() {
  const Bytes four = rescomp::MakePlaceholderBmp(16, 6, 4, 8);
  const Bytes eight = rescomp::MakePlaceholderBmp(9, 5, 8, 3);
  Put("bitmap", "placeholder4.bmp", four);
  Put("bitmap", "placeholder8.bmp", eight);
  Bytes dib;
  std::string error;
  if (rescomp::DibFromBmpFile(four, dib, error)) Put("bitmap", "packed4.dib", dib);
  // Rows are padded to four bytes. A 9-pixel 1-bit row needs 2 bytes and pads to 4, so two rows
  // make 8 bytes.
  Put("bitmap", "core1.bmp", BmpFile(12, 9, 2, 1, 0, 2, Bytes(8, 0x5A)));
  // Three 24-bit pixels take 9 bytes, padded to 12, times 2 rows.
  Put("bitmap", "core24.bmp", BmpFile(12, 3, 2, 24, 0, 0, Bytes(24, 0x80)));
  // A negative height stores the rows top row first. Each 6-byte row pads to 8.
  Put("bitmap", "info24-topdown.bmp", BmpFile(40, 2, -2, 24, 0, 0, Bytes(16, 0x33)));
  Put("bitmap", "info32.bmp", BmpFile(40, 2, 2, 32, 0, 0, Bytes(16, 0xC4)));
  Put("bitmap", "bitfields16.bmp", BmpFile(40, 2, 2, 16, platform::kBiBitfields, 0, Bytes(8, 0xE7)));
  // Run-length streams: runs, an absolute run, end of line, a delta and end of bitmap.
  Put("bitmap", "rle8.bmp", BmpFile(40, 5, 3, 8, platform::kBiRle8, 8,
                                    {2, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 3, 4, 0, 1}));
  Put("bitmap", "rle4.bmp", BmpFile(40, 8, 2, 4, platform::kBiRle4, 16,
                                    {3, 0x12, 0, 5, 0x34, 0x56, 0x70, 0x00, 0, 0, 8, 0xAB, 0, 1}));
  // Art from the source tree is added only when it can be read; a missing file is skipped
  // silently.
  for (const char* art : {"icon16.bmp"}) {
    std::vector<uint8_t> bytes;
    const fs::path path = fs::path(PLIMO_SOURCE_DIR) / "resources" / "art" / art;
    if (platform::ReadWholeFile(path.string(), bytes) == 0) Put("bitmap", art, bytes);
  }
}

void ResourceSeeds() {
  const char* script =
      "STRINGTABLE BEGIN 1001 \"Plimo\" 1002 \"\\tRemain %d\" 2004 \"Rank fille access error (%d)\" END\n"
      "MENU 105 BEGIN\n"
      "  POPUP \"&Game\" BEGIN\n"
      "    MENUITEM \"&Start\\tF2\", 40004\n"
      "    MENUITEM \"&Restart\\tF3\", 40007, GRAYED\n"
      "    MENUITEM SEPARATOR\n"
      "    POPUP \"&More\" BEGIN MENUITEM \"E&xit\", 40002, CHECKED END\n"
      "  END\n"
      "END\n"
      "ACCELERATORS 104 BEGIN F2, 40004  CTRL+Z, 40008 END\n"
      "DIALOG 110 0, 0, 180, 70\n"
      "  CAPTION \"About\"  FONT 9, \"Sans\"  STYLE NOSYSMENU\n"
      "BEGIN\n"
      "  LTEXT \"text\", -1, 4, 4, 100, 8\n"
      "  EDITTEXT 1013, 4, 20, 100, 12, READONLY\n"
      "  DEFPUSHBUTTON \"OK\", 1, 120, 50, 50, 14\n"
      "END\n"
      "VERSIONINFO 1 BEGIN FILEVERSION 2, 13, 0, 148  FILEDATE 2009, 8, 16  VALUE \"ProductName\", \"Plimo\" END\n";
  // If the script fails to compile, the error is reported and neither resource seed is written.
  const rescomp::ScriptResult result = rescomp::CompileScript(script, "seed.rc", {});
  if (!result.ok) {
    std::fprintf(stderr, "seed script: %s\n", result.error.c_str());
    g_ok = false;
    return;
  }
  Put("resource", "strings-menus-dialogs.plrs", platform::SerializeResourceImage(result.contents));

  // A wallpaper library holds its pictures as bitmaps and a signature string.
  platform::ResourceContents wallpapers;
  wallpapers.strings[1] = "PLIMO BitMap Library";
  std::string error;
  for (const uint16_t id : {uint16_t{100}, uint16_t{101}}) {
    Bytes dib;
    // Ids 100 and 101 give widths 12 and 13 at 4 and 8 bits. A bitmap the converter rejects is
    // left out of the library.
    if (rescomp::DibFromBmpFile(rescomp::MakePlaceholderBmp(12 + id % 2, 4, id == 100 ? 4 : 8, 4), dib, error)) {
      wallpapers.bitmaps[id] = dib;
    }
  }
  Put("resource", "wallpapers.plrs", platform::SerializeResourceImage(wallpapers));
}

void SettingsSeeds() {
  settings::StoreDocument doc;
  doc.preamble = {"; Plimo settings, read when the program starts."};
  settings::StoreKey& key = doc.AddKey("Software\\KTW\\Plimo");
  settings::SetValue(key, settings::DwordValue("_VersionReg", 2));
  // A value with only its top bit set.
  settings::SetValue(key, settings::DwordValue("WindowLeft", 0x80000000u));
  // Non-ASCII bytes, quotes, a tab and a backslash test the writer's escaping.
  settings::SetValue(key, settings::StringValue("UserName", "J\xc3\xb6rg \"JJ\"\t\\x"));
  settings::SetValue(key, settings::StringValue("RankFileName", "/home/j/.local/share/Plimo/Plimo2.prk"));
  settings::SetValue(key, settings::StoreValue{"Binary", settings::kRegBinary, {0, 1, 0xFF}});
  settings::SetValue(key, settings::StoreValue{"Multi", 7, {'a', 0, 0}});
  settings::SetValue(doc.AddKey("Other\\Key"), settings::DwordValue("X", 1));
  PutText("settings_store", "written.reg", settings::FormatStore(doc));
  // The hand-written text mixes CRLF and LF line ends, stray text, odd spacing, an unclosed
  // section header and a repeated section.
  PutText("settings_store", "hand-edited.reg",
          "; notes\r\n[Software\\KTW\\Plimo]\r\n  \"A\" = dword:a \r\nfree text\n\"B\"=hex: 01 , 02\n"
          "\"TraceLevel\"=dword:0x1\n[Broken\n\"C\"=\"x\"\n[Software\\KTW\\Plimo]\n\"D\"=\"\\x41\"\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: plimo_fuzz_seeds <corpus folder>\n");
    // Exit code 2 means wrong usage, and 1 means at least one seed could not be made.
    return 2;
  }
  g_root = argv[1];
  RankSeeds();
  GameSeeds();
  BitmapSeeds();
  ResourceSeeds();
  SettingsSeeds();
  return g_ok ? 0 : 1;
}
