/*
 * Tests WallpaperLoader. ApWallLoadDLL picks one picture from a signed resource library with one
 * draw of the shared engine::Random. ApWallLoad chooses by mode and file kind and fills a
 * Wallpaper. The trace sink, AboutBitmapText and AtoiValue are tested too. Fixture libraries hold
 * the signature in string 1, the library text in string 2 and base and count in strings 102 and
 * 103, and picture k at id base + 8k with its mask at + 1 and text at + 3. Tests compare the
 * generator's state with a twin seeded alike to tell whether a draw happened, because that draw
 * shifts the game's next deal.
 */
#include <gtest/gtest.h>

#include <set>

#include "plimo/engine/game.h"
#include "plimo/platform/win_error.h"
#include "plimo/render/wallpaper_file.h"
#include "plimo/render/wallpaper_loader.h"
#include "render_fixture.h"
#include "wallpaper_fixture.h"

namespace plimo::render {
namespace {

using platform::Surface;
using testing::Bytes;
using testing::Library;
using testing::LibrarySpec;
using testing::ScratchFolder;
using testing::SamePixels;
using testing::TaggedPicture;

// --- ApWallLoadDLL ---------------------------------------------------------------------------------

class WallLibrary : public ::testing::Test {
 protected:
  // Write gives each library a fresh name, lib0.dll, lib1.dll and so on, so several libraries in
  // one test do not overwrite each other.
  std::string Write(const LibrarySpec& spec) { return folder.Write("lib" + std::to_string(files++) + ".dll", ImageOf(spec)); }

  ScratchFolder folder;
  int files = 0;
};

// Over 60 seeds the expected pick is the first Next() modulo the count of 5. For example, a draw
// of 7 gives k = 2, id 216 and a 22 x 12 picture. The set at the end proves every one of the five
// blocks is reachable.
TEST_F(WallLibrary, FivePicturesAtBase200UseTheirOwnIdBlocks) {
  const std::string path = Write(Library(200, 5, true, true));
  std::set<uint16_t> used;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    engine::Random random(seed);
    engine::Random expected(seed);
    const int k = expected.Next() % 5;
    const auto id = static_cast<uint16_t>(200 + 8 * k);
    WallpaperLoader loader(random);
    Wallpaper wall;
    platform::DibInfoHeader header;
    ASSERT_EQ(loader.ApWallLoadDLL(path, wall, header), kWallLibPictureAndMask) << seed;
    EXPECT_TRUE(SamePixels(wall.picture, TaggedPicture(20 + k, 10 + k, id))) << seed;
    EXPECT_EQ(wall.mask.Width(), 20 + k);  // the mask of the same block, id + 1
    EXPECT_EQ(header.biWidth, 20 + k);
    EXPECT_EQ(header.biHeight, 10 + k);
    EXPECT_EQ(loader.WallLibText(), "Test pictures. ");
    EXPECT_EQ(loader.WallPicText(), "picture " + std::to_string(id));  // text id + 3
    EXPECT_EQ(random.State(), expected.State()) << "one draw per library load";
    used.insert(id);
  }
  EXPECT_EQ(used, (std::set<uint16_t>{200, 208, 216, 224, 232}));
}

// change edits a one-picture library at base 200. draws tells whether the generator must have
// advanced, and the texts are what the loader must hold afterwards.
struct LibraryCase {
  const char* name;
  std::function<void(LibrarySpec&)> change;
  int32_t result;
  bool draws;
  const char* libText;
  const char* picText;
};

void PrintTo(const LibraryCase& c, std::ostream* os) { *os << c.name; }

class LibraryCases : public WallLibrary, public ::testing::WithParamInterface<LibraryCase> {};

TEST_P(LibraryCases, ResultTextsAndDraws) {
  const LibraryCase& c = GetParam();
  LibrarySpec spec = Library(200, 1, true, true);
  c.change(spec);
  const std::string path = Write(spec);
  engine::Random random(77);
  engine::Random before(77);
  WallpaperLoader loader(random);
  Wallpaper wall;
  platform::DibInfoHeader header;
  EXPECT_EQ(loader.ApWallLoadDLL(path, wall, header), c.result);
  EXPECT_EQ(random.State() != before.State(), c.draws);
  EXPECT_EQ(loader.WallLibText(), c.libText);
  EXPECT_EQ(loader.WallPicText(), c.picText);
  // Only positive results are failures here, and a failure must leave wall.picture empty.
  if (c.result > 0) {
    EXPECT_TRUE(wall.picture.Empty()) << "no picture taken on a failure";
  }
}

// The signature must match exactly, or nothing is read. The library text is read before a
// non-empty string 4 is refused. A zero, missing or digitless count or base refuses without a
// draw. The picture text is read after the draw, so a missing picture or mask still sets it. A
// count of 99999999999999 clamps to 2147483647, and with seed 77 the draw lands on a block that
// does not exist.
INSTANTIATE_TEST_SUITE_P(
    Wall, LibraryCases,
    ::testing::Values(
        LibraryCase{"no_signature", [](auto& s) { s.strings.erase(1); }, kWallLibNotUsable, false, "", ""},
        LibraryCase{"signature_in_other_case", [](auto& s) { s.strings[1] = "PLIMO Bitmap Library"; },
                    kWallLibNotUsable, false, "", ""},
        LibraryCase{"signature_with_a_trailing_blank", [](auto& s) { s.strings[1] += " "; }, kWallLibNotUsable,
                    false, "", ""},
        LibraryCase{"string_4_present", [](auto& s) { s.strings[4] = "x"; }, kWallLibNotUsable, false,
                    "Test pictures. ", ""},
        LibraryCase{"empty_string_4_counts_as_absent", [](auto& s) { s.strings[4] = ""; }, kWallLibPictureAndMask,
                    true, "Test pictures. ", "picture 200"},
        LibraryCase{"count_0", [](auto& s) { s.strings[103] = "0"; }, kWallLibNotUsable, false, "Test pictures. ", ""},
        LibraryCase{"count_without_digits", [](auto& s) { s.strings[103] = "many"; }, kWallLibNotUsable, false,
                    "Test pictures. ", ""},
        LibraryCase{"count_missing", [](auto& s) { s.strings.erase(103); }, kWallLibNotUsable, false,
                    "Test pictures. ", ""},
        LibraryCase{"base_missing", [](auto& s) { s.strings.erase(102); }, kWallLibNotUsable, false,
                    "Test pictures. ", ""},
        LibraryCase{"numbers_read_as_atoi_does", [](auto& s) { s.strings[102] = "  +200th"; s.strings[103] = " 1 pic"; },
                    kWallLibPictureAndMask, true, "Test pictures. ", "picture 200"},
        LibraryCase{"no_texts", [](auto& s) { s.strings.erase(2); s.strings.erase(203); }, kWallLibPictureAndMask,
                    true, "", ""},
        LibraryCase{"picture_missing", [](auto& s) { s.bitmaps.erase(200); }, kWallLibPictureMissing, true,
                    "Test pictures. ", "picture 200"},
        LibraryCase{"mask_missing", [](auto& s) { s.bitmaps.erase(201); }, kWallLibPicture, true, "Test pictures. ",
                    "picture 200"},
        // Ids near the top: the bitmap ids keep their low 16 bits, a string id past 65535 names nothing
        // (it must not wrap round to the signature, string 1).
        LibraryCase{"base_65534",
                    [](auto& s) {
                      // Base 65534 gives a picture at 65534 and a mask at 65535. The text id 65537
                      // is past 65535, so the picture text stays empty.
                      s = Library(65534, 1, true, false);
                      s.strings[2] = "top";
                    },
                    kWallLibPictureAndMask, true, "top", ""},
        LibraryCase{"base_65535_has_no_mask_id",
                    [](auto& s) {
                      // At base 65535 the mask id would be 65536. The picture is replaced with a 4
                      // x 4 one, and only kWallLibPicture is expected.
                      s = Library(65535, 1, false, false);
                      s.bitmaps[0xFFFF] = TaggedPicture(4, 4, 1);
                    },
                    kWallLibPicture, true, "", ""},
        LibraryCase{"negative_base_wraps_like_a_resource_name",
                    [](auto& s) {
                      s = Library(200, 1, true, true);
                      // Base -8 makes picture id 0xFFF8 as a 16-bit resource id. There is no mask
                      // at 0xFFF9, and text id -5 names nothing.
                      s.strings[102] = "-8";
                      s.bitmaps[0xFFF8] = TaggedPicture(4, 4, 2);
                    },
                    kWallLibPicture, true, "Test pictures. ", ""},
        LibraryCase{"huge_count_picks_a_missing_block",
                    [](auto& s) { s.strings[103] = "99999999999999"; }, kWallLibPictureMissing, true,
                    "Test pictures. ", ""}),
    [](const auto& p) { return std::string(p.param.name); });

// A good load first fills the texts. A non-container file and a missing file then return
// kWallLibNotLoadable, make no draw and empty the texts.
TEST_F(WallLibrary, FileThatIsNoContainerIsNotLoadable) {
  engine::Random random(5);
  WallpaperLoader loader(random);
  Wallpaper wall;
  platform::DibInfoHeader header;
  ASSERT_EQ(loader.ApWallLoadDLL(Write(Library(200, 1, false, true)), wall, header), kWallLibPicture);
  ASSERT_FALSE(loader.WallLibText().empty());
  const uint32_t state = random.State();
  const std::string text = folder.Write("notes.dll", Bytes{'h', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(loader.ApWallLoadDLL(text, wall, header), kWallLibNotLoadable);
  EXPECT_EQ(loader.ApWallLoadDLL(folder.Path("missing.dll"), wall, header), kWallLibNotLoadable);
  EXPECT_EQ(random.State(), state);
  EXPECT_EQ(loader.WallLibText(), "") << "the texts are emptied at every library load";
}

// A language module holding the signature is made current. The loader must judge by the library's
// own strings, then put the language module back after both a failure and a success.
TEST_F(WallLibrary, LooksUpInTheLibraryAndRestoresTheCurrentModule) {
  // The language module has the signature; the library does not: the library's strings decide.
  platform::ResourceContents language;
  language.strings[1] = "PLIMO BitMap Library";
  language.strings[102] = "200";
  language.strings[103] = "1";
  platform::ResourceModule languageModule;
  ASSERT_EQ(languageModule.LoadImage(platform::SerializeResourceImage(language)), 0u);
  const platform::CurrentResourceModuleScope scope(languageModule);

  LibrarySpec noSignature = Library(200, 1, false, false);
  noSignature.strings.erase(1);
  engine::Random random(1);
  WallpaperLoader loader(random);
  Wallpaper wall;
  platform::DibInfoHeader header;
  EXPECT_EQ(loader.ApWallLoadDLL(Write(noSignature), wall, header), kWallLibNotUsable);
  EXPECT_EQ(platform::CurrentResourceModule(), &languageModule);
  EXPECT_EQ(loader.ApWallLoadDLL(Write(Library(200, 1, false, false)), wall, header), kWallLibPicture);
  EXPECT_EQ(platform::CurrentResourceModule(), &languageModule);
}

// --- ApWallLoad --------------------------------------------------------------------------------------------

TEST_F(WallLibrary, LoadByModeAndFileKind) {
  const Surface picture = TaggedPicture(30, 12, 9);
  const std::string bmp = folder.Write("pic.bmp", platform::EncodeBmpFile24(picture));
  const std::string masked = Write(Library(200, 1, true, true));
  const std::string unmasked = Write(Library(200, 1, false, true));
  LibrarySpec unsigned_ = Library(200, 1, false, true);
  unsigned_.strings.erase(1);
  const std::string noSignature = Write(unsigned_);
  Bytes cut = platform::EncodeBmpFile24(picture);
  cut.resize(cut.size() - 10);
  const std::string truncated = folder.Write("cut.bmp", cut);

  struct Case {
    int32_t mode;
    std::string file;
    WallKind kind;
    int32_t width, height;  // WallWidth and WallHeight afterwards
    bool draws;
  };
  // Mode 1 loads. Modes 0 and 2 leave WallKind::None. Every failure keeps the starting 576 x 320
  // size, and only a library load draws.
  const Case cases[] = {
      {1, bmp, WallKind::File, 30, 12, false},
      {1, masked, WallKind::LibraryMasked, 20, 10, true},
      {1, unmasked, WallKind::Library, 20, 10, true},
      {1, noSignature, WallKind::None, 576, 320, false},
      {1, truncated, WallKind::None, 576, 320, false},
      {1, folder.Path("missing.bmp"), WallKind::None, 576, 320, false},
      {0, bmp, WallKind::None, 576, 320, false},
      {2, masked, WallKind::None, 576, 320, false},
  };
  for (const Case& c : cases) {
    engine::Random random(3);
    const uint32_t before = random.State();
    WallpaperLoader loader(random);
    // The wall starts as NotLoaded at 576 x 320, so a size that was not updated is visible.
    Wallpaper wall{WallKind::NotLoaded, {}, {}, 576, 320};
    // ApWallLoad returns 0 in every case, so the outcome is read from wall.kind alone.
    EXPECT_EQ(loader.ApWallLoad(c.mode, c.file, wall), 0);
    EXPECT_EQ(wall.kind, c.kind) << c.mode << " " << c.file;
    EXPECT_EQ(wall.WallWidth, c.width) << c.file;
    EXPECT_EQ(wall.WallHeight, c.height) << c.file;
    EXPECT_EQ(random.State() != before, c.draws) << c.file;
  }
}

TEST_F(WallLibrary, OnlyANonBitmapFileIsTriedAsALibrary) {
  engine::Random random(3);
  WallpaperLoader loader(random);
  Wallpaper wall;
  loader.ApWallLoad(1, Write(Library(200, 1, false, true)), wall);
  ASSERT_EQ(loader.WallLibText(), "Test pictures. ");
  // A damaged bitmap file fails with its own code and leaves the library texts alone.
  const std::string damaged = folder.Write("short.bmp", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0});
  loader.ApWallLoad(1, damaged, wall);
  EXPECT_EQ(wall.kind, WallKind::None);
  EXPECT_EQ(loader.LastDibError(), platform::kDibTooShort);
  EXPECT_EQ(loader.WallLibText(), "Test pictures. ");
  // The width of 20 comes from the library picture loaded earlier.
  EXPECT_EQ(wall.WallWidth, 20) << "the size of the last picture loaded stays";
}

// Loading a library draws once from the game's generator. The deal after it matches a generator
// advanced by one Next(), not an untouched one.
TEST_F(WallLibrary, LibraryDrawShiftsTheNextDeal) {
  const std::string path = Write(Library(200, 3, false, false));
  engine::Random withWallpaper(20090816);
  engine::Random shifted(20090816);
  engine::Random plain(20090816);
  WallpaperLoader loader(withWallpaper);
  Wallpaper wall;
  loader.ApWallLoad(1, path, wall);
  shifted.Next();
  engine::BoardData a = engine::BoardData::Sorted(), b = a, c = a;
  engine::Deal(a, withWallpaper, false);
  engine::Deal(b, shifted, false);
  engine::Deal(c, plain, false);
  EXPECT_EQ(a.DealBoard, b.DealBoard);
  EXPECT_NE(a.DealBoard, c.DealBoard);
}

TEST(WallLoader, TracesItsMethods) {
  ScratchFolder folder;
  const std::string lib = folder.Write("w.dll", ImageOf(Library(200, 1, false, false)));
  std::vector<std::string> lines;
  engine::Random random(1);
  WallpaperLoader loader(random);
  // Each traced line is recorded with its level, so the order and nesting of Start and Exit can be
  // compared.
  loader.SetTraceSink([&](std::string_view line, uint32_t level) {
    lines.push_back(std::string(line) + "@" + std::to_string(level));
  });
  Wallpaper wall;
  loader.ApWallLoad(1, lib, wall);
  EXPECT_EQ(lines, (std::vector<std::string>{"CMainWnd::ApWallLoad() Start@1", "CMainWnd::ApWallLoadDLL() Start@1",
                                             "CMainWnd::ApWallLoadDLL() Exit@1", "CMainWnd::ApWallLoad() Exit@1"}));
}

// AboutBitmapText joins the library text and the picture text as they are, and returns the given
// fallback only when both are empty.
TEST(WallLoader, AboutBitmapText) {
  struct Case {
    const char *lib, *pic, *want;
  };
  const Case cases[] = {{"", "", "No information in DLL"},
                        {"Library. ", "", "Library. "},
                        {"", "Picture", "Picture"},
                        {"Library.", "Picture", "Library.Picture"}};
  for (const Case& c : cases) EXPECT_EQ(AboutBitmapText(c.lib, c.pic, "No information in DLL"), c.want);
}

// AtoiValue skips leading whitespace and takes an optional sign and digits up to the first
// non-digit. It gives 0 when there are no digits and clamps to the int32 range.
TEST(WallLoader, AtoiValue) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {{"200", 200}, {"  -8", -8}, {"+5x", 5}, {"x5", 0}, {"", 0}, {"\t 12 34", 12},
                        {"99999999999999", 2147483647}, {"-99999999999999", -2147483647 - 1}};
  for (const Case& c : cases) EXPECT_EQ(AtoiValue(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace plimo::render
