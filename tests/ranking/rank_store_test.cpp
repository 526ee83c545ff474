// What the dialogs' OK does: the typed name in the code page, storing with Retry/Cancel, and the
// merge with its choice of reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plimo/platform/code_page.h"
#include "plimo/ranking/rank_names.h"
#include "plimo/ranking/rank_store.h"
#include "scratch_dir.h"

namespace plimo::ranking {
namespace {

using platform::kCodePageJapanese;
using platform::kCodePageWestern;
using plimo::testing::ReadBytes;
using plimo::testing::ScratchDir;
using plimo::testing::WriteBytes;

// TakeTypedName converts typed UTF-8 into the given code page, with '?' for characters the page
// lacks. It then normalises blanks and cuts the result to 32 bytes. shown is the stored bytes
// converted back, so any '?' appears there too.
TEST(TypedName, ConvertedNormalizedAndCut) {
  struct Case {
    const char* what;
    const char* typed;  // UTF-8
    uint32_t codePage;
    std::string stored;
    const char* shown;
  };
  // Under the Western page, a blank after an accented letter is removed because that page has no
  // double-byte characters. Under the Japanese page, the "ア" case keeps both bytes of its
  // character while the trailing blank goes.
  const Case cases[] = {
      {"blanks around and inside", "  Taro   Y  ", kCodePageWestern, "Taro Y", "Taro Y"},
      {"only blanks", "     ", kCodePageWestern, "", ""},
      {"empty", "", kCodePageWestern, "", ""},
      {"Western letters, trailing blank after one", "Zoë ", kCodePageWestern, "Zo\xEB", "Zoë"},
      {"not in the Western page", "山田 Ünal", kCodePageWestern, "?? \xDCnal", "?? Ünal"},
      {"full-width blanks in the Japanese page", "　山田　　太郎　", kCodePageJapanese,
       "\x8E\x52\x93\x63 \x91\xBE\x98\x59", "山田 太郎"},
      {"a trail byte that looks like a blank's neighbour", "ア ", kCodePageJapanese, "\x83\x41", "ア"},
      {"not in the Japanese page", "Zoë", kCodePageJapanese, "Zo?", "Zo?"},
      {"cut to 32 bytes", "abcdefghijklmnopqrstuvwxyz0123456789", kCodePageWestern,
       "abcdefghijklmnopqrstuvwxyz012345", "abcdefghijklmnopqrstuvwxyz012345"},
      {"never through a double-byte character", "a山山山山山山山山山山山山山山山山", kCodePageJapanese,
       "a" + std::string("\x8E\x52", 2) + std::string(28, '\0'), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TypedName name = TakeTypedName(c.typed, c.codePage);
    // A null shown selects the size check for the double-byte cut; the table's stored and shown
    // are then not compared.
    if (c.shown) {
      EXPECT_EQ(name.stored, c.stored);
      EXPECT_EQ(name.shown, c.shown);
    } else {
      // "a" and fifteen whole characters: 31 bytes, the sixteenth would make 33.
      EXPECT_EQ(name.stored.size(), 31u);
      EXPECT_EQ(platform::CodePageToUtf8(name.stored, c.codePage), "a山山山山山山山山山山山山山山山");
    }
    // Every case must fit the name field's byte limit.
    EXPECT_LE(name.stored.size(), kTypedNameBytes);
  }
}

TEST(TypedName, NameBoxKeepsWhatFitsInWholeCharacters) {
  struct Case {
    const char* typed;
    uint32_t codePage;
    const char* kept;
  };
  // Characters are counted by their code-page bytes: 33 single-byte accented letters become 32, 17
  // double-byte characters become 16, and "x" plus 16 becomes "x" plus 15, 31 bytes. The two emoji
  // each become one '?', 2 bytes in all, so both stay as typed.
  const Case cases[] = {
      {"short", kCodePageWestern, "short"},
      {"ééééééééééééééééééééééééééééééééé", kCodePageWestern, "éééééééééééééééééééééééééééééééé"},  // 33 -> 32
      {"山山山山山山山山山山山山山山山山山", kCodePageJapanese, "山山山山山山山山山山山山山山山山"},  // 17 -> 16
      {"x山山山山山山山山山山山山山山山山", kCodePageJapanese, "x山山山山山山山山山山山山山山山"},
      {"😀😀", kCodePageWestern, "😀😀"},  // each one '?'
  };
  for (const auto& c : cases) EXPECT_EQ(FitTypedName(c.typed, c.codePage), c.kept) << c.typed;
}

TEST(TypedName, WesternPageHasNoDoubleByteCharacters) {
  // Under 1252 "é" followed by a blank is two characters: the blank goes.
  EXPECT_EQ(NormalizeName("Jos\xE9 ", kCodePageWestern), "Jos\xE9");
  EXPECT_EQ(NormalizeName("\xE9  \xE9", kCodePageWestern), "\xE9 \xE9");
  // Under 932 0x81 0x40 is the full-width blank.
  EXPECT_EQ(NormalizeName("a\x81\x40\x81\x40" "b", kCodePageJapanese), "a b");
  // Cutting to 2 bytes keeps "ab" under the Western page, but only "a" under the Japanese page,
  // because the two-byte character starting at offset 1 would need 3 bytes.
  EXPECT_EQ(CutName("abc", 2, kCodePageWestern), "ab");
  EXPECT_EQ(CutName("a\x8E\x52", 2, kCodePageJapanese), "a");
}

// Same as the insert tests' helper but with day of week 1, which the ranking order ignores.
RankRecord Rec(uint32_t seconds, const char* name, uint16_t minute = 0) {
  RankRecord r;
  r.timeMs = seconds * 1000;
  r.when = {2004, 3, 1, 1, 12, minute, 0, 0};
  r.SetName(name);
  r.SetVersion(kRankVersionText);
  return r;
}

std::string Ranking(const RankFile& f) {
  std::string out;
  for (int k = 0; k < kRankedSlots; ++k) {
    if (f.Slots[k] == EmptyRecord()) continue;
    if (!out.empty()) out += ' ';
    out += std::string(f.Slots[k].Name()) + ":" + std::to_string(f.Slots[k].timeMs / 1000);
  }
  return out;
}

std::string StoredRanking(const std::string& path) {
  RankFile f;
  // A file that Read rejects yields "unreadable", which no expected ranking matches.
  if (f.Read(path) != kRankOk) return "unreadable";
  return Ranking(f);
}

void Store(const std::string& path, const std::vector<RankRecord>& records) {
  RankFile f;
  // ASSERT_EQ inside a void helper ends only the helper; the failure is recorded, but the calling
  // test goes on.
  ASSERT_EQ(f.Update(path, records), kRankOk);
}

void Damage(const std::string& path) {
  std::vector<uint8_t> bytes = ReadBytes(path);
  // Byte 800 lies among the first block line's letters, 774 to 845; swapping 'A' and 'B' keeps it
  // a letter but breaks the checksum.
  bytes[800] = bytes[800] == 'A' ? 'B' : 'A';
  WriteBytes(path, bytes);
}

class RankStoreTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string current = dir.Path("Plimo2.prk");
  std::vector<std::string> asked;  // "result detail" of every Retry/Cancel question
};

TEST_F(RankStoreTest, RetryReadsTheFileAgainAndCancelStoresNothing) {
  Store(current, {Rec(50, "old")});
  Damage(current);
  const std::vector<uint8_t> damaged = ReadBytes(current);
  const RankRecord entry = Rec(40, "new");

  // Cancel: the damaged file stays as it is and the entry is not stored.
  RankFile file;
  // Returning false answers Cancel. StoreRecords then reports false, after asking exactly once
  // with the same result and detail that the damaged merge source shows.
  EXPECT_FALSE(StoreRecords(file, current, {&entry, 1}, [&](int result, int32_t detail) {
    asked.push_back(std::to_string(result) + " " + std::to_string(detail));
    return false;
  }));
  EXPECT_EQ(asked, std::vector<std::string>{"2005 3"});
  EXPECT_EQ(ReadBytes(current), damaged);

  // Retry after the file was replaced meanwhile: the replacement is used.
  asked.clear();
  // The damaged file is replaced by a valid one between the question and the answer. Answering
  // Retry makes StoreRecords read the file again and insert the entry into the replacement.
  EXPECT_TRUE(StoreRecords(file, current, {&entry, 1}, [&](int result, int32_t detail) {
    asked.push_back(std::to_string(result) + " " + std::to_string(detail));
    std::filesystem::remove(current);
    Store(current, {Rec(30, "replaced")});
    return true;
  }));
  EXPECT_EQ(asked, std::vector<std::string>{"2005 3"});
  EXPECT_EQ(StoredRanking(current), "replaced:30 new:40");
}

// A version-1 file of ten records: name, "V1.00", playing time, date, time of day.
std::string V1File(size_t size, const char* badDigitAt = nullptr) {
  // Each record line is 64 bytes: a 28-wide name, "|V1.00|", the time as 00:0k:1k, the date,
  // 10:00:00, CRLF and a blank. The text is padded with blanks to the requested size. Records 0 to
  // 4 are "old" and 5 to 9 are "older".
  std::string text;
  for (int k = 0; k < 10; ++k) {
    char rec[80];
    std::snprintf(rec, sizeof rec, "%-28s|V1.00|00:0%d:1%d|96/05/0%d|10:00:00\r\n ", k < 5 ? "old" : "older", k, k, k);
    text += rec;
  }
  // Offset 35 is the first time digit of record 0, after 28 name bytes, '|', "V1.00" and '|'.
  if (badDigitAt) text[35] = *badDigitAt;
  text.resize(size, ' ');
  return text;
}

TEST_F(RankStoreTest, MergeReadsVersionTwoOrFallsBackToVersionOne) {
  enum class Source { V2, V2Short, V1, V1Long, V1BadDigit, Missing, MissingFolder, DamagedV2, OtherSize, Empty };
  struct Case {
    const char* what;
    Source source;
    MergeOkResult outcome;
    const char* message;  // "result detail" shown, or "" for none
    const char* ranking;  // of the current file afterwards
  };
  const char* before = "me:25";
  // Record k of a version-1 file reads 00:0k:1k, that is k * 60 + 10 + k seconds, so records 0, 1,
  // 5 and 6 give 10, 71, 315 and 376. The limit 2 comes from the digit in "Plimo2.prk". Only sizes
  // 1344 and 1345 are read as version 1, and a damaged version-2 file reports its own failure.
  const Case cases[] = {
      {"version 2", Source::V2, MergeOkResult::Merged, "", "v2a:20 me:25 v2b:35"},
      {"version 2 without its last byte", Source::V2Short, MergeOkResult::Merged, "", "v2a:20 me:25 v2b:35"},
      {"version 1: whole seconds, limit 2 per player", Source::V1, MergeOkResult::Merged, "",
       "old:10 me:25 old:71 older:315 older:376"},
      {"version 1 of 1345 bytes", Source::V1Long, MergeOkResult::Merged, "",
       "old:10 me:25 old:71 older:315 older:376"},
      {"version 1 with a letter in a digit place", Source::V1BadDigit, MergeOkResult::KeepOpen, "2005 12", before},
      {"missing file", Source::Missing, MergeOkResult::KeepOpen, "2004 2", before},
      {"missing folder", Source::MissingFolder, MergeOkResult::KeepOpen, "2004 3", before},
      {"damaged version 2 is not tried as version 1", Source::DamagedV2, MergeOkResult::KeepOpen, "2005 3", before},
      {"another size", Source::OtherSize, MergeOkResult::KeepOpen, "2005 11", before},
      {"an empty file", Source::Empty, MergeOkResult::KeepOpen, "2005 11", before},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    const std::string cur = scratch.Path("Plimo2.prk");
    std::string other = scratch.Path("other.prk");
    Store(cur, {Rec(25, "me")});
    switch (c.source) {
      case Source::V2:
      case Source::V2Short:
      case Source::DamagedV2:
        Store(other, {Rec(20, "v2a"), Rec(35, "v2b")});
        if (c.source == Source::DamagedV2) Damage(other);
        // Cutting to 2254 bytes drops only the final 0x1A of the 2255-byte image.
        if (c.source == Source::V2Short) std::filesystem::resize_file(other, 2254);
        break;
      case Source::V1:
      case Source::V1Long:
      case Source::V1BadDigit: {
        other = scratch.Path("old.log");
        const std::string text = V1File(c.source == Source::V1Long ? 1345 : 1344,
                                        c.source == Source::V1BadDigit ? "x" : nullptr);
        WriteBytes(other, std::vector<uint8_t>(text.begin(), text.end()));
        break;
      }
      case Source::Missing: break;
      case Source::MissingFolder: other = scratch.Path("nowhere/other.prk"); break;
      // 2256 bytes of 'A' match neither version's size.
      case Source::OtherSize: WriteBytes(other, std::vector<uint8_t>(2256, 'A')); break;
      case Source::Empty: WriteBytes(other, {}); break;
    }
    std::string shown;
    RankFile file;
    // The first callback records the error shown to the user. The second answers storage questions
    // and must never be reached, because the current file is intact in every case.
    const MergeOkResult outcome = MergeOk(
        file, cur, other, [&](int result, int32_t detail) { shown = std::to_string(result) + " " + std::to_string(detail); },
        [](int, int32_t) {
          ADD_FAILURE() << "no storage error expected";
          return false;
        });
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(shown, c.message);
    // A merge that keeps the dialog open must leave the current file's ranking as it was.
    EXPECT_EQ(StoredRanking(cur), c.ranking);
  }
}

TEST_F(RankStoreTest, MergingTheSameFileAgainOrItselfChangesNothing) {
  const std::string other = dir.Path("other.prk");
  Store(current, {Rec(25, "me"), Rec(26, "me", 1)});
  Store(other, {Rec(20, "a"), Rec(30, "b")});
  const auto noError = [](int, int32_t) { ADD_FAILURE(); };
  const auto noRetry = [](int, int32_t) {
    ADD_FAILURE();
    return false;
  };
  RankFile file;
  // Merging the same source again adds nothing, because identical records are kept only once.
  // Merging the current file with itself leaves its bytes unchanged, and "me" keeps two records
  // under the limit 2 of "Plimo2.prk".
  ASSERT_EQ(MergeOk(file, current, other, noError, noRetry), MergeOkResult::Merged);
  const std::vector<uint8_t> once = ReadBytes(current);
  EXPECT_EQ(MergeOk(file, current, other, noError, noRetry), MergeOkResult::Merged);
  EXPECT_EQ(ReadBytes(current), once);
  EXPECT_EQ(MergeOk(file, current, current, noError, noRetry), MergeOkResult::Merged);
  EXPECT_EQ(ReadBytes(current), once);
  EXPECT_EQ(StoredRanking(current), "a:20 me:25 me:26 b:30");
}

TEST_F(RankStoreTest, MergeIntoADamagedCurrentFileAsksAndCancelLeavesIt) {
  const std::string other = dir.Path("other.prk");
  Store(current, {Rec(25, "me")});
  Damage(current);
  const std::vector<uint8_t> damaged = ReadBytes(current);
  Store(other, {Rec(20, "a")});
  RankFile file;
  const auto outcome = MergeOk(
      file, current, other, [](int, int32_t) { ADD_FAILURE(); },
      [&](int result, int32_t detail) {
        asked.push_back(std::to_string(result) + " " + std::to_string(detail));
        // The first answer is Retry, which reads the still-damaged file and asks again. The second
        // is Cancel, which ends the merge with Cancelled and leaves the file untouched.
        return asked.size() < 2;  // Retry once, then Cancel
      });
  EXPECT_EQ(outcome, MergeOkResult::Cancelled);
  EXPECT_EQ(asked, (std::vector<std::string>{"2005 3", "2005 3"}));
  EXPECT_EQ(ReadBytes(current), damaged);
}

TEST_F(RankStoreTest, MergeCreatesAMissingCurrentFileWithThePerPlayerLimit) {
  const std::string other = dir.Path("other.prk");
  // The source holds five p records, told apart by minute, and one q record.
  Store(other, {Rec(10, "p"), Rec(20, "p", 1), Rec(30, "p", 2), Rec(40, "p", 3), Rec(50, "p", 4), Rec(60, "q")});
  const std::string fresh = dir.Path("new/Mine2.prk");
  RankFile file;
  // Neither the current file nor its folder "new" exists; the merge creates both, and the digit in
  // "Mine2.prk" limits p to its two best records.
  EXPECT_EQ(MergeOk(
                file, fresh, other, [](int, int32_t) { ADD_FAILURE(); },
                [](int, int32_t) { return false; }),
            MergeOkResult::Merged);
  EXPECT_EQ(StoredRanking(fresh), "p:10 p:20 q:60");
}

}  // namespace
}  // namespace plimo::ranking
