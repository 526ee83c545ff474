// plimo-rankd tried as a stranger on the internet would try it, on loopback with a real server
// process: slow and idle connections, endless headers, oversized requests, pipelining, forged log
// lines, a steady stream of scores, and a kill in the middle of one. Bounded in count and time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

#include "../ranking/scratch_dir.h"
#include "../tool_run.h"
#include "loopback_client.h"
#include "plimo/online/score_code.h"
#include "plimo/online/score_exchange.h"
#include "plimo/online/score_form.h"
#include "plimo/platform/http/curl_poster.h"
#include "plimo/server/score_store.h"
#include "rankd_process.h"
#include "raw_http.h"

namespace plimo::server {
namespace {

using Clock = std::chrono::steady_clock;
using plimo::testing::LoopbackSocket;
using plimo::testing::RankdProcess;
using plimo::testing::ScratchDir;

// A sanitizer build serves several times slower: the stream of scores is shorter there; what is
// checked stays the same.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLoadDivisor = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Set to 4 when AddressSanitizer is found, either through GCC's macro or through clang's
// __has_feature.
constexpr int kLoadDivisor = 4;
#else
constexpr int kLoadDivisor = 1;
#endif
#else
constexpr int kLoadDivisor = 1;
#endif

// AddressSanitizer keeps freed memory in a quarantine of 256 MiB by default, which a server that
// frees every refused header fills within the memory test; a small quarantine keeps what the test
// measures the server's own memory. The server started next inherits it.
class SmallSanitizerQuarantine {
 public:
  // Only sanitizer builds change the environment; an existing value such as "detect_leaks=1"
  // becomes "detect_leaks=1:quarantine_size_mb=16".
  SmallSanitizerQuarantine() {
    if (kLoadDivisor == 1) return;
    const char* old = std::getenv("ASAN_OPTIONS");
    if (old != nullptr) saved_ = old;
    had_ = old != nullptr;
    const std::string options = saved_ + (saved_.empty() ? "" : ":") + "quarantine_size_mb=16";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
  }
  // Puts back the exact earlier value, or removes the variable if it was unset, so later tests
  // start from the same environment.
  ~SmallSanitizerQuarantine() {
    if (kLoadDivisor == 1) return;
    if (had_) {
      ::setenv("ASAN_OPTIONS", saved_.c_str(), 1);
    } else {
      ::unsetenv("ASAN_OPTIONS");
    }
  }
  // A copy would restore the environment twice, the second time over whatever changed in between,
  // so copying is disabled.
  SmallSanitizerQuarantine(const SmallSanitizerQuarantine&) = delete;
  SmallSanitizerQuarantine& operator=(const SmallSanitizerQuarantine&) = delete;

 private:
  std::string saved_;
  bool had_ = false;
};

// Kept as a double so that sub-millisecond times are not truncated to zero.
double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Builds a full score form for one player id; the player's name embeds the id, so the ranking page
// can be searched for it.
std::string ScoreBody(const std::string& player, uint32_t timeMs) {
  online::ScoreForm f;
  f.code = online::FormatScoreCode(timeMs, {2025, 6, 1, 20, 15, 30}, false, 3);
  f.sex = 2;
  f.playerId = player;
  f.name = "Player " + player;
  f.mail = "p@example.org";
  return online::BuildScoreForm(f, 1252);
}

// The game's own exchange: libcurl, HTTP/1.0, one connection.
std::string Submit(const std::string& address, const std::string& body) {
  platform::http::CurlHttpPoster poster;
  // Only the server's reply text is kept; a reply that starts with "00 " means the score was
  // accepted.
  return online::SendScoreForm(body, address, "/ktw/regscore.cgi", "plimo", poster).serverReply;
}

// A complete HTTP/1.1 request with an exact Content-Length, so several can be joined into one send
// for pipelining.
std::string PostRequest(const std::string& body) {
  return "POST /ktw/regscore.cgi HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns -1 when the store cannot be opened or has no count, and also records a test failure when
// the open fails.
int64_t StoredCount(const std::string& db) {
  std::string error;
  const auto store = OpenScoreStore(db, error);
  EXPECT_NE(store, nullptr) << error;
  return store ? store->Count().value_or(-1) : -1;
}

// A file that is missing counts as size 0, so the wait loops treat "no write-ahead log yet" the
// same as an empty one.
long long FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// `plimo-tool score load` with its output.
struct LoadRun {
  int status = -1;
  std::string out;
  // Any counter stays -1 when the tool's output does not match the scanned format from that point
  // on.
  long long sent = -1, accepted = -1, refused = -1, failed = -1;
};

LoadRun Load(const std::string& args) {
  const plimo::testing::ToolRun tool = plimo::testing::RunTool(PLIMO_TOOL_PATH, "score load " + args);
  LoadRun run;
  run.status = tool.status;
  run.out = tool.out;
  std::sscanf(run.out.c_str(), "sent %lld accepted %lld refused %lld failed %lld", &run.sent, &run.accepted,
              &run.refused, &run.failed);
  return run;
}

class Attack : public ::testing::Test {
 protected:
  // The trickling test holds 600 sockets, along with the server's side of each.
  void SetUp() override { plimo::testing::RaiseOpenFileLimit(); }
  void Start(std::vector<std::string> args = {}) {
    // The clients here are many players on one loopback address: no limit per address.
    args.insert(args.end(), {"--submit-rate", "0"});
    server_ = std::make_unique<RankdProcess>(PLIMO_RANKD_PATH, Db(), Log(), args);
    ASSERT_GT(server_->Port(), 0) << server_->FirstLine() << "\n" << ReadFile(Log());
  }
  std::string Db() const { return dir_.Path("ranking.sqlite3"); }
  std::string Log() const { return dir_.Path("rankd.log"); }
  int Port() const { return server_->Port(); }

  // A score and the page, each answered as it should be, and quickly.
  void ExpectServing(const std::string& player, uint32_t timeMs, const char* when) {
    const Clock::time_point t0 = Clock::now();
    const std::string reply = Submit(server_->Address(), ScoreBody(player, timeMs));
    const double submitMs = MillisecondsSince(t0);
    EXPECT_EQ(reply.substr(0, 3), "00 ") << when << ": " << reply;
    const Clock::time_point t1 = Clock::now();
    const auto page = plimo::testing::Get(Port(), "/ktw/plimo/");
    const double pageMs = MillisecondsSince(t1);
    EXPECT_EQ(page.status, 200) << when;
    EXPECT_NE(page.body.find("Player " + player), std::string::npos) << when;
    EXPECT_LT(submitMs, 1000) << when << ": the submission waited";
    EXPECT_LT(pageMs, 1000) << when << ": the page waited";
  }

  ScratchDir dir_;
  std::unique_ptr<RankdProcess> server_;
};

TEST_F(Attack, TricklingAndIdleConnectionsNeitherStopServingNorOutliveTheirDeadline) {
  constexpr int kEach = 300;
  Start({"--request-timeout", "3", "--idle-timeout", "60"});
  // From addresses of their own, 100 to an address, well within the limit per address.
  auto source = [](int group, int i) { return "127.0." + std::to_string(group) + "." + std::to_string(1 + i / 100); };
  std::deque<LoopbackSocket> idle(kEach), trickling(kEach);
  for (int i = 0; i < kEach; ++i) {
    ASSERT_TRUE(idle[i].Connect(Port(), source(2, i).c_str())) << i;
    ASSERT_TRUE(trickling[i].Connect(Port(), source(1, i).c_str())) << i;
  }

  // Each trickler sends a byte of a header every 100 ms, a header it never finishes.
  const std::string header = "GET /ktw/plimo/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(4000, 's');
  std::vector<double> closedAfterMs(kEach, -1);
  const Clock::time_point start = Clock::now();
  std::thread trickler([&] {
    int open = kEach;
    // Stops once every trickler is closed, or after 9 s, whichever comes first; the step number
    // picks the next byte of the header to send.
    for (size_t step = 0; open > 0 && MillisecondsSince(start) < 9000; ++step) {
      for (int i = 0; i < kEach; ++i) {
        if (closedAfterMs[i] >= 0) continue;
        // A connection counts as closed when the peer has closed it or when a send fails, and the
        // time is recorded only the first time.
        if (trickling[i].PeerClosed() || !trickling[i].Send(header.substr(step % header.size(), 1))) {
          closedAfterMs[i] = MillisecondsSince(start);
          --open;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  // The 800 ms wait lets all 600 connections settle and the tricklers get going before the
  // server's service is measured.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  ExpectServing("SLOW01", 61000, "with 300 trickling and 300 idle connections");
  trickler.join();

  for (int i = 0; i < kEach; ++i) {
    // The deadline counts from the first byte: 3 s, however the bytes keep coming.
    EXPECT_GE(closedAfterMs[i], 2500) << i;
    EXPECT_LE(closedAfterMs[i], 6000) << i << ": a request that never ends is closed by its deadline";
  }
  // The idle ones were open all along, and are still served.
  int stillOpen = 0;
  // With a 60 s idle timeout, none of the idle connections should be closed within the roughly 9 s
  // the test runs.
  for (auto& s : idle) stillOpen += s.PeerClosed() ? 0 : 1;
  EXPECT_EQ(stillOpen, kEach);
  ASSERT_TRUE(idle[0].Send("GET /ktw/plimo/ HTTP/1.0\r\n\r\n"));
  // rfind with position 0 checks whether the answer starts with the status line.
  EXPECT_EQ(idle[0].ReceiveAnswers(1, 5000).rfind("HTTP/1.0 200", 0), 0u);
}

TEST_F(Attack, StreamedHeaderLinesAreRefusedEarlyAndMemoryStaysBounded) {
  {
    // The object lives only around Start, so the option reaches the server's environment and the
    // test process's own environment is restored right after.
    const SmallSanitizerQuarantine quarantine;
    Start();
  }
  constexpr int kStreams = 8;
  const std::string line = std::string("X-Stream: ") + std::string(8000, 'b') + "\r\n";
  std::atomic<bool> done{false};
  std::atomic<long> mostKiB{0};
  // Samples the server's resident memory every 5 ms and keeps the largest value seen.
  std::thread watcher([&] {
    while (!done) {
      mostKiB = std::max(mostKiB.load(), plimo::testing::ResidentKiB(server_->Pid()));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  // Each stream starts again once refused, for two seconds.
  std::vector<int> rounds(kStreams, 0), refused431(kStreams, 0);
  std::vector<size_t> mostSent(kStreams, 0);
  std::vector<std::thread> streams;
  const Clock::time_point start = Clock::now();
  for (int k = 0; k < kStreams; ++k) {
    streams.emplace_back([&, k] {
      const std::string source = "127.0.3." + std::to_string(k + 1);
      while (MillisecondsSince(start) < 2000) {
        LoopbackSocket s;
        if (!s.Connect(Port(), source.c_str())) break;
        ++rounds[k];
        size_t sent = 0;
        std::string answer;
        bool open = s.Send("GET /ktw/plimo/ HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        // Sends 8 KiB header lines until an answer arrives, the connection fails, 32 MiB has gone
        // out, or 4 s have passed.
        while (open && sent < (32u << 20) && MillisecondsSince(start) < 4000) {
          open = s.Send(line);
          sent += line.size();
          answer += s.Receive(1);
          if (!answer.empty()) break;
        }
        answer += s.Receive(500);
        mostSent[k] = std::max(mostSent[k], sent);
        if (answer.rfind("HTTP/1.1 431", 0) == 0) ++refused431[k];
      }
    });
  }
  for (auto& t : streams) t.join();
  ExpectServing("HDR001", 62000, "after the header streams");
  done = true;
  watcher.join();

  for (int k = 0; k < kStreams; ++k) {
    EXPECT_GT(rounds[k], 0);
    // The last round may be cut off by the 2 s limit before its answer arrives, so one round
    // without a 431 is allowed.
    EXPECT_GE(refused431[k], rounds[k] - 1) << k << ": each stream is answered 431 (the last may be cut off)";
    // What the kernel takes in before the server reads is up to it; the server reads 16 KiB and refuses.
    EXPECT_LT(mostSent[k], 32u << 20) << k << ": refused while the header was still coming";
  }
  EXPECT_GT(mostKiB.load(), 0);
  // The server's resident memory must stay below 128 MiB for the whole run.
  EXPECT_LT(mostKiB.load(), 128 * 1024) << "resident KiB";
}

TEST_F(Attack, EachLimitIsAnsweredWithItsStatusAndTheConnectionCapHolds) {
  Start({"--max-per-address", "4"});
  auto lines = [](int n) {
    std::string fields;
    for (int i = 0; i < n; ++i) fields += "X-Field-" + std::to_string(i) + ": v\r\n";
    return fields;
  };
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const Case cases[] = {
      {"target of 4 KiB", "GET /ktw/plimo/" + std::string(4096 - 11, 'u') + " HTTP/1.0\r\n\r\n", 404},
      {"target over 4 KiB", "GET /ktw/plimo/" + std::string(4096 - 10, 'u') + " HTTP/1.0\r\n\r\n", 414},
      {"target far over 16 KiB", "GET /" + std::string(20000, 'u') + " HTTP/1.0\r\n\r\n", 414},
      {"64 header lines", "GET /ktw/plimo/ HTTP/1.0\r\n" + lines(64) + "\r\n", 200},
      {"65 header lines", "GET /ktw/plimo/ HTTP/1.0\r\n" + lines(65) + "\r\n", 431},
      {"header over 16 KiB in few lines", "GET /ktw/plimo/ HTTP/1.0\r\nX-Big: " + std::string(17000, 'h') + "\r\n\r\n", 431},
      {"body over 16 KiB", "POST /ktw/regscore.cgi HTTP/1.0\r\nContent-Length: 16385\r\n\r\n" + std::string(16385, 'x'), 413},
      {"chunked body over 16 KiB", "POST /ktw/regscore.cgi HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                       std::string("4001\r\n") + std::string(16385, 'x') + "\r\n0\r\n\r\n", 413},
  };
  for (const Case& c : cases) {
    const auto reply = plimo::testing::RawExchange(Port(), c.request);
    EXPECT_EQ(reply.status, c.status) << c.what;
    // None of the refusals may carry a reply that looks like an accepted score.
    EXPECT_FALSE(online::IsAcceptedReply(reply.body)) << c.what << ": " << reply.body;
  }

  // Four connections from one address are served; a fifth is closed at once; another address is served.
  std::deque<LoopbackSocket> held(4);
  for (auto& s : held) ASSERT_TRUE(s.Connect(Port(), "127.0.4.1"));
  // The pause lets the server register all four held connections before the fifth one arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  LoopbackSocket fifth;
  ASSERT_TRUE(fifth.Connect(Port(), "127.0.4.1"));
  fifth.Send("GET /ktw/plimo/ HTTP/1.0\r\n\r\n");
  EXPECT_EQ(fifth.Receive(2000), "");
  EXPECT_TRUE(fifth.PeerClosed());
  LoopbackSocket other;
  ASSERT_TRUE(other.Connect(Port(), "127.0.4.2"));
  ASSERT_TRUE(other.Send("GET /ktw/plimo/ HTTP/1.0\r\n\r\n"));
  EXPECT_EQ(other.ReceiveAnswers(1, 5000).rfind("HTTP/1.0 200", 0), 0u);
  ASSERT_TRUE(held[0].Send("GET /ktw/plimo/ HTTP/1.0\r\n\r\n"));
  EXPECT_EQ(held[0].ReceiveAnswers(1, 5000).rfind("HTTP/1.0 200", 0), 0u) << "the held ones are served";
}

TEST_F(Attack, BeyondTheConnectionsInAllANewOneIsClosedAtOnce) {
  Start({"--max-connections", "3"});
  std::deque<LoopbackSocket> held(3);
  // Each held connection uses its own address, so the limit that trips is the total number of
  // connections, not the limit per address.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(held[i].Connect(Port(), ("127.0.6." + std::to_string(i + 1)).c_str()));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  LoopbackSocket fourth;
  ASSERT_TRUE(fourth.Connect(Port(), "127.0.6.9"));
  fourth.Send("GET /ktw/plimo/ HTTP/1.0\r\n\r\n");
  EXPECT_EQ(fourth.Receive(2000), "");
  EXPECT_TRUE(fourth.PeerClosed());
  // Once one goes, there is room again.
  held[0].Close();
  std::string answer;
  // The server may take a moment to notice the close, so the attempt is repeated up to 20 times,
  // 50 ms apart.
  for (int attempt = 0; attempt < 20 && answer.empty(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    LoopbackSocket again;
    ASSERT_TRUE(again.Connect(Port(), "127.0.6.9"));
    again.Send("GET /ktw/plimo/ HTTP/1.0\r\n\r\n");
    answer = again.ReceiveAnswers(1, 2000);
  }
  EXPECT_EQ(answer.rfind("HTTP/1.0 200", 0), 0u);
}

TEST_F(Attack, PipelinedRequestsAreAnsweredInOrderAndKeepAliveIsQuick) {
  Start();
  LoopbackSocket s;
  ASSERT_TRUE(s.Connect(Port()));
  // Both requests go out in one send, so the second one arrives while the first is still being
  // handled.
  ASSERT_TRUE(s.Send(PostRequest(ScoreBody("PIPE01", 51000)) + PostRequest(ScoreBody("PIPE02", 52000))));
  const std::string answers = s.ReceiveAnswers(2, 5000);
  ASSERT_EQ(LoopbackSocket::CountAnswers(answers), 2) << answers;
  // The reply renders 51000 ms as 00'51.00, which makes each answer easy to find.
  const size_t first = answers.find("00 Thank you! Your time 00'51.00");
  const size_t second = answers.find("00 Thank you! Your time 00'52.00");
  EXPECT_NE(first, std::string::npos) << answers;
  EXPECT_NE(second, std::string::npos) << answers;
  EXPECT_LT(first, second) << "answered in the order sent";
  EXPECT_EQ(StoredCount(Db()), 2);

  // Twenty pages one after the other on one connection: no wait for delayed acknowledgements.
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(s.Send("GET /ktw/plimo/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    const std::string page = s.ReceiveAnswers(1, 5000);
    ASSERT_EQ(page.rfind("HTTP/1.1 200", 0), 0u) << i;
    ASSERT_NE(page.find("2 scores registered"), std::string::npos) << i;
  }
  // 500 ms for 20 round trips is far below what waiting for delayed acknowledgements would take.
  EXPECT_LT(MillisecondsSince(start), 500) << "20 keep-alive page requests";
}

TEST_F(Attack, ClientTextsCannotForgeOrColourALogLine) {
  Start();
  // The percent escapes put a newline, an escape sequence, a lone high byte and a valid multi-byte
  // UTF-8 character into the path, to try to start a fake line of its own.
  const std::string forged = "/ktw/%0A2026-01-01%2000:00:00%20127.0.0.1%20GET%20/forged%1B[2J%C2%85%FF%E3%82%A2";
  EXPECT_EQ(plimo::testing::Get(Port(), forged).status, 404);
  EXPECT_EQ(plimo::testing::Get(Port(), "/ktw/plimo/").status, 200);
  // The log is read only after the server has stopped with status 0.
  ASSERT_EQ(server_->Stop(), 0);

  const std::string log = ReadFile(Log());
  for (const char c : log) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above are allowed here, because a valid UTF-8 character is written to the
    // log unchanged.
    ASSERT_TRUE(b >= 0x20 || b == '\n') << "control byte " << int(b) << " in the log:\n" << log;
  }
  EXPECT_EQ(log.find("\n2026-01-01 00:00:00 127.0.0.1 GET /forged"), std::string::npos) << log;
  // Control bytes and invalid bytes appear as \x escapes, while the valid three-byte character
  // stays raw, all on the one line that ends with the 404 status.
  EXPECT_NE(log.find(" GET /ktw/\\x0a2026-01-01\\x2000:00:00\\x20127.0.0.1\\x20GET\\x20/forged\\x1b[2J\\xc2\\x85\\xff"
                     "\xE3\x82\xA2 404 "),
            std::string::npos)
      << "escaped, a valid character kept:\n" << log;
  EXPECT_NE(log.find(" 127.0.0.1 GET /ktw/plimo/ 200 in 0B out "), std::string::npos) << log;
  EXPECT_NE(log.find("ms\n"), std::string::npos) << log;
}

TEST_F(Attack, ASteadyStreamOfScoresKeepsTheLogSmallAndStoresEachOnce) {
  Start({"--quiet"});
  // 16 clients send 20000 requests, or a quarter of that in sanitizer builds.
  const int requests = 20000 / kLoadDivisor;
  const std::string wal = Db() + "-wal";
  std::atomic<bool> done{false};
  std::atomic<long long> mostWal{0};
  // Samples the size of SQLite's write-ahead log file every 2 ms, keeping the largest value seen.
  std::thread watcher([&] {
    while (!done) {
      mostWal = std::max(mostWal.load(), FileSize(wal));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  const LoadRun run = Load("--server " + server_->Address() + " --clients 16 --requests " + std::to_string(requests) +
                           " --seed 11 --time-limit 120");
  done = true;
  watcher.join();
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.accepted, requests) << run.out;
  // The stored count must equal the accepted count, so no accepted score is missing or stored
  // twice.
  EXPECT_EQ(StoredCount(Db()), requests) << "every score answered 00 is stored, once";
  EXPECT_GT(mostWal.load(), 0);
  EXPECT_LT(mostWal.load(), 64LL << 20) << "bytes of write-ahead log";

  // Once the scores stop, the log is emptied.
  const Clock::time_point idle = Clock::now();
  while (FileSize(wal) > 0 && MillisecondsSince(idle) < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(FileSize(wal), 0);
}

TEST_F(Attack, AKillInTheMiddleOfABurstLosesNoAnsweredScore) {
  Start({"--quiet"});
  LoadRun run;
  std::thread load([&] {
    run = Load("--server " + server_->Address() + " --clients 16 --requests " + std::to_string(20000 / kLoadDivisor) +
               " --seed 12 --time-limit 60");
  });
  // Kill once the burst is well under way.
  const Clock::time_point start = Clock::now();
  while (FileSize(Db() + "-wal") == 0 && MillisecondsSince(start) < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  server_->Kill();
  load.join();
  ASSERT_GT(run.accepted, 0) << run.out;
  EXPECT_GT(run.failed, 0) << "the kill came before the end: " << run.out;
  const int64_t stored = StoredCount(Db());
  // Every score answered 00 must survive the kill; more may be stored than were answered, but
  // never more than were sent.
  EXPECT_GE(stored, run.accepted) << run.out;
  EXPECT_LE(stored, run.sent) << run.out;
}

}  // namespace
}  // namespace plimo::server
