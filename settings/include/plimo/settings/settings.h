// The settings record, its defaults, and the batches that move it between record and store.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "plimo/diag/trace_log.h"
#include "plimo/settings/reg_backend.h"

namespace plimo::settings {

inline constexpr int32_t kCwUseDefault = INT32_MIN;  // 0x80000000: the platform picks the position
inline constexpr uint32_t kCurrentLayoutVersion = 2;
inline constexpr uint32_t kBestTimeKey = 0x3A6C91D5;  // GameInfo4 is stored XORed with it
inline constexpr char kDefaultServerName[] = "localhost";
inline constexpr char kDefaultCgiName[] = "/ktw/regscore.cgi";

// Window frame sizes of the desktop in pixels, measured by the front end.
struct FrameMetrics {
  int32_t cxFrame = 0, cyFrame = 0;  // sizing border
  int32_t cyCaption = 0;
  int32_t cxMin = 0, cyMin = 0;      // smallest window the desktop allows
};

// Field names are the stored value names (VersionReg is "_VersionReg").
struct Settings {
  uint32_t VersionReg = 0;
  uint32_t TraceLevel = 0;
  uint32_t WallMode = 1;       // 0 None, 1 Always, 2 At Completion
  uint32_t WallStretch = 1;    // 1 = stretch; anything else = off
  uint32_t ColorBack = 0x008000;
  uint32_t ColorLine = 0xC00000;
  uint32_t PaiType = 2;        // 0 Type I, 1 Type II, 2 Auto
  uint32_t PaiUpsideDown = 0;
  uint32_t NotUseBeep = 1;
  uint32_t MenuPopup = 1;
  uint32_t SavePositon = 0;    // 1 = restore the window position at start and save it at close
  uint32_t DealClearable = 0;  // non-zero = Start deals only games the solver proved clearable
  int32_t WindowLeft = kCwUseDefault;
  int32_t WindowTop = kCwUseDefault;
  int32_t WindowWidth = 0;
  int32_t WindowHeight = 0;
  std::string WallFileName;
  std::string RankFileName;
  std::string UserName;
  std::string ServerName = kDefaultServerName;
  std::string CGIName = kDefaultCgiName;
  // Online ranking.
  std::string GameInfo0;       // player id
  uint32_t GameInfo1 = 0, GameInfo2 = 0, GameInfo3 = 0;  // waiting score's code
  uint32_t GameInfo4 = 105000; // best qualifying time in ms, unscrambled in memory
  int32_t GameInfo5 = 0;       // -1 while a score waits to be sent
};

// Identity sent with online scores; read when the submission dialog opens.
struct Identity {
  std::string RegName, RegMailAddress, RegComment, RegHomePageURL;
  int32_t RegSex = -1;  // -1 none, 0 Male, 1 Female, 2 Other; a stored value outside 0..2 is not read
};

// programDir and dataDir are folders, with or without a trailing '/'.
Settings DefaultSettings(std::string_view programDir, std::string_view dataDir, const FrameMetrics& frame);

// The login name of the current user, "" when it cannot be found.
std::string CurrentLoginName();
using LoginNameSource = std::function<std::string()>;

// Reads every setting over the record once at start, migrates an old layout, fills an empty
// UserName with the login name and switches the trace log to TraceLevel. -1 when the key
// cannot be opened (nothing changes then, the log stays off), else 0.
int ApRegDataGet(Settings& s, RegBackend& backend, diag::TraceLog& log,
                 const LoginNameSource& loginName = CurrentLoginName);
// Stores the options after the Options dialog. Always 0; a store failure loses the write.
int ApRegOptWrite(Settings& s, RegBackend& backend, diag::TraceLog& log);
// Stores WindowLeft/Top/Width/Height. Always 0.
int ApRegPosWrite(const Settings& s, RegBackend& backend, diag::TraceLog& log);

// "/DEL" start: RankFileName from the store over the default, when the key opens.
void ReadRankFileName(Settings& s, RegBackend& backend);
// Ranking dialog: stores UserName (and the layout version when below 2) in an existing key.
void WriteUserName(Settings& s, RegBackend& backend);

uint32_t ScrambleBestTime(uint32_t ms);  // its own inverse
// Online ranking: GameInfo4 alone (creating the key).
void WriteBestTime(const Settings& s, RegBackend& backend);
// Online ranking: GameInfo5, 1, 2, 3, 0 and 4, in that order (creating the key).
void WritePendingScore(const Settings& s, RegBackend& backend);
// Online ranking, accepted score: GameInfo5, 1, 2, 3 written as 0 in an existing key.
void ClearPendingScore(RegBackend& backend);

// Identity values: missing ones leave the fields as they are. -1 when the key does not open.
int ReadIdentity(Identity& id, RegBackend& backend);
void WriteIdentity(const Identity& id, RegBackend& backend);

}  // namespace plimo::settings
