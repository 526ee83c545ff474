/*
 * These tests cover the options dialog logic. OptionsFormOf turns Settings into a form, and
 * TakeOverOptions copies a form back and returns bits for the changes that affect how the game
 * looks. CheckOptions validates through two caller-supplied checks, and OptionsRestartGame decides
 * from those bits whether a running game restarts. Each test starts from Sample, so the expected
 * values follow from its fields.
 */
#include "plimo/settings/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace plimo::settings {
namespace {

// All switches are stored here as 0 or 1, so a form built from it and taken over unchanged yields
// no bits.
Settings Sample() {
  Settings s;
  s.WallMode = 1;
  s.WallFileName = "/opt/plimo/PlmBMP32.dll";
  s.RankFileName = "/home/a/.local/share/Plimo/Plimo.prk";
  s.PaiType = 2;
  s.MenuPopup = 1;
  s.SavePositon = 0;
  s.WallStretch = 1;
  s.PaiUpsideDown = 0;
  s.NotUseBeep = 1;
  s.ColorBack = 0x008000;
  s.ColorLine = 0xC00000;
  return s;
}

// One named edit to the form, paired with the exact bits TakeOverOptions must return for it.
struct ChangeCase {
  const char* name;
  void (*edit)(OptionsForm&);
  uint32_t bits;
};

// Changes to the rank file or to any on/off switch must return 0. Changing a single byte of the
// wallpaper path still counts as a change.
const ChangeCase kChanges[] = {
    {"nothing", [](OptionsForm&) {}, 0},
    {"wallpaper mode", [](OptionsForm& f) { f.wallMode = 2; }, kChangedWallMode},
    {"wallpaper file", [](OptionsForm& f) { f.wallFile = "/pictures/sky.bmp"; }, kChangedWallFile},
    {"file differing in one byte", [](OptionsForm& f) { f.wallFile[5] = 'P'; }, kChangedWallFile},
    {"stretch", [](OptionsForm& f) { f.wallStretch = false; }, kChangedWallStretch},
    {"tile pattern", [](OptionsForm& f) { f.paiType = 0; }, kChangedPaiType},
    {"wall colour", [](OptionsForm& f) { f.colorBack = 0x102030; }, kChangedColorBack},
    {"line colour", [](OptionsForm& f) { f.colorLine = 0x0000FF; }, kChangedColorLine},
    {"rank file", [](OptionsForm& f) { f.rankFile = "/tmp/Plimo3.prk"; }, 0},
    {"popup switch", [](OptionsForm& f) { f.menuPopup = false; }, 0},
    {"position switch", [](OptionsForm& f) { f.savePosition = true; }, 0},
    {"upside-down switch", [](OptionsForm& f) { f.upsideDown = true; }, 0},
    {"beep switch", [](OptionsForm& f) { f.noBeep = false; }, 0},
    {"clearable deals switch", [](OptionsForm& f) { f.dealClearable = true; }, 0},
    {"everything",
     [](OptionsForm& f) {
       f.wallMode = 0;
       f.wallFile = "x";
       f.paiType = 1;
       f.wallStretch = false;
       f.colorBack = 1;
       f.colorLine = 2;
     },
     0x30F},
};

// Each edit starts from a fresh Sample, so only that edit separates the form from the settings.
TEST(OptionsTest, TakeOverSetsTheBitOfEachLookChangeOnly) {
  for (const auto& c : kChanges) {
    Settings s = Sample();
    OptionsForm form = OptionsFormOf(s);
    c.edit(form);
    EXPECT_EQ(TakeOverOptions(form, s), c.bits) << c.name;
    // Whatever the bits, every value of the form is taken over.
    EXPECT_EQ(OptionsFormOf(s).wallFile, form.wallFile) << c.name;
    EXPECT_EQ(s.RankFileName, form.rankFile) << c.name;
    EXPECT_EQ(s.WallMode, static_cast<uint32_t>(form.wallMode)) << c.name;
    EXPECT_EQ(s.PaiType, static_cast<uint32_t>(form.paiType)) << c.name;
    EXPECT_EQ(s.MenuPopup, form.menuPopup ? 1u : 0u) << c.name;
    EXPECT_EQ(s.SavePositon, form.savePosition ? 1u : 0u) << c.name;
    EXPECT_EQ(s.WallStretch, form.wallStretch ? 1u : 0u) << c.name;
    EXPECT_EQ(s.PaiUpsideDown, form.upsideDown ? 1u : 0u) << c.name;
    EXPECT_EQ(s.NotUseBeep, form.noBeep ? 1u : 0u) << c.name;
    EXPECT_EQ(s.DealClearable, form.dealClearable ? 1u : 0u) << c.name;
    EXPECT_EQ(s.ColorBack, form.colorBack) << c.name;
    EXPECT_EQ(s.ColorLine, form.colorLine) << c.name;
  }
}

// Seven is shown as off. Leaving the box off stores 0 but reports no change, because what is drawn
// has not changed.
TEST(OptionsTest, AStretchValueShownAsOffIsNoChangeWhenLeftOff) {
  Settings s = Sample();
  s.WallStretch = 7;  // read from a hand-edited store: drawn as "off"
  const OptionsForm form = OptionsFormOf(s);
  EXPECT_FALSE(form.wallStretch);
  EXPECT_EQ(TakeOverOptions(form, s), 0u);
  EXPECT_EQ(s.WallStretch, 0u);
}

// Each box shows its switch as the game acts on the stored value, so OK on an unchanged box
// keeps what the game does.
TEST(OptionsTest, SwitchesShowAsTheGameActsOnTheirValues) {
  struct Case {
    const char* name;
    uint32_t Settings::*field;
    uint32_t stored;
    bool OptionsForm::*box;
    bool shown;
  };
  // Upside-down, no-beep and clearable deals show as on for any non-zero value. For popup,
  // position and stretch, 2 is shown as off.
  const Case cases[] = {
      {"upside down 2 turns tiles", &Settings::PaiUpsideDown, 2, &OptionsForm::upsideDown, true},
      {"upside down 0", &Settings::PaiUpsideDown, 0, &OptionsForm::upsideDown, false},
      {"no beep 5 plays the system sound", &Settings::NotUseBeep, 5, &OptionsForm::noBeep, true},
      {"no beep 0", &Settings::NotUseBeep, 0, &OptionsForm::noBeep, false},
      {"popup 2 opens no menu", &Settings::MenuPopup, 2, &OptionsForm::menuPopup, false},
      {"position 2 is not kept", &Settings::SavePositon, 2, &OptionsForm::savePosition, false},
      {"stretch 2 is off", &Settings::WallStretch, 2, &OptionsForm::wallStretch, false},
      {"clearable deals 3 is on", &Settings::DealClearable, 3, &OptionsForm::dealClearable, true},
  };
  for (const auto& c : cases) {
    Settings s = Sample();
    // Pointers to members let one loop set any switch field and read its matching box.
    s.*c.field = c.stored;
    const OptionsForm form = OptionsFormOf(s);
    EXPECT_EQ(form.*c.box, c.shown) << c.name;
    EXPECT_EQ(TakeOverOptions(form, s), 0u) << c.name;
    // Taking over the unchanged form rewrites the stored value as 1 or 0, with no change bit.
    EXPECT_EQ(s.*c.field, c.shown ? 1u : 0u) << c.name;
  }
}

struct CheckCase {
  const char* name;
  int32_t wallMode;
  bool wallpaperOk;
  int rankResult;
  int32_t rankDetail;
  OptionsVerdict::Field refused;
  int message;
  int32_t detail;
  bool wallpaperChecked;
  bool rankChecked;
};

TEST(OptionsTest, OkChecksTheWallpaperThenTheRankFile) {
  using F = OptionsVerdict::Field;
  // The wallpaper is checked only when wallMode is non-zero. A failed wallpaper check stops before
  // the rank file is checked. A rank result of -1 is accepted as a file not there yet. Any other
  // non-zero rank result is refused, with its code as the message and the check's detail passed
  // through.
  const CheckCase cases[] = {
      {"all good", 1, true, 0, 0, F::None, 0, 0, true, true},
      {"no rank file yet", 2, true, -1, 2, F::None, 0, 0, true, true},
      {"bad wallpaper", 1, false, 0, 0, F::WallFile, 2008, 0, true, false},
      {"bad wallpaper and rank file", 2, false, 2005, 3, F::WallFile, 2008, 0, true, false},
      {"mode None takes any text unchecked", 0, false, 0, 0, F::None, 0, 0, false, true},
      {"damaged rank file", 1, true, 2005, 4, F::RankFile, 2005, 4, true, true},
      {"unreadable rank file", 0, false, 2004, 13, F::RankFile, 2004, 13, false, true},
  };
  for (const auto& c : cases) {
    OptionsForm form = OptionsFormOf(Sample());
    form.wallMode = c.wallMode;
    std::vector<std::string> wallpaperPaths, rankPaths;
    // The lambdas record each path they are asked about, so the test can see which checks ran and
    // in what order.
    const OptionsVerdict v = CheckOptions(
        form,
        [&](const std::string& p) {
          wallpaperPaths.push_back(p);
          return c.wallpaperOk;
        },
        [&](const std::string& p, int32_t& detail) {
          rankPaths.push_back(p);
          detail = c.rankDetail;
          return c.rankResult;
        });
    EXPECT_EQ(v.refused, c.refused) << c.name;
    EXPECT_EQ(v.Accepted(), c.refused == F::None) << c.name;
    EXPECT_EQ(v.message, c.message) << c.name;
    EXPECT_EQ(v.detail, c.detail) << c.name;
    EXPECT_EQ(wallpaperPaths, c.wallpaperChecked ? std::vector<std::string>{form.wallFile}
                                                 : std::vector<std::string>{})
        << c.name;
    EXPECT_EQ(rankPaths, c.rankChecked ? std::vector<std::string>{form.rankFile} : std::vector<std::string>{})
        << c.name;
  }
}

// A restart needs both a running game and one of the four look bits. Colour bits alone, or no
// bits, never restart.
TEST(OptionsTest, OnlyALookChangeDuringAGameRestartsIt) {
  for (uint32_t bit : {kChangedWallMode, kChangedWallStretch, kChangedWallFile, kChangedPaiType}) {
    EXPECT_TRUE(OptionsRestartGame(bit | kChangedColorBack, true)) << bit;
    EXPECT_FALSE(OptionsRestartGame(bit, false)) << bit;
  }
  EXPECT_FALSE(OptionsRestartGame(kChangedColorBack | kChangedColorLine, true));
  EXPECT_FALSE(OptionsRestartGame(0, true));
}

}  // namespace
}  // namespace plimo::settings
