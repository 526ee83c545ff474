// The rules of the Options dialog without the dialog: what it shows, what OK refuses, what it takes
// over and which changes restart a running game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "plimo/settings/settings.h"

namespace plimo::settings {

// What the dialog's controls hold. The modes are the positions of the checked radio buttons
// (-1 when none is checked); the switches are the check boxes.
struct OptionsForm {
  int32_t wallMode = 0;  // None, Always, At Completion
  std::string wallFile;
  std::string rankFile;
  int32_t paiType = 2;   // Type I, Type II, Auto
  bool menuPopup = false;
  bool savePosition = false;
  bool wallStretch = false;
  bool upsideDown = false;
  bool noBeep = false;
  bool dealClearable = false;
  uint32_t colorBack = 0;  // the working colours, changed only by the colour choosers
  uint32_t colorLine = 0;
};

// OptionChanges bits.
enum OptionChange : uint32_t {
  kChangedWallMode = 0x1,
  kChangedWallStretch = 0x2,
  kChangedWallFile = 0x4,
  kChangedPaiType = 0x8,
  kChangedColorBack = 0x100,
  kChangedColorLine = 0x200,
};
// Changes to the board's look that restart a game in progress.
inline constexpr uint32_t kChangesRestartingGame = kChangedWallMode | kChangedWallStretch | kChangedWallFile |
                                                   kChangedPaiType;

// The form as the dialog opens on these settings: each switch shows as the game acts on its value.
OptionsForm OptionsFormOf(const Settings& s);

// The file box and its Browse button are usable exactly when the mode is not "None".
constexpr bool WallFileEnabled(int32_t wallMode) { return wallMode != 0; }

// Whether a wallpaper file may be chosen (a bitmap, or a library carrying the signature).
using WallpaperFileCheck = std::function<bool(const std::string& path)>;
// RankFile::Read of the path: 0, -1 (no file yet), 2004 or 2005 with its detail.
using RankFileCheck = std::function<int(const std::string& path, int32_t& detail)>;

struct OptionsVerdict {
  enum class Field { None, WallFile, RankFile };
  Field refused = Field::None;  // the box that gets the focus and the selection
  int message = 0;              // string id to show: 2008, 2004 or 2005; 0 when accepted
  int32_t detail = 0;           // for 2004 and 2005

  bool Accepted() const { return refused == Field::None; }
};

// OK's checks in their order: the wallpaper file (only when the mode is not "None"), then the rank file.
OptionsVerdict CheckOptions(const OptionsForm& form, const WallpaperFileCheck& wallpaperOk,
                            const RankFileCheck& readRankFile);

// OK's take-over, after the checks passed: writes the form into the settings and returns the
// OptionChanges bits. The rank file, the switches other than the stretch (clearable deals included),
// and the window position switch change no bit.
uint32_t TakeOverOptions(const OptionsForm& form, Settings& s);

// A game in progress is one in states Ready, Selected, Removing or Hinted.
constexpr bool OptionsRestartGame(uint32_t changes, bool gameInProgress) {
  return gameInProgress && (changes & kChangesRestartingGame) != 0;
}

}  // namespace plimo::settings
