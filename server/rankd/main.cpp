// plimo-rankd: the world-ranking server. Takes the scores the game posts and serves the ranking pages.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "plimo/platform/system.h"
#include "plimo/server/rank_server.h"
#include "plimo/server/score_store.h"

namespace {

constexpr const char* kUsage =
    "usage: plimo-rankd [--listen HOST:PORT] [--db FILE|postgresql://...] [--threads N] [--quiet]\n"
    "\n"
    "Serves the world ranking: POST /ktw/regscore.cgi takes a score as the game sends it,\n"
    "GET /ktw/plimo/ shows the best 100 times, GET /ktw/plimo/aboutrank.html explains the ranking.\n"
    "\n"
    "  --listen HOST:PORT  address to listen on (default 127.0.0.1:8080; port 0 picks a free one)\n"
    "  --db WHERE          an SQLite file (default: ranking.sqlite3 in the game's data folder)\n"
    "                      or a PostgreSQL connection URI (postgresql://user@host:port/dbname)\n"
    "  --threads N         worker threads (default 32)\n"
    "  --quiet             no line per request on stderr\n"
    "\n"
    "Prints \"listening on HOST:PORT\" once it accepts connections; SIGINT or SIGTERM end it.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "plimo-rankd: %s\n", message.c_str());
  return 2;
}

bool ParseInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && !text.empty();
}

}  // namespace

// Leak checking (sanitizer builds only): libpq and libpqxx 6.4 lose the result of a statement sent
// on a connection that broke under it, a few bytes for each request during a database outage.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpq.so\nleak:libpqxx\n"; }

int main(int argc, char** argv) {
  plimo::server::ServerOptions options;
  std::string db;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--listen" && hasValue) {
      const std::string value = argv[++i];
      const size_t colon = value.rfind(':');
      if (colon == std::string::npos || colon == 0 || !ParseInt(value.substr(colon + 1), options.port) ||
          options.port < 0 || options.port > 65535) {
        return Fail("--listen needs HOST:PORT, got '" + value + "'");
      }
      options.host = value.substr(0, colon);
    } else if (arg == "--db" && hasValue) {
      db = argv[++i];
    } else if (arg == "--threads" && hasValue) {
      if (!ParseInt(argv[++i], options.threads) || options.threads < 1 || options.threads > 1024) {
        return Fail("--threads needs a number from 1 to 1024");
      }
    } else if (arg == "--quiet") {
      options.logRequests = false;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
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
  signal(SIGPIPE, SIG_IGN);

  std::string error;
  std::unique_ptr<plimo::server::ScoreStore> store = plimo::server::OpenScoreStore(db, error);
  if (!store) return Fail(error);

  plimo::server::RankServer server(*store, options);
  const int port = server.Bind();
  if (port < 0) return Fail("cannot listen on " + options.host + ":" + std::to_string(options.port));

  std::thread stopper([&server, stopSignals] {
    int received = 0;
    sigwait(&stopSignals, &received);
    std::fprintf(stderr, "plimo-rankd: %s, stopping\n", received == SIGINT ? "SIGINT" : "SIGTERM");
    server.Stop();
  });

  std::fprintf(stderr, "plimo-rankd: scores in %s\n", store->Describe().c_str());
  std::printf("listening on %s:%d\n", options.host.c_str(), port);
  std::fflush(stdout);
  const bool served = server.Run();
  // Run can also end without a signal (the socket failed): wake the stopper so it can be joined.
  if (!served) pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  std::fprintf(stderr, "plimo-rankd: stopped\n");
  return served ? 0 : 1;
}
