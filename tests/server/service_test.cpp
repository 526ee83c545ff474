// plimo-rankd run as a service: the limit on submissions per client address, the client address
// behind a trusted front, and the operator's listener with /healthz and /metrics.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "pg_cluster.h"
#include "plimo/online/score_exchange.h"
#include "plimo/online/score_form.h"
#include "plimo/platform/http/curl_poster.h"
#include "plimo/server/score_store.h"
#include "raw_http.h"
#include "rankd_process.h"
#include "service_client.h"
#include "storage_backends.h"

namespace plimo::server {
namespace {

using plimo::testing::Get;
using plimo::testing::MetricValue;
using plimo::testing::PgCluster;
using plimo::testing::PostFormFrom;
using plimo::testing::RankdProcess;
using plimo::testing::ReadWholeFile;
using plimo::testing::ScratchDir;
using plimo::testing::ServiceScoreBody;

// The game's own exchange: libcurl, HTTP/1.0, the reply read once.
std::string Send(const RankdProcess& server, const std::string& body) {
  // Runs real plimo-rankd processes through RankdProcess and talks to them over loopback in three
  // ways: the game's own libcurl exchange (Send), raw posts from a chosen source address with
  // extra header fields, and plain GETs on the public and admin ports. Outcomes are checked in
  // reply texts and HTTP statuses, in the row count read by opening the database directly, in
  // metrics scraped from the admin listener, and in the server log. Metrics and log lines are
  // written after the answer, so the tests poll for them with short sleeps and a bounded number of
  // tries rather than reading once.
  platform::http::CurlHttpPoster poster;
  const online::ExchangeOutcome out = online::SendScoreForm(body, server.Address(), "/ktw/regscore.cgi", "plimo", poster);
  EXPECT_TRUE(out.replyReceived) << out.inetError;
  return out.serverReply;
}

// Opens a store of its own on the same database, so the count does not depend on what the server
// reports. It returns -1 when the store cannot be opened or Count has no value.
int64_t StoredCount(const std::string& db) {
  std::string error;
  const auto store = OpenScoreStore(db, error);
  EXPECT_NE(store, nullptr) << error;
  return store ? store->Count().value_or(-1) : -1;
}

// The metrics are served on the admin port only; the public port answers 404 for them.
std::string Metrics(const RankdProcess& server) { return Get(server.AdminPort(), "/metrics").body; }

// Builds one header field with its CRLF, in the form PostFormFrom expects for `extraHeaders`.
std::string Forwarded(const std::string& list) { return "X-Forwarded-For: " + list + "\r\n"; }

// With the default limit, 10 quick submissions are taken and the 11th gets reply "21", which
// IsAcceptedReply rejects, so the game keeps the score and sends it again. The refusal is counted
// in the submission_rate series and logged with status 429.
TEST(SubmissionLimit, TheEleventhQuickSubmissionWaitsAndIsTakenLater) {
  ScratchDir dir;
  const std::string db = dir.Path("r.sqlite3");
  RankdProcess server(PLIMO_RANKD_PATH, db, dir.Path("rankd.log"), {"--admin-listen", "127.0.0.1:0"});
  ASSERT_GT(server.Port(), 0) << ReadWholeFile(dir.Path("rankd.log"));
  ASSERT_GT(server.AdminPort(), 0) << server.FirstLine();

  // The default: a burst of 10, then one every two seconds.
  for (int n = 0; n < 10; ++n) EXPECT_EQ(Send(server, ServiceScoreBody(n)).substr(0, 3), "00 ") << n;
  const std::string refused = Send(server, ServiceScoreBody(10));
  EXPECT_EQ(refused, "21 Too many submissions, send again later.");
  EXPECT_FALSE(online::IsAcceptedReply(refused)) << "the game keeps the score waiting";
  EXPECT_EQ(StoredCount(db), 10);
  EXPECT_EQ(MetricValue(Metrics(server), "plimo_limit_refusals_total{limit=\"submission_rate\"}"), 1);

  // 2100 ms is just over the two seconds after which one more submission is allowed.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(Send(server, ServiceScoreBody(10)).substr(0, 3), "00 ") << "sent again later, it is taken";
  EXPECT_EQ(StoredCount(db), 11);
  // Polls the log for up to 5 s, because the 429 line is written after the client has read its
  // answer.
  const std::string log = plimo::testing::LogsOnceTheyHold({dir.Path("rankd.log")}, " 127.0.0.1 POST /ktw/regscore.cgi 429 ");
  EXPECT_NE(log.find(" 127.0.0.1 POST /ktw/regscore.cgi 429 "), std::string::npos) << log;
}

TEST(SubmissionLimit, ClientsBehindATrustedFrontCountApart) {
  ScratchDir dir;
  const std::string db = dir.Path("r.sqlite3");
  // 127.0.0.2 is the front; a client connecting from 127.0.0.1 is not.
  RankdProcess server(PLIMO_RANKD_PATH, db, dir.Path("rankd.log"),
                      {"--trust-proxy", "127.0.0.2", "--submit-burst", "2", "--submit-rate", "1"});
  ASSERT_GT(server.Port(), 0) << ReadWholeFile(dir.Path("rankd.log"));
  const struct {
    const char* from;
    const char* forwardedFor;
    const char* reply;
  } steps[] = {
      {"127.0.0.2", "203.0.113.1", "00"},
      {"127.0.0.2", "203.0.113.1", "00"},
      {"127.0.0.2", "203.0.113.1", "21"},  // that client's burst is used up
      {"127.0.0.2", "203.0.113.2", "00"},  // another client behind the same front
      {"127.0.0.2", "6.6.6.6, 203.0.113.2", "00"},  // what the client wrote itself is not believed
      {"127.0.0.2", "6.6.6.6, 203.0.113.2", "21"},
      {"127.0.0.2", "", "00"},  // the front itself
      // Not the front: X-Forwarded-For is anybody's text, the connection's address counts.
      {"127.0.0.1", "203.0.113.11", "00"},
      {"127.0.0.1", "203.0.113.12", "00"},
      {"127.0.0.1", "203.0.113.13", "21"},
  };
  int n = 0;
  for (const auto& step : steps) {
    // An empty forwardedFor sends no X-Forwarded-For field at all, so the front's own address is
    // the one counted.
    const std::string extra = *step.forwardedFor ? Forwarded(step.forwardedFor) : "";
    const plimo::testing::RawReply reply = PostFormFrom(step.from, server.Port(), ServiceScoreBody(n), extra);
    EXPECT_EQ(reply.body.substr(0, 2), step.reply) << "step " << n << ": " << step.from << " / " << step.forwardedFor
                                                   << ": " << reply.body;
    // A "21" reply travels with HTTP 429; every other step expects 200.
    EXPECT_EQ(reply.status, std::string(step.reply) == "21" ? 429 : 200) << n;
    ++n;
  }
  EXPECT_EQ(StoredCount(db), 7);
  const std::string log = plimo::testing::LogsOnceTheyHold({dir.Path("rankd.log")}, " 127.0.0.1 POST /ktw/regscore.cgi 429 ");
  for (const char* client : {" 203.0.113.1 POST", " 203.0.113.2 POST", " 127.0.0.2 POST", " 127.0.0.1 POST"}) {
    EXPECT_NE(log.find(client), std::string::npos) << client << "\n" << log;
  }
  for (const char* forged : {"6.6.6.6", "203.0.113.11", "203.0.113.13"}) {
    EXPECT_EQ(log.find(forged), std::string::npos) << forged << "\n" << log;
  }
}

// --submit-rate 0 turns the per-address limit off, so the submission_rate refusals stay 0. The run
// sends 3 new scores, a repeat that still gets "00", a malformed form answered "13" with 400, two
// page views, an unknown page, and an overlong URL.
TEST(AdminListener, MetricsCountWhatARunSentAndOnlyTheOperatorSeesThem) {
  ScratchDir dir;
  RankdProcess server(PLIMO_RANKD_PATH, dir.Path("r.sqlite3"), dir.Path("rankd.log"),
                      {"--admin-listen", "127.0.0.1:0", "--submit-rate", "0"});
  ASSERT_GT(server.Port(), 0) << ReadWholeFile(dir.Path("rankd.log"));
  ASSERT_GT(server.AdminPort(), 0);
  // These two 404s and /no/such/page make up the 3 in the other/404 series.
  EXPECT_EQ(Get(server.Port(), "/metrics").status, 404) << "not on the public listener";
  EXPECT_EQ(Get(server.Port(), "/healthz").status, 404);

  for (int n = 0; n < 3; ++n) EXPECT_EQ(Send(server, ServiceScoreBody(n)).substr(0, 3), "00 ");
  EXPECT_EQ(Send(server, ServiceScoreBody(1)).substr(0, 3), "00 ");  // a repeat
  EXPECT_EQ(Send(server, "hush=1").substr(0, 3), "13 ");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Get(server.Port(), "/ktw/plimo/").status, 200);
  EXPECT_EQ(Get(server.Port(), "/no/such/page").status, 404);
  // The 5000-character path is not a known path, so its 414 is counted under "other", and the
  // url_length limit counts one refusal.
  EXPECT_EQ(Get(server.Port(), "/ktw/plimo/" + std::string(5000, 'x')).status, 414);

  // A request is counted once its answer is written, which may be a moment after the client read it.
  std::string text;
  // Waits until the last request of the run, the 414, is counted, so that every earlier one is
  // counted too.
  for (int i = 0; i < 100; ++i) {
    text = Metrics(server);
    if (MetricValue(text, "plimo_http_requests_total{path=\"other\",status=\"414\"}") == 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const struct {
    const char* series;
    double value;
  } expected[] = {
      {"plimo_http_requests_total{path=\"/ktw/regscore.cgi\",status=\"200\"}", 4},
      {"plimo_http_requests_total{path=\"/ktw/regscore.cgi\",status=\"400\"}", 1},
      {"plimo_http_requests_total{path=\"/ktw/plimo/\",status=\"200\"}", 2},
      {"plimo_http_requests_total{path=\"other\",status=\"404\"}", 3},
      {"plimo_http_requests_total{path=\"other\",status=\"414\"}", 1},
      {"plimo_http_request_duration_seconds_count{path=\"/ktw/regscore.cgi\"}", 5},
      {"plimo_http_request_duration_seconds_bucket{path=\"/ktw/regscore.cgi\",le=\"+Inf\"}", 5},
      {"plimo_scores_stored_total", 3},
      {"plimo_score_repeats_total", 1},
      {"plimo_store_errors_total", 0},
      {"plimo_limit_refusals_total{limit=\"url_length\"}", 1},
      {"plimo_limit_refusals_total{limit=\"submission_rate\"}", 0},
  };
  for (const auto& e : expected) EXPECT_EQ(MetricValue(text, e.series), e.value) << e.series << "\n" << text;
  // Every connection of the run is closed again (the game's exchanges close after the answer).
  for (int i = 0; i < 100 && MetricValue(Metrics(server), "plimo_http_open_connections") != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(MetricValue(Metrics(server), "plimo_http_open_connections"), 0);
  // Stop returns the process exit status, and 0 means a clean shutdown.
  EXPECT_EQ(server.Stop(), 0);
}

TEST(AdminListener, MetricsShowOpenConnectionsAndThoseTurnedAway) {
  ScratchDir dir;
  RankdProcess server(PLIMO_RANKD_PATH, dir.Path("r.sqlite3"), dir.Path("rankd.log"),
                      {"--admin-listen", "127.0.0.1:0", "--max-per-address", "2"});
  ASSERT_GT(server.Port(), 0) << ReadWholeFile(dir.Path("rankd.log"));
  std::vector<int> sockets;
  for (int i = 0; i < 3; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(server.Port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    sockets.push_back(fd);
  }
  std::string text;
  for (int i = 0; i < 250; ++i) {
    text = Metrics(server);
    if (MetricValue(text, "plimo_limit_refusals_total{limit=\"connections_per_address\"}") == 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(MetricValue(text, "plimo_limit_refusals_total{limit=\"connections_per_address\"}"), 1) << text;
  EXPECT_EQ(MetricValue(text, "plimo_http_open_connections"), 2);
  for (const int fd : sockets) ::close(fd);
  // The assignment inside the condition rescrapes on every try, so `text` holds the last scrape
  // for the check after the loop.
  for (int i = 0; i < 250 && MetricValue(text = Metrics(server), "plimo_http_open_connections") != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(MetricValue(text, "plimo_http_open_connections"), 0);
}

// Uses a private cluster so it can be stopped and started. While PostgreSQL is down, /healthz
// answers 503 and a submission gets reply "19". At least two store errors are counted: the failed
// health check and the failed add.
TEST(AdminListener, HealthIsUnavailableWhilePostgresIsStopped) {
  std::string error;
  const std::unique_ptr<PgCluster> cluster = PgCluster::StartPrivate(error);
  ASSERT_NE(cluster, nullptr) << error;
  const std::string db = cluster->NewDatabase(error);
  ASSERT_FALSE(db.empty()) << error;
  ScratchDir dir;
  RankdProcess server(PLIMO_RANKD_PATH, db, dir.Path("rankd.log"), {"--admin-listen", "127.0.0.1:0"});
  ASSERT_GT(server.Port(), 0) << ReadWholeFile(dir.Path("rankd.log"));
  const plimo::testing::RawReply up = Get(server.AdminPort(), "/healthz");
  EXPECT_EQ(up.status, 200);
  EXPECT_EQ(up.body, "ok\n");

  ASSERT_TRUE(cluster->Stop());
  EXPECT_EQ(Get(server.AdminPort(), "/healthz").status, 503);
  EXPECT_EQ(Send(server, ServiceScoreBody(1)).substr(0, 3), "19 ");
  EXPECT_GE(MetricValue(Metrics(server), "plimo_store_errors_total"), 2);

  ASSERT_TRUE(cluster->Start(error)) << error;
  int status = 0;
  // Polls up to 100 times at 100 ms intervals, because the server notices that the database is
  // back only on a later attempt.
  for (int i = 0; i < 100 && (status = Get(server.AdminPort(), "/healthz").status) != 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(status, 200) << "healthy again once the database is back";
  // Score 1 was refused during the outage and never stored, so it is taken now as new.
  EXPECT_EQ(Send(server, ServiceScoreBody(1)).substr(0, 3), "00 ");
  EXPECT_EQ(server.Stop(), 0) << ReadWholeFile(dir.Path("rankd.log"));
}

// --version prints exactly one line "plimo-rankd <version>" and exits 0.
TEST(RankdCommandLine, VersionAndBadServiceOptions) {
  // The path is put in single quotes so that the shell passes it as one word.
  FILE* p = ::popen((std::string("'") + PLIMO_RANKD_PATH + "' --version").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[128] = {};
  ASSERT_NE(std::fgets(line, sizeof line, p), nullptr);
  EXPECT_EQ(::pclose(p), 0);
  EXPECT_EQ(std::string(line), std::string("plimo-rankd ") + PLIMO_PROJECT_VERSION + "\n");

  // Each bad value must make the process exit with status 2: a host name where an address is
  // needed, a prefix length over 32, a negative rate, a burst of 0, a listen address without a
  // host, and a port above 65535. The output is thrown away.
  for (const char* args : {"--trust-proxy proxy.example", "--trust-proxy 10.0.0.0/40", "--submit-rate -1",
                           "--submit-burst 0", "--admin-listen 8081", "--admin-listen 127.0.0.1:70000"}) {
    const std::string command = std::string("'") + PLIMO_RANKD_PATH + "' " + args + " --db /nonexistent/x >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
  }
}

}  // namespace
}  // namespace plimo::server
