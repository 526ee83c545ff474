/*
 * Answers the admin listener. The query string is dropped first, and an unknown path gets 404
 * before the method is checked. Only GET or HEAD on a known path reach the health check, which
 * asks the store for its count, or the rendering of the metrics.
 */
#include "plimo/server/admin_endpoints.h"

namespace plimo::server {
namespace {

constexpr const char* kPlainText = "text/plain; charset=utf-8";
constexpr const char* kPrometheusText = "text/plain; version=0.0.4; charset=utf-8";

}  // namespace

AdminReply HealthReply(ScoreStore& store) {
  if (store.Count()) return {200, kPlainText, "ok\n"};
  return {503, kPlainText, "the score database does not answer\n"};
}

AdminReply AnswerAdmin(std::string_view method, std::string_view path, ScoreStore& store, const ServerMetrics& metrics) {
  const size_t query = path.find('?');
  if (query != std::string_view::npos) path = path.substr(0, query);
  if (path != kHealthPath && path != kMetricsPath) return {404, kPlainText, "Not found.\n"};
  if (method != "GET" && method != "HEAD") return {405, kPlainText, "Only GET and HEAD.\n"};
  if (path == kHealthPath) return HealthReply(store);
  return {200, kPrometheusText, metrics.Render()};
}

}  // namespace plimo::server
