// plimo-tool wall info and render, run as a separate process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plimo/platform/file_io.h"
#include "plimo/render/wallpaper_file.h"
#include "plimo/render/wallpaper_loader.h"
#include "wallpaper_fixture.h"
#include "../tool_run.h"

namespace plimo::render {
namespace {

using testing::Bytes;
using testing::Library;
using testing::ScratchFolder;
using testing::TaggedPicture;

using plimo::testing::ToolRun;

// Tool puts "wall" before every argument string and runs the binary at PLIMO_TOOL_PATH as its own
// process. status is that process's exit code. out is its captured output, and the last render
// case shows this includes what the tool writes to stderr.
ToolRun Tool(const std::string& args) { return plimo::testing::RunTool(PLIMO_TOOL_PATH, "wall " + args); }

// Q puts single quotes round a path before it goes into the argument string handed to RunTool.
std::string Q(const std::string& path) { return "'" + path + "'"; }

TEST(WallTool, InfoByFileKind) {
  ScratchFolder folder;
  const std::string bmp = folder.Write("p.bmp", platform::EncodeBmpFile24(TaggedPicture(30, 12, 1)));
  testing::LibrarySpec spec = Library(200, 2, true, true);
  spec.bitmaps.erase(209);  // the second picture has no mask
  const std::string lib = folder.Write("l.dll", ImageOf(spec));
  // This library has one picture and no masks, and its signature string 1 is removed, so info must
  // refuse it as a library that has no signature.
  testing::LibrarySpec unsigned_ = Library(200, 1, false, false);
  unsigned_.strings.erase(1);
  // A valid 24-bit bitmap file cut to its first 40 bytes, which info must report as cut short.
  Bytes cut = platform::EncodeBmpFile24(TaggedPicture(30, 12, 1));
  cut.resize(40);

  struct Case {
    std::string file;
    int status;
    std::string out;  // the whole output, or after "plimo-tool wall info: FILE: " for a refusal
  };
  // Status 0 means the file was understood, 1 means it exists but is no wallpaper, and 2 means it
  // could not be read. Picture 208 shows "no mask" because id 209 was erased above. The library
  // text keeps its trailing blank inside the quotes.
  const Case cases[] = {
      {bmp, 0, "bitmap 30x12\n"},
      {lib, 0,
       "library \"Test pictures. \"\nbase 200\ncount 2\n200 20x10 mask \"picture 200\"\n"
       "208 21x11 no mask \"picture 208\"\n"},
      {folder.Write("cut.bmp", cut), 1, "not a wallpaper: 0x20000102: the file is cut short\n"},
      {folder.Write("u.dll", ImageOf(unsigned_)), 1,
       "not a wallpaper: library result 1: no wallpaper signature, or no usable base and count\n"},
      {folder.Write("t.dll", Bytes(40, 't')), 1,
       "not a wallpaper: library result 3: neither a bitmap nor a resource library\n"},
      {folder.Write("tiny.dll", Bytes{'t', 'e', 'x', 't'}), 1, "not a wallpaper: 0x20000102: the file is cut short\n"},
      {folder.Path("missing.bmp"), 2, "not a wallpaper: 0x00000002: no such file\n"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool("info " + Q(c.file));
    EXPECT_EQ(run.status, c.status) << c.file;
    // A success is compared as the whole output. A refusal is preceded by the tool name, the
    // subcommand and the file path.
    const std::string prefix = c.status == 0 ? "" : "plimo-tool wall info: " + c.file + ": ";
    EXPECT_EQ(run.out, prefix + c.out) << c.file;
  }
}

// ReadBack decodes a rendered file through LoadDibFile. A nonzero code is recorded as a test
// failure, and the surface is still returned.
platform::Surface ReadBack(const std::string& path) {
  platform::Surface s;
  EXPECT_EQ(LoadDibFile(path, &s), 0u) << path;
  return s;
}

TEST(WallTool, RenderComposesAsAGameStart) {
  ScratchFolder folder;
  const platform::Surface picture = TaggedPicture(30, 12, 1);
  const std::string bmp = folder.Write("p.bmp", platform::EncodeBmpFile24(picture));
  const std::string out = folder.Path("out.bmp");

  // Centred on the given colour; the odd pixels of margin lie right and below.
  ToolRun run = Tool("render " + Q(bmp) + " --size 41x21 --back 0000FF --out " + Q(out));
  ASSERT_EQ(run.status, 0) << run.out;
  // The kind line printed is 1 for a bitmap file, 3 for the unmasked library below and 0 when
  // loading fails.
  EXPECT_EQ(run.out, "kind 1\n");
  platform::Surface got = ReadBack(out);
  // The worked margins are 41 - 30 = 11 columns, 5 left and 6 right, and 21 - 12 = 9 rows, 4 above
  // and 5 below. So picture (0,0) lands at (5,4), picture (29,11) lands at (34,15), and (35,16) is
  // back colour again.
  ASSERT_EQ(got.Width(), 41);
  // --back 0000FF is read as red, green, blue in hex, which gives pure blue.
  EXPECT_EQ(got.At(0, 0), platform::PixelFromRgb(0, 0, 255));
  EXPECT_EQ(got.At(5, 4), picture.At(0, 0));
  EXPECT_EQ(got.At(34, 15), picture.At(29, 11));
  EXPECT_EQ(got.At(35, 16), platform::PixelFromRgb(0, 0, 255));

  // A library picture drawn with the seeded generator, stretched: what the loader gives for that seed.
  const std::string lib = folder.Write("l.dll", ImageOf(Library(200, 5, true, false)));
  for (const uint32_t seed : {1u, 2u, 9u}) {
    run = Tool("render " + Q(lib) + " --size 64x32 --stretch --seed " + std::to_string(seed) + " --out " + Q(out));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "kind 3\n");
    // Rebuild the expected image in this process. The same seed makes the loader draw the same
    // picture. It is then composed stretched on 0x008000, the colour the tool uses when --back is
    // absent, as the failing case below also checks.
    engine::Random random(seed);
    WallpaperLoader loader(random);
    Wallpaper wall;
    loader.ApWallLoad(kWallModeAlways, lib, wall);
    platform::Surface want(64, 32);
    ComposeWallBuffer(want, wall, platform::PixelFromColorRef(0x008000), true);
    got = ReadBack(out);
    for (int32_t y = 0; y < 32; ++y) {
      // ASSERT stops at the first wrong pixel, so a bad seed reports one location rather than up
      // to 2048.
      for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(got.At(x, y), want.At(x, y)) << seed << " at " << x << "," << y;
    }
  }

  // A file that does not load: the plain colour, kind 0, and why on stderr.
  run = Tool("render " + Q(folder.Path("missing.bmp")) + " --size 8x8 --out " + Q(out));
  // A file that fails to load is not an error for render: it exits 0 and still writes a
  // plain-colour bitmap.
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("kind 0\n"), std::string::npos);
  EXPECT_NE(run.out.find(": not a wallpaper: 0x00000002: no such file\n"), std::string::npos) << run.out;
  EXPECT_EQ(ReadBack(out).At(7, 7), platform::PixelFromColorRef(0x008000));
}

// Each argument string must exit with 2. The cases are: a zero width, a size without "x", a
// five-digit colour, a missing --out, info with no file, info with two files, an unknown
// subcommand and an output folder that does not exist.
TEST(WallTool, RefusesBadArguments) {
  for (const char* args : {"render x --size 0x5 --out o.bmp", "render x --size 5 --out o.bmp",
                           "render x --size 5x5 --back 12345 --out o.bmp", "render x --size 5x5", "info",
                           "info a b", "paint x", "render x --size 5x5 --out /no/such/folder/o.bmp"}) {
    EXPECT_EQ(Tool(args).status, 2) << args;
  }
}

}  // namespace
}  // namespace plimo::render
