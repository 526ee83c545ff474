/*
 * Assembles the ranking server from one public HTTP server and, when an admin port is set, a
 * second HTTP server for admin requests running on its own thread. Each public request's client
 * address is resolved from the peer and the X-Forwarded-For list against the configured proxies.
 * Submissions are then rate-limited per client before RankingSite handles them. Store calls go
 * through MeteredStore, so ServerMetrics sees them, and connection and request events feed the
 * metrics, an optional log line and any extra observers.
 */
#include "plimo/server/rank_server.h"

#include <cstdio>
#include <thread>

#include "plimo/server/admin_endpoints.h"
#include "plimo/server/log_text.h"
#include "plimo/server/metered_store.h"
#include "plimo/server/ranking_site.h"
#include "plimo/server/score_form.h"
#include "plimo/server/server_metrics.h"
#include "plimo/server/submission_limiter.h"

namespace plimo::server {
namespace {

// ASCII case-insensitive equality, used for header names because HTTP compares them without regard
// to case.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Every X-Forwarded-For field, in order, joined as one list.
std::string ForwardedFor(const HttpRequest& request) {
  // Repeated headers are joined with commas in arrival order, so "a, b" followed by "c" becomes
  // "a, b,c". The result is empty when the header is absent.
  std::string list;
  for (const auto& [name, value] : request.headers) {
    if (!SameName(name, "X-Forwarded-For")) continue;
    if (!list.empty()) list += ',';
    list += value;
  }
  return list;
}

// The refusal the game keeps its score for: the second character is not '0'.
HttpResponse TooManySubmissions(int retryAfterSeconds) {
  // Answers with status 429, puts the wait in seconds in Retry-After, and starts the body with the
  // reply code.
  HttpResponse response;
  response.status = 429;
  response.body = std::string(reply::kTooMany) + " Too many submissions, send again later.";
  response.headers.emplace_back("Retry-After", std::to_string(retryAfterSeconds));
  return response;
}

// The limits of the HTTP layer, as their refusals show them.
std::optional<Limit> LimitOfStatus(int status) {
  // Any other status, including other refusals, maps to no limit and is not counted.
  switch (status) {
    case 408: return Limit::kRequestTime;
    case 413: return Limit::kBodySize;
    case 414: return Limit::kUrlLength;
    case 431: return Limit::kHeaderSize;
    default: return std::nullopt;
  }
}

}  // namespace

// Member order matters. metrics_ is built before store_, which wraps the caller's store with it,
// and store_ is built before site_, which serves from the metered store. http_ reports connection
// and request events back to this object.
class RankServer::Impl final : public HttpObserver {
 public:
  Impl(ScoreStore& store, ServerOptions options)
      : options_(std::move(options)),
        metrics_({options_.cgiPath, options_.rankingPath, options_.rankingPath + "aboutrank.html"}),
        store_(store, metrics_),
        limiter_(options_.submissionLimits),
        site_(store_, options_.cgiPath, options_.rankingPath),
        http_(options_.limits, [this](const HttpRequest& request) { return Handle(request); },
              &RankingSite::Refusal, this, options_.threads) {
    // The admin server gets default limits, no refusal page, no observer and two threads, so its
    // requests are neither observed nor logged.
    if (options_.adminPort >= 0) {
      admin_ = std::make_unique<HttpServer>(
          HttpLimits{}, [this](const HttpRequest& request) { return Admin(request); }, HttpRefusal{}, nullptr, 2);
    }
  }

  int Bind() {
    const int port = http_.Bind(options_.host, options_.port);
    // A failed admin bind returns -1 even though the public port is already bound.
    if (port < 0 || !admin_) return port;
    adminPort_ = admin_->Bind(options_.adminHost, options_.adminPort);
    return adminPort_ < 0 ? -1 : port;
  }
  int AdminPort() const { return adminPort_; }

  bool Run() {
    std::thread admin;
    // http_.Run blocks until it is stopped; only after that is the admin server stopped and its
    // thread joined.
    if (admin_) admin = std::thread([this] { admin_->Run(0); });
    const bool served = http_.Run(options_.networkThreads);
    if (admin_) {
      admin_->Stop();
      admin.join();
    }
    return served;
  }
  void Stop() {
    http_.Stop();
    if (admin_) admin_->Stop();
  }

  bool ConnectionOpened(std::string_view peer) override {
    bool admitted = true;
    // The call sits to the left of &&, so every observer is asked even after one refuses. The
    // connection is counted either way.
    for (HttpObserver* o : options_.observers) admitted = o->ConnectionOpened(peer) && admitted;
    metrics_.ConnectionOpened();
    return admitted;
  }
  void ConnectionClosed(std::string_view peer) override {
    metrics_.ConnectionClosed();
    for (HttpObserver* o : options_.observers) o->ConnectionClosed(peer);
  }
  void ConnectionRefused(std::string_view peer, bool perAddressLimit) override {
    metrics_.CountRefusal(perAddressLimit ? Limit::kConnectionsPerAddress : Limit::kConnections);
    for (HttpObserver* o : options_.observers) o->ConnectionRefused(peer, perAddressLimit);
  }
  void RequestFinished(const HttpRequestRecord& r) override {
    if (options_.logRequests) Log(r);
    // Durations arrive as fractional milliseconds; for example, 2.5 ms becomes 2500 microseconds.
    metrics_.ObserveRequest(r.path, r.status, std::chrono::microseconds(static_cast<int64_t>(r.milliseconds * 1000)));
    // Refusals made by the HTTP layer are counted against their limit here as well.
    if (const std::optional<Limit> limit = LimitOfStatus(r.status)) metrics_.CountRefusal(*limit);
    for (HttpObserver* o : options_.observers) o->RequestFinished(r);
  }

 private:
  // Who sent it, then the per-address limit on submissions, then the site.
  HttpResponse Handle(const HttpRequest& request) {
    const std::string client = ResolveClientAddress(request.peerAddress, ForwardedFor(request), options_.trustedProxies);
    HttpResponse response;
    // Only POSTs to the submission path are rate-limited, keyed by the resolved client address,
    // not the proxy's.
    if (request.method == "POST" && request.path == options_.cgiPath && !limiter_.Allow(client)) {
      metrics_.CountRefusal(Limit::kSubmissionRate);
      response = TooManySubmissions(limiter_.SecondsUntilNext(client, SubmissionLimiter::Clock::now()));
    } else if (client == request.peerAddress) {
      response = site_.Handle(request);
    } else {
      HttpRequest forwarded = request;
      forwarded.peerAddress = client;
      response = site_.Handle(forwarded);
    }
    // Kept on the response so that the request record can report the resolved client.
    response.clientAddress = client;
    return response;
  }

  HttpResponse Admin(const HttpRequest& request) {
    AdminReply answer = AnswerAdmin(request.method, request.path, store_, metrics_);
    HttpResponse response;
    response.status = answer.status;
    response.contentType = std::move(answer.contentType);
    response.body = std::move(answer.body);
    return response;
  }

  // One line per request: time, client address, method, path, status, bytes in and out,
  // milliseconds, and for a POST the reply's code. Every client text is escaped.
  static void Log(const HttpRequestRecord& r) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " %d in %zuB out %zuB %.1fms", r.status, r.bytesIn, r.bytesOut,
                  r.milliseconds);
    // Falls back to the socket peer when no client address was recorded.
    const std::string_view address = r.clientAddress.empty() ? r.peerAddress : r.clientAddress;
    std::string line = UtcNowText() + " " + LogField(address, 64) + " " + LogField(r.method, 16) + " " +
                       LogField(r.path) + numbers;
    // The reply code is added only for a POST whose reply start is exactly two characters.
    if (r.method == "POST" && r.replyStart.size() == 2) line += " reply " + LogField(r.replyStart, 2);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }

  ServerOptions options_;
  ServerMetrics metrics_;
  MeteredStore store_;
  SubmissionLimiter limiter_;
  RankingSite site_;
  HttpServer http_;
  std::unique_ptr<HttpServer> admin_;
  int adminPort_ = -1;
};

// RankServer forwards each call to Impl.
RankServer::RankServer(ScoreStore& store, ServerOptions options)
    : impl_(std::make_unique<Impl>(store, std::move(options))) {}
RankServer::~RankServer() = default;
int RankServer::Bind() { return impl_->Bind(); }
int RankServer::AdminPort() const { return impl_->AdminPort(); }
bool RankServer::Run() { return impl_->Run(); }
void RankServer::Stop() { impl_->Stop(); }

}  // namespace plimo::server
