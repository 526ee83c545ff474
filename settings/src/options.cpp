#include "plimo/settings/options.h"

namespace plimo::settings {

OptionsForm OptionsFormOf(const Settings& s) {
  OptionsForm f;
  f.wallMode = static_cast<int32_t>(s.WallMode);
  f.wallFile = s.WallFileName;
  f.rankFile = s.RankFileName;
  f.paiType = static_cast<int32_t>(s.PaiType);
  f.menuPopup = s.MenuPopup == 1;
  f.savePosition = s.SavePositon == 1;
  f.wallStretch = s.WallStretch == 1;
  // The game takes any value but 0 of these two as "on"; the boxes show them as they act.
  f.upsideDown = s.PaiUpsideDown != 0;
  f.noBeep = s.NotUseBeep != 0;
  f.dealClearable = s.DealClearable != 0;
  f.colorBack = s.ColorBack;
  f.colorLine = s.ColorLine;
  return f;
}

OptionsVerdict CheckOptions(const OptionsForm& form, const WallpaperFileCheck& wallpaperOk,
                            const RankFileCheck& readRankFile) {
  OptionsVerdict v;
  if (form.wallMode != 0 && !wallpaperOk(form.wallFile)) {
    v.refused = OptionsVerdict::Field::WallFile;
    v.message = 2008;
    return v;
  }
  int32_t detail = 0;
  const int rc = readRankFile(form.rankFile, detail);
  if (rc != 0 && rc != -1) {
    v.refused = OptionsVerdict::Field::RankFile;
    v.message = rc;
    v.detail = detail;
  }
  return v;
}

uint32_t TakeOverOptions(const OptionsForm& form, Settings& s) {
  uint32_t changes = 0;
  const auto take = [&changes](uint32_t& field, uint32_t value, uint32_t bit) {
    if (field != value) changes |= bit;
    field = value;
  };
  s.RankFileName = form.rankFile;
  // Compared byte by byte: a double-byte name differing in one trail byte is another file.
  if (form.wallFile != s.WallFileName) {
    changes |= kChangedWallFile;
    s.WallFileName = form.wallFile;
  }
  take(s.WallMode, static_cast<uint32_t>(form.wallMode), kChangedWallMode);
  take(s.PaiType, static_cast<uint32_t>(form.paiType), kChangedPaiType);
  s.MenuPopup = form.menuPopup ? 1 : 0;
  s.SavePositon = form.savePosition ? 1 : 0;
  // Any stored value but 1 shows as "off"; leaving the box as shown is no change.
  if ((s.WallStretch == 1) != form.wallStretch) changes |= kChangedWallStretch;
  s.WallStretch = form.wallStretch ? 1 : 0;
  s.PaiUpsideDown = form.upsideDown ? 1 : 0;
  s.NotUseBeep = form.noBeep ? 1 : 0;
  // Takes effect at the next Start: the game on the board stays.
  s.DealClearable = form.dealClearable ? 1 : 0;
  take(s.ColorBack, form.colorBack, kChangedColorBack);
  take(s.ColorLine, form.colorLine, kChangedColorLine);
  return changes;
}

}  // namespace plimo::settings
