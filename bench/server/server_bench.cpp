// The ranking server on loopback: submissions as the game sends them from 16 clients at once,
// and the ranking page over 100 000 stored scores. SQLite always; PostgreSQL as well when
// PLIMO_BENCH_PG_URI names an empty database (bench/server/compare.sh sets one up).
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "plimo/online/score_code.h"
#include "plimo/online/score_exchange.h"
#include "plimo/online/score_form.h"
#include "plimo/platform/http/curl_poster.h"
#include "plimo/server/rank_server.h"
#include "plimo/server/score_store.h"

namespace plimo::server {
namespace {

using Clock = std::chrono::steady_clock;

// A server with its own database, serving from a thread for as long as it lives.
class LiveServer {
 public:
  // An empty `where` gets a fresh temporary folder holding a SQLite file, removed by the
  // destructor; anything else, such as a PostgreSQL URI, goes to OpenScoreStore as given.
  explicit LiveServer(const std::string& where) {
    if (where.empty()) {
      char tmpl[] = "/tmp/plimo-bench-XXXXXX";
      folder_ = ::mkdtemp(tmpl);
      where_ = folder_ + "/ranking.sqlite3";
    } else {
      where_ = where;
    }
    std::string error;
    // With no store there is nothing to measure, so the whole process exits.
    store_ = OpenScoreStore(where_, error);
    if (!store_) {
      std::fprintf(stderr, "server_bench: %s\n", error.c_str());
      std::exit(1);
    }
    ServerOptions options;
    options.port = 0;
    options.logRequests = false;
    options.submissionLimits.perMinute = 0;  // the clients all share one loopback address
    server_ = std::make_unique<RankServer>(*store_, options);
    // Port 0 leaves the choice to the system; Bind reports the port taken, which the benchmarks
    // parse back out of this address.
    address_ = "127.0.0.1:" + std::to_string(server_->Bind());
    thread_ = std::thread([this] { server_->Run(); });
  }
  // The server is stopped and its thread joined before it is destroyed, the server goes before the
  // store it was given, and the folder is removed only after the store is closed.
  ~LiveServer() {
    server_->Stop();
    thread_.join();
    server_.reset();
    store_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  const std::string& Address() const { return address_; }
  ScoreStore& Store() { return *store_; }

 private:
  std::string folder_, where_, address_;
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<RankServer> server_;
  std::thread thread_;
};

// Entries are fixed by n: n = 1 gives id B00001, code 100000001 and time 30000 + 7919 = 37919 ms;
// times stay within 30000..104999 and ids repeat every 100000.
ScoreEntry EntryOf(int n) {
  ScoreEntry e;
  char id[8];
  std::snprintf(id, sizeof id, "B%05d", n % 100000);
  e.playerId = id;
  e.code = std::to_string(100000000 + n);
  e.timeMs = 30000u + static_cast<uint32_t>(n) * 7919u % 75000u;
  e.completion = {2025, 1 + n % 12, 1 + n % 28, n % 24, n % 60, n / 60 % 60};
  e.sex = 'O';
  e.version = "V2.12";
  // The angle brackets, ampersand and quotes put characters with meaning in HTML into the stored
  // text.
  e.name = std::string("Bench <") + id + ">";
  e.comment = "a comment of some length, with & and \"quotes\"";
  e.mail = "b@example.org";
  e.homePage = "http://example.org/" + std::string(id);
  e.receivedUtc = "2025-01-01 00:00:00";
  return e;
}

// Uses the same time formula as EntryOf with a fixed completion; the bases used here stay below a
// million, so six-digit ids are distinct.
std::string BodyOf(int n) {
  char id[8];
  std::snprintf(id, sizeof id, "%06d", n);
  online::ScoreForm f;
  f.code = online::FormatScoreCode(30000u + static_cast<uint32_t>(n) * 7919u % 75000u, {2025, 3, 7, 14, 5, 9}, false,
                                   n % 10);
  f.sex = 2;
  f.playerId = id;
  f.name = std::string("Player ") + id;
  f.comment = "fast";
  f.mail = "p@example.org";
  return online::BuildScoreForm(f, 1252);
}

// 1600 a batch is 100 a client if all keep pace, but submissions are handed out one at a time, so
// faster clients take more.
constexpr int kClients = 16, kBatch = 1600;

// `count` new scores from 16 clients, each exchange a connection of its own as the game makes it.
// Adds each latency in ms to `latencies`; returns the seconds the whole batch took.
double SubmitBatch(const std::string& address, int base, int count, std::vector<double>& latencies,
                   std::atomic<int>& refused) {
  // next++ gives each index 0..count-1 to exactly one client.
  std::atomic<int> next{0};
  std::mutex mutex;
  std::vector<std::thread> clients;
  const Clock::time_point start = Clock::now();
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&] {
      // Each thread owns its poster, so clients share no HTTP state.
      platform::http::CurlHttpPoster poster;
      std::vector<double> mine;
      for (int k; (k = next++) < count;) {
        const std::string body = BodyOf(base + k);
        // Only the exchange is timed; building the body comes before t0.
        const Clock::time_point t0 = Clock::now();
        const online::ExchangeOutcome out = online::SendScoreForm(body, address, "/ktw/regscore.cgi", "plimo", poster);
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // A reply that is not an acceptance still records its latency and counts as refused.
        if (!online::IsAcceptedReply(out.serverReply)) ++refused;
      }
      // Latencies are merged once per thread at the end, keeping the lock out of the timed
      // exchanges.
      std::lock_guard lock(mutex);
      latencies.insert(latencies.end(), mine.begin(), mine.end());
    });
  }
  for (auto& t : clients) t.join();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Sorts a copy; the index is p * size, clamped to the last: for 4800 values p = 0.99 picks 4752
// and p = 0.5 picks 2400. Empty gives 0.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

// Submissions from 16 clients. One iteration is a batch of 1600 new scores. Reports
// submissions/s and the p50/p99 latency.
void SubmitScores(benchmark::State& state, const std::string& where) {
  // One server serves every iteration; base grows by a batch each time, so every submission has a
  // new id and code.
  LiveServer server(where);
  std::vector<double> latencies;
  std::atomic<int> refused{0};
  int base = 0;
  for (auto _ : state) {
    SubmitBatch(server.Address(), base, kBatch, latencies, refused);
    base += kBatch;
  }
  // The rate counter divides the submission count by the benchmark's running time.
  state.counters["submissions/s"] = benchmark::Counter(static_cast<double>(latencies.size()), benchmark::Counter::kIsRate);
  state.counters["p50_ms"] = Percentile(latencies, 0.50);
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  state.counters["refused"] = refused.load();
}

// 500 connections that send their header a byte a second and never finish it, from five
// addresses of 100 each, a tenth of them every 100 ms. One closed by the server's deadline is
// opened again at once.
class SlowClients {
 public:
  // The thread starts at once, with every slot -1, so its first pass opens every connection.
  SlowClients(int port, int count) : port_(port), fds_(static_cast<size_t>(count), -1) {
    thread_ = std::thread([this] { Trickle(); });
  }
  // The thread is stopped and joined before the sockets close, since it alone writes fds_.
  ~SlowClients() {
    stop_ = true;
    thread_.join();
    for (const int fd : fds_) {
      if (fd >= 0) ::close(fd);
    }
  }
  int Open() const { return open_; }

 private:
  int Connect(size_t i) const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Connection i binds to 127.0.5.(1 + i / 100): 0..99 use .1 and 400..499 use .5, so no source
    // address holds more than 100.
    local.sin_addr.s_addr = htonl(0x7F000500u + 1 + static_cast<uint32_t>(i / 100));  // 127.0.5.x
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On a socket, bind or connect failure the slot stays -1 and is tried again next pass.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      if (fd >= 0) ::close(fd);
      return -1;
    }
    return fd;
  }

  void Trickle() {
    // 100 000 filler bytes and no blank line, so at a byte a second the header never ends during a
    // run.
    const std::string header = "POST /ktw/regscore.cgi HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(100000, 's');
    for (size_t step = 0; !stop_; ++step) {
      int open = 0;
      for (size_t i = 0; i < fds_.size() && !stop_; ++i) {
        if (fds_[i] < 0) fds_[i] = Connect(i);
        if (fds_[i] < 0) continue;
        ++open;
        // A connection sends only when step % 10 equals i % 10: a tenth of them per 100 ms pass,
        // each once a second.
        if (i % 10 != step % 10) continue;
        // Byte step / 10 goes next, so each connection walks the header in order. MSG_DONTWAIT
        // keeps a full buffer from stalling the loop and MSG_NOSIGNAL turns a closed peer into a
        // failed send rather than SIGPIPE; the slot is then closed and reopened next pass.
        if (::send(fds_[i], header.data() + step / 10 % header.size(), 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
          ::close(fds_[i]);
          fds_[i] = -1;
          --open;
        }
      }
      open_ = open;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  int port_;
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  std::atomic<int> open_{0};
  std::thread thread_;
};

// The same batches side by side in one run: first on a quiet server, then with 500 slow clients
// holding connections open. Reports both rates and p99s, and the share of the quiet rate kept.
void SubmitQuietThenUnderAttack(benchmark::State& state) {
  constexpr int kBatches = 3, kSlow = 500;
  rlimit limit{};
  // 500 slow sockets, 16 clients and the server's sockets share this process, so the soft
  // descriptor limit is raised to the hard one.
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  LiveServer server("");
  const int port = std::stoi(server.Address().substr(10));
  std::atomic<int> refused{0};
  std::vector<double> quiet, attacked;
  double quietSeconds = 0, attackedSeconds = 0;
  int slowOpen = 0;
  int base = 0;
  for (auto _ : state) {
    for (int b = 0; b < kBatches; ++b, base += kBatch) quietSeconds += SubmitBatch(server.Address(), base, kBatch, quiet, refused);
    // The slow clients live for the second half of the iteration only and close when it ends.
    SlowClients slow(port, kSlow);
    // Half a second lets the slow connections open before the first batch under them.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    slowOpen = slow.Open();
    for (int b = 0; b < kBatches; ++b, base += kBatch) {
      attackedSeconds += SubmitBatch(server.Address(), base, kBatch, attacked, refused);
    }
    // The lower of the counts taken before and after the slow-phase batches is reported.
    slowOpen = std::min(slowOpen, slow.Open());
  }
  const double quietRate = static_cast<double>(quiet.size()) / quietSeconds;
  const double attackedRate = static_cast<double>(attacked.size()) / attackedSeconds;
  state.counters["quiet_per_s"] = quietRate;
  state.counters["quiet_p99_ms"] = Percentile(quiet, 0.99);
  state.counters["attack_per_s"] = attackedRate;
  state.counters["attack_p99_ms"] = Percentile(attacked, 0.99);
  // For example 900/s with slow clients against 1000/s quiet gives 0.9.
  state.counters["attack_share"] = attackedRate / quietRate;
  state.counters["slow_open"] = slowOpen;
  state.counters["refused"] = refused.load();
}

// The ranking page over HTTP with 100 000 scores stored.
void RankingPage(benchmark::State& state, const std::string& where) {
  constexpr int kScores = 100000, kLoaders = 8;
  LiveServer server(where);
  // A database shared with the submission benchmark already holds some scores.
  const int held = static_cast<int>(server.Store().Count().value_or(0));
  std::vector<std::thread> loaders;
  for (int l = 0; l < kLoaders; ++l) {
    loaders.emplace_back([&, l] {
      // Loader l adds entries l, l + 8, l + 16 and so on, splitting the work into eight
      // interleaved shares.
      for (int n = l; n < kScores - held; n += kLoaders) server.Store().Add(EntryOf(n));
    });
  }
  for (auto& t : loaders) t.join();
  if (server.Store().Count() != kScores) state.SkipWithError("the scores did not all load");
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string page = [&] {
      std::string out;
      // The receive loop runs until the peer closes; with HTTP/1.0 the reply ends the connection.
      const std::string command = "GET /ktw/plimo/ HTTP/1.0\r\nHost: x\r\n\r\n";
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(static_cast<uint16_t>(std::stoi(server.Address().substr(10))));
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        ::send(fd, command.data(), command.size(), MSG_NOSIGNAL);
        char buf[65536];
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) out.append(buf, static_cast<size_t>(n));
      }
      ::close(fd);
      return out;
    }();
    // A page that does not show all 100 000 scores, including an empty one from a failed connect,
    // marks the run as an error and stops the loop.
    if (page.find("100000 scores registered") == std::string::npos) {
      state.SkipWithError("the page does not show the stored scores");
      break;
    }
    bytes = page.size();
  }
  state.counters["page_bytes"] = static_cast<double>(bytes);
}

// Runs at static initialization through kRegistered. The SQLite runs are always registered, the
// PostgreSQL ones only when PLIMO_BENCH_PG_URI is set and non-empty; the slow-client comparison
// uses SQLite alone.
int Register() {
  benchmark::RegisterBenchmark("Submit16Clients/sqlite", SubmitScores, std::string())
      ->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("SubmitQuietThenUnder500Slow/sqlite", SubmitQuietThenUnderAttack)
      ->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("RankingPage100k/sqlite", RankingPage, std::string())
      ->UseRealTime()->Unit(benchmark::kMillisecond);
  if (const char* pg = std::getenv("PLIMO_BENCH_PG_URI"); pg != nullptr && *pg != '\0') {
    benchmark::RegisterBenchmark("Submit16Clients/postgresql", SubmitScores, std::string(pg))
        ->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("RankingPage100k/postgresql", RankingPage, std::string(pg))
        ->UseRealTime()->Unit(benchmark::kMillisecond);
  }
  return 0;
}
const int kRegistered = Register();

}  // namespace
}  // namespace plimo::server
