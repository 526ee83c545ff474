/*
 * Checks how settings are loaded from a store file over the built-in defaults, migrated from the
 * older layout, checked value by value, and written back. Each SettingsTest case gets its own
 * store folder from TempStoreTest. Start runs one load through a CountingFileBackend and a trace
 * log, and keeps the pauses it recorded and the trace level the store switched on. StoredDword and
 * StoredString reopen the file through a fresh FileRegBackend, so they see only what reached the
 * disk. Most tests write the store text by hand, then compare both the loaded Settings and the
 * file left behind.
 */
#include "plimo/settings/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plimo/settings/reg_key.h"
#include "plimo/settings/window_position.h"
#include "temp_store.h"

namespace plimo::settings {
namespace {

using testing::CountingFileBackend;

// In DefaultSettingsTest the 4s and the 23 are added to the default window size, and
// WindowPositionTest uses 136 and 39 as the smallest window.
const FrameMetrics kFrame{4, 4, 23, 136, 39};

class SettingsTest : public testing::TempStoreTest {
 protected:
  // Tests compare against this rather than against literals, so it must match what Start loads
  // before reading the store.
  Settings Defaults() const { return DefaultSettings("/opt/plimo", "/var/lib/plimo/", kFrame); }
  // The log lies in the test folder but outside KTW, so FilesInStoreFolder never counts it.
  std::string LogPath() const { return (dir_ / "plimo00001234.log").string(); }

  // One start: defaults, then the store over them.
  int Start(Settings& s, const std::string& login = "login") {
    s = Defaults();
    CountingFileBackend backend(StorePath());
    diag::TraceLog log(LogPath());
    // The lambda captures the login by value. The load asks for it only when the stored UserName
    // is empty, missing or of the wrong type, as the cases below show.
    const int rc = ApRegDataGet(s, backend, log, [login] { return login; });
    // Both are copied while the backend and the log are still alive. traceLevel_ is read before
    // Close, which removes the log file.
    pauses_ = backend.pauses;
    traceLevel_ = log.Level();
    log.Close();
    return rc;
  }

  // What the store holds for one value, through a fresh reader.
  std::optional<uint32_t> StoredDword(const char* name) const {
    FileRegBackend backend(StorePath());
    RegKey key(backend);
    uint32_t v = 0;
    // nullopt when either the key cannot be opened or the read fails; the tests use this to mean
    // the value is absent.
    if (key.Open(RegRoot::CurrentUser, kSettingsKeyPath) != 0 || key.ReadDword(name, v) != 0) return std::nullopt;
    return v;
  }
  std::optional<std::string> StoredString(const char* name) const {
    FileRegBackend backend(StorePath());
    RegKey key(backend);
    std::string v;
    if (key.Open(RegRoot::CurrentUser, kSettingsKeyPath) != 0 || key.ReadString(name, v) != 0) return std::nullopt;
    return v;
  }

  std::vector<uint32_t> pauses_;
  uint32_t traceLevel_ = 0;
};

// Comparing field by field makes gtest name the exact field that differs, instead of only saying
// the structs differ.
void ExpectSameSettings(const Settings& a, const Settings& b) {
  EXPECT_EQ(a.VersionReg, b.VersionReg);
  EXPECT_EQ(a.TraceLevel, b.TraceLevel);
  EXPECT_EQ(a.WallMode, b.WallMode);
  EXPECT_EQ(a.WallStretch, b.WallStretch);
  EXPECT_EQ(a.ColorBack, b.ColorBack);
  EXPECT_EQ(a.ColorLine, b.ColorLine);
  EXPECT_EQ(a.PaiType, b.PaiType);
  EXPECT_EQ(a.PaiUpsideDown, b.PaiUpsideDown);
  EXPECT_EQ(a.NotUseBeep, b.NotUseBeep);
  EXPECT_EQ(a.MenuPopup, b.MenuPopup);
  EXPECT_EQ(a.SavePositon, b.SavePositon);
  EXPECT_EQ(a.DealClearable, b.DealClearable);
  EXPECT_EQ(a.WindowLeft, b.WindowLeft);
  EXPECT_EQ(a.WindowTop, b.WindowTop);
  EXPECT_EQ(a.WindowWidth, b.WindowWidth);
  EXPECT_EQ(a.WindowHeight, b.WindowHeight);
  EXPECT_EQ(a.WallFileName, b.WallFileName);
  EXPECT_EQ(a.RankFileName, b.RankFileName);
  EXPECT_EQ(a.UserName, b.UserName);
  EXPECT_EQ(a.ServerName, b.ServerName);
  EXPECT_EQ(a.CGIName, b.CGIName);
  EXPECT_EQ(a.GameInfo0, b.GameInfo0);
  EXPECT_EQ(a.GameInfo1, b.GameInfo1);
  EXPECT_EQ(a.GameInfo2, b.GameInfo2);
  EXPECT_EQ(a.GameInfo3, b.GameInfo3);
  EXPECT_EQ(a.GameInfo4, b.GameInfo4);
  EXPECT_EQ(a.GameInfo5, b.GameInfo5);
}

TEST(DefaultSettingsTest, DefaultsFromFoldersAndFrame) {
  const Settings s = DefaultSettings("/opt/plimo", "/var/lib/plimo/", kFrame);
  EXPECT_EQ(s.WallFileName, "/opt/plimo/PlmBMP32.dll");
  EXPECT_EQ(s.RankFileName, "/var/lib/plimo/Plimo2.prk");
  // Worked through: 626 + 8 = 634 wide and 440 + 23 + 8 = 471 high, so the frame is added around a
  // fixed client size.
  EXPECT_EQ(s.WindowWidth, 626 + 2 * 4);
  EXPECT_EQ(s.WindowHeight, 440 + 23 + 2 * 4);
  EXPECT_EQ(s.WindowLeft, static_cast<int32_t>(0x80000000u));
  EXPECT_EQ(s.WindowTop, kCwUseDefault);
  EXPECT_EQ(s.WallMode, 1u);
  EXPECT_EQ(s.WallStretch, 1u);
  EXPECT_EQ(s.ColorBack, 0x008000u);
  EXPECT_EQ(s.ColorLine, 0xC00000u);
  EXPECT_EQ(s.PaiType, 2u);
  EXPECT_EQ(s.NotUseBeep, 1u);
  EXPECT_EQ(s.MenuPopup, 1u);
  EXPECT_EQ(s.SavePositon, 0u);
  EXPECT_EQ(s.DealClearable, 0u);
  EXPECT_EQ(s.GameInfo4, 105000u);
  EXPECT_EQ(s.CGIName, "/ktw/regscore.cgi");
  EXPECT_FALSE(s.ServerName.empty());
  EXPECT_TRUE(s.UserName.empty());
}

TEST_F(SettingsTest, FirstRunKeepsEveryDefaultAndWritesNothing) {
  Settings s;
  // -1 means the store file is missing. The load stops at the open, so the login lambda never
  // runs, and with the trace level still 0 no log file is created either.
  EXPECT_EQ(Start(s), -1);
  ExpectSameSettings(s, Defaults());
  EXPECT_TRUE(s.UserName.empty()) << "reading stopped at the open: no login name";
  EXPECT_TRUE(pauses_.empty()) << "a missing store is answered at once";
  EXPECT_EQ(traceLevel_, 0u);
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
  EXPECT_TRUE(FilesInStoreFolder().empty());
}

TEST_F(SettingsTest, EmptyUserNameBecomesTheLoginNameInMemoryOnly) {
  struct Case {
    const char* stored;  // null: no UserName value
    std::string login;
    std::string expected;
  };
  // An empty stored name counts the same as a missing one, and a non-empty stored name wins over
  // the login.
  const Case cases[] = {
      {"", "alice", "alice"},
      {nullptr, "alice", "alice"},
      {"Bob", "alice", "Bob"},
      {"", std::string(31, 'x'), std::string(31, 'x')},
      {"", std::string(32, 'x'), ""},  // too long for the 32-character buffer
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.login);
    std::string store = "[Software\\KTW\\Plimo]\n\"_VersionReg\"=dword:2\n";
    if (c.stored != nullptr) store += std::string("\"UserName\"=\"") + c.stored + "\"\n";
    WriteStore(store);
    Settings s;
    EXPECT_EQ(Start(s, c.login), 0);
    EXPECT_EQ(s.UserName, c.expected);
    // Byte-for-byte equality proves the file is not rewritten at all, so the login name exists
    // only in memory.
    EXPECT_EQ(ReadStore(), store) << "the login name is not stored";
  }
}

TEST_F(SettingsTest, OldLayoutIsMigratedOnce) {
  // With no _VersionReg the store counts as the old layout, in which UserName and WallFileName
  // hold each other's values. The load swaps them and writes version 2 and both names.
  WriteStore(
      "[Software\\KTW\\Plimo]\n"
      "\"UserName\"=\"/home/ann/walls/sea.bmp\"\n"
      "\"WallFileName\"=\"Ann\"\n"
      "\"WallMode\"=dword:2\n");
  Settings s;
  ASSERT_EQ(Start(s), 0);
  EXPECT_EQ(s.UserName, "Ann");
  EXPECT_EQ(s.WallFileName, "/home/ann/walls/sea.bmp");
  EXPECT_EQ(s.WallMode, 2u);
  EXPECT_EQ(s.VersionReg, 2u);
  EXPECT_EQ(StoredDword("_VersionReg"), 2u);
  EXPECT_EQ(StoredString("UserName"), "Ann");
  EXPECT_EQ(StoredString("WallFileName"), "/home/ann/walls/sea.bmp");

  // The second start sees version 2, so it neither swaps nor writes.
  const std::string afterFirst = ReadStore();
  Settings again;
  ASSERT_EQ(Start(again), 0);
  EXPECT_EQ(again.UserName, "Ann");
  EXPECT_EQ(again.WallFileName, "/home/ann/walls/sea.bmp");
  EXPECT_EQ(ReadStore(), afterFirst) << "the second start changes nothing";
}

TEST_F(SettingsTest, OldLayoutWithoutEitherNameOnlyGetsTheVersion) {
  // Version 1 also counts as old. With neither name stored there is nothing to swap, so only the
  // version is raised to 2.
  WriteStore("[Software\\KTW\\Plimo]\n\"_VersionReg\"=dword:1\n");
  Settings s;
  ASSERT_EQ(Start(s, "login"), 0);
  EXPECT_EQ(StoredDword("_VersionReg"), 2u);
  EXPECT_EQ(StoredString("UserName"), std::nullopt);
  EXPECT_EQ(StoredString("WallFileName"), std::nullopt);
  EXPECT_EQ(s.WallFileName, Defaults().WallFileName);
  EXPECT_EQ(s.UserName, "login");
}

TEST_F(SettingsTest, WrongTypesAndOutOfRangeValuesKeepTheDefaults) {
  struct Case {
    const char* line;
    uint32_t Settings::*field;
  };
  // Each store holds one bad value: text, binary or eight-byte hex(b) data in a dword field, or a
  // number the field rejects (WallMode 3, PaiType 7, colours with bits set above the low 24).
  const Case dwordCases[] = {
      {"\"WallMode\"=\"1\"", &Settings::WallMode},
      {"\"WallMode\"=dword:3", &Settings::WallMode},
      {"\"WallMode\"=dword:ffffffff", &Settings::WallMode},
      {"\"PaiType\"=dword:7", &Settings::PaiType},
      {"\"PaiType\"=hex:01,00,00,00", &Settings::PaiType},
      {"\"ColorBack\"=dword:01000000", &Settings::ColorBack},
      {"\"ColorLine\"=dword:ff00ff00", &Settings::ColorLine},
      {"\"NotUseBeep\"=\"a long text value\"", &Settings::NotUseBeep},
      {"\"GameInfo1\"=hex(b):01,00,00,00,00,00,00,00", &Settings::GameInfo1},
  };
  for (const Case& c : dwordCases) {
    SCOPED_TRACE(c.line);
    WriteStore(std::string("[Software\\KTW\\Plimo]\n\"_VersionReg\"=dword:2\n") + c.line + "\n");
    Settings s;
    ASSERT_EQ(Start(s), 0);
    // The pointer to member lets one loop check whichever field the case names.
    EXPECT_EQ(s.*c.field, Defaults().*c.field);
  }

  // Strings of the wrong type fall back too: the dword UserName gives the login, and the binary
  // RankFileName gives the default. Sizes 0 and fffffff0 are rejected even though SavePositon 1
  // lets window values be read.
  WriteStore(
      "[Software\\KTW\\Plimo]\n\"_VersionReg\"=dword:2\n\"UserName\"=dword:5\n\"RankFileName\"=hex:41,00\n"
      "\"SavePositon\"=dword:1\n\"WindowWidth\"=dword:0\n\"WindowHeight\"=dword:fffffff0\n");
  Settings s;
  ASSERT_EQ(Start(s, "login"), 0);
  EXPECT_EQ(s.UserName, "login");
  EXPECT_EQ(s.RankFileName, Defaults().RankFileName);
  EXPECT_EQ(s.WindowWidth, Defaults().WindowWidth);
  EXPECT_EQ(s.WindowHeight, Defaults().WindowHeight);
}

TEST_F(SettingsTest, EveryStoredValueIsRead) {
  // GameInfo4 is stored XORed with a constant. Writing 25000 scrambled and expecting 25000 shows
  // that the load undoes the XOR with this same constant.
  const uint32_t scrambled = 25000u ^ 0x3A6C91D5u;
  char best[64];
  std::snprintf(best, sizeof best, "\"GameInfo4\"=dword:%08x\n", scrambled);
  WriteStore(std::string("[Software\\KTW\\Plimo]\n\"_VersionReg\"=dword:2\n\"WallMode\"=dword:0\n"
                         "\"WallStretch\"=dword:0\n\"ColorBack\"=dword:00112233\n\"ColorLine\"=dword:00445566\n"
                         "\"PaiType\"=dword:1\n\"PaiUpsideDown\"=dword:1\n\"NotUseBeep\"=dword:0\n"
                         "\"MenuPopup\"=dword:0\n\"DealClearable\"=dword:1\n\"UserName\"=\"Cy\"\n\"WallFileName\"=\"/w.bmp\"\n"
                         "\"RankFileName\"=\"/r.prk\"\n\"ServerName\"=\"example.org\"\n\"CGIName\"=\"/cgi\"\n"
                         "\"GameInfo0\"=\"AB12CD\"\n\"GameInfo1\"=dword:11\n\"GameInfo2\"=dword:22\n"
                         "\"GameInfo3\"=dword:33\n\"GameInfo5\"=dword:ffffffff\n") +
             best);
  Settings s;
  ASSERT_EQ(Start(s), 0);
  Settings expected = Defaults();
  expected.VersionReg = 2;
  expected.WallMode = 0;
  expected.WallStretch = 0;
  expected.ColorBack = 0x112233;
  expected.ColorLine = 0x445566;
  expected.PaiType = 1;
  expected.PaiUpsideDown = 1;
  expected.NotUseBeep = 0;
  expected.MenuPopup = 0;
  expected.DealClearable = 1;
  expected.UserName = "Cy";
  expected.WallFileName = "/w.bmp";
  expected.RankFileName = "/r.prk";
  expected.ServerName = "example.org";
  expected.CGIName = "/cgi";
  expected.GameInfo0 = "AB12CD";
  expected.GameInfo1 = 0x11;
  expected.GameInfo2 = 0x22;
  expected.GameInfo3 = 0x33;
  expected.GameInfo4 = 25000;
  // The stored ffffffff reads back as -1, so GameInfo5 is signed.
  expected.GameInfo5 = -1;
  ExpectSameSettings(s, expected);
}

TEST_F(SettingsTest, StoredWindowSizeIsOneAWindowCanHave) {
  // A damaged size used to open the window at billions of pixels and end the program at the
  // first paint; the largest size a window can take is kept, anything beyond reads as unset.
  struct Case {
    uint32_t stored;
    bool kept;
  };
  // The cases bracket the limit: 32767 is kept and 32768 is not. 0 is rejected, as are 0x80000000
  // and 0xFFFFFFF0, which are negative as int32.
  const Case cases[] = {
      {1, true},           {700, true},          {32767, true},       {32768, false},
      {0x7FFFFFFF, false}, {0x80000000, false},  {0, false},          {0xFFFFFFF0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    char values[128];
    std::snprintf(values, sizeof values, "\"WindowWidth\"=dword:%08x\n\"WindowHeight\"=dword:%08x\n", c.stored,
                  c.stored);
    WriteStore(std::string("[Software\\KTW\\Plimo]\n\"_VersionReg\"=dword:2\n\"SavePositon\"=dword:1\n") + values);
    Settings s;
    ASSERT_EQ(Start(s), 0);
    EXPECT_EQ(s.WindowWidth, c.kept ? static_cast<int32_t>(c.stored) : Defaults().WindowWidth);
    EXPECT_EQ(s.WindowHeight, c.kept ? static_cast<int32_t>(c.stored) : Defaults().WindowHeight);
  }
}

TEST_F(SettingsTest, WindowValuesAreReadOnlyWhenSavePositonIsOne) {
  struct Case {
    uint32_t savePositon;
    bool read;
  };
  // Only exactly 1 turns reading on; 2 counts as off, like 0.
  const Case cases[] = {{0, false}, {1, true}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.savePositon);
    char line[64];
    std::snprintf(line, sizeof line, "\"SavePositon\"=dword:%x\n", c.savePositon);
    // The dwords are hex: ffffffce is -50, 10 is 16, 300 is 768 and 200 is 512.
    WriteStore(std::string("[Software\\KTW\\Plimo]\n\"_VersionReg\"=dword:2\n") + line +
               "\"WindowLeft\"=dword:ffffffce\n\"WindowTop\"=dword:10\n\"WindowWidth\"=dword:300\n"
               "\"WindowHeight\"=dword:200\n");
    Settings s;
    ASSERT_EQ(Start(s), 0);
    if (c.read) {
      EXPECT_EQ(s.WindowLeft, -50);
      EXPECT_EQ(s.WindowTop, 16);
      EXPECT_EQ(s.WindowWidth, 0x300);
      EXPECT_EQ(s.WindowHeight, 0x200);
    } else {
      EXPECT_EQ(s.WindowLeft, kCwUseDefault);
      EXPECT_EQ(s.WindowWidth, Defaults().WindowWidth);
    }
    // Read as left, top, right and bottom, this saves left 10, width 710 - 10 = 700 and height 520
    // - 20 = 500.
    const WindowRect closedAt{10, 20, 710, 520};
    CountingFileBackend backend(StorePath());
    diag::TraceLog log(LogPath());
    // The save writes and returns true only when SavePositon is 1. Otherwise the values written by
    // hand stay in the file.
    EXPECT_EQ(SaveWindowPositionAtClose(s, closedAt, backend, log), c.read);
    EXPECT_EQ(StoredDword("WindowLeft"), c.read ? 10u : 0xffffffceu);
    EXPECT_EQ(StoredDword("WindowWidth"), c.read ? 700u : 0x300u);
    EXPECT_EQ(StoredDword("WindowHeight"), c.read ? 500u : 0x200u);
  }
}

TEST(WindowPositionTest, StoredPositionIsKeptOnTheDesktop) {
  struct Case {
    int32_t left, top;
    uint32_t savePositon;
    int32_t wantLeft, wantTop;
  };
  // Desktop 1024 x 768, smallest window 136 x 39.
  const Case cases[] = {
      {-50, 100, 1, 0, 100},
      {kCwUseDefault, kCwUseDefault, 1, 0, 0},
      {2000, 900, 1, 1024 - 136, 768 - 39},
      {888, 729, 1, 888, 729},
      {300, 200, 1, 300, 200},
      {-50, 5000, 0, -50, 5000},
      {kCwUseDefault, kCwUseDefault, 0, kCwUseDefault, kCwUseDefault},
  };
  // Desktop 1024 x 768 with the smallest window 136 x 39. Left -50 moves to 0. kCwUseDefault with
  // saving on becomes 0, 0. 2000, 900 becomes 1024 - 136 = 888 and 768 - 39 = 729, and exactly
  // 888, 729 stays. With saving off nothing moves.
  for (const Case& c : cases) {
    Settings s;
    s.SavePositon = c.savePositon;
    s.WindowLeft = c.left;
    s.WindowTop = c.top;
    // The width, far beyond the desktop, shows that the clamp uses the smallest window size rather
    // than the stored width, and leaves the width unchanged.
    s.WindowWidth = 5000;
    ClampWindowPosition(s, 1024, 768, kFrame);
    EXPECT_EQ(s.WindowLeft, c.wantLeft) << c.left;
    EXPECT_EQ(s.WindowTop, c.wantTop) << c.top;
    EXPECT_EQ(s.WindowWidth, 5000) << "the size is used as stored";
  }
}

TEST_F(SettingsTest, OptionsWriteStoresTheOptionsOnly) {
  // The changed options show which stored values come from memory, and ServerName shows what is
  // left out.
  Settings s = Defaults();
  s.WallMode = 2;
  s.PaiType = 0;
  s.ColorBack = 0x123456;
  s.DealClearable = 1;
  s.TraceLevel = 3;
  s.ServerName = "not stored";
  CountingFileBackend backend(StorePath());
  diag::TraceLog log(LogPath());
  EXPECT_EQ(ApRegOptWrite(s, backend, log), 0);
  EXPECT_EQ(s.VersionReg, 2u);
  EXPECT_EQ(StoredDword("_VersionReg"), 2u);
  EXPECT_EQ(StoredDword("WallMode"), 2u);
  EXPECT_EQ(StoredDword("PaiType"), 0u);
  EXPECT_EQ(StoredDword("ColorBack"), 0x123456u);
  EXPECT_EQ(StoredDword("DealClearable"), 1u);
  // Unchanged options are written too, with their default values.
  for (const char* name : {"WallStretch", "ColorLine", "SavePositon", "PaiUpsideDown", "NotUseBeep", "MenuPopup"}) {
    EXPECT_TRUE(StoredDword(name).has_value()) << name;
  }
  EXPECT_EQ(StoredString("WallFileName"), s.WallFileName);
  EXPECT_EQ(StoredString("RankFileName"), s.RankFileName);
  // The file started empty, so absence here means the write never stored these.
  for (const char* name : {"TraceLevel", "WindowLeft", "WindowWidth"}) EXPECT_FALSE(StoredDword(name)) << name;
  for (const char* name : {"ServerName", "CGIName", "UserName"}) EXPECT_FALSE(StoredString(name)) << name;

  // With the current layout already in memory the version is not written again.
  std::filesystem::remove(StorePath());
  // The file was removed, so this write creates it again, holding WallMode but no _VersionReg.
  EXPECT_EQ(ApRegOptWrite(s, backend, log), 0);
  EXPECT_FALSE(StoredDword("_VersionReg"));
  EXPECT_EQ(StoredDword("WallMode"), 2u);
  log.Close();
}

TEST_F(SettingsTest, TraceLevelFromTheStoreSwitchesTheLogOn) {
  struct Case {
    const char* stored;
    uint32_t level;
  };
  // The stored level reaches the log unchanged, the all-ones value included.
  const Case cases[] = {{"", 0}, {"\"TraceLevel\"=dword:0\n", 0}, {"\"TraceLevel\"=dword:1\n", 1},
                        {"\"TraceLevel\"=dword:ffffffff\n", 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteStore(std::string("[Software\\KTW\\Plimo]\n\"_VersionReg\"=dword:2\n") + c.stored);
    Settings s = Defaults();
    CountingFileBackend backend(StorePath());
    diag::TraceLog log(LogPath());
    ASSERT_EQ(ApRegDataGet(s, backend, log, [] { return std::string("x"); }), 0);
    EXPECT_EQ(log.Level(), c.level);
    // The log file exists only when the level is non-zero.
    EXPECT_EQ(std::filesystem::exists(LogPath()), c.level != 0);
    if (c.level != 0) {
      std::ifstream in(LogPath(), std::ios::binary);
      std::string first;
      std::getline(in, first);
      // After a 14-character prefix the first line is the exit trace of the load. The \r is there
      // because lines end in CRLF and getline stops only at \n.
      EXPECT_EQ(first.substr(14), "CMainWnd::ApRegDataGet() Exit\r");
    }
    log.Close();
    // Close removes the log file in every case here.
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
  }
}

TEST_F(SettingsTest, OnlineValuesAndIdentityRoundTrip) {
  Settings s = Defaults();
  s.GameInfo0 = "Z9Y8X7";
  s.GameInfo1 = 1;
  s.GameInfo2 = 2;
  s.GameInfo3 = 3;
  s.GameInfo4 = 45678;
  s.GameInfo5 = -1;
  CountingFileBackend backend(StorePath());
  WritePendingScore(s, backend);
  // Only the stored form is scrambled; the load gives 45678 back.
  EXPECT_EQ(StoredDword("GameInfo4"), 45678u ^ kBestTimeKey);
  Settings read;
  ASSERT_EQ(Start(read), 0);
  EXPECT_EQ(read.GameInfo4, 45678u);
  EXPECT_EQ(read.GameInfo5, -1);
  EXPECT_EQ(read.GameInfo0, "Z9Y8X7");

  // The clear resets GameInfo5 and GameInfo1 to 0, and leaves the best time and GameInfo0 alone.
  ClearPendingScore(backend);
  ASSERT_EQ(Start(read), 0);
  EXPECT_EQ(read.GameInfo5, 0);
  EXPECT_EQ(read.GameInfo1, 0u);
  EXPECT_EQ(read.GameInfo4, 45678u) << "the best time stays";
  EXPECT_EQ(read.GameInfo0, "Z9Y8X7");

  Identity none;
  // As the checks below show, the fields are name, mail address, comment, home page and sex, in
  // that order.
  Identity id{"Ann", "ann@example.org", "hi", "", 1};
  // With no identity stored the read still returns 0, leaving sex -1 and the name empty.
  EXPECT_EQ(ReadIdentity(none, backend), 0);
  EXPECT_EQ(none.RegSex, -1);
  EXPECT_TRUE(none.RegName.empty());
  WriteIdentity(id, backend);
  Identity back;
  EXPECT_EQ(ReadIdentity(back, backend), 0);
  EXPECT_EQ(back.RegName, "Ann");
  EXPECT_EQ(back.RegMailAddress, "ann@example.org");
  EXPECT_EQ(back.RegComment, "hi");
  EXPECT_EQ(back.RegHomePageURL, "");
  EXPECT_EQ(back.RegSex, 1);
}

TEST_F(SettingsTest, StoredSexIsOneOfTheChoicesOrNone) {
  // The sex picks one of three radio buttons: anything else must not come back as an index.
  struct Case {
    const char* stored;
    int32_t expected;
  };
  // Of these, only 0 and 2 come back as themselves. 3, large positives, negatives other than -1,
  // and text all give -1. The stores have no _VersionReg, so the identity read does not depend on
  // it.
  const Case cases[] = {
      {"dword:0", 0},        {"dword:2", 2},        {"dword:ffffffff", -1},
      {"dword:3", -1},       {"dword:7fffffff", -1}, {"dword:80000000", -1},
      {"dword:fffffffe", -1}, {"\"1\"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteStore(std::string("[Software\\KTW\\Plimo]\n\"RegSex\"=") + c.stored + "\n");
    CountingFileBackend backend(StorePath());
    Identity id;
    EXPECT_EQ(ReadIdentity(id, backend), 0);
    EXPECT_EQ(id.RegSex, c.expected);
  }
}

TEST_F(SettingsTest, UserNameIsStoredOnlyInAnExistingKey) {
  Settings s = Defaults();
  s.UserName = "Dee";
  CountingFileBackend backend(StorePath());
  // With no store file WriteUserName writes nothing and creates no file. Once the key exists it
  // writes the name together with version 2.
  WriteUserName(s, backend);
  EXPECT_TRUE(FilesInStoreFolder().empty());
  WriteStore("[Software\\KTW\\Plimo]\n");
  WriteUserName(s, backend);
  EXPECT_EQ(StoredString("UserName"), "Dee");
  EXPECT_EQ(StoredDword("_VersionReg"), 2u);
}

}  // namespace
}  // namespace plimo::settings
