/*
 * Pins down the resources the program module carries: exact strings, menu trees with commands and
 * initial grayed states, the accelerator table, fixed version data, picture shapes, and dialog
 * templates with control flags. Every test reaches the module through Program(), which checks on
 * each call that ProgramModule() is loaded. The last test parses ProgramImage() and requires the
 * same contents as the module.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plimo/platform/resource_module.h"
#include "plimo/resources/program_module.h"
#include "plimo/resources/resource_ids.h"

namespace plimo::resources {
namespace {

using platform::DialogControlKind;
using platform::MenuItem;

// Records a failure without stopping, so an unloaded module also makes each test fail at its own
// lookups.
const platform::ResourceModule& Program() {
  const platform::ResourceModule& module = ProgramModule();
  EXPECT_TRUE(module.Loaded());
  return module;
}

TEST(ProgramStrings, TrickyTextsAreExact) {
  struct Case {
    uint16_t id;
    const char* text;
  };
  // Chosen for their spaces, tabs, quotes, line breaks, printf conversions and '|'-separated
  // filter pairs ending in '||'. Each must come back byte for byte.
  const Case cases[] = {
      {1000, "0409"},
      {1001, "Plimo"},
      {1002, "\tRemain %d"},
      {1004, "Bitmap(*.bmp)/Resource Libtary(*.dll)|*.bmp;*.dll|Bitmap(*.bmp)|*.bmp|Resource Library(*.dll)|*.dll||"},
      {1008, "All Rank File|*.prk;*.rnk;*.log|V2.xx Rank File(*.prk,*.rnk)|*.prk;*.rnk|V1.xx Rank File(*.log)|*.log||"},
      {1010, "Plimo Game File(*.plm)|*.plm||"},
      {1012, "MMM dd, yyyy"},
      {2001, " Congratulations !   %d' %02d'' %02d  "},
      {2002, "  That remove is not allowed. "},
      {2003, "  There are no more legal removes. "},
      {2004, "Rank fille access error (%d)"},
      {2007, "When the last letter of Rank File name exclude of the file extension\n( the letter leading period) is "
             "1-9, that means \"Max Records a person\"."},
      {2008, "BitMap File Error "},
      {2009, "Successed to merge rank."},
      {2013, "Internet error ( %d - %d )"},
  };
  for (const Case& c : cases) EXPECT_EQ(Program().LoadString(c.id), c.text) << c.id;
}

TEST(ProgramStrings, EveryMessageIdIsPresent) {
  // Each id in the three ranges must have a string. Ids between the ranges are not checked.
  for (uint16_t id = 1000; id <= 1012; ++id) EXPECT_TRUE(Program().LoadString(id)) << id;
  for (uint16_t id = 2001; id <= 2017; ++id) EXPECT_TRUE(Program().LoadString(id)) << id;
  for (uint16_t id = 3200; id <= 3204; ++id) EXPECT_TRUE(Program().LoadString(id)) << id;
}

// One expected child of a popup. Its checked state is always expected to be false.
struct ItemCase {
  MenuItem::Kind kind;
  uint16_t command;
  const char* text;
  bool grayed;
};

// Checks the popup's own kind and title, then each child in order: kind, command, full text
// (mnemonic '&' and tab-separated key text included) and grayed state. Grandchildren are not
// compared.
void ExpectItems(const MenuItem& popup, const char* title, const std::vector<ItemCase>& expected) {
  EXPECT_EQ(popup.kind, MenuItem::Kind::kPopup);
  EXPECT_EQ(popup.text, title);
  ASSERT_EQ(popup.children.size(), expected.size()) << title;
  for (size_t i = 0; i < expected.size(); ++i) {
    const MenuItem& item = popup.children[i];
    EXPECT_EQ(item.kind, expected[i].kind) << title << " " << i;
    EXPECT_EQ(item.command, expected[i].command) << title << " " << i;
    EXPECT_EQ(item.text, expected[i].text) << title << " " << i;
    EXPECT_EQ(item.grayed, expected[i].grayed) << title << " " << i;
    EXPECT_FALSE(item.checked);
  }
}

constexpr auto kCmd = MenuItem::Kind::kCommand;
constexpr auto kSep = MenuItem::Kind::kSeparator;

TEST(ProgramMenus, MainMenuHasItsItemsAndInitialStates) {
  const auto menu = Program().LoadMenu(kMenuMain);
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->items.size(), 4u);
  // '&&' stands for a literal ampersand, not a mnemonic, as in "Load Game && Restart".
  ExpectItems(menu->items[0], "&Game",
              {{kCmd, 40004, "&Start\tF2", false},
               {kCmd, 40007, "&Restart\tF3", true},
               {kCmd, 40020, "&Pause\tP", true},
               {kCmd, 40016, "Sa&ve Current Game...", true},
               {kCmd, 40017, "&Load Game && Restart...", false},
               {kCmd, 40018, "Resu&me Game...", false},
               {kSep, 0, "", false},
               {kCmd, 40030, "&Can It Still Be Cleared?\tF7", true},
               {kSep, 0, "", false},
               {kCmd, 40002, "E&xit", false}});
  ExpectItems(menu->items[1], "&Ranking",
              {{kCmd, 40009, "&Show...", false},
               {kCmd, 40010, "&Merge...", false},
               {kSep, 0, "", false},
               {kCmd, 40013, "Show &World Ranking(Internet)...", false},
               {kCmd, 40015, "&Resister World Ranking(Internet)...", false}});
  ExpectItems(menu->items[2], "&Tools",
              {{kCmd, 40005, "&Search\tF8", true},
               {kCmd, 40008, "&Undo\tF9", true},
               {kSep, 0, "", false},
               {kCmd, 40012, "&Options...", false}});
  ExpectItems(menu->items[3], "&Help",
              {{kCmd, 40021, "&How to Play\tF1", false},
               {kCmd, 40031, "&Watch a Game", false},
               {kSep, 0, "", false},
               {kCmd, 40011, "&About Plimo...", false}});
}

TEST(ProgramMenus, PopupMenuHasItsItemsAndInitialStates) {
  const auto menu = Program().LoadMenu(kMenuPopup);
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->items.size(), 1u);
  // The popup menu repeats some main-menu commands with different initial states, such as Restart
  // enabled, and with its own texts, such as "S&earch" and "&Undo  \tF9".
  ExpectItems(menu->items[0], "Popup",
              {{kCmd, 40004, "&Start\tF2", false},
               {kCmd, 40007, "&Restart\tF3", false},
               {kCmd, 40020, "&Pause\tP", true},
               {kSep, 0, "", false},
               {kCmd, 40005, "S&earch\tF8", true},
               {kCmd, 40008, "&Undo  \tF9", true},
               {kCmd, 40030, "&Can It Still Be Cleared?\tF7", true},
               {kSep, 0, "", false},
               {kCmd, 40031, "&Watch a Game", false},
               {kSep, 0, "", false},
               {kCmd, 40014, "&About Bitmap...", true},
               {kSep, 0, "", false},
               {kCmd, 40021, "&How to Play\tF1", false}});
}

TEST(ProgramAccelerators, KeysSendTheirCommands) {
  const auto table = Program().LoadAccelerators(kAcceleratorsMain);
  ASSERT_TRUE(table);
  // Entries are compared in order as key, modifier flags and command. Two keys, 0x78 and Ctrl+'Z',
  // both send 40008.
  const std::vector<platform::Accelerator> expected{
      {0x71, 0, 40004}, {0x72, 0, 40007}, {0x77, 0, 40005}, {0x78, 0, 40008}, {'Z', platform::kAccelCtrl, 40008},
      {0x70, 0, 40021}, {'P', 0, 40020},  {0x76, 0, 40030}};
  EXPECT_EQ(table->entries, expected);
}

TEST(ProgramVersion, FixedInfoIsWhatTheAboutBoxFormats) {
  // FindError returning 0 shows the version entry itself is sound before it is read.
  ASSERT_EQ(Program().FindError(platform::ResourceType::kVersion, kVersionInfo), 0u);
  const auto version = Program().LoadVersionInfo(kVersionInfo);
  ASSERT_TRUE(version);
  const platform::FixedFileInfo& f = version->fixed;
  EXPECT_EQ(f.signature, platform::kFixedFileInfoSignature);
  // The high and low halves of fileVersionMS must be 2 and 13, and fileVersionLS must be 148.
  EXPECT_EQ(f.fileVersionMS >> 16, 2u);
  EXPECT_EQ(f.fileVersionMS & 0xFFFF, 13u);
  EXPECT_EQ(f.fileVersionLS, 148u);
  // Only flags that fileFlagsMask marks valid count, and the debug flag must not be among them.
  EXPECT_EQ(f.fileFlags & f.fileFlagsMask & platform::kFileFlagDebug, 0u);
  // Midnight of 16 August 2009 as a file time.
  EXPECT_EQ((uint64_t{f.fileDateMS} << 32) | f.fileDateLS, 128948544000000000ull);
}

TEST(ProgramPictures, TileStripsAndIconHaveTheirShapes) {
  struct Case {
    uint16_t id;
    int32_t width, height;
  };
  for (const Case c : {Case{kBitmapTilesLarge, 2304, 80}, Case{kBitmapTilesSmall, 1728, 64}}) {
    const auto dib = Program().LoadBitmap(c.id);
    ASSERT_TRUE(dib) << c.id;
    const auto info = platform::InspectDib(*dib);
    ASSERT_TRUE(info) << c.id;
    EXPECT_EQ(info->width, c.width);
    // A top-down DIB stores a negative height, so the test compares its magnitude.
    EXPECT_EQ(info->height < 0 ? -info->height : info->height, c.height);
    EXPECT_EQ(info->bitCount, 4);
  }
  const auto icon = Program().LoadIcon(kIconApp);
  ASSERT_TRUE(icon);
  // The icon only has to be a DIB that InspectDib accepts.
  EXPECT_TRUE(platform::InspectDib(*icon));
}

TEST(ProgramDialogs, TemplatesCarryTheirCaptionsAndControls) {
  struct Control {
    int32_t id;
    DialogControlKind kind;
    const char* text;  // nullptr: not checked
  };
  struct Case {
    uint16_t id;
    const char* caption;
    std::vector<Control> controls;
  };
  // Controls are found by id, not position, so only the listed ones are checked. A nullptr text
  // skips the text check, while "" must match an empty text.
  const Case cases[] = {
      {kDialogAbout, "About Plimo",
       {{1034, DialogControlKind::kIcon, nullptr},
        {1008, DialogControlKind::kLabel, "Ver0.00  1998/01/01"},
        {1, DialogControlKind::kPushButton, "OK"}}},
      {kDialogRanking, "Ranking of Plimo",
       {{1000, DialogControlKind::kLabel, ""}, {1041, DialogControlKind::kLabel, ""},
        {1006, DialogControlKind::kEdit, nullptr}, {1007, DialogControlKind::kLabel, "Name"},
        {1, DialogControlKind::kPushButton, "OK"}}},
      {kDialogOptions, "Options",
       {{1010, DialogControlKind::kRadioButton, "None"}, {1012, DialogControlKind::kRadioButton, "At Completion"},
        {1013, DialogControlKind::kEdit, nullptr}, {1025, DialogControlKind::kPushButton, "Browse..."},
        {1026, DialogControlKind::kLabel, ""}, {1032, DialogControlKind::kPushButton, "About Max Records..."},
        {1021, DialogControlKind::kRadioButton, "Auto"}, {1029, DialogControlKind::kFrame, nullptr},
        {1031, DialogControlKind::kCheckBox, "Start the same position && size as last."},
        {1038, DialogControlKind::kCheckBox, "No beeping from the main unit for misclick."},
        {1400, DialogControlKind::kCheckBox, "Deal only games that can be cleared"},
        {2, DialogControlKind::kPushButton, "Cancel"}}},
      {kDialogMerge, "Merge Rank File",
       {{1033, DialogControlKind::kEdit, nullptr}, {1024, DialogControlKind::kEdit, nullptr},
        {1014, DialogControlKind::kPushButton, "Browse..."}}},
      {kDialogWorldRank, "Send to Ranking Server",
       {{1002, DialogControlKind::kEdit, nullptr}, {1005, DialogControlKind::kRadioButton, "Other"},
        {1007, DialogControlKind::kEdit, nullptr}, {1000, DialogControlKind::kEdit, nullptr}}},
  };
  for (const Case& c : cases) {
    const auto dialog = Program().LoadDialog(c.id);
    ASSERT_TRUE(dialog) << c.id;
    EXPECT_EQ(dialog->caption, c.caption);
    // Every dialog must use the same font name and size.
    EXPECT_EQ(dialog->fontName, "MS UI Gothic");
    EXPECT_EQ(dialog->fontPointSize, 9);
    for (const Control& expected : c.controls) {
      const platform::DialogControl* control = platform::FindDialogControl(*dialog, expected.id);
      ASSERT_NE(control, nullptr) << c.id << "/" << expected.id;
      EXPECT_EQ(control->kind, expected.kind) << c.id << "/" << expected.id;
      if (expected.text) {
        EXPECT_EQ(control->text, expected.text) << c.id << "/" << expected.id;
      }
    }
  }
}

TEST(ProgramDialogs, StatesTheTemplatesFix) {
  // Checks flags the templates set. The ranking dialog lacks the system menu and control 2, its
  // controls 1006 and 1007 start hidden, and OK is the default. In the world-rank dialog, control
  // 1000 is both disabled and hidden and there is no control 3. The merge dialog's box 1033 is
  // read-only.
  const auto ranking = Program().LoadDialog(kDialogRanking);
  ASSERT_TRUE(ranking);
  EXPECT_TRUE(ranking->flags & platform::kDlgNoSysMenu);
  EXPECT_EQ(platform::FindDialogControl(*ranking, 2), nullptr);  // no Cancel
  EXPECT_TRUE(platform::FindDialogControl(*ranking, 1006)->flags & platform::kCtlHidden);
  EXPECT_TRUE(platform::FindDialogControl(*ranking, 1007)->flags & platform::kCtlHidden);
  EXPECT_TRUE(platform::FindDialogControl(*ranking, 1)->flags & platform::kCtlDefault);

  const auto world = Program().LoadDialog(kDialogWorldRank);
  ASSERT_TRUE(world);
  const uint32_t userName = platform::FindDialogControl(*world, 1000)->flags;
  EXPECT_TRUE((userName & platform::kCtlDisabled) && (userName & platform::kCtlHidden));
  EXPECT_EQ(platform::FindDialogControl(*world, 3), nullptr);

  const auto merge = Program().LoadDialog(kDialogMerge);
  ASSERT_TRUE(merge);
  EXPECT_TRUE(platform::FindDialogControl(*merge, 1033)->flags & platform::kCtlReadOnly);
}

TEST(ProgramImage, IsTheContainerOfTheModule) {
  platform::ResourceContents contents;
  // Parsing the raw image must succeed and yield exactly what the module holds.
  ASSERT_EQ(platform::ParseResourceImage(ProgramImage(), contents), 0u);
  EXPECT_EQ(contents, Program().Contents());
}

}  // namespace
}  // namespace plimo::resources
