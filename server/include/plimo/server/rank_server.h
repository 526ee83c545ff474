// The ranking server: takes posted scores and serves the ranking pages, over HTTP.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plimo/server/client_address.h"
#include "plimo/server/http_server.h"
#include "plimo/server/score_store.h"
#include "plimo/server/submission_limiter.h"

namespace plimo::server {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0 picks a free port
  std::string cgiPath = "/ktw/regscore.cgi";
  std::string rankingPath = "/ktw/plimo/";
  int threads = 32;         // worker threads for database calls; connections need none
  int networkThreads = 2;   // threads reading and writing connections
  bool logRequests = true;  // one line per request on stderr
  HttpLimits limits;
  std::vector<HttpObserver*> observers;  // more watchers of connections and requests
  SubmissionLimits submissionLimits;     // per client address
  TrustedProxies trustedProxies;         // peers whose X-Forwarded-For names the client
  std::string adminHost = "127.0.0.1";   // /healthz and /metrics, for the operator only
  int adminPort = -1;                    // -1: no admin listener; 0 picks a free port
};

class RankServer {
 public:
  RankServer(ScoreStore& store, ServerOptions options);
  ~RankServer();
  RankServer(const RankServer&) = delete;
  RankServer& operator=(const RankServer&) = delete;

  // Binds and starts listening (the admin listener too, when asked for); connections queue from
  // here on. Returns the port, or -1 when either address cannot be bound.
  int Bind();
  // The admin listener's port after Bind; -1 when there is none.
  int AdminPort() const;
  // Serves until Stop. Call after Bind.
  bool Run();
  // From any thread: ends Run once the requests in progress are answered.
  void Stop();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plimo::server
