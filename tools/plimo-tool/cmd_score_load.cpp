// plimo-tool score load: many valid scores sent to a ranking server at once, as the game sends
// them, with the throughput and the latency it gave.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "commands.h"
#include "plimo/online/score_code.h"
#include "plimo/online/score_exchange.h"
#include "plimo/online/score_form.h"
#include "plimo/platform/http/curl_poster.h"

namespace plimo::tool {
namespace {

// Runs a load test against a score ranking server: a pool of threads each open their own HTTP
// poster and pull request indices from one shared atomic counter until the requested count or the
// deadline is reached. Each index becomes a form body built by BodyOf from the seed, which is sent
// through the game's score exchange and timed. Each outcome goes to shared atomic counters, and
// the first refusal or failure text is kept under a mutex. Once all threads are joined, the
// gathered latencies are sorted for the percentiles and a summary is printed. The limits in the
// usage text match the checks in RunScoreLoad.
constexpr const char* kUsage =
    "usage: plimo-tool score load --server HOST:PORT [--clients N] [--requests M] [--repeat PERCENT]\n"
    "                             [--seed S] [--cgi PATH] [--time-limit SECONDS]\n"
    "\n"
    "N clients (default 16, at most 256) send M scores in all (default 2000, at most 1000000), each as\n"
    "one exchange of the game. The scores are valid and distinct, made from S (default 1): runs with\n"
    "the same seed send the same scores. With --repeat, that share of the requests sends a score of\n"
    "this run again. Sending stops after the time limit (default 120 s).\n"
    "Prints the counts, the throughput and the 50th and 99th percentile of the latency.\n"
    "Exit status 0 when every score was accepted, 1 when any was refused or failed, 2 for bad options.\n";

// Every option problem returns 2, the bad-options status of the usage text, after one line on
// stderr.
int Fail(const std::string& message) {
  std::fprintf(stderr, "plimo-tool score load: %s\n", message.c_str());
  return 2;
}

// Accepts only text that is wholly one decimal integer, with an optional leading minus: "12" gives
// 12, while "12x", "" and " 12" fail, and a value out of long long range fails too.
bool ParseInt(const std::string& text, long long& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && !text.empty();
}

// Score number `n` of seed `seed`: its own player id and a code of a fast time.
std::string BodyOf(long long seed, long long n) {
  // Distinct n of one seed give distinct keys while n stays below 1000003, which the 1000000
  // request cap keeps; seed 1 and n 5 give key 1000008. Every field below derives from this key.
  const unsigned long long key = static_cast<unsigned long long>(seed) * 1000003ull + static_cast<unsigned long long>(n);
  char id[7] = {};
  unsigned long long v = key;
  // Writes the key's six lowest base-36 digits, most significant first, so key 0 gives AAAAAA and
  // key 1 gives AAAAAB; the terminating zero comes from the zero-initialised array.
  for (int i = 5; i >= 0; --i, v /= 36) id[i] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[v % 36];
  // The time stays in 30000..104999 ms because the remainder is below 75000.
  const auto timeMs = static_cast<uint32_t>(30000 + key * 7919 % 75000);
  // Month 1..12, day 1..28 so that every month has it, hour 0..23, and minute and second 0..59,
  // each taken from the key.
  const online::ScoreDateTime when{2025, 1 + static_cast<int>(key % 12), 1 + static_cast<int>(key / 12 % 28),
                                   static_cast<int>(key % 24), static_cast<int>(key / 24 % 60),
                                   static_cast<int>(key / 7 % 60)};
  online::ScoreForm form;
  form.code = online::FormatScoreCode(timeMs, when, key % 2 == 1, static_cast<int>(key % 10));
  form.sex = static_cast<int>(key % 3);
  form.playerId = id;
  form.name = std::string("Load ") + id;
  form.comment = "sent by plimo-tool score load";
  form.mail = "load@example.org";
  return online::BuildScoreForm(form, 1252);
}

// Expects a vector already sorted ascending and returns the element at p percent of its length,
// clamped to the last one: 2000 latencies give index 1000 for p50 and 1980 for p99, a single
// latency is returned for any p, and an empty vector gives 0.
double Percentile(std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const size_t index = std::min(sorted.size() - 1, static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size())));
  return sorted[index];
}

}  // namespace

int RunScoreLoad(const Args& args) {
  std::string server, cgi = "/ktw/regscore.cgi";
  long long clients = 16, requests = 2000, repeat = 0, seed = 1, timeLimit = 120;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Every option except --help takes a value, so a trailing option, known or not, is reported as
    // needing one.
    if (i + 1 >= args.size()) return Fail("'" + a + "' needs a value (see --help)");
    const std::string& value = args[++i];
    // Points at the numeric variable the option names; --server and --cgi leave it null and are
    // handled as strings below.
    long long* number = a == "--clients" ? &clients
                        : a == "--requests" ? &requests
                        : a == "--repeat" ? &repeat
                        : a == "--seed" ? &seed
                        : a == "--time-limit" ? &timeLimit
                                              : nullptr;
    if (a == "--server") {
      server = value;
    } else if (a == "--cgi") {
      cgi = value;
    } else if (number == nullptr) {
      return Fail("unknown option '" + a + "' (see --help)");
    } else if (!ParseInt(value, *number)) {
      return Fail(a + " wants a number");
    }
  }
  if (server.empty()) return Fail("--server HOST:PORT is needed");
  if (clients < 1 || clients > 256) return Fail("--clients must be 1..256");
  if (requests < 1 || requests > 1000000) return Fail("--requests must be 1..1000000");
  if (repeat < 0 || repeat > 100) return Fail("--repeat must be 0..100");
  if (seed < 0 || seed > 1000000) return Fail("--seed must be 0..1000000");
  if (timeLimit < 1 || timeLimit > 3600) return Fail("--time-limit must be 1..3600");

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + std::chrono::seconds(timeLimit);
  // next hands out request indices to the threads; the three counters are only ever incremented,
  // so they need no lock.
  std::atomic<long long> next{0}, accepted{0}, refused{0}, failed{0};
  std::mutex mutex;
  std::vector<double> latencies;
  // The total number of latencies cannot exceed requests, so the merges at thread end never grow
  // the vector past this reservation.
  latencies.reserve(static_cast<size_t>(requests));
  std::string firstProblem;

  // Each worker owns its poster and its latency list, so the only shared writes are the atomics
  // and the two mutex-guarded sections.
  auto client = [&] {
    platform::http::CurlHttpPoster poster;
    std::vector<double> mine;
    // The index is claimed before the deadline is checked, so after time runs out a thread still
    // consumes one index and then stops; a request already in flight at the deadline completes and
    // counts.
    for (long long k; (k = next++) < requests && Clock::now() < deadline;) {
      // Every request past the first few of a run may send an earlier score of the run again.
      const bool again = k > 0 && (k * 37 % 100) < repeat;
      const long long n = again ? (k * 7) % k : k;
      const std::string body = BodyOf(seed, n);
      const Clock::time_point t0 = Clock::now();
      const online::ExchangeOutcome out = online::SendScoreForm(body, server, cgi, "plimo", poster);
      // The latency is recorded for every exchange, refused and failed ones included, so the sent
      // count below is the number of exchanges tried.
      mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      if (out.replyReceived && online::IsAcceptedReply(out.serverReply)) {
        ++accepted;
        continue;
      }
      (out.replyReceived ? refused : failed)++;
      std::lock_guard lock(mutex);
      // Only the problem of whichever thread takes the lock first is kept for the summary.
      if (firstProblem.empty()) {
        firstProblem = out.replyReceived ? "refused: " + out.serverReply
                                         : "exchange failed with internet error " + std::to_string(out.inetError);
      }
    }
    std::lock_guard lock(mutex);
    latencies.insert(latencies.end(), mine.begin(), mine.end());
  };
  std::vector<std::thread> threads;
  for (long long i = 0; i < clients; ++i) threads.emplace_back(client);
  for (auto& t : threads) t.join();
  // Elapsed time runs from before the threads start until all of them have joined.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  std::sort(latencies.begin(), latencies.end());
  const auto sent = static_cast<long long>(latencies.size());
  std::printf("sent %lld accepted %lld refused %lld failed %lld clients %lld\n", sent, accepted.load(),
              refused.load(), failed.load(), clients);
  std::printf("elapsed %.2f s throughput %.0f req/s latency p50 %.2f ms p99 %.2f ms\n", seconds,
              seconds > 0 ? static_cast<double>(sent) / seconds : 0.0, Percentile(latencies, 50),
              Percentile(latencies, 99));
  if (!firstProblem.empty()) std::printf("first problem: %s\n", firstProblem.c_str());
  // Fewer sent than requested can only mean the deadline stopped the loop, since every claimed
  // index below requests is otherwise sent.
  if (sent < requests) std::printf("stopped at the time limit after %lld of %lld requests\n", sent, requests);
  // A run cut short by the time limit exits 1 even when every score it sent was accepted.
  return accepted == requests ? 0 : 1;
}

}  // namespace plimo::tool
