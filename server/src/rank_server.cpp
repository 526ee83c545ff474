#include "plimo/server/rank_server.h"

#include <cstdio>
#include <ctime>

#include "plimo/server/log_text.h"
#include "plimo/server/ranking_site.h"

namespace plimo::server {
namespace {

std::string UtcNowText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

class RankServer::Impl final : public HttpObserver {
 public:
  Impl(ScoreStore& store, ServerOptions options)
      : options_(std::move(options)),
        site_(store, options_.cgiPath, options_.rankingPath),
        http_(options_.limits, [this](const HttpRequest& request) { return site_.Handle(request); },
              &RankingSite::Refusal, this, options_.threads) {}

  int Bind() { return http_.Bind(options_.host, options_.port); }
  bool Run() { return http_.Run(options_.networkThreads); }
  void Stop() { http_.Stop(); }

  bool ConnectionOpened(std::string_view peer) override {
    bool admitted = true;
    for (HttpObserver* o : options_.observers) admitted = o->ConnectionOpened(peer) && admitted;
    return admitted;
  }
  void ConnectionClosed(std::string_view peer) override {
    for (HttpObserver* o : options_.observers) o->ConnectionClosed(peer);
  }
  void RequestFinished(const HttpRequestRecord& r) override {
    if (options_.logRequests) Log(r);
    for (HttpObserver* o : options_.observers) o->RequestFinished(r);
  }

 private:
  // One line per request: time, address, method, path, status, bytes in and out, milliseconds,
  // and for a POST the reply's code. Every client text is escaped.
  static void Log(const HttpRequestRecord& r) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " %d in %zuB out %zuB %.1fms", r.status, r.bytesIn, r.bytesOut,
                  r.milliseconds);
    std::string line = UtcNowText() + " " + LogField(r.peerAddress, 64) + " " + LogField(r.method, 16) + " " +
                       LogField(r.path) + numbers;
    if (r.method == "POST" && r.replyStart.size() == 2) line += " reply " + LogField(r.replyStart, 2);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }

  ServerOptions options_;
  RankingSite site_;
  HttpServer http_;
};

RankServer::RankServer(ScoreStore& store, ServerOptions options)
    : impl_(std::make_unique<Impl>(store, std::move(options))) {}
RankServer::~RankServer() = default;
int RankServer::Bind() { return impl_->Bind(); }
bool RankServer::Run() { return impl_->Run(); }
void RankServer::Stop() { impl_->Stop(); }

}  // namespace plimo::server
