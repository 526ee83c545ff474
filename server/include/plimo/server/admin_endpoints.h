// What the operator's own listener answers: the health of the server and its metrics. Kept apart
// from the public listener, so strangers see neither.
#pragma once

#include <string>
#include <string_view>

#include "plimo/server/score_store.h"
#include "plimo/server/server_metrics.h"

namespace plimo::server {

inline constexpr std::string_view kHealthPath = "/healthz";
inline constexpr std::string_view kMetricsPath = "/metrics";

struct AdminReply {
  int status = 200;
  std::string contentType;
  std::string body;
};

// 200 when the store answers a read now, else 503 (a load balancer takes the process out).
AdminReply HealthReply(ScoreStore& store);

// GET or HEAD of /healthz or /metrics (a query is ignored); 404 for other paths, 405 for other
// methods. Give a MeteredStore to have a failed health check counted as a store error.
AdminReply AnswerAdmin(std::string_view method, std::string_view path, ScoreStore& store, const ServerMetrics& metrics);

}  // namespace plimo::server
