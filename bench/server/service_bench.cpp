// What the service pieces add to each request: the per-address limit, the client address behind a
// front, and a metrics observation; and rendering the metrics for a scrape.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "plimo/server/client_address.h"
#include "plimo/server/server_metrics.h"
#include "plimo/server/submission_limiter.h"

namespace {

using namespace plimo::server;

std::vector<std::string> Addresses(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    out.push_back("10." + std::to_string(i / 65536 % 256) + "." + std::to_string(i / 256 % 256) + "." +
                  std::to_string(i % 256));
  }
  return out;
}

// Many addresses, so the table is at its bound and keeps forgetting.
void LimiterAllow(benchmark::State& state) {
  static SubmissionLimiter limiter({30, 10});
  const std::vector<std::string> addresses = Addresses(static_cast<int>(state.range(0)));
  size_t i = static_cast<size_t>(state.thread_index()) * 7919;
  for (auto _ : state) benchmark::DoNotOptimize(limiter.Allow(addresses[i++ % addresses.size()]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LimiterAllow)->Arg(1)->Arg(200000)->Threads(1)->Threads(2);

void ClientBehindFront(benchmark::State& state) {
  std::string error;
  const TrustedProxies trusted = *TrustedProxies::Parse("127.0.0.1,::1", error);
  for (auto _ : state) benchmark::DoNotOptimize(ResolveClientAddress("127.0.0.1", "6.6.6.6, 203.0.113.9", trusted));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ClientBehindFront);

void MetricsObserve(benchmark::State& state) {
  static ServerMetrics metrics({"/ktw/regscore.cgi", "/ktw/plimo/", "/ktw/plimo/aboutrank.html"});
  for (auto _ : state) metrics.ObserveRequest("/ktw/regscore.cgi", 200, std::chrono::microseconds(1800));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MetricsObserve)->Threads(1)->Threads(2);

void MetricsRender(benchmark::State& state) {
  ServerMetrics metrics({"/ktw/regscore.cgi", "/ktw/plimo/", "/ktw/plimo/aboutrank.html"});
  for (int status : {200, 400, 404, 413, 429, 503}) metrics.ObserveRequest("/ktw/regscore.cgi", status, {});
  for (auto _ : state) benchmark::DoNotOptimize(metrics.Render());
}
BENCHMARK(MetricsRender);

}  // namespace
