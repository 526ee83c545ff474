/*
 * Loads and saves the game's settings, score state and identity under the one key kSettingsKeyPath
 * below the current-user root. ApRegDataGet reads everything at start, leaving the incoming
 * values, such as those from DefaultSettings, in place for any value that is missing, unreadable
 * or out of range, and moves a store of an older layout to kCurrentLayoutVersion. Each other
 * function opens or creates the key, reads or writes one group of values and closes it;
 * ApRegOptWrite and ApRegPosWrite group their writes in a RegBatch. Results of single reads and
 * writes are not passed to callers.
 */
#include "plimo/settings/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "plimo/settings/file_reg_backend.h"
#include "plimo/settings/reg_key.h"

namespace plimo::settings {
namespace {

constexpr RegRoot kRoot = RegRoot::CurrentUser;
constexpr size_t kLoginNameBuffer = 32;  // terminator included

std::string InFolder(std::string_view folder, std::string_view file) {
  std::string path(folder);
  // A separator is added only when the folder lacks one; an empty folder yields the bare file
  // name.
  if (!path.empty() && path.back() != '/') path += '/';
  path += file;
  return path;
}

bool InRange0To2(uint32_t v) { return v <= 2; }
// A value with any bit set in its top byte is refused, which leaves the default color.
bool IsColorRef(uint32_t v) { return (v & 0xFF000000u) == 0; }
// The largest window the windowing system takes; the window code allocates its images at
// this size, so a damaged value must not reach it.
constexpr uint32_t kMaxWindowExtent = 32767;
bool IsWindowExtent(uint32_t v) { return v >= 1 && v <= kMaxWindowExtent; }

// Reads a DWORD into field only when the stored value is acceptable; an out-of-range value
// leaves the default, since the code that uses the setting has no meaning for it.
template <typename Field>
void ReadChecked(RegKey& key, std::string_view name, Field& field, bool (*acceptable)(uint32_t) = nullptr) {
  // Starting from the field's own value means a failed read leaves it unchanged; with no check
  // given, any stored DWORD is taken.
  uint32_t v = static_cast<uint32_t>(field);
  if (key.ReadDword(name, v) != 0) return;
  if (acceptable != nullptr && !acceptable(v)) return;
  field = static_cast<Field>(v);
}

}  // namespace

// Example: cxFrame 4 gives a width of 2*4+626 = 634; cyCaption 20 and cyFrame 4 give a height of
// 20+8+440 = 468.
Settings DefaultSettings(std::string_view programDir, std::string_view dataDir, const FrameMetrics& frame) {
  Settings s;
  s.WallFileName = InFolder(programDir, "PlmBMP32.dll");
  s.RankFileName = InFolder(dataDir, "Plimo2.prk");
  s.WindowWidth = 2 * frame.cxFrame + 626;
  s.WindowHeight = frame.cyCaption + 2 * frame.cyFrame + 440;
  return s;
}

std::string CurrentLoginName() {
  // The effective user's password entry comes first; USER is used only when that gives no name,
  // and an empty string when neither does.
  if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
  if (const char* user = std::getenv("USER"); user != nullptr) return user;
  return {};
}

int ApRegDataGet(Settings& s, RegBackend& backend, diag::TraceLog& log, const LoginNameSource& loginName) {
  // The log is switched on at the end, so only the Exit line of this method can be written.
  diag::TraceScope trace(log, "CMainWnd::ApRegDataGet");
  std::string_view nameA = "UserName";
  std::string_view nameB = "WallFileName";

  RegKey key(backend);
  // Without the key, -1 is returned and every field of s keeps its incoming value.
  if (key.Open(kRoot, kSettingsKeyPath) != 0) return -1;

  key.ReadDword("_VersionReg", s.VersionReg);
  // A missing _VersionReg leaves s.VersionReg as it was passed in, so the caller's default decides
  // which layout is read.
  const bool oldLayout = s.VersionReg < kCurrentLayoutVersion;
  // The old layout kept the wallpaper file under "UserName" and the user name under "WallFileName".
  if (oldLayout) std::swap(nameA, nameB);

  uint32_t traceLevel = 0;
  key.ReadDword("TraceLevel", traceLevel);

  ReadChecked(key, "WallMode", s.WallMode, InRange0To2);
  ReadChecked(key, "WallStretch", s.WallStretch);
  ReadChecked(key, "ColorBack", s.ColorBack, IsColorRef);
  ReadChecked(key, "ColorLine", s.ColorLine, IsColorRef);
  ReadChecked(key, "PaiType", s.PaiType, InRange0To2);
  ReadChecked(key, "PaiUpsideDown", s.PaiUpsideDown);
  ReadChecked(key, "NotUseBeep", s.NotUseBeep);
  ReadChecked(key, "MenuPopup", s.MenuPopup);
  ReadChecked(key, "SavePositon", s.SavePositon);
  ReadChecked(key, "DealClearable", s.DealClearable);
  // Position and size are read only when saving them is on, as just read; otherwise the defaults
  // stay.
  if (s.SavePositon == 1) {
    ReadChecked(key, "WindowLeft", s.WindowLeft);
    ReadChecked(key, "WindowTop", s.WindowTop);
    // A window of no size, or of one no screen can show, keeps the default size instead.
    ReadChecked(key, "WindowWidth", s.WindowWidth, IsWindowExtent);
    ReadChecked(key, "WindowHeight", s.WindowHeight, IsWindowExtent);
  }

  // In the old layout nameA is "WallFileName", so this finds the user name under its old value
  // name.
  const uint32_t resultA = key.ReadString(nameA, s.UserName);
  ReadChecked(key, "GameInfo5", s.GameInfo5);
  ReadChecked(key, "GameInfo1", s.GameInfo1);
  ReadChecked(key, "GameInfo2", s.GameInfo2);
  ReadChecked(key, "GameInfo3", s.GameInfo3);
  // GameInfo4 is stored scrambled: the field is scrambled to serve as the default, read over, then
  // unscrambled again, so a missing value leaves the field unchanged, since the XOR undoes itself.
  uint32_t bestTime = ScrambleBestTime(s.GameInfo4);
  key.ReadDword("GameInfo4", bestTime);
  s.GameInfo4 = ScrambleBestTime(bestTime);
  key.ReadString("GameInfo0", s.GameInfo0);
  // In the old layout nameB is "UserName", where the wallpaper file was kept.
  const uint32_t resultB = key.ReadString(nameB, s.WallFileName);
  key.ReadString("RankFileName", s.RankFileName);
  key.ReadString("ServerName", s.ServerName);
  key.ReadString("CGIName", s.CGIName);

  // The version mark is written first; both names are then rewritten under the current layout when
  // either read succeeded, so a value that was missing is stored with its default.
  if (oldLayout) {
    s.VersionReg = kCurrentLayoutVersion;
    key.WriteDword("_VersionReg", s.VersionReg);
    if (resultA == 0 || resultB == 0) {
      key.WriteString("WallFileName", s.WallFileName);
      key.WriteString("UserName", s.UserName);
    }
  }
  key.Close();

  // Only a user name still empty after the reads is filled in; an empty loginName source leaves it
  // empty.
  if (s.UserName.empty()) {
    // The platform call takes 32 characters with the terminator; a longer name fails it.
    std::string login = loginName ? loginName() : std::string{};
    if (login.size() < kLoginNameBuffer) s.UserName = std::move(login);
  }
  log.SetLevel(traceLevel);
  return 0;
}

int ApRegOptWrite(Settings& s, RegBackend& backend, diag::TraceLog& log) {
  diag::TraceScope trace(log, "CMainWnd::ApRegOptWrite");
  // One locked, synced replace of the store for all the options of one OK.
  RegBatch batch(backend);
  RegKey key(backend);
  // A key that cannot be created skips every write; 0 is returned either way.
  if (key.Create(kRoot, kSettingsKeyPath) != 0) return 0;
  // The version mark is raised before the options go out under their current-layout names.
  if (s.VersionReg < kCurrentLayoutVersion) {
    s.VersionReg = kCurrentLayoutVersion;
    key.WriteDword("_VersionReg", s.VersionReg);
  }
  key.WriteDword("WallMode", s.WallMode);
  key.WriteDword("WallStretch", s.WallStretch);
  key.WriteDword("ColorBack", s.ColorBack);
  key.WriteDword("ColorLine", s.ColorLine);
  key.WriteDword("SavePositon", s.SavePositon);
  key.WriteDword("PaiType", s.PaiType);
  key.WriteDword("PaiUpsideDown", s.PaiUpsideDown);
  key.WriteDword("NotUseBeep", s.NotUseBeep);
  key.WriteDword("MenuPopup", s.MenuPopup);
  key.WriteDword("DealClearable", s.DealClearable);
  key.WriteString("WallFileName", s.WallFileName);
  key.WriteString("RankFileName", s.RankFileName);
  key.Close();
  return 0;
}

int ApRegPosWrite(const Settings& s, RegBackend& backend, diag::TraceLog& log) {
  diag::TraceScope trace(log, "CMainWnd::ApRegPosWrite");
  RegBatch batch(backend);
  RegKey key(backend);
  if (key.Create(kRoot, kSettingsKeyPath) != 0) return 0;
  // Positions are stored as their 32-bit pattern; ReadChecked casts the DWORD it reads back to the
  // field's type.
  key.WriteDword("WindowLeft", static_cast<uint32_t>(s.WindowLeft));
  key.WriteDword("WindowTop", static_cast<uint32_t>(s.WindowTop));
  key.WriteDword("WindowWidth", static_cast<uint32_t>(s.WindowWidth));
  key.WriteDword("WindowHeight", static_cast<uint32_t>(s.WindowHeight));
  key.Close();
  return 0;
}

void ReadRankFileName(Settings& s, RegBackend& backend) {
  RegKey key(backend);
  // Opens rather than creates: with no key, the rank file name keeps its current value.
  if (key.Open(kRoot, kSettingsKeyPath) != 0) return;
  key.ReadString("RankFileName", s.RankFileName);
  key.Close();
}

void WriteUserName(Settings& s, RegBackend& backend) {
  RegKey key(backend);
  if (key.Open(kRoot, kSettingsKeyPath) != 0) return;
  if (s.VersionReg < kCurrentLayoutVersion) {
    s.VersionReg = kCurrentLayoutVersion;
    key.WriteDword("_VersionReg", s.VersionReg);
  }
  key.WriteString("UserName", s.UserName);
  key.Close();
}

// XOR with a single key, so scrambling twice gives back the original time.
uint32_t ScrambleBestTime(uint32_t ms) { return ms ^ kBestTimeKey; }

void WriteBestTime(const Settings& s, RegBackend& backend) {
  RegKey key(backend);
  if (key.Create(kRoot, kSettingsKeyPath) != 0) return;
  key.WriteDword("GameInfo4", ScrambleBestTime(s.GameInfo4));
  key.Close();
}

void WritePendingScore(const Settings& s, RegBackend& backend) {
  RegKey key(backend);
  if (key.Create(kRoot, kSettingsKeyPath) != 0) return;
  key.WriteDword("GameInfo5", static_cast<uint32_t>(s.GameInfo5));
  key.WriteDword("GameInfo1", s.GameInfo1);
  key.WriteDword("GameInfo2", s.GameInfo2);
  key.WriteDword("GameInfo3", s.GameInfo3);
  key.WriteString("GameInfo0", s.GameInfo0);
  key.WriteDword("GameInfo4", ScrambleBestTime(s.GameInfo4));
  key.Close();
}

void ClearPendingScore(RegBackend& backend) {
  RegKey key(backend);
  if (key.Open(kRoot, kSettingsKeyPath) != 0) return;
  // The four values are zeroed rather than removed; GameInfo0 and GameInfo4 keep what they hold.
  for (const char* name : {"GameInfo5", "GameInfo1", "GameInfo2", "GameInfo3"}) key.WriteDword(name, 0);
  key.Close();
}

int ReadIdentity(Identity& id, RegBackend& backend) {
  RegKey key(backend);
  // Returns -1 when the key is missing; each field of id keeps its value when its entry is not
  // found.
  if (key.Open(kRoot, kSettingsKeyPath) != 0) return -1;
  key.ReadString("RegName", id.RegName);
  key.ReadString("RegMailAddress", id.RegMailAddress);
  key.ReadString("RegComment", id.RegComment);
  key.ReadString("RegHomePageURL", id.RegHomePageURL);
  // Only a choice the dialog can show: a damaged value would index past its three buttons.
  ReadChecked(key, "RegSex", id.RegSex, InRange0To2);
  key.Close();
  return 0;
}

void WriteIdentity(const Identity& id, RegBackend& backend) {
  RegKey key(backend);
  if (key.Create(kRoot, kSettingsKeyPath) != 0) return;
  key.WriteString("RegName", id.RegName);
  key.WriteString("RegMailAddress", id.RegMailAddress);
  key.WriteString("RegComment", id.RegComment);
  key.WriteString("RegHomePageURL", id.RegHomePageURL);
  key.WriteDword("RegSex", static_cast<uint32_t>(id.RegSex));
  key.Close();
}

}  // namespace plimo::settings
