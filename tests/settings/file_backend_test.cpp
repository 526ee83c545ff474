/*
 * These tests drive the file-backed settings store through RegKey, each on a fresh folder provided
 * by TempStoreTest, and check both the values read back and the exact text left on disk. They
 * cover where the store file goes, how values are written and escaped, and how batches group
 * writes. They also show that writers in other backends or processes reread the file and keep each
 * other's values. For damaged input, one bad line is skipped but kept, a non-text file is moved
 * aside, and a file that cannot be moved blocks writes.
 */
#include "plimo/settings/file_reg_backend.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "plimo/settings/reg_key.h"
#include "temp_store.h"

namespace plimo::settings {
namespace {

using testing::CountingFileBackend;
using testing::TempStoreTest;

constexpr RegRoot kRoot = RegRoot::CurrentUser;

TEST(StorePathTest, WhereTheStoreLives) {
  struct Case {
    const char* override;
    const char* xdg;
    const char* home;
    const char* path;
  };
  const Case cases[] = {
      {"/tmp/x.reg", "/cfg", "/home/u", "/tmp/x.reg"},
      {"", "/cfg", "/home/u", "/cfg/KTW/Plimo.reg"},
      {nullptr, "/cfg", "/home/u", "/cfg/KTW/Plimo.reg"},
      {nullptr, "", "/home/u", "/home/u/.config/KTW/Plimo.reg"},
      {nullptr, "relative/cfg", "/home/u", "/home/u/.config/KTW/Plimo.reg"},
      {nullptr, nullptr, "/home/u", "/home/u/.config/KTW/Plimo.reg"},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsStorePathFrom(c.override, c.xdg, c.home), c.path);
}

class FileBackendTest : public TempStoreTest {};

TEST_F(FileBackendTest, FirstWriterCreatesAReadableFile) {
  CountingFileBackend backend(StorePath());
  {
    RegKey reader(backend);
    // With no file yet, Open answers 2, the not-found code.
    EXPECT_EQ(reader.Open(kRoot, kSettingsKeyPath), 2u);
  }
  // Only a write may create the file, so a failed Open must leave the folder empty.
  EXPECT_TRUE(FilesInStoreFolder().empty()) << "reading creates nothing";
  {
    RegKey writer(backend);
    ASSERT_EQ(writer.Create(kRoot, kSettingsKeyPath), 0u);
    EXPECT_EQ(writer.WriteDword("WallMode", 10), 0u);
    EXPECT_EQ(writer.WriteString("UserName", "Ann \"A\""), 0u);
  }
  const std::string text = ReadStore();
  EXPECT_NE(text.find("[Software\\KTW\\Plimo]\n"), std::string::npos) << text;
  // A DWORD is written as eight lowercase hex digits, so 10 becomes 0000000a.
  EXPECT_NE(text.find("\"WallMode\"=dword:0000000a\n"), std::string::npos) << text;
  // Quotes inside a string value are escaped with a backslash in the file and come back unescaped.
  EXPECT_NE(text.find("\"UserName\"=\"Ann \\\"A\\\"\"\n"), std::string::npos) << text;

  RegKey reader(backend);
  ASSERT_EQ(reader.Open(kRoot, kSettingsKeyPath), 0u);
  uint32_t v = 0;
  std::string s;
  // Value names match regardless of case: "wallmode" finds the "WallMode" written above.
  EXPECT_EQ(reader.ReadDword("wallmode", v), 0u);
  EXPECT_EQ(v, 10u);
  EXPECT_EQ(reader.ReadString("UserName", s), 0u);
  EXPECT_EQ(s, "Ann \"A\"");
  EXPECT_EQ(reader.ReadString("Missing", s), 2u);
}

TEST_F(FileBackendTest, HandEditedLinesAndOtherKeysSurviveAWrite) {
  // The seed has a comment, another section, a "dword:1" shorter than the written form, and a line
  // that is not a value at all.
  WriteStore("; my notes\n[Other]\n\"X\"=dword:1\n[Software\\KTW\\Plimo]\nkeep this line\n\"A\"=\"a\"\n");
  CountingFileBackend backend(StorePath());
  RegKey key(backend);
  ASSERT_EQ(key.Create(kRoot, kSettingsKeyPath), 0u);
  ASSERT_EQ(key.WriteDword("B", 2), 0u);
  // The write rewrites the whole file. Comments and unknown lines stay in place, the other
  // section's dword is normalised to eight digits, and the new value is appended at the end of its
  // own section.
  EXPECT_EQ(ReadStore(),
            "; my notes\n[Other]\n\"X\"=dword:00000001\n[Software\\KTW\\Plimo]\nkeep this line\n\"A\"=\"a\"\n"
            "\"B\"=dword:00000002\n");
}

TEST_F(FileBackendTest, ABatchWritesItsValuesTogetherWhenItEnds) {
  WriteStore("; notes\n[Software\\KTW\\Plimo]\n\"A\"=dword:00000001\n");
  const std::string before = ReadStore();
  CountingFileBackend backend(StorePath());
  {
    RegBatch batch(backend);
    RegKey key(backend);
    ASSERT_EQ(key.Create(kRoot, kSettingsKeyPath), 0u);
    EXPECT_EQ(key.WriteDword("A", 7), 0u);
    EXPECT_EQ(key.WriteString("B", "b"), 0u);
    uint32_t v = 0;
    EXPECT_EQ(key.ReadDword("A", v), 0u) << "reads inside the batch see its changes";
    EXPECT_EQ(v, 7u);
    // While the batch is open, reads see pending values but the file on disk is untouched.
    EXPECT_EQ(ReadStore(), before) << "nothing reaches the file before the batch ends";
  }
  // When the batch ends, both changes land together: A is replaced where it stood and B is
  // appended after it.
  EXPECT_EQ(ReadStore(), "; notes\n[Software\\KTW\\Plimo]\n\"A\"=dword:00000007\n\"B\"=\"b\"\n");
}

TEST_F(FileBackendTest, AnotherWriterWaitsForTheBatchAndKeepsItsValues) {
  CountingFileBackend backend(StorePath());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  // The child blocks on the pipe until the parent's batch has started, then writes through its own
  // backend and exits 0 only if Create and the write both succeed.
  if (child == 0) {
    char c;
    if (::read(ready[0], &c, 1) != 1) ::_exit(2);
    CountingFileBackend other(StorePath());
    RegKey key(other);
    const bool ok = key.Create(kRoot, kSettingsKeyPath) == 0 && key.WriteDword("Other", 5) == 0;
    ::_exit(ok ? 0 : 1);
  }
  {
    RegBatch batch(backend);
    RegKey key(backend);
    ASSERT_EQ(key.Create(kRoot, kSettingsKeyPath), 0u);
    // The signal is sent after the batch has begun, so the child's write starts while the batch is
    // still open.
    ASSERT_EQ(::write(ready[1], "x", 1), 1);
    ::usleep(50'000);  // the other writer is now blocked on the lock, not racing the batch
    EXPECT_EQ(key.WriteDword("Mine", 1), 0u);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string text = ReadStore();
  EXPECT_NE(text.find("\"Mine\"=dword:00000001"), std::string::npos) << text;
  // Both values being present means the child's write waited for the batch and was built on the
  // file as the batch left it.
  EXPECT_NE(text.find("\"Other\"=dword:00000005"), std::string::npos) << text;
  ::close(ready[0]);
  ::close(ready[1]);
}

// Two backends share one file in one process. Each write rereads the store, so b's write keeps a's
// FromA, and each key can read the other's value.
TEST_F(FileBackendTest, WriterRereadsTheStoreSoAnotherWritersValueStays) {
  CountingFileBackend first(StorePath());
  CountingFileBackend second(StorePath());
  RegKey a(first);
  RegKey b(second);
  ASSERT_EQ(a.Create(kRoot, kSettingsKeyPath), 0u);
  ASSERT_EQ(b.Create(kRoot, kSettingsKeyPath), 0u);
  ASSERT_EQ(a.WriteDword("FromA", 1), 0u);
  ASSERT_EQ(b.WriteDword("FromB", 2), 0u);
  uint32_t v = 0;
  EXPECT_EQ(a.ReadDword("FromB", v), 0u);
  EXPECT_EQ(v, 2u);
  EXPECT_EQ(b.ReadDword("FromA", v), 0u);
  EXPECT_EQ(v, 1u);
}

// Two processes each write 40 values under their own prefix, released together by the pipe. All 80
// values must be readable at the end, so no write may replace the file from a copy read before
// another's write.
TEST_F(FileBackendTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kValuesEach = 40;
  const auto writeMany = [this](const std::string& prefix) {
    FileRegBackend backend(StorePath());
    RegKey key(backend);
    if (key.Create(kRoot, kSettingsKeyPath) != 0) return false;
    for (int i = 0; i < kValuesEach; ++i) {
      if (key.WriteDword(prefix + std::to_string(i), static_cast<uint32_t>(i)) != 0) return false;
    }
    return true;
  };
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char go;
    (void)::read(ready[0], &go, 1);
    ::_exit(writeMany("Child") ? 0 : 1);
  }
  ASSERT_EQ(::write(ready[1], "g", 1), 1);  // both start together
  const bool parentOk = writeMany("Parent");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_TRUE(parentOk);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  FileRegBackend backend(StorePath());
  RegKey key(backend);
  ASSERT_EQ(key.Open(kRoot, kSettingsKeyPath), 0u);
  for (const char* prefix : {"Parent", "Child"}) {
    for (int i = 0; i < kValuesEach; ++i) {
      // 0xFFFF is outside 0..39, so a read that leaves the variable untouched fails the
      // comparison.
      uint32_t v = 0xFFFF;
      EXPECT_EQ(key.ReadDword(prefix + std::to_string(i), v), 0u) << prefix << i;
      EXPECT_EQ(v, static_cast<uint32_t>(i));
    }
  }
}

// One line that does not parse costs only its own value: the rest is read, the line stays in the
// file through later writes, and the warning names it once.
TEST_F(FileBackendTest, ALineThatDoesNotParseLeavesTheRestReadable) {
  const std::string broken = "\"TraceLevel\"=dword:0x1";
  WriteStore("[Software\\KTW\\Plimo]\n\"UserName\"=\"Ann\"\n" + broken + "\n\"GameInfo5\"=dword:ffffffff\n");
  std::ostringstream warnings;
  CountingFileBackend backend(StorePath(), warnings);
  {
    RegKey key(backend);
    ASSERT_EQ(key.Open(kRoot, kSettingsKeyPath), 0u);
    std::string name;
    uint32_t v = 0;
    EXPECT_EQ(key.ReadString("UserName", name), 0u);
    EXPECT_EQ(name, "Ann");
    EXPECT_EQ(key.ReadDword("GameInfo5", v), 0u);
    EXPECT_EQ(v, 0xFFFFFFFFu);
    // The line that does not parse reads as missing, code 2, while the lines on either side read
    // normally.
    EXPECT_EQ(key.ReadDword("TraceLevel", v), 2u);
  }
  {
    RegKey key(backend);
    ASSERT_EQ(key.Create(kRoot, kSettingsKeyPath), 0u);
    ASSERT_EQ(key.WriteDword("WallMode", 2), 0u);
  }
  // After the write, the unparsed line is still in the file verbatim and in its place, and the new
  // value follows the last line of the section.
  EXPECT_EQ(ReadStore(), "[Software\\KTW\\Plimo]\n\"UserName\"=\"Ann\"\n" + broken +
                             "\n\"GameInfo5\"=dword:ffffffff\n\"WallMode\"=dword:00000002\n");
  std::vector<std::string> files = FilesInStoreFolder();
  // The lock file beside the store is dropped from the list before comparing.
  std::erase(files, "Plimo.reg.lock");
  EXPECT_EQ(files, std::vector<std::string>{"Plimo.reg"}) << "nothing is set aside";

  const std::string said = warnings.str();
  EXPECT_NE(said.find("line 3"), std::string::npos) << said;
  EXPECT_NE(said.find(broken), std::string::npos) << said;
  // find equal to rfind means the line is quoted once, even though two keys read the file.
  EXPECT_EQ(said.find(broken), said.rfind(broken)) << "said once: " << said;
}

TEST_F(FileBackendTest, BinaryStoreIsKeptAsideAndNeverOverwritten) {
  // The length is passed explicitly so the embedded zero bytes are kept in the string.
  const std::string damaged("\x7f" "ELF\x02\x01\x01\0\0\0\0", 11);
  WriteStore(damaged);
  std::ostringstream warnings;
  CountingFileBackend backend(StorePath(), warnings);
  {
    RegKey key(backend);
    // Open answers 2 as if there were no file, and the damaged file is renamed rather than read or
    // deleted.
    EXPECT_EQ(key.Open(kRoot, kSettingsKeyPath), 2u) << "a damaged store reads as empty";
  }
  std::vector<std::string> files = FilesInStoreFolder();
  std::erase(files, "Plimo.reg.lock");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].starts_with("Plimo.reg.damaged-")) << files[0];
  const std::string asidePath = (dir_ / "KTW" / files[0]).string();
  // The warning names the full path of the moved-aside file.
  EXPECT_NE(warnings.str().find(asidePath), std::string::npos) << warnings.str();

  {
    RegKey key(backend);
    ASSERT_EQ(key.Create(kRoot, kSettingsKeyPath), 0u);
    ASSERT_EQ(key.WriteDword("WallMode", 2), 0u);
  }
  std::ifstream in(asidePath, std::ios::binary);
  std::ostringstream kept;
  kept << in.rdbuf();
  // The later write creates a fresh store, and the moved-aside file still holds the original bytes
  // unchanged.
  EXPECT_EQ(kept.str(), damaged);
  EXPECT_NE(ReadStore().find("\"WallMode\"=dword:00000002"), std::string::npos);
}

// Without a stream of its own the note goes to standard error, whole.
TEST_F(FileBackendTest, NotesGoToStandardErrorByDefault) {
  WriteStore("[Software\\KTW\\Plimo]\n\"TraceLevel\"=dword:0x1\n");
  FileRegBackend backend(StorePath());
  ::testing::internal::CaptureStderr();
  {
    RegKey key(backend);
    uint32_t v = 0;
    ASSERT_EQ(key.Open(kRoot, kSettingsKeyPath), 0u);
    EXPECT_EQ(key.ReadDword("TraceLevel", v), 2u);
  }
  // Flushing before taking the capture makes sure the whole note is in it.
  std::fflush(stderr);
  const std::string said = ::testing::internal::GetCapturedStderr();
  // The default note gives the line number and the full path of the store.
  EXPECT_NE(said.find("line 2 of the settings file " + StorePath()), std::string::npos) << said;
  EXPECT_NE(said.find("dword:0x1"), std::string::npos) << said;
}

TEST_F(FileBackendTest, DamagedStoreThatCannotBeMovedIsLeftAndWritesAreRefused) {
  struct StuckBackend : CountingFileBackend {
    using CountingFileBackend::CountingFileBackend;
    // MoveFile always fails here, so the damaged file cannot be set aside.
    bool MoveFile(const std::string&, const std::string&) override { return false; }
  };
  const char bytes[] = "\0\0\0\x01 not a store \0";
  // sizeof counts the literal's closing zero, so one is subtracted; the embedded zeros stay in.
  const std::string damaged(bytes, sizeof bytes - 1);
  WriteStore(damaged);
  std::ostringstream warnings;
  StuckBackend backend(StorePath(), warnings);
  RegKey key(backend);
  EXPECT_NE(key.Open(kRoot, kSettingsKeyPath), 0u);
  EXPECT_NE(key.Create(kRoot, kSettingsKeyPath), 0u);
  // Open and Create both fail, and the damaged bytes are left exactly as they were.
  EXPECT_EQ(ReadStore(), damaged);
  EXPECT_NE(warnings.str().find("could not be moved aside"), std::string::npos) << warnings.str();
}

}  // namespace
}  // namespace plimo::settings
