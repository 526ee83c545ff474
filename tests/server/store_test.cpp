// Every storage behind the score store interface: idempotent adds, ranking order, texts kept
// byte for byte, concurrent writers, and a schema it does not know.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

#include "plimo/server/score_store.h"
#include "storage_backends.h"

namespace plimo::server {
namespace {

using plimo::testing::ScratchDir;

// Runs every storage backend through the ScoreStore interface, using a test fixture parameterized
// by backend name. Each test gets a fresh database from NewDatabase and opens it through
// OpenScoreStore. Entries are built with Entry and checked for repeat detection, order in Best,
// exact round trips of text, concurrent adds and counts. Two further tests build SQLite files by
// hand to exercise migration from the first schema and refusal of files the store cannot use.
ScoreEntry Entry(const std::string& player, uint32_t timeMs, int day = 7, const std::string& code = "") {
  ScoreEntry e;
  e.playerId = player;
  // Without an explicit code, the code is made from player, time and day, so Entry("P00001",
  // 90000) gets "P0000190000-7" and entries that differ in any of the three get codes of their
  // own.
  e.code = code.empty() ? player + std::to_string(timeMs) + "-" + std::to_string(day) : code;
  e.timeMs = timeMs;
  e.completion = {2025, 3, day, 14, 5, 9};
  e.sex = 'M';
  e.version = "V2.12";
  e.name = "name " + player;
  e.mail = player + "@example.org";
  e.receivedUtc = "2025-03-07 13:00:00";
  return e;
}

// Runs once per name from StorageBackends. SetUp opens a fresh database into store_, and Open can
// reopen it. Members are destroyed in reverse order, so store_ closes before where_ and dir_ go
// away.
class Store : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    where_ = plimo::testing::NewDatabase(GetParam(), dir_);
    store_ = Open();
    ASSERT_NE(store_, nullptr);
  }
  std::unique_ptr<ScoreStore> Open() {
    std::string error;
    auto store = OpenScoreStore(where_, error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }

  ScratchDir dir_;
  std::string where_;
  std::unique_ptr<ScoreStore> store_;
};

TEST_P(Store, AddsOnceAndKeepsEveryFieldAsGiven) {
  ScoreEntry e = Entry("ABC123", 75432);
  e.upsideDown = true;
  e.sex = 'F';
  e.userName = "taro";
  // Markup, entities and quotes must come back exactly as given: the store keeps text and does not
  // escape it.
  e.name = "\xE3\x82\xA2 <b>&amp;</b> 'q' \"Q\"";  // katakana, markup, quotes: stored, not escaped
  e.comment = "\xF0\x9F\x98\x80 comment";
  e.homePage = "http://x/?a=1&b=2";
  EXPECT_EQ(store_->Add(e), AddResult::kStored);
  EXPECT_EQ(store_->Add(e), AddResult::kRepeat);
  ScoreEntry sameCodeOtherTexts = e;
  sameCodeOtherTexts.name = "changed";
  // Same player and same code make a repeat even with other texts, and the first texts are the
  // ones kept.
  EXPECT_EQ(store_->Add(sameCodeOtherTexts), AddResult::kRepeat) << "the first texts stay";
  ScoreEntry sameCodeOtherPlayer = e;
  sameCodeOtherPlayer.playerId = "ZZZ999";
  EXPECT_EQ(store_->Add(sameCodeOtherPlayer), AddResult::kStored) << "a code is unique per player only";

  EXPECT_EQ(store_->Count(), 2);
  const auto best = store_->Best(10);
  ASSERT_TRUE(best);
  ASSERT_EQ(best->size(), 2u);
  // Both entries have the same time and completion, so arrival decides and e comes first.
  EXPECT_EQ((*best)[0], e);

  // Reopened, the database holds the same.
  store_.reset();
  // Reopening shows that the rows and the repeat check last beyond one store object.
  store_ = Open();
  ASSERT_NE(store_, nullptr);
  EXPECT_EQ(store_->Count(), 2);
  EXPECT_EQ(store_->Add(e), AddResult::kRepeat);
}

TEST_P(Store, TheSameScoreWithTheOtherUpsideDownDigitIsARepeat) {
  ScoreEntry e = Entry("UPS001", 64000);
  // The 24-character code has the upside-down digit at index 20. Flipping it together with
  // upsideDown describes the same score, which must be a repeat.
  e.code = std::string(20, '1') + "0" + "123";
  ASSERT_EQ(store_->Add(e), AddResult::kStored);
  ScoreEntry flipped = e;
  flipped.code[20] = '1';
  flipped.upsideDown = true;
  EXPECT_EQ(store_->Add(flipped), AddResult::kRepeat);
  ScoreEntry otherDay = flipped;
  otherDay.completion.day = 8;
  otherDay.code = "other";
  EXPECT_EQ(store_->Add(otherDay), AddResult::kStored) << "another completion is another score";
  EXPECT_EQ(store_->Count(), 2);
  const auto best = store_->Best(10);
  ASSERT_TRUE(best);
  // The first entry sent stays, with its original code and upsideDown flag.
  EXPECT_EQ((*best)[0], e) << "the first one sent stays";
}

// Traced: 30000 ms comes first; of the three at 60000, day 8 (P00003) comes before day 9, and of
// the two on day 9 P00002 arrived first; then 90000. 99999 falls outside Best(5), and Best(0) is
// empty.
TEST_P(Store, BestIsFastestThenEarliestCompletionThenArrival) {
  const ScoreEntry adds[] = {Entry("P00001", 90000), Entry("P00002", 60000, 9), Entry("P00003", 60000, 8),
                             Entry("P00004", 99999), Entry("P00005", 60000, 9), Entry("P00006", 30000)};
  for (const ScoreEntry& e : adds) ASSERT_EQ(store_->Add(e), AddResult::kStored);
  const auto best = store_->Best(5);
  ASSERT_TRUE(best);
  std::vector<std::string> order;
  for (const auto& e : *best) order.push_back(e.playerId);
  EXPECT_EQ(order, (std::vector<std::string>{"P00006", "P00003", "P00002", "P00005", "P00001"}));
  EXPECT_EQ(store_->Best(0)->size(), 0u);
  EXPECT_EQ(store_->Count(), 6);
}

TEST_P(Store, ConcurrentWritersStoreEachScoreOnce) {
  constexpr int kThreads = 8, kPerThread = 40;
  std::atomic<int> stored{0}, repeats{0}, failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // Half the scores are sent by two threads at once.
        const int owner = i % 2 == 0 ? t : (t / 2) * 2;
        const ScoreEntry e = Entry("T" + std::to_string(10000 + owner), 30000u + static_cast<uint32_t>(i));
        switch (store_->Add(e)) {
          case AddResult::kStored: ++stored; break;
          case AddResult::kRepeat: ++repeats; break;
          case AddResult::kUnavailable: ++failures; break;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  // 8*40/2 = 160 even-i scores plus 4 owners * 20 odd-i scores = 240 distinct, which leaves 320 -
  // 240 = 80 repeats.
  const int distinct = kThreads * kPerThread / 2 + kThreads / 2 * kPerThread / 2;
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(stored, distinct);
  EXPECT_EQ(repeats, kThreads * kPerThread - distinct);
  EXPECT_EQ(store_->Count(), distinct);
}

// BackendName names each instance by its backend, so results read as Storages/Store.Name/sqlite
// and so on.
INSTANTIATE_TEST_SUITE_P(Storages, Store, ::testing::ValuesIn(plimo::testing::StorageBackends()),
                         plimo::testing::BackendName);

// A database of the first schema may hold one score twice, once with each upside-down digit: the
// later copy goes, and from then on such a copy is a repeat.
TEST(SqliteStore, MigratesTheFirstSchemaKeepingTheFirstOfEachScore) {
  // The first schema was unique only on (player_id, code), so rows 1 and 2 hold one score twice,
  // differing only in code and upside_down. Opening migrates the file: the later row 2 is dropped,
  // giving 2 rows with "first" kept. Another code for the same player, time and completion (which
  // matches '2025-03-07 14:05:09') is then a repeat.
  ScratchDir dir;
  const std::string path = dir.Path("v1.sqlite3");
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  const char* v1 =
      "CREATE TABLE scores (id INTEGER PRIMARY KEY, player_id TEXT NOT NULL, code TEXT NOT NULL,"
      " time_ms INTEGER NOT NULL, completed TEXT NOT NULL, upside_down INTEGER NOT NULL, sex TEXT NOT NULL,"
      " version TEXT NOT NULL, user_name TEXT NOT NULL, name TEXT NOT NULL, comment TEXT NOT NULL,"
      " mail TEXT NOT NULL, home_page TEXT NOT NULL, received TEXT NOT NULL, UNIQUE (player_id, code));"
      "CREATE INDEX scores_by_time ON scores (time_ms, completed, id);"
      "CREATE TABLE plimo_schema (version INTEGER NOT NULL); INSERT INTO plimo_schema VALUES (1);"
      "INSERT INTO scores VALUES (1, 'AAA111', 'c0', 50000, '2025-03-07 14:05:09', 0, 'O', 'V2.12', '', 'first', '', '', '', 'r');"
      "INSERT INTO scores VALUES (2, 'AAA111', 'c1', 50000, '2025-03-07 14:05:09', 1, 'O', 'V2.12', '', 'again', '', '', '', 'r');"
      "INSERT INTO scores VALUES (3, 'BBB222', 'c0', 50000, '2025-03-07 14:05:09', 0, 'O', 'V2.12', '', 'other', '', '', '', 'r');";
  // sqlite3_exec runs the whole string of statements in order.
  ASSERT_EQ(sqlite3_exec(raw, v1, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);

  std::string error;
  auto store = OpenScoreStore(path, error);
  ASSERT_NE(store, nullptr) << error;
  EXPECT_EQ(store->Count(), 2);
  const auto best = store->Best(10);
  ASSERT_TRUE(best);
  ASSERT_EQ(best->size(), 2u);
  EXPECT_EQ((*best)[0].name, "first");
  ScoreEntry again = Entry("AAA111", 50000);
  again.code = "c2";
  EXPECT_EQ(store->Add(again), AddResult::kRepeat);
}

TEST(SqliteStore, RefusesANewerSchemaAndAFileThatIsNoDatabase) {
  ScratchDir dir;
  std::string error;
  const std::string junk = dir.Path("junk.sqlite3");
  // 4096 bytes of 'x' are not an SQLite file, so opening must fail and explain why.
  plimo::testing::WriteBytes(junk, std::vector<uint8_t>(4096, 'x'));
  EXPECT_EQ(OpenScoreStore(junk, error), nullptr);
  EXPECT_FALSE(error.empty());

  const std::string db = dir.Path("ranking.sqlite3");
  // Opening a new path creates the schema, including the plimo_schema row that the UPDATE then
  // raises to 99.
  ASSERT_NE(OpenScoreStore(db, error), nullptr) << error;
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "UPDATE plimo_schema SET version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  error.clear();
  EXPECT_EQ(OpenScoreStore(db, error), nullptr);
  EXPECT_NE(error.find("schema version 99"), std::string::npos) << error;

  // A path inside a folder that does not exist cannot be opened either.
  EXPECT_EQ(OpenScoreStore(dir.Path("no/such/folder/r.sqlite3"), error), nullptr);
}

}  // namespace
}  // namespace plimo::server
