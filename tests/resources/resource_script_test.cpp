/*
 * Drives the resource script compiler end to end. A script text or file is compiled into
 * ResourceContents, serialized, loaded into a ResourceModule and looked up, so each expectation
 * checks the parser and the container together. A failing script must give an error that starts
 * with "file:line:" and names the fault. Bitmap files are checked at compile time and are found
 * beside the script or in the extra folders passed in. FileTimeOfDate, which backs the VERSIONINFO
 * date, is tested on its own against known tick counts.
 */
#include <gtest/gtest.h>

#include "plimo/platform/resource_module.h"
#include "plimo/platform/win_error.h"
#include "plimo/rescomp/bmp_file.h"
#include "plimo/rescomp/resource_script.h"
#include "test_support.h"

namespace plimo::rescomp {
namespace {

using platform::DialogControlKind;
using platform::MenuItem;
using plimo::testing::ScratchDir;

// Uses every statement the compiler accepts. It includes both comment styles, escapes, hex ids,
// key names with modifiers, negative dialog coordinates and a bitmap read from a file beside the
// script.
constexpr const char* kScript = R"(
// a wallpaper library with everything in it
STRINGTABLE
BEGIN
  1 "PLIMO BitMap Library"
  2 "Tab\there, quote \" and \\ and \x41"   # comment after a string
  3 ""
END
MENU 5
BEGIN
  POPUP "&File", GRAYED
  BEGIN
    MENUITEM "&Open && Go\tF2", 100
    MENUITEM SEPARATOR
    MENUITEM "Chec&ked", 0x65, CHECKED, GRAYED
  END
END
ACCELERATORS 6
BEGIN
  F2, 100
  F24, 101
  CTRL+SHIFT+Z, 102
  ALT+7, 103
  0x2E, 104
END
DIALOG 7 1, 2, 100, 50
  CAPTION "Caption"
  FONT 9, "MS UI Gothic"
  STYLE NOSYSMENU
BEGIN
  ICON 1034, 1, 2, 3, 4
  CTEXT "", 1001, 5, 6, 7, 8, SUNKEN, VCENTER
  EDITTEXT 1006, 0, 0, 10, 10, HIDDEN, DISABLED
  RADIOBUTTON "Male", 1003, 0, 0, 10, 10, GROUP
  DEFPUSHBUTTON "OK", 1, -1, -2, 10, 10
END
VERSIONINFO 1
BEGIN
  FILEVERSION 2, 13, 0, 148
  FILEFLAGSMASK 0x3F
  FILEFLAGS 1
  FILEDATE 2009, 8, 16
  VALUE "ProductName", "Plimo"
END
BITMAP 200 "pic.bmp"
)";

TEST(ResourceScript, CompilesToAContainerThatLooksUpAsWritten) {
  ScratchDir dir;
  dir.Write("pic.bmp", MakePlaceholderBmp(16, 8, 4, 8));
  dir.Write("lib.rc", std::vector<uint8_t>(kScript, kScript + std::char_traits<char>::length(kScript)));
  const ScriptResult result = CompileScriptFile(dir.Dir() + "lib.rc", {});
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_EQ(result.inputFiles.size(), 1u);

  platform::ResourceModule module;
  ASSERT_EQ(module.LoadImage(platform::SerializeResourceImage(result.contents)), platform::kErrorSuccess);

  EXPECT_EQ(module.LoadString(1), "PLIMO BitMap Library");
  // The \x41 escape is read as the character A, and the other escapes become a tab, a quote and a
  // backslash.
  EXPECT_EQ(module.LoadString(2), "Tab\there, quote \" and \\ and A");
  // String 3 was written as "", and an empty string looks up as absent.
  EXPECT_FALSE(module.LoadString(3));

  const auto menu = module.LoadMenu(5);
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->items.size(), 1u);
  EXPECT_EQ(menu->items[0].kind, MenuItem::Kind::kPopup);
  EXPECT_TRUE(menu->items[0].grayed);
  // Menu text keeps && and \t exactly as written. The hex id 0x65 becomes 101, and the item
  // written with CHECKED, GRAYED has both flags set.
  const std::vector<MenuItem> expected{
      {MenuItem::Kind::kCommand, 100, "&Open && Go\tF2", false, false, {}},
      {MenuItem::Kind::kSeparator, 0, "", false, false, {}},
      {MenuItem::Kind::kCommand, 101, "Chec&ked", true, true, {}},
  };
  EXPECT_EQ(menu->items[0].children, expected);

  // F2 compiles to key code 0x71 and F24 to 0x87. Letter and digit keys use their own characters,
  // and a bare number is taken as the key code itself.
  const std::vector<platform::Accelerator> keys{{0x71, 0, 100},
                                                {0x87, 0, 101},
                                                {'Z', platform::kAccelCtrl | platform::kAccelShift, 102},
                                                {'7', platform::kAccelAlt, 103},
                                                {0x2E, 0, 104}};
  EXPECT_EQ(module.LoadAccelerators(6)->entries, keys);

  const auto dialog = module.LoadDialog(7);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->caption, "Caption");
  EXPECT_EQ(dialog->fontName, "MS UI Gothic");
  EXPECT_EQ(dialog->fontPointSize, 9);
  EXPECT_EQ(dialog->flags, platform::kDlgNoSysMenu);
  EXPECT_EQ(dialog->rect, (platform::DialogRect{1, 2, 100, 50}));
  // Control keywords set both the kind and the flags. CTEXT gives a label with kCtlAlignCenter
  // added to the listed SUNKEN and VCENTER, DEFPUSHBUTTON gives a push button with kCtlDefault,
  // and a control written without text gets an empty one.
  const std::vector<platform::DialogControl> controls{
      {1034, DialogControlKind::kIcon, 0, "", {1, 2, 3, 4}},
      {1001, DialogControlKind::kLabel, platform::kCtlAlignCenter | platform::kCtlSunken | platform::kCtlVCenter, "",
       {5, 6, 7, 8}},
      {1006, DialogControlKind::kEdit, platform::kCtlHidden | platform::kCtlDisabled, "", {0, 0, 10, 10}},
      {1003, DialogControlKind::kRadioButton, platform::kCtlGroup, "Male", {0, 0, 10, 10}},
      {1, DialogControlKind::kPushButton, platform::kCtlDefault, "OK", {-1, -2, 10, 10}},
  };
  EXPECT_EQ(dialog->controls, controls);

  const auto version = module.LoadVersionInfo(1);
  ASSERT_TRUE(version);
  // FILEVERSION 2, 13, 0, 148 packs two parts into each 32-bit word. 2 goes to the high half and
  // 13 (0xD) to the low half of fileVersionMS, giving 0x0002000D; 0 and 148 give fileVersionLS =
  // 148.
  EXPECT_EQ(version->fixed.fileVersionMS, 0x0002000Du);
  EXPECT_EQ(version->fixed.fileVersionLS, 148u);
  EXPECT_EQ(version->fixed.fileFlags, platform::kFileFlagDebug);
  EXPECT_EQ(version->strings, (std::vector<std::pair<std::string, std::string>>{{"ProductName", "Plimo"}}));

  const auto dib = module.LoadBitmap(200);
  ASSERT_TRUE(dib);
  EXPECT_EQ(platform::InspectDib(*dib)->width, 16);
}

// The script's own folder has no pic.bmp, so compiling fails until a folder that holds it is
// passed in the search list.
TEST(ResourceScript, LaterSearchFoldersServeMissingFiles) {
  ScratchDir scriptDir, fallbackDir;
  fallbackDir.Write("pic.bmp", MakePlaceholderBmp(4, 4, 4, 2));
  const std::string script = "BITMAP 9 \"pic.bmp\"\n";
  scriptDir.Write("a.rc", std::vector<uint8_t>(script.begin(), script.end()));
  EXPECT_FALSE(CompileScriptFile(scriptDir.Dir() + "a.rc", {}).ok);
  const ScriptResult result = CompileScriptFile(scriptDir.Dir() + "a.rc", {fallbackDir.Dir()});
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.contents.bitmaps.count(9), 1u);
}

TEST(ResourceScript, ErrorsNameTheLineAndTheFault) {
  struct Case {
    const char* script;
    const char* where;
    const char* what;
  };
  const Case cases[] = {
      {"STRINGTABLE\nBEGIN\n  1 \"open\nEND", "t.rc:3:", "unterminated string"},
      {"STRINGTABLE BEGIN 1 \"a\"\n  1 \"b\"\nEND", "t.rc:2:", "string 1 defined twice"},
      {"MENU 5 BEGIN END\nMENU 5 BEGIN END", "t.rc:2:", "menu 5 defined twice"},
      {"STRINGTABLE BEGIN 70000 \"a\" END", "t.rc:1:", "out of range"},
      {"STRINGTABLE BEGIN 1 \"\\q\" END", "t.rc:1:", "unknown escape"},
      {"STRINGTABLE BEGIN 1 \"a\"", "t.rc:1:", "missing END"},
      {"\n\nRCDATA 5", "t.rc:3:", "unknown statement"},
      {"MENU 1 BEGIN MENUITEM \"x\" END", "t.rc:1:", "expected resource id"},
      {"MENU 1 BEGIN ITEM END", "t.rc:1:", "expected MENUITEM"},
      {"ACCELERATORS 1 BEGIN F25, 1 END", "t.rc:1:", "expected a key"},
      {"ACCELERATORS 1 BEGIN META+Z, 1 END", "t.rc:1:", "expected a key"},
      {"DIALOG 1 0, 0, 10 BEGIN END", "t.rc:1:", "expected height"},
      {"DIALOG 1 0, 0, 10, 10 BEGIN SLIDER 5, 0, 0, 1, 1 END", "t.rc:1:", "expected a control"},
      {"VERSIONINFO 1 BEGIN FILEDATE 2009, 2, 30 END", "t.rc:1:", "impossible date"},
      {"VERSIONINFO 1 BEGIN COLOUR 1 END", "t.rc:1:", "unknown VERSIONINFO field"},
      {"BITMAP 107 \"nowhere.bmp\"", "t.rc:1:", "not found"},
      {"STRINGTABLE BEGIN 1 \"a\" END $", "t.rc:1:", "unexpected character"},
  };
  for (const Case& c : cases) {
    const ScriptResult result = CompileScript(c.script, "t.rc", {});
    ASSERT_FALSE(result.ok) << c.script;
    EXPECT_EQ(result.error.rfind(c.where, 0), 0u) << result.error;
    EXPECT_NE(result.error.find(c.what), std::string::npos) << result.error;
  }
}

// A 2 x 2 picture of 24 bits per pixel whose information header has headerSize bytes.
std::vector<uint8_t> BmpWithHeaderSize(uint32_t headerSize) {
  // The file is a 14-byte file header, then the information header, then 16 bytes of pixels. Each
  // 2-pixel row of 24 bits is 6 bytes padded to 8, and there are 2 rows. Offsets 2, 10, 14, 18 and
  // 22 hold the file size, the pixel data offset, the header size, the width and the height, each
  // little-endian.
  std::vector<uint8_t> file(14 + headerSize + 16, 0);
  const auto put32 = [&file](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 14 + headerSize);
  put32(14, headerSize);
  put32(18, 2);
  put32(22, 2);
  file[26] = 1;   // planes
  file[28] = 24;  // bits per pixel
  return file;
}

// Information headers of 108 and 124 bytes are refused at compile time, while the same picture
// with a 40-byte header compiles. A file without the bitmap signature is refused with its own
// message.
TEST(ResourceScript, BitmapFilesThatAreNotUsableAreReported) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* what;
  };
  // Pictures the program's decoder cannot draw would leave the board blank at run time.
  const Case cases[] = {
      {"text.bmp", {'h', 'e', 'l', 'l', 'o'}, "not a bitmap file"},
      {"v4.bmp", BmpWithHeaderSize(108), "cannot be drawn"},
      {"v5.bmp", BmpWithHeaderSize(124), "cannot be drawn"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    dir.Write(c.name, c.bytes);
    const ScriptResult result = CompileScript("ICON 1 \"" + std::string(c.name) + "\"", "t.rc", {dir.Dir()});
    ASSERT_FALSE(result.ok) << c.name;
    EXPECT_NE(result.error.find(c.what), std::string::npos) << result.error;
  }
  dir.Write("plain.bmp", BmpWithHeaderSize(40));
  const ScriptResult plain = CompileScript("ICON 1 \"plain.bmp\"", "t.rc", {dir.Dir()});
  EXPECT_TRUE(plain.ok) << plain.error;
}

// Ticks count from 1601-01-01. One day is 864000000000 ticks, which is 10^7 per second or 100 ns
// each, and 1970-01-01 lies 134774 days later, giving 116444736000000000.
TEST(FileTime, MidnightOfADayCountsFrom1601) {
  struct Case {
    int year, month, day;
    uint64_t ticks;
  };
  for (const Case& c : {Case{1601, 1, 1, 0}, Case{1601, 1, 2, 864000000000ull},
                        Case{1970, 1, 1, 116444736000000000ull}, Case{2009, 8, 16, 128948544000000000ull},
                        Case{2000, 2, 29, 125962560000000000ull}}) {
    uint32_t high = 0, low = 0;
    ASSERT_TRUE(FileTimeOfDate(c.year, c.month, c.day, high, low)) << c.year;
    EXPECT_EQ((uint64_t{high} << 32) | low, c.ticks) << c.year << "-" << c.month << "-" << c.day;
  }
  uint32_t high = 0, low = 0;
  // 1900 is not a leap year even though 2000 is, month 13 does not exist, and 1600 falls before
  // the count starts, so each of these dates is refused.
  EXPECT_FALSE(FileTimeOfDate(1900, 2, 29, high, low));
  EXPECT_FALSE(FileTimeOfDate(2009, 13, 1, high, low));
  EXPECT_FALSE(FileTimeOfDate(1600, 1, 1, high, low));
}

}  // namespace
}  // namespace plimo::rescomp
