#include "plimo/platform/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "plimo/platform/win_error.h"

namespace plimo::platform {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("plimo-fileio-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
  }

  fs::path dir_;
};

TEST_F(FileIoTest, ReplacingKeepsNoTemporaryFilesAndOverwritesWhole) {
  const fs::path file = dir_ / "a.bin";
  ASSERT_EQ(ReplaceFileAtomically(file, Bytes("long old contents")), kErrorSuccess);
  ASSERT_EQ(ReplaceFileAtomically(file, Bytes("new")), kErrorSuccess);
  EXPECT_EQ(Read(file), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

TEST_F(FileIoTest, ErrorsReadAsWindowsNumbers) {
  std::vector<uint8_t> out;
  EXPECT_EQ(ReadWholeFile((dir_ / "missing").string(), out), kErrorFileNotFound);
  EXPECT_EQ(ReadWholeFile((dir_ / "no" / "such" / "file").string(), out), kErrorPathNotFound);
  EXPECT_EQ(ReplaceFileAtomically((dir_ / "no" / "file").string(), Bytes("x")), kErrorPathNotFound);
  EXPECT_EQ(ReadWholeFile(dir_.string(), out), kErrorAccessDenied);
}

TEST_F(FileIoTest, ALinkIsWrittenThroughNotReplaced) {
  const fs::path target = dir_ / "shared.prk";
  const fs::path link = dir_ / "mine.prk";
  ASSERT_EQ(ReplaceFileAtomically(target.string(), Bytes("old")), kErrorSuccess);
  fs::create_symlink(target, link);

  ASSERT_EQ(ReplaceFileAtomically(link.string(), Bytes("new")), kErrorSuccess);
  EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
  EXPECT_EQ(Read(target), "new");

  // Both names lock the same file.
  FileLock viaTarget;
  ASSERT_EQ(viaTarget.Acquire(target.string(), false), kErrorSuccess);
  FileLock viaLink;
  EXPECT_EQ(viaLink.Acquire(link.string(), false), kErrorSharingViolation);
}

TEST_F(FileIoTest, ASecondLockIsRefusedUntilTheFirstGoes) {
  const std::string file = (dir_ / "r.prk").string();
  FileLock first;
  ASSERT_EQ(first.Acquire(file, false), kErrorSuccess);
  FileLock second;
  EXPECT_EQ(second.Acquire(file, false), kErrorSharingViolation);
  first.Release();
  EXPECT_EQ(second.Acquire(file, false), kErrorSuccess);
}

TEST_F(FileIoTest, MakeDirectoriesCreatesEveryMissingParent) {
  const fs::path deep = dir_ / "a" / "b" / "c";
  EXPECT_EQ(MakeDirectories(deep.string()), kErrorSuccess);
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_EQ(MakeDirectories(deep.string()), kErrorSuccess) << "existing folders are fine";
}

}  // namespace
}  // namespace plimo::platform
