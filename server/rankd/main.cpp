// plimo-rankd: the world-ranking server. Takes the scores the game posts and serves the ranking pages.
#include <signal.h>
#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "plimo/platform/system.h"
#include "plimo/server/rank_server.h"
#include "plimo/server/score_store.h"
#include "plimo/server/server_version.h"

namespace {

// The usage text. --help prints it to stdout. Any argument the loop does not recognise prints it
// to stderr with status 2, and so does a known flag given as the last argument with no value after
// it.
constexpr const char* kUsage =
    "usage: plimo-rankd [--listen HOST:PORT] [--db FILE|postgresql://...] [--threads N] [--quiet]\n"
    "                   [--admin-listen HOST:PORT] [--trust-proxy ADDR[,ADDR...]]\n"
    "                   [--submit-rate N] [--submit-burst N] [limits...]\n"
    "       plimo-rankd --version\n"
    "\n"
    "Serves the world ranking: POST /ktw/regscore.cgi takes a score as the game sends it,\n"
    "GET /ktw/plimo/ shows the best 100 times, GET /ktw/plimo/aboutrank.html explains the ranking.\n"
    "\n"
    "  --listen HOST:PORT  address to listen on (default 127.0.0.1:8080; port 0 picks a free one)\n"
    "  --db WHERE          an SQLite file (default: ranking.sqlite3 in the game's data folder)\n"
    "                      or a PostgreSQL connection URI (postgresql://user@host:port/dbname)\n"
    "  --threads N         worker threads for database calls (default 32); connections need none\n"
    "  --quiet             no line per request on stderr\n"
    "  --admin-listen HOST:PORT\n"
    "                      serve GET /healthz (200 while the database answers, else 503) and\n"
    "                      GET /metrics (Prometheus text) there, for the operator; default: nowhere\n"
    "  --trust-proxy LIST  addresses or networks (ADDR[/BITS], comma-separated) of fronts whose\n"
    "                      X-Forwarded-For names the client; from others the header is ignored\n"
    "  --version           print the version and stop\n"
    "\n"
    "Submissions per client address (a token bucket; beyond it the reply is \"21 Too many\n"
    "submissions, send again later.\" and the game keeps the score to send again):\n"
    "  --submit-rate N          submissions a minute (default 30; 0 turns the limit off)\n"
    "  --submit-burst N         submissions at once (default 10)\n"
    "\n"
    "Limits (beyond them a request is refused, or a connection closed):\n"
    "  --request-timeout S      a whole request, from its first byte (default 10)\n"
    "  --idle-timeout S         waiting for the next request on a connection (default 5)\n"
    "  --max-header-bytes N     request line and header together (default 16384; 431)\n"
    "  --max-header-lines N     header fields (default 64; 431)\n"
    "  --max-url-bytes N        request target (default 4096; 414)\n"
    "  --max-body-bytes N       body (default 16384; 413)\n"
    "  --max-connections N      open connections in all (default 10000)\n"
    "  --max-per-address N      open connections from one address (default 256)\n"
    "\n"
    "Prints \"listening on HOST:PORT\" once it accepts connections (after \"admin listening on\n"
    "HOST:PORT\" when there is an admin listener); SIGINT or SIGTERM end it.\n";

// Every error from option parsing or startup goes through here, so each one prints a single
// prefixed line on stderr; main returns the 2 straight away as its exit status.
int Fail(const std::string& message) {
  std::fprintf(stderr, "plimo-rankd: %s\n", message.c_str());
  return 2;
}

// Accepts only text that is wholly a base-10 number fitting T. "80" gives 80, while "80x", "",
// "+80" or a number beyond T's range are refused, because from_chars must succeed and stop exactly
// at the end.
template <typename T>
bool ParseInt(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && !text.empty();
}

// HOST:PORT, port 0 to 65535; false when it is not.
bool ParseHostPort(const std::string& value, std::string& host, int& port) {
  // The last colon splits host from port, so "[::1]:8080" gives host "[::1]" before the brackets
  // come off. "8080" alone or ":8080" fail, because the colon must exist and must not come first.
  const size_t colon = value.rfind(':');
  if (colon == std::string::npos || colon == 0 || !ParseInt(value.substr(colon + 1), port) || port < 0 || port > 65535) {
    return false;
  }
  host = value.substr(0, colon);
  // [::1]:8080 binds ::1
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return true;
}

// Every connection is a file descriptor: take all the process may have.
void RaiseOpenFileLimit() {
  // Raises the soft descriptor limit to the hard one. A failure of either call is ignored and
  // leaves the current limit as it is.
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// One numeric limit option: its flag, the inclusive range main accepts, and a function that stores
// the parsed value in the matching HttpLimits field.
struct LimitFlag {
  const char* flag;
  long long low, high;
  void (*set)(plimo::server::HttpLimits&, long long);
};

// FindLimitFlag searches this table, so a new limit flag needs a row here and a line in kUsage.
// Every range shown fits the int and size_t fields they are cast to.
constexpr LimitFlag kLimitFlags[] = {
    {"--request-timeout", 1, 3600, [](auto& l, long long v) { l.requestSeconds = static_cast<int>(v); }},
    {"--idle-timeout", 1, 3600, [](auto& l, long long v) { l.idleSeconds = static_cast<int>(v); }},
    {"--max-header-bytes", 1024, 1 << 20, [](auto& l, long long v) { l.headerBytes = static_cast<size_t>(v); }},
    {"--max-header-lines", 1, 10000, [](auto& l, long long v) { l.headerLines = static_cast<size_t>(v); }},
    {"--max-url-bytes", 64, 1 << 20, [](auto& l, long long v) { l.urlBytes = static_cast<size_t>(v); }},
    {"--max-body-bytes", 1024, 1 << 20, [](auto& l, long long v) { l.bodyBytes = static_cast<size_t>(v); }},
    {"--max-connections", 1, 1000000, [](auto& l, long long v) { l.maxConnections = static_cast<size_t>(v); }},
    {"--max-per-address", 1, 1000000, [](auto& l, long long v) { l.maxPerAddress = static_cast<size_t>(v); }},
};

// Linear search by exact flag text. nullptr makes main fall through to its usage-and-exit branch.
const LimitFlag* FindLimitFlag(const std::string& arg) {
  for (const LimitFlag& f : kLimitFlags) {
    if (arg == f.flag) return &f;
  }
  return nullptr;
}

}  // namespace

// Leak checking (sanitizer builds only): libpq and libpqxx 6.4 lose the result of a statement sent
// on a connection that broke under it, a few bytes for each request during a database outage.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpq.so\nleak:libpqxx\n"; }

// Options are read left to right, each flag taking at most the following argument, and a repeated
// flag overwrites the earlier value. Then the store is opened, the listeners are bound, the signal
// thread starts, and Run serves until a stop.
int main(int argc, char** argv) {
  plimo::server::ServerOptions options;
  std::string db;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // hasValue guards each argv[++i]: a value-taking flag with nothing after it falls to the usage
    // branch instead of reading past argv.
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("plimo-rankd %s\n", std::string(plimo::server::ServerVersion()).c_str());
      return 0;
    } else if (arg == "--listen" && hasValue) {
      const std::string value = argv[++i];
      if (!ParseHostPort(value, options.host, options.port)) return Fail("--listen needs HOST:PORT, got '" + value + "'");
    } else if (arg == "--admin-listen" && hasValue) {
      const std::string value = argv[++i];
      if (!ParseHostPort(value, options.adminHost, options.adminPort)) {
        return Fail("--admin-listen needs HOST:PORT, got '" + value + "'");
      }
    } else if (arg == "--trust-proxy" && hasValue) {
      std::string error;
      // The whole comma-separated list is parsed at once; on failure the error names the first
      // item that is neither an address nor a network.
      std::optional<plimo::server::TrustedProxies> trusted = plimo::server::TrustedProxies::Parse(argv[++i], error);
      if (!trusted) return Fail("--trust-proxy: " + error);
      options.trustedProxies = std::move(*trusted);
    } else if (arg == "--submit-rate" && hasValue) {
      // Parsed straight into the options. 0 is allowed and disables the limiter, since Enabled()
      // needs perMinute above zero.
      if (!ParseInt(std::string(argv[++i]), options.submissionLimits.perMinute) ||
          options.submissionLimits.perMinute < 0 || options.submissionLimits.perMinute > 1000000) {
        return Fail("--submit-rate needs a number of submissions a minute from 0 (no limit) to 1000000");
      }
    } else if (arg == "--submit-burst" && hasValue) {
      // A burst of 0 would make Enabled() false even with a rate set, so 0 is refused here and the
      // rate alone turns the limit off.
      if (!ParseInt(std::string(argv[++i]), options.submissionLimits.burst) || options.submissionLimits.burst < 1 ||
          options.submissionLimits.burst > 1000000) {
        return Fail("--submit-burst needs a number from 1 to 1000000");
      }
    } else if (arg == "--db" && hasValue) {
      db = argv[++i];
    } else if (arg == "--threads" && hasValue) {
      if (!ParseInt(argv[++i], options.threads) || options.threads < 1 || options.threads > 1024) {
        return Fail("--threads needs a number from 1 to 1024");
      }
    } else if (arg == "--quiet") {
      options.logRequests = false;
    } else if (const LimitFlag* limit = FindLimitFlag(arg); limit != nullptr && hasValue) {
      long long value = 0;
      // The bounds come from the table row. For example, "--max-url-bytes 32" fails because the
      // low bound is 64, and the message quotes 64 and 1048576.
      if (!ParseInt(std::string(argv[++i]), value) || value < limit->low || value > limit->high) {
        return Fail(arg + " needs a number from " + std::to_string(limit->low) + " to " + std::to_string(limit->high));
      }
      limit->set(options.limits, value);
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  // DataDirectory() and the file name are joined with no separator added. A failure of
  // create_directories is ignored here and shows up only if the store then fails to open.
  if (db.empty()) {
    const std::string folder = plimo::platform::DataDirectory();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    db = folder + "ranking.sqlite3";
  }

  // SIGINT and SIGTERM are taken by a thread of their own, which stops the server outside any
  // signal handler. Blocked before any other thread starts, so every thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Otherwise a write to a socket the client has closed would raise SIGPIPE and end the process;
  // with it ignored, the write returns an error instead.
  signal(SIGPIPE, SIG_IGN);
  RaiseOpenFileLimit();

  std::string error;
  // Opened before binding, so a database that cannot be opened ends startup with status 2 before
  // any port is taken.
  std::unique_ptr<plimo::server::ScoreStore> store = plimo::server::OpenScoreStore(db, error);
  if (!store) return Fail(error);

  plimo::server::RankServer server(*store, options);
  // Bind returns the main port actually bound, which is the real number when port 0 was asked for,
  // or a negative value on failure. That is why the message also names the admin address whenever
  // one was set.
  const int port = server.Bind();
  if (port < 0) {
    std::string where = options.host + ":" + std::to_string(options.port);
    if (options.adminPort >= 0) where += " and " + options.adminHost + ":" + std::to_string(options.adminPort);
    return Fail("cannot listen on " + where);
  }

  // The thread captures stopSignals by value and waits on its own copy. sigwait returns when
  // either blocked signal is pending, including the SIGTERM sent to it below when Run ends on its
  // own.
  std::thread stopper([&server, stopSignals] {
    int received = 0;
    sigwait(&stopSignals, &received);
    std::fprintf(stderr, "plimo-rankd: %s, stopping\n", received == SIGINT ? "SIGINT" : "SIGTERM");
    server.Stop();
  });

  std::fprintf(stderr, "plimo-rankd: scores in %s\n", store->Describe().c_str());
  // Both lines go to stdout and are flushed before Run, so a watching process sees the ports only
  // once they are bound.
  if (server.AdminPort() >= 0) std::printf("admin listening on %s:%d\n", options.adminHost.c_str(), server.AdminPort());
  std::printf("listening on %s:%d\n", options.host.c_str(), port);
  std::fflush(stdout);
  // A false result here makes the exit status 1 further down.
  const bool served = server.Run();
  // Run can also end without a signal (the socket failed): wake the stopper so it can be joined.
  if (!served) pthread_kill(stopper.native_handle(), SIGTERM);
  // The stopper holds a reference to server, so it is joined before server goes out of scope.
  stopper.join();
  std::fprintf(stderr, "plimo-rankd: stopped\n");
  return served ? 0 : 1;
}
