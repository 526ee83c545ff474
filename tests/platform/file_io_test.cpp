/*
 * Tests the file layer on POSIX: whole-file reads and atomic replacement that report Windows error
 * numbers, removal of leftover temporaries named after a file and a process id, a lock held
 * through a ".lock" file beside the target, and recursive folder creation. Each test works in a
 * fresh folder under the system temp directory, made in SetUp and removed in TearDown, so a folder
 * listing shows only what the test made. Several tests fork: one child yields a reaped, unused
 * process id, one sleeps to stand for a running writer, and one competes for the lock.
 */
#include "plimo/platform/file_io.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plimo/platform/win_error.h"

namespace plimo::platform {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name joins the process id and the test name, so parallel test processes and successive
    // tests get different folders; remove_all first clears what an earlier run with the same id
    // left.
    dir_ = fs::temp_directory_path() / ("plimo-fileio-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Reads to the end of the stream; a file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Views the string's bytes without copying, so the span is valid only while the string lives;
  // here each string is a temporary that outlives the call it is passed to.
  static std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
  }

  fs::path dir_;
};

// Writing a shorter content over a longer one must leave exactly "new", with no tail of the old
// bytes.
TEST_F(FileIoTest, ReplacingKeepsNoTemporaryFilesAndOverwritesWhole) {
  const fs::path file = dir_ / "a.bin";
  ASSERT_EQ(ReplaceFileAtomically(file, Bytes("long old contents")), kErrorSuccess);
  ASSERT_EQ(ReplaceFileAtomically(file, Bytes("new")), kErrorSuccess);
  EXPECT_EQ(Read(file), "new");
  // A count of one means only a.bin is left: no temporary of either write stays behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

// A missing file in an existing folder maps to file-not-found, a missing parent folder to
// path-not-found for both reading and replacing, and a folder opened as a file to access-denied.
TEST_F(FileIoTest, ErrorsReadAsWindowsNumbers) {
  std::vector<uint8_t> out;
  EXPECT_EQ(ReadWholeFile((dir_ / "missing").string(), out), kErrorFileNotFound);
  EXPECT_EQ(ReadWholeFile((dir_ / "no" / "such" / "file").string(), out), kErrorPathNotFound);
  EXPECT_EQ(ReplaceFileAtomically((dir_ / "no" / "file").string(), Bytes("x")), kErrorPathNotFound);
  EXPECT_EQ(ReadWholeFile(dir_.string(), out), kErrorAccessDenied);
}

TEST_F(FileIoTest, ReadFailuresSayWhetherTheFileOpened) {
  std::ofstream(dir_ / "ok") << "x";
  struct Case {
    std::string path;
    ReadFailure failedAt;
  };
  const Case cases[] = {
      {(dir_ / "ok").string(), ReadFailure::kNone},
      {(dir_ / "missing").string(), ReadFailure::kOpen},
      {dir_.string(), ReadFailure::kOpen},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    // Preset to kNone, so the readable case passes whether the call writes kNone or leaves the
    // value alone.
    ReadFailure failedAt = ReadFailure::kNone;
    ReadWholeFile(c.path, out, 100, &failedAt);
    EXPECT_EQ(failedAt, c.failedAt) << c.path;
  }
}

// A process that has ended, already reaped: its id names no process for a while.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(FileIoTest, ANextWriterRemovesOnlyStaleTemporariesOfItsFile) {
  const std::string dead = std::to_string(EndedProcess());
  // The child waits in pause until it is killed, so its id stands for a writer that still runs.
  const pid_t sleeper = ::fork();
  if (sleeper == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string live = std::to_string(sleeper);
  const std::string mine = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool goesWithNextWrite;  // of a.bin
    bool goesWithFolderSweep;
  };
  const Case cases[] = {
      {"a.bin.plimo-tmp-" + dead + "-Ab12Cd", true, true},
      {"a.bin.plimo-tmp-" + live + "-Ab12Cd", false, false},     // its writer still runs
      {"a.bin.plimo-tmp-" + mine + "-Ab12Cd", false, false},     // this process's own
      {"a.bin.plimo-tmp-" + dead + "-Locked", false, false},     // locked: a writer elsewhere
      {"b.bin.plimo-tmp-" + dead + "-Ab12Cd", false, true},      // another file's
      {"a.bin.plimo-tmp-" + dead + "-toolong", false, false},    // not a name the writer makes
      {"a.bin.plimo-tmp--Ab12Cd", false, false},
      {"a.binx.plimo-tmp-" + dead + "-Ab12Cd", false, true},
      {"a.bin.tmp-" + dead + "-Ab12Cd", false, false},
  };
  for (const Case& c : cases) std::ofstream(dir_ / c.name) << "partial";
  // This process locks the temporary, so although its named process has ended it stays as if
  // another writer held it.
  const int held = ::open((dir_ / ("a.bin.plimo-tmp-" + dead + "-Locked")).c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  // The replacement also clears stale temporaries of a.bin before the checks below.
  ASSERT_EQ(ReplaceFileAtomically((dir_ / "a.bin").string(), Bytes("new")), kErrorSuccess);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir_ / c.name), !c.goesWithNextWrite) << c.name;
  RemoveStaleTemporariesIn(dir_.string());
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir_ / c.name), !c.goesWithFolderSweep) << c.name;
  EXPECT_EQ(Read(dir_ / "a.bin"), "new");

  ::close(held);
  ::kill(sleeper, SIGKILL);
  ::waitpid(sleeper, nullptr, 0);
  // Of the a.bin temporaries still there, the sleeper's now names an ended process and the other
  // is unlocked; the one named with this process's id stays, giving a count of two.
  EXPECT_EQ(RemoveStaleTemporaries((dir_ / "a.bin").string()), 2) << "the sleeper's and the unlocked one";
}

TEST_F(FileIoTest, TheLockFileGoesWithItsHolder) {
  const std::string file = (dir_ / "r.prk").string();
  {
    FileLock lock;
    ASSERT_EQ(lock.Acquire(file, true), kErrorSuccess);
    EXPECT_TRUE(fs::exists(file + ".lock"));
    FileLock moved = std::move(lock);
    EXPECT_TRUE(fs::exists(file + ".lock")) << "moving keeps the lock";
  }
  EXPECT_FALSE(fs::exists(file + ".lock"));
}

// Two processes that add to one number under the lock lose no addition, although every holder
// deletes the lock file as it lets go.
TEST_F(FileIoTest, TheLockExcludesWhileItsFileComesAndGoes) {
  // Each of two processes increments the number 150 times, each time reading and rewriting it
  // under the lock; a lost update would show as a total below 300.
  const std::string file = (dir_ / "count").string();
  std::ofstream(file) << 0;
  constexpr int kEach = 150;
  const auto addMany = [&file] {
    for (int i = 0; i < kEach; ++i) {
      FileLock lock;
      // With true, an Acquire that meets the other process's lock must still end in success, or
      // that process reports failure.
      if (lock.Acquire(file, true) != kErrorSuccess) return false;
      std::vector<uint8_t> bytes;
      if (ReadWholeFile(file, bytes) != kErrorSuccess) return false;
      const int n = std::stoi(std::string(bytes.begin(), bytes.end()));
      const std::string next = std::to_string(n + 1);
      if (ReplaceFileAtomically(file, Bytes(next)) != kErrorSuccess) return false;
    }
    return true;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit so that gtest's state, copied by fork, is not torn down or
  // reported twice; its result comes back only as the exit status.
  if (child == 0) ::_exit(addMany() ? 0 : 1);
  const bool mine = addMany();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(mine);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Two processes times kEach additions: 300.
  EXPECT_EQ(Read(file), std::to_string(2 * kEach));
  EXPECT_FALSE(fs::exists(file + ".lock"));
}

TEST_F(FileIoTest, ALinkIsWrittenThroughNotReplaced) {
  const fs::path target = dir_ / "shared.prk";
  const fs::path link = dir_ / "mine.prk";
  ASSERT_EQ(ReplaceFileAtomically(target.string(), Bytes("old")), kErrorSuccess);
  fs::create_symlink(target, link);

  // Replacing through the link rewrites the target's contents instead of putting a new file in
  // place of the link.
  ASSERT_EQ(ReplaceFileAtomically(link.string(), Bytes("new")), kErrorSuccess);
  EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
  EXPECT_EQ(Read(target), "new");

  // Both names lock the same file.
  FileLock viaTarget;
  ASSERT_EQ(viaTarget.Acquire(target.string(), false), kErrorSuccess);
  FileLock viaLink;
  // The lock follows the link to the same file, so the second holder is refused at once with a
  // sharing violation.
  EXPECT_EQ(viaLink.Acquire(link.string(), false), kErrorSharingViolation);
}

TEST_F(FileIoTest, ASecondLockIsRefusedUntilTheFirstGoes) {
  const std::string file = (dir_ / "r.prk").string();
  FileLock first;
  ASSERT_EQ(first.Acquire(file, false), kErrorSuccess);
  FileLock second;
  EXPECT_EQ(second.Acquire(file, false), kErrorSharingViolation);
  // After Release, the same object that failed before can acquire, so a refused Acquire leaves it
  // usable.
  first.Release();
  EXPECT_EQ(second.Acquire(file, false), kErrorSuccess);
}

TEST_F(FileIoTest, MakeDirectoriesCreatesEveryMissingParent) {
  const fs::path deep = dir_ / "a" / "b" / "c";
  // Creates a, b and c in one call; a second call on the existing path also succeeds.
  EXPECT_EQ(MakeDirectories(deep.string()), kErrorSuccess);
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_EQ(MakeDirectories(deep.string()), kErrorSuccess) << "existing folders are fine";
}

}  // namespace
}  // namespace plimo::platform
