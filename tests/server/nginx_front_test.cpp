// The shipped nginx site in front of two plimo-rankd processes on one PostgreSQL database, as an
// operator runs them: Debian's nginx, not as root, on a loopback port.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "nginx_process.h"
#include "pg_cluster.h"
#include "plimo/online/score_form.h"
#include "plimo/server/score_store.h"
#include "raw_http.h"
#include "rankd_process.h"
#include "service_client.h"
#include "storage_backends.h"

namespace plimo::server {
namespace {

using plimo::testing::Get;
using plimo::testing::NginxProcess;
using plimo::testing::PgCluster;
using plimo::testing::PostFormFrom;
using plimo::testing::RankdProcess;
using plimo::testing::RawReply;
using plimo::testing::ReadWholeFile;
using plimo::testing::ScratchDir;
using plimo::testing::ServiceScoreBody;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "the site file no longer has '" << from << "'";
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The shipped site, moved to the test's ports: nginx on `port`, the two servers on theirs.
std::string SiteOnTestPorts(int port, int first, int second) {
  std::string site = ReadWholeFile(PLIMO_NGINX_SITE);
  site = Replace(site, "    listen 80;\n", "    listen 127.0.0.1:" + std::to_string(port) + ";\n");
  site = Replace(site, "    listen [::]:80;\n", "");
  site = Replace(site, "127.0.0.1:8081", "127.0.0.1:" + std::to_string(first));
  site = Replace(site, "127.0.0.1:8082", "127.0.0.1:" + std::to_string(second));
  return site;
}

int64_t StoredCount(const std::string& db) {
  std::string error;
  const auto store = OpenScoreStore(db, error);
  EXPECT_NE(store, nullptr) << error;
  return store ? store->Count().value_or(-1) : -1;
}

// A client address of its own on the loopback network for each score (all of 127.0.0.0/8 is this
// machine), so that no client meets the servers' limit per address.
std::string ClientAddress(int n) {
  return "127.1." + std::to_string(1 + n / 250 % 250) + "." + std::to_string(1 + n % 250);
}

TEST(NginxFront, TwoServersBehindTheShippedSite) {
  if (std::string(PLIMO_NGINX_PATH).empty()) {
    GTEST_SKIP() << "nginx is not installed (bash tools/deps.sh installs Debian's nginx): the front is not tested";
  }
  std::string error;
  const std::unique_ptr<PgCluster> cluster = PgCluster::StartPrivate(error);
  ASSERT_NE(cluster, nullptr) << error;
  const std::string db = cluster->NewDatabase(error);
  ASSERT_FALSE(db.empty()) << error;
  ScratchDir dir;
  ::chmod(dir.Root().c_str(), 0755);  // nginx runs as nobody when the test runs as root
  const std::vector<std::string> behindFront = {"--trust-proxy", "127.0.0.1", "--admin-listen", "127.0.0.1:0"};
  RankdProcess a(PLIMO_RANKD_PATH, db, dir.Path("a.log"), behindFront);
  RankdProcess b(PLIMO_RANKD_PATH, db, dir.Path("b.log"), behindFront);
  ASSERT_GT(a.Port(), 0) << ReadWholeFile(dir.Path("a.log"));
  ASSERT_GT(b.Port(), 0) << ReadWholeFile(dir.Path("b.log"));
  const int port = plimo::testing::FreeLoopbackPort();
  NginxProcess nginx(PLIMO_NGINX_PATH, dir.Path("nginx"), SiteOnTestPorts(port, a.Port(), b.Port()), port);
  ASSERT_TRUE(nginx.Running()) << nginx.ErrorLog();

  // Submissions from many clients, each sent twice: every one answered "00" and stored once.
  constexpr int kScores = 40;
  for (int n = 0; n < kScores; ++n) {
    for (int twice = 0; twice < 2; ++twice) {
      const RawReply reply = PostFormFrom(ClientAddress(n), port, ServiceScoreBody(n));
      EXPECT_EQ(reply.body.substr(0, 3), "00 ") << n << ": " << reply.status << " " << reply.body;
    }
  }
  EXPECT_EQ(StoredCount(db), kScores);
  // Both servers took a share, and the page is the same from either and through the front.
  const std::string logA = plimo::testing::LogsOnceTheyHold({dir.Path("a.log")}, "POST /ktw/regscore.cgi 200");
  const std::string logB = plimo::testing::LogsOnceTheyHold({dir.Path("b.log")}, "POST /ktw/regscore.cgi 200");
  EXPECT_NE(logA.find("POST /ktw/regscore.cgi 200"), std::string::npos) << logA;
  EXPECT_NE(logB.find("POST /ktw/regscore.cgi 200"), std::string::npos) << logB;
  const RawReply page = Get(port, "/ktw/plimo/");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find(std::to_string(kScores) + " scores registered"), std::string::npos) << page.body;
  EXPECT_EQ(page.body, Get(a.Port(), "/ktw/plimo/").body);
  EXPECT_EQ(page.body, Get(b.Port(), "/ktw/plimo/").body);
  // The operator's paths are not on the front.
  EXPECT_EQ(Get(port, "/metrics").status, 404);
  EXPECT_EQ(Get(port, "/healthz").status, 404);

  // The client's own address reaches the servers' log and their limit: a burst of 10 for
  // 127.0.0.77, while 127.0.0.78 next to it still sends.
  int accepted = 0;
  std::string last;
  for (int n = 0; n < 11; ++n) {
    last = PostFormFrom("127.0.0.77", port, ServiceScoreBody(100 + n)).body;
    accepted += online::IsAcceptedReply(last) ? 1 : 0;
  }
  EXPECT_EQ(accepted, 10);
  EXPECT_EQ(last, "21 Too many submissions, send again later.");
  EXPECT_EQ(PostFormFrom("127.0.0.78", port, ServiceScoreBody(200)).body.substr(0, 3), "00 ");
  const std::string logs =
      plimo::testing::LogsOnceTheyHold({dir.Path("a.log"), dir.Path("b.log")}, " 127.0.0.78 POST /ktw/regscore.cgi 200 ");
  EXPECT_NE(logs.find(" 127.0.0.77 POST /ktw/regscore.cgi 429 "), std::string::npos) << logs;
  EXPECT_NE(logs.find(" 127.0.0.78 POST /ktw/regscore.cgi 200 "), std::string::npos) << logs;
  EXPECT_NE(logs.find(" 127.1.1.1 POST "), std::string::npos) << logs;

  // One server stops while clients keep sending: nginx moves to the other, and every score is
  // taken in the end (a refused one is sent again, as the game keeps it waiting).
  std::atomic<int> next{300}, noReply{0};
  std::atomic<bool> stopped{false};
  std::mutex mutex;
  std::set<int> acceptedScores;
  std::vector<std::thread> clients;
  for (int t = 0; t < 4; ++t) {
    clients.emplace_back([&] {
      int afterStop = 0;
      while (afterStop < 15) {
        const int n = next++;
        for (int attempt = 0; attempt < 20; ++attempt) {
          const RawReply reply = PostFormFrom(ClientAddress(n), port, ServiceScoreBody(n));
          if (reply.status == 0) ++noReply;
          if (online::IsAcceptedReply(reply.body)) {
            std::lock_guard lock(mutex);
            acceptedScores.insert(n);
            break;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (stopped) ++afterStop;
      }
    });
  }
  while (next < 340) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(a.Stop(), 0) << "a clean stop\n" << ReadWholeFile(dir.Path("a.log"));
  stopped = true;
  for (auto& c : clients) c.join();
  EXPECT_EQ(static_cast<int>(acceptedScores.size()), next - 300) << "every score was taken";
  EXPECT_EQ(noReply, 0) << "nginx answered every request";
  EXPECT_EQ(StoredCount(db), kScores + 11 + next - 300);
  EXPECT_EQ(Get(port, "/ktw/plimo/").status, 200);
  nginx.Stop();
  EXPECT_EQ(b.Stop(), 0);
}

}  // namespace
}  // namespace plimo::server
