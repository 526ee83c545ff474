// Which finished times qualify, the player id, and the waiting score in the record and the store.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "plimo/online/world_rank_book.h"
#include "scripted_backend.h"

namespace plimo::online {
namespace {

using settings::testing::ScriptedBackend;

// Reads a stored value as 4 little-endian bytes; a missing value or a size other than 4 gives
// nullopt, so the tests can tell a missing value from a zero one.
std::optional<uint32_t> StoredDword(const ScriptedBackend& store, const std::string& name) {
  const auto* v = store.Get(name);
  if (v == nullptr || v->data.size() != 4) return std::nullopt;
  return uint32_t{v->data[0]} | uint32_t{v->data[1]} << 8 | uint32_t{v->data[2]} << 16 | uint32_t{v->data[3]} << 24;
}

TEST(QualifyTime, Cases) {
  struct Case {
    const char* what;
    uint32_t best;
    uint32_t time;
    Qualified result;
    uint32_t bestAfter;
    bool bestStored;
  };
  // A time qualifies only when it is below both 105000 ms and the best so far in GameInfo4. A
  // qualifying time becomes the new best and sets GameInfo5 to -1. Below 30000 ms the result is
  // BestOnly and the best is written to the store at once, XOR-ed with 0x3A6C91D5; a Send best
  // stays in memory.
  const Case cases[] = {
      {"first fast time", 105000, 100000, Qualified::Send, 100000, false},
      {"exactly 105 s", 105000, 105000, Qualified::No, 105000, false},
      {"exactly the best", 80000, 80000, Qualified::No, 80000, false},
      {"below the best", 80000, 79999, Qualified::Send, 79999, false},
      {"a best above 105 s does not let slower times in", 200000, 105000, Qualified::No, 200000, false},
      {"30 s is plausible", 105000, 30000, Qualified::Send, 30000, false},
      {"below 30 s", 105000, 29999, Qualified::BestOnly, 29999, true},
      {"25 s", 105000, 25000, Qualified::BestOnly, 25000, true},
      {"after 25 s nothing slower", 25000, 50000, Qualified::No, 25000, false},
      {"after 25 s a faster one", 25000, 24000, Qualified::BestOnly, 24000, true},
  };
  for (const auto& c : cases) {
    ScriptedBackend store;
    settings::Settings s;
    s.GameInfo4 = c.best;
    EXPECT_EQ(QualifyTime(s, store, c.time), c.result) << c.what;
    EXPECT_EQ(s.GameInfo4, c.bestAfter) << c.what;
    EXPECT_EQ(s.GameInfo5, c.result == Qualified::No ? 0 : -1) << c.what;
    // The store holds the XOR-ed form, so the expected value is XOR-ed the same way before
    // comparing.
    EXPECT_EQ(StoredDword(store, "GameInfo4"), c.bestStored ? std::optional(c.bestAfter ^ 0x3A6C91D5u) : std::nullopt)
        << c.what;
    EXPECT_EQ(store.Get("GameInfo5"), nullptr) << c.what << ": the waiting flag is stored with the code only";
  }
}

// Maps 0..25 to A..Z and 26..35 to 0..9, for draws taken modulo 36.
char IdChar(int v) { return static_cast<char>(v < 26 ? 'A' + v : '0' + (v - 26)); }

TEST(MakePlayerId, EachCharacterIsTheLastDrawOfOneTick) {
  // Per character the clock is read three times (before it, after each draw) and moves at the
  // third reading: two draws per character.
  uint32_t readings = 0;
  const auto ticks = [&readings] {
    const uint32_t i = readings++;
    // Readings 0, 1, 2 give 0, 0, 1, then 10, 10, 11 and so on, so the clock changes only at the
    // third reading of each character.
    return i / 3 * 10 + (i % 3 == 2 ? 1 : 0);
  };
  engine::Random random(4242), copy(4242);
  std::string expected;
  // Mirrors that pattern: the first draw of each character is dropped and the second, modulo 36,
  // is kept.
  for (int k = 0; k < 6; ++k) {
    copy.Next();
    expected += IdChar(copy.Next() % 36);
  }
  EXPECT_EQ(MakePlayerId(random, ticks), expected);
  // Equal states mean exactly 12 draws, two per character.
  EXPECT_EQ(random.State(), copy.State());
}

TEST(MakePlayerId, AClockThatStandsStillEndsEachCharacter) {
  engine::Random random(1);
  // With the clock fixed at 5 the call passes 1000 as its third argument, and it must still return
  // six characters from the id alphabet.
  const std::string id = MakePlayerId(random, [] { return 5u; }, 1000);
  ASSERT_EQ(id.size(), 6u);
  for (char c : id) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << id;
}

TEST(MakePlayerId, DigitsAndLettersBothOccur) {
  engine::Random random(99);
  uint32_t now = 0;
  std::string all;
  // A clock that moves by one at every reading, over 50 ids.
  for (int n = 0; n < 50; ++n) all += MakePlayerId(random, [&now] { return now++; });
  EXPECT_NE(all.find_first_of("0123456789"), std::string::npos);
  EXPECT_NE(all.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
  EXPECT_EQ(all.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
}

TEST(EnsurePlayerId, KeepsOnlyAnIdOfSixCharacters) {
  uint32_t now = 0;
  const auto ticks = [&now] { return now++; };
  engine::Random random(3);
  // Ids of 0, 3 and 7 characters are each replaced by a new one of 6.
  for (const std::string before : {"", "ABC", "ABCDEFG"}) {
    settings::Settings s;
    s.GameInfo0 = before;
    EnsurePlayerId(s, random, ticks);
    EXPECT_EQ(s.GameInfo0.size(), 6u) << before;
  }
  settings::Settings kept;
  kept.GameInfo0 = "ZZ9ZZ9";
  EnsurePlayerId(kept, random, ticks);
  EXPECT_EQ(kept.GameInfo0, "ZZ9ZZ9");
}

TEST(WaitingScore, StoredMadeAndCleared) {
  ScriptedBackend store;
  store.keyExists = false;  // a first run: the key is created by the first writer
  settings::Settings s;
  s.GameInfo0 = "AB12YZ";
  s.GameInfo4 = 75432;
  // The groups go to GameInfo3, GameInfo1 and GameInfo2 in that order, and the flag, the best time
  // and the player id are written with them.
  StoreWaitingScore(s, store, {4071009, 72726662, 18520248});
  EXPECT_EQ(s.GameInfo5, -1);
  EXPECT_EQ(StoredDword(store, "GameInfo5"), 0xFFFFFFFFu);
  EXPECT_EQ(StoredDword(store, "GameInfo3"), 4071009u);
  EXPECT_EQ(StoredDword(store, "GameInfo1"), 72726662u);
  EXPECT_EQ(StoredDword(store, "GameInfo2"), 18520248u);
  EXPECT_EQ(StoredDword(store, "GameInfo4"), 75432u ^ 0x3A6C91D5u);
  ASSERT_NE(store.Get("GameInfo0"), nullptr);
  // The code is rebuilt from the three groups, with the first padded back to 8 digits.
  EXPECT_EQ(WaitingScoreCode(s), "04071009" "72726662" "18520248");

  // Accepting clears the flag and the three groups to 0 but leaves the best time and the player
  // id.
  AcceptWaitingScore(s, store);
  EXPECT_EQ(s.GameInfo5, 0);
  for (const char* name : {"GameInfo5", "GameInfo1", "GameInfo2", "GameInfo3"}) {
    EXPECT_EQ(StoredDword(store, name), 0u) << name;
  }
  EXPECT_EQ(StoredDword(store, "GameInfo4"), 75432u ^ 0x3A6C91D5u) << "the best time stays";
  EXPECT_NE(store.Get("GameInfo0"), nullptr) << "the player id stays";
}

TEST(WaitingScore, AcceptingWithoutAKeyCreatesNone) {
  ScriptedBackend store;
  store.keyExists = false;
  settings::Settings s;
  s.GameInfo5 = -1;
  // With no key, only the in-memory flag is cleared: nothing is written and the key is not
  // created.
  AcceptWaitingScore(s, store);
  EXPECT_EQ(s.GameInfo5, 0);
  EXPECT_EQ(store.Get("GameInfo5"), nullptr);
  EXPECT_FALSE(store.keyExists);
}

TEST(WaitingScore, DamagedGroupsGiveNoCode) {
  settings::Settings s;
  // A group of 9 digits cannot be part of a code, so no code comes back.
  s.GameInfo1 = 123456789;
  EXPECT_FALSE(WaitingScoreCode(s));
}

}  // namespace
}  // namespace plimo::online
