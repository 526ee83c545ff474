// Rank files on disk: reading, updating, sharing, failed writes and merging.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "plimo/platform/file_io.h"
#include "plimo/platform/win_error.h"
#include "plimo/ranking/rank_file.h"
#include "plimo/ranking/rank_merge.h"
#include "scratch_dir.h"

namespace plimo::ranking {
namespace {

using plimo::testing::ReadBytes;
using plimo::testing::ScratchDir;
using plimo::testing::WriteBytes;

// Time is given in whole seconds; the optional minute gives otherwise equal records different
// dates.
RankRecord Rec(uint32_t seconds, const char* name, uint16_t minute = 0) {
  RankRecord r;
  r.timeMs = seconds * 1000;
  r.when = {2004, 3, 1, 1, 12, minute, 0, 0};
  r.SetName(name);
  r.SetVersion(kRankVersionText);
  return r;
}

// Each record goes through Insert into the ten ranked slots, so the image is in ranking order
// whatever order records come in.
std::vector<uint8_t> ImageOf(const std::vector<RankRecord>& records) {
  RankFile f;
  f.Reset();
  for (const auto& r : records) f.Insert(r, 10);
  const RankImage image = BuildRankImage(f.Ranked());
  return std::vector<uint8_t>(image.begin(), image.end());
}

// Ten version-1 text lines, padded with spaces to 1344 bytes. Line k has time 00:0k:00 and date
// 96/05/0k. The first five lines are named "old", the rest "older".
std::string V1Text() {
  std::string text;
  for (int k = 0; k < 10; ++k) {
    char rec[80];
    std::snprintf(rec, sizeof rec, "%-28s|V1.00|00:0%d:00|96/05/0%d|10:00:00\r\n ", k < 5 ? "old" : "older", k, k);
    text += rec;
  }
  text.resize(1344, ' ');
  return text;
}

// Each test gets a fresh scratch folder and a rank path in it that does not exist yet.
class RankFileTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string rank = dir.Path("Plimo2.prk");
};

// A missing file gives detail 2 and a missing folder detail 3. Both leave the ten ranked slots
// empty and do not touch spare slot 10.
TEST_F(RankFileTest, MissingFileReadsAsEmptyRankingWithTheReason) {
  RankFile f;
  f.Slots[10].timeMs = 7;
  EXPECT_EQ(f.Read(rank), kRankMissing);
  EXPECT_EQ(f.Detail, 2);
  for (int k = 0; k < kRankedSlots; ++k) EXPECT_EQ(f.Slots[k], EmptyRecord());
  EXPECT_EQ(f.Slots[10].timeMs, 7u) << "the spare slot is not touched";
  EXPECT_EQ(f.Read(dir.Path("no/such/folder/x.prk")), kRankMissing);
  EXPECT_EQ(f.Detail, 3);
}

// A folder cannot be read as a file, which gives an access error. A 5000-byte file opens, but
// fails the size check as illegal contents.
TEST_F(RankFileTest, ReadErrors) {
  const std::string folder = dir.Path("a-folder");
  std::filesystem::create_directory(folder);
  const std::string big = dir.Path("big.prk");
  auto image = ImageOf({Rec(30, "x")});
  image.resize(5000, 'A');
  WriteBytes(big, image);
  struct Case {
    std::string path;
    int result;
    int32_t detail;
  };
  const Case cases[] = {
      {folder, kRankAccessError, platform::kErrorAccessDenied},
      {big, kRankIllegalFile, kReasonSize},
  };
  for (const auto& c : cases) {
    RankFile f;
    EXPECT_EQ(f.Read(c.path), c.result) << c.path;
    EXPECT_EQ(f.Detail, c.detail) << c.path;
  }
}

// A file that opens and then fails to read: version 2 says reason -1, version 1 the platform's number,
// both under the contents message; a file that does not open at all is an access error.
TEST_F(RankFileTest, AFileThatOpensButCannotBeReadIsIllegalContents) {
  // Reading a process's own memory from address 0 fails with an input/output error.
  const std::string unreadable = "/proc/self/mem";
  std::vector<uint8_t> probe;
  // The probe confirms the platform reports a general failure for this file. Elsewhere the test is
  // skipped.
  if (platform::ReadWholeFile(unreadable, probe) != platform::kErrorGenFailure) {
    GTEST_SKIP() << "no file here that opens and fails to read";
  }
  RankFile f;
  EXPECT_EQ(f.Read(unreadable), kRankIllegalFile);
  EXPECT_EQ(f.Detail, kReasonReadFailed);
  // ReadV1 reports the same failure with the platform's own error number as its detail.
  EXPECT_EQ(f.ReadV1(unreadable), kRankIllegalFile);
  EXPECT_EQ(f.Detail, static_cast<int32_t>(platform::kErrorGenFailure));
}

// The missing folders are created, the file has the full size, and the one record reads back in
// slot 0 with slot 1 empty.
TEST_F(RankFileTest, FirstUpdateCreatesFolderAndFile) {
  const std::string nested = dir.Path("deep/er/Plimo2.prk");
  RankFile f;
  ASSERT_EQ(f.Update(nested, std::vector<RankRecord>{Rec(42, "Taro")}), kRankOk);
  EXPECT_EQ(f.Detail, 0);
  EXPECT_EQ(ReadBytes(nested).size(), kRankFileBytes);
  RankFile back;
  ASSERT_EQ(back.Read(nested), kRankOk);
  EXPECT_EQ(back.Slots[0], Rec(42, "Taro"));
  EXPECT_EQ(back.Slots[1], EmptyRecord());
}

// A file one byte short still reads. Updating writes the whole image again, ending with the 0x1A
// byte.
TEST_F(RankFileTest, ShortFileIsAcceptedAndRewrittenWhole) {
  auto image = ImageOf({Rec(30, "x")});
  image.pop_back();
  WriteBytes(rank, image);
  RankFile f;
  ASSERT_EQ(f.Read(rank), kRankOk);
  ASSERT_EQ(f.Update(rank, std::vector<RankRecord>{Rec(20, "y")}), kRankOk);
  const auto after = ReadBytes(rank);
  EXPECT_EQ(after.size(), kRankFileBytes);
  EXPECT_EQ(after.back(), 0x1A);
}

// Update reads the existing file first and refuses to overwrite one that fails its checks. An
// empty file and a version-1-sized file both fail on size.
TEST_F(RankFileTest, UpdateRefusesAFileThatFailsItsCheck) {
  auto flipped = ImageOf({Rec(30, "x")});
  flipped[900] = flipped[900] == 'A' ? 'B' : 'A';
  auto wrongMagic = ImageOf({Rec(30, "x")});
  wrongMagic[0] = 'X';
  struct Case {
    const char* what;
    std::vector<uint8_t> contents;
    int32_t reason;
  };
  const Case cases[] = {
      {"changed letter", flipped, kReasonChecksum},
      {"wrong magic", wrongMagic, kReasonMagic},
      {"existing empty file", {}, kReasonSize},
      {"version-1 size", std::vector<uint8_t>(1344, '0'), kReasonSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(rank, c.contents);
    RankFile f;
    EXPECT_EQ(f.Update(rank, std::vector<RankRecord>{Rec(1, "z")}), kRankIllegalFile);
    EXPECT_EQ(f.Detail, c.reason);
    EXPECT_EQ(ReadBytes(rank), c.contents) << "the damaged file is left as it was";
  }
}

// While another FileLock holds the file, Update fails with detail 32 and writes nothing. Once the
// inner scope ends, the lock is released and Update works again.
TEST_F(RankFileTest, UpdateWhileAnotherHoldsTheFileIsRefusedWithSharingViolation) {
  ASSERT_EQ(RankFile().Update(rank, std::vector<RankRecord>{Rec(30, "x")}), kRankOk);
  const auto before = ReadBytes(rank);
  {
    platform::FileLock other;
    ASSERT_EQ(other.Acquire(rank, false), platform::kErrorSuccess);
    RankFile f;
    EXPECT_EQ(f.Update(rank, std::vector<RankRecord>{Rec(10, "y")}), kRankAccessError);
    EXPECT_EQ(f.Detail, 32);
    EXPECT_EQ(ReadBytes(rank), before);
  }
  RankFile f;
  EXPECT_EQ(f.Update(rank, std::vector<RankRecord>{Rec(10, "y")}), kRankOk) << "free again once released";
}

TEST_F(RankFileTest, FailedWriteLeavesTheOldFileIntact) {
  ASSERT_EQ(RankFile().Update(rank, std::vector<RankRecord>{Rec(30, "x")}), kRankOk);
  const auto before = ReadBytes(rank);
  // The disk fills up after 1000 bytes of the new file.
  const int status = plimo::testing::RunWithFileSizeLimit(1000, [&] {
    RankFile f;
    const int r = f.Update(rank, std::vector<RankRecord>{Rec(10, "y")});
    return r == kRankAccessError ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  // The old bytes are unchanged and still read back with "x" first, so the failed write never
  // touched the file in place.
  EXPECT_EQ(ReadBytes(rank), before);
  RankFile f;
  EXPECT_EQ(f.Read(rank), kRankOk);
  EXPECT_EQ(f.Slots[0].Name(), "x");
}

TEST_F(RankFileTest, ReadOnlyFileOrFolderIsNotReplaced) {
  ASSERT_EQ(RankFile().Update(rank, std::vector<RankRecord>{Rec(30, "x")}), kRankOk);
  const auto before = ReadBytes(rank);
  ::chmod(rank.c_str(), 0444);
  RankFile f;
  EXPECT_EQ(f.Update(rank, std::vector<RankRecord>{Rec(10, "y")}), kRankAccessError);
  EXPECT_EQ(f.Detail, 5);
  EXPECT_EQ(ReadBytes(rank), before);
  ::chmod(rank.c_str(), 0644);
  if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
  ::chmod(dir.Root().c_str(), 0555);
  EXPECT_EQ(f.Update(rank, std::vector<RankRecord>{Rec(10, "y")}), kRankAccessError);
  ::chmod(dir.Root().c_str(), 0755);
  EXPECT_EQ(ReadBytes(rank), before);
}

TEST_F(RankFileTest, ReadV1ClearsAllSlotsAndReportsItsReasons) {
  const std::string v1 = dir.Path("old.log");
  const std::string text = V1Text();
  WriteBytes(v1, std::vector<uint8_t>(text.begin(), text.end()));
  RankFile f;
  f.Slots[10].timeMs = 99;
  ASSERT_EQ(f.ReadV1(v1), kRankOk);
  EXPECT_EQ(f.Slots[10], RankRecord{});
  EXPECT_EQ(f.Slots[3].timeMs, 180000u);
  EXPECT_EQ(f.Slots[3].Name(), "old");

  // A missing version-1 file gives detail 2. At 100 or 5000 bytes it is not the version-1 size.
  EXPECT_EQ(f.ReadV1(dir.Path("missing.log")), kRankAccessError);
  EXPECT_EQ(f.Detail, 2);
  WriteBytes(v1, std::vector<uint8_t>(100, '0'));
  EXPECT_EQ(f.ReadV1(v1), kRankIllegalFile);
  EXPECT_EQ(f.Detail, kReasonV1Size);
  WriteBytes(v1, std::vector<uint8_t>(5000, '0'));
  EXPECT_EQ(f.ReadV1(v1), kRankIllegalFile);
  EXPECT_EQ(f.Detail, kReasonV1Size);
}

// MergeRankFiles reports success, and the file's bytes stay exactly as they were.
TEST_F(RankFileTest, MergingAFileIntoItselfChangesNothing) {
  RankFile f;
  ASSERT_EQ(f.Update(rank, std::vector<RankRecord>{Rec(30, "x"), Rec(20, "y"), Rec(40, "z")}), kRankOk);
  const auto before = ReadBytes(rank);
  const MergeOutcome outcome = MergeRankFiles(rank, rank);
  EXPECT_EQ(outcome.result, kRankOk);
  EXPECT_EQ(ReadBytes(rank), before);
}

// The first merge creates the current file. The w records at 5, 6 and 7 s are cut to two, so v at
// 300 s comes third.
TEST_F(RankFileTest, MergeTakesVersion2AndVersion1Files) {
  const std::string other = dir.Path("other.rnk");
  WriteBytes(other, ImageOf({Rec(5, "w"), Rec(6, "w"), Rec(7, "w"), Rec(300, "v")}));
  const std::string v1 = dir.Path("old.log");
  const std::string text = V1Text();
  WriteBytes(v1, std::vector<uint8_t>(text.begin(), text.end()));

  // The current file does not exist yet: merging creates it, limited per player by its own name.
  ASSERT_EQ(MergeRankFiles(rank, other).result, kRankOk);
  RankFile f;
  ASSERT_EQ(f.Read(rank), kRankOk);
  EXPECT_EQ(f.Slots[0].timeMs, 5000u);
  EXPECT_EQ(f.Slots[1].timeMs, 6000u);
  EXPECT_EQ(f.Slots[2].Name(), "v") << "a third record of w is over the limit of Plimo2";

  // The version-1 file's first line has time 00:00:00, so "old" at 0 ms takes slot 0, and year
  // "96" reads as 1996.
  ASSERT_EQ(MergeRankFiles(rank, v1).result, kRankOk);
  ASSERT_EQ(f.Read(rank), kRankOk);
  EXPECT_EQ(f.Slots[0].Name(), "old");
  EXPECT_EQ(f.Slots[0].timeMs, 0u);
  EXPECT_EQ(f.Slots[0].when.year, 1996);
}

// Each failing source sets sourceFailed and carries its result and detail out of the merge. The
// current file is left untouched.
TEST_F(RankFileTest, MergeSourceErrorsKeepTheCurrentFile) {
  ASSERT_EQ(RankFile().Update(rank, std::vector<RankRecord>{Rec(30, "x")}), kRankOk);
  const auto before = ReadBytes(rank);
  auto damaged = ImageOf({Rec(1, "d")});
  damaged[1000] = damaged[1000] == 'A' ? 'B' : 'A';
  std::string badV1 = V1Text();
  // Index 36 is the second digit of the first line's time: 28 name characters, '|' at 28, "V1.00"
  // at 29-33, '|' at 34, time from 35.
  badV1[36] = 'x';
  // The added space makes 1345 bytes, which is still taken as version-1, so the letter is what
  // fails.
  badV1.push_back(' ');
  struct Case {
    const char* what;
    std::vector<uint8_t> contents;  // none: the file is missing
    bool exists;
    int result;
    int32_t detail;
  };
  const Case cases[] = {
      {"missing", {}, false, kRankAccessError, 2},
      {"version-2 size but damaged", damaged, true, kRankIllegalFile, kReasonChecksum},
      {"neither size", std::vector<uint8_t>(10, 'A'), true, kRankIllegalFile, kReasonV1Size},
      {"1345 bytes with a letter among the digits", std::vector<uint8_t>(badV1.begin(), badV1.end()), true,
       kRankIllegalFile, kReasonV1Digit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The source is removed first, so the missing case really has no file left from an earlier
    // case.
    const std::string other = dir.Path("merge-me.prk");
    std::filesystem::remove(other);
    if (c.exists) WriteBytes(other, c.contents);
    const MergeOutcome outcome = MergeRankFiles(rank, other);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.detail, c.detail);
    EXPECT_TRUE(outcome.sourceFailed);
    EXPECT_EQ(ReadBytes(rank), before);
  }
}

// The text is the result's message with the detail in parentheses. kRankOk gives an empty string.
TEST_F(RankFileTest, MessageTexts) {
  EXPECT_EQ(RankMessageText(kRankAccessError, 32), "Rank fille access error (32)");
  EXPECT_EQ(RankMessageText(kRankIllegalFile, -1), "Illegal contents of rank file. (-1)");
  EXPECT_EQ(RankMessageText(kRankOk, 0), "");
}

}  // namespace
}  // namespace plimo::ranking
