// Several plimo-rankd processes on one PostgreSQL database: the same score arriving at two of them
// at once, and the database going away and coming back in the middle of a run.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "pg_cluster.h"
#include "plimo/online/score_code.h"
#include "plimo/online/score_exchange.h"
#include "plimo/online/score_form.h"
#include "plimo/platform/http/curl_poster.h"
#include "plimo/server/score_store.h"
#include "raw_http.h"
#include "rankd_process.h"
#include "storage_backends.h"

namespace plimo::server {
namespace {

using plimo::testing::PgCluster;
using plimo::testing::RankdProcess;
using plimo::testing::ScratchDir;

// Many players, all on one loopback address: no limit per address.
const std::vector<std::string> kManyPlayers = {"--submit-rate", "0"};

// Starts two plimo-rankd processes on one PostgreSQL database and drives both with many client
// threads through the game's libcurl exchange. The first test sends every score to both servers at
// about the same moment and checks that each distinct score is stored once and that both render
// the same ranking page. The second stops and restarts a private cluster while clients keep
// sending. A refused score is sent again until it is taken, and the test then checks that every
// reply came back, that every handed-out score was accepted and stored exactly once, and that the
// log records both the outage and the recovery.
std::string ScoreBody(int n) {
  char id[8];
  std::snprintf(id, sizeof id, "S%05d", n);
  online::ScoreForm f;
  f.code = online::FormatScoreCode(30000u + static_cast<uint32_t>(n) * 13u % 70000u, {2025, 5, 1 + n % 28, n % 24, n % 60, 7},
                                   false, n % 10);
  f.sex = 2;
  f.playerId = id;
  f.name = std::string("Shared ") + id;
  f.mail = "s@example.org";
  return online::BuildScoreForm(f, 1252);
}

// Returns the whole outcome, so callers can tell a missing reply from a refusal.
online::ExchangeOutcome Send(const std::string& server, const std::string& body) {
  platform::http::CurlHttpPoster poster;
  return online::SendScoreForm(body, server, "/ktw/regscore.cgi", "plimo", poster);
}

// Counts rows through a store opened directly on the database, apart from both servers; -1 when
// opening fails or Count has no value.
int64_t StoredCount(const std::string& db) {
  std::string error;
  const auto store = OpenScoreStore(db, error);
  EXPECT_NE(store, nullptr) << error;
  return store ? store->Count().value_or(-1) : -1;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SharedDatabase, TwoServersStoreEachScoreOnceAndShowTheSamePage) {
  ScratchDir dir;
  const std::string db = plimo::testing::NewDatabase("postgresql", dir);
  ASSERT_FALSE(db.empty());
  RankdProcess a(PLIMO_RANKD_PATH, db, dir.Path("a.log"), kManyPlayers);
  RankdProcess b(PLIMO_RANKD_PATH, db, dir.Path("b.log"), kManyPlayers);
  ASSERT_GT(a.Port(), 0) << ReadFile(dir.Path("a.log"));
  ASSERT_GT(b.Port(), 0) << ReadFile(dir.Path("b.log"));

  // 16 clients on each server. Client t of either server sends the same scores at about the
  // same moment; every third request sends one of its earlier scores again.
  constexpr int kClients = 16, kPerClient = 24;
  std::atomic<int> accepted{0}, other{0};
  std::set<int> distinct;
  std::vector<std::thread> threads;
  for (const RankdProcess* server : {&a, &b}) {
    for (int t = 0; t < kClients; ++t) {
      // `address` and `t` are captured by copy for each thread; the counters are shared by
      // reference.
      threads.emplace_back([&, address = server->Address(), t] {
        for (int i = 0; i < kPerClient; ++i) {
          const int n = t * 1000 + (i % 3 == 2 ? i / 3 : i);
          const online::ExchangeOutcome out = Send(address, ScoreBody(n));
          (out.replyReceived && online::IsAcceptedReply(out.serverReply) ? accepted : other)++;
        }
      });
      // The main thread builds the expected set with the same formula. Inserting each t once per
      // server is harmless, because the set keeps one of each.
      for (int i = 0; i < kPerClient; ++i) distinct.insert(t * 1000 + (i % 3 == 2 ? i / 3 : i));
    }
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(accepted, 2 * kClients * kPerClient);
  EXPECT_EQ(StoredCount(db), static_cast<int64_t>(distinct.size()));

  // Both servers read the same database, so their pages must match byte for byte and show the
  // distinct count.
  const std::string pageA = plimo::testing::Get(a.Port(), "/ktw/plimo/").body;
  EXPECT_NE(pageA.find(std::to_string(distinct.size()) + " scores registered"), std::string::npos);
  EXPECT_EQ(pageA, plimo::testing::Get(b.Port(), "/ktw/plimo/").body);
  EXPECT_EQ(a.Stop(), 0);
  EXPECT_EQ(b.Stop(), 0);
}

TEST(SharedDatabase, ServersRefuseDuringAnOutageAndLoseNothingAccepted) {
  std::string error;
  const std::unique_ptr<PgCluster> cluster = PgCluster::StartPrivate(error);
  ASSERT_NE(cluster, nullptr) << error;
  const std::string db = cluster->NewDatabase(error);
  ASSERT_FALSE(db.empty()) << error;
  ScratchDir dir;
  RankdProcess a(PLIMO_RANKD_PATH, db, dir.Path("a.log"), kManyPlayers);
  RankdProcess b(PLIMO_RANKD_PATH, db, dir.Path("b.log"), kManyPlayers);
  ASSERT_GT(a.Port(), 0) << ReadFile(dir.Path("a.log"));
  ASSERT_GT(b.Port(), 0) << ReadFile(dir.Path("b.log"));

  // Clients keep sending new scores; a refused score waits and is sent again, as the game keeps
  // it waiting. The database stops and starts again in the middle.
  std::atomic<bool> restarted{false};
  std::atomic<int> refusedDuringRun{0}, noReply{0}, nextScore{0};
  std::mutex mutex;
  std::set<int> acceptedScores;
  std::vector<std::thread> clients;
  for (const RankdProcess* server : {&a, &b}) {
    for (int t = 0; t < 4; ++t) {
      clients.emplace_back([&, address = server->Address()] {
        std::vector<int> waiting;
        int sentAfterRestart = 0;
        while (sentAfterRestart < 20 || !waiting.empty()) {
          // The atomic post-increment hands each new number to exactly one client.
          const int n = waiting.empty() ? nextScore++ : waiting.back();
          if (!waiting.empty()) waiting.pop_back();
          const online::ExchangeOutcome out = Send(address, ScoreBody(n));
          if (!out.replyReceived) ++noReply;
          if (out.replyReceived && online::IsAcceptedReply(out.serverReply)) {
            std::lock_guard lock(mutex);
            acceptedScores.insert(n);
          } else {
            if (out.replyReceived) {
              // During the outage, the only refusal a server may give is "19".
              EXPECT_EQ(out.serverReply.substr(0, 3), "19 ") << out.serverReply;
            }
            ++refusedDuringRun;
            waiting.push_back(n);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
          // `restarted` is read after each send, so only sends made once the flag is set count
          // toward the 20.
          if (restarted) ++sentAfterRestart;
        }
      });
    }
  }
  while (nextScore < 80) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(cluster->Stop());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(cluster->Start(error)) << error;
  restarted = true;
  for (auto& c : clients) c.join();

  EXPECT_EQ(noReply, 0) << "every request got an answer, during the outage too";
  EXPECT_GT(refusedDuringRun, 0) << "the outage was seen";
  // One accepted entry per handed-out number, and an equal row count, means nothing accepted was
  // lost and nothing was stored twice.
  EXPECT_EQ(static_cast<int>(acceptedScores.size()), nextScore.load());
  EXPECT_EQ(StoredCount(db), nextScore.load());
  EXPECT_EQ(a.Stop(), 0) << "no crash\n" << ReadFile(dir.Path("a.log"));
  EXPECT_EQ(b.Stop(), 0) << "no crash\n" << ReadFile(dir.Path("b.log"));
  const std::string log = ReadFile(dir.Path("a.log"));
  EXPECT_NE(log.find("storage: PostgreSQL unavailable"), std::string::npos) << log;
  EXPECT_NE(log.find("storage: PostgreSQL reachable again"), std::string::npos) << log;
}

}  // namespace
}  // namespace plimo::server
