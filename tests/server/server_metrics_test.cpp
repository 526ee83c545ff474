// The metrics text: what a monitoring system scrapes.
#include "plimo/server/server_metrics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "plimo/server/admin_endpoints.h"
#include "plimo/server/metered_store.h"
#include "plimo/server/server_version.h"
#include "switchable_store.h"

namespace plimo::server {
namespace {

using std::chrono::milliseconds;

// Checks the text that ServerMetrics::Render produces, and the two pieces that feed it or serve
// it. Each test records requests, counters and gauges, then renders once and looks for exact
// sample lines with HasLine, which matches a whole line either at the very start of the text or
// between two line breaks. AnswerAdmin is checked for routing /healthz and /metrics, and
// MeteredStore for counting store outcomes into the same ServerMetrics. A SwitchableStore's `up`
// flag stands in for a working or failing storage.
bool HasLine(const std::string& text, const std::string& line) {
  return text.find("\n" + line + "\n") != std::string::npos || text.rfind(line + "\n", 0) == 0;
}

// Paths given to the constructor get series of their own and any other path lands under "other",
// so the 50 distinct probe paths make a single series with 50 in it. Status 999 becomes status
// "other", while 404 keeps its number.
TEST(ServerMetrics, CountsRequestsByPathAndStatusWithAnOtherBucket) {
  ServerMetrics m({"/ktw/regscore.cgi", "/ktw/plimo/"});
  m.ObserveRequest("/ktw/regscore.cgi", 200, milliseconds(3));
  m.ObserveRequest("/ktw/regscore.cgi", 200, milliseconds(3));
  m.ObserveRequest("/ktw/regscore.cgi", 429, milliseconds(1));
  m.ObserveRequest("/ktw/plimo/", 200, milliseconds(40));
  for (int i = 0; i < 50; ++i) m.ObserveRequest("/probe" + std::to_string(i), 404, milliseconds(0));
  m.ObserveRequest("/x", 999, milliseconds(0));
  const std::string text = m.Render();
  EXPECT_TRUE(HasLine(text, "plimo_http_requests_total{path=\"/ktw/regscore.cgi\",status=\"200\"} 2")) << text;
  EXPECT_TRUE(HasLine(text, "plimo_http_requests_total{path=\"/ktw/regscore.cgi\",status=\"429\"} 1"));
  EXPECT_TRUE(HasLine(text, "plimo_http_requests_total{path=\"/ktw/plimo/\",status=\"200\"} 1"));
  EXPECT_TRUE(HasLine(text, "plimo_http_requests_total{path=\"other\",status=\"404\"} 50"));
  EXPECT_TRUE(HasLine(text, "plimo_http_requests_total{path=\"other\",status=\"other\"} 1"));
  EXPECT_EQ(text.find("/probe"), std::string::npos);  // strangers' paths make no series
}

// Buckets are cumulative: 3 ms counts in le 0.005 and every larger bound, 40 ms from le 0.05 up,
// and 30 s exceeds the top bound of 10, so it is counted only in +Inf.
TEST(ServerMetrics, LatencyHistogramIsCumulative) {
  ServerMetrics m({"/p"});
  m.ObserveRequest("/p", 200, milliseconds(3));    // le 0.005
  m.ObserveRequest("/p", 200, milliseconds(40));   // le 0.05
  m.ObserveRequest("/p", 200, std::chrono::seconds(30));  // +Inf only
  const std::string text = m.Render();
  EXPECT_TRUE(HasLine(text, "plimo_http_request_duration_seconds_bucket{path=\"/p\",le=\"0.0025\"} 0")) << text;
  EXPECT_TRUE(HasLine(text, "plimo_http_request_duration_seconds_bucket{path=\"/p\",le=\"0.005\"} 1"));
  EXPECT_TRUE(HasLine(text, "plimo_http_request_duration_seconds_bucket{path=\"/p\",le=\"0.05\"} 2"));
  EXPECT_TRUE(HasLine(text, "plimo_http_request_duration_seconds_bucket{path=\"/p\",le=\"10\"} 2"));
  EXPECT_TRUE(HasLine(text, "plimo_http_request_duration_seconds_bucket{path=\"/p\",le=\"+Inf\"} 3"));
  EXPECT_TRUE(HasLine(text, "plimo_http_request_duration_seconds_count{path=\"/p\"} 3"));
  // The sum is 0.003 + 0.040 + 30 = 30.043 seconds.
  EXPECT_TRUE(HasLine(text, "plimo_http_request_duration_seconds_sum{path=\"/p\"} 30.043"));
}

// Each of 4 threads opens 1000 connections and closes only on even i (500), so the
// open-connections gauge ends at 4000 - 2000 = 2000. Exact totals show that concurrent updates are
// not lost.
TEST(ServerMetrics, GaugesAndCountersAcrossThreads) {
  ServerMetrics m({"/p"});
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&m] {
      for (int i = 0; i < 1000; ++i) {
        m.ConnectionOpened();
        m.ObserveRequest("/p", 200, milliseconds(1));
        m.CountStored();
        m.CountRefusal(Limit::kSubmissionRate);
        if (i % 2 == 0) m.ConnectionClosed();
      }
    });
  }
  for (auto& t : threads) t.join();
  m.CountStoreError();
  m.CountRepeat();
  const std::string text = m.Render();
  EXPECT_TRUE(HasLine(text, "plimo_http_open_connections 2000")) << text;
  EXPECT_TRUE(HasLine(text, "plimo_http_requests_total{path=\"/p\",status=\"200\"} 4000"));
  EXPECT_TRUE(HasLine(text, "plimo_scores_stored_total 4000"));
  EXPECT_TRUE(HasLine(text, "plimo_score_repeats_total 1"));
  EXPECT_TRUE(HasLine(text, "plimo_store_errors_total 1"));
  EXPECT_TRUE(HasLine(text, "plimo_limit_refusals_total{limit=\"submission_rate\"} 4000"));
  // header_size is never counted here, yet its series is rendered with 0.
  EXPECT_TRUE(HasLine(text, "plimo_limit_refusals_total{limit=\"header_size\"} 0"));
  EXPECT_TRUE(HasLine(text, "plimo_build_info{version=\"" + std::string(ServerVersion()) + "\"} 1"));
}

// The rendered text must consist only of full lines. Each line is either a "# HELP " or "# TYPE "
// line, or a sample whose last space-separated field parses entirely as a number and whose name
// starts with plimo_ or process_.
TEST(ServerMetrics, EveryLineIsACommentOrASample) {
  ServerMetrics m({"/a\"b\\c"});
  m.ObserveRequest("/a\"b\\c", 200, milliseconds(1));
  const std::string text = m.Render();
  // A quote in a label value is written as \" and a backslash as \\, so the odd path cannot break
  // the label syntax.
  EXPECT_NE(text.find("path=\"/a\\\"b\\\\c\""), std::string::npos) << text;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the text ends without a line break";
    const std::string line = text.substr(start, end - start);
    if (line.rfind("# HELP ", 0) != 0 && line.rfind("# TYPE ", 0) != 0) {
      // name{labels} value: the value is a number.
      const size_t space = line.rfind(' ');
      ASSERT_NE(space, std::string::npos) << line;
      char* rest = nullptr;
      // strtod leaves `rest` at the first character it could not read, so '\0' there means the
      // whole value field is a number.
      std::strtod(line.c_str() + space + 1, &rest);
      EXPECT_EQ(*rest, '\0') << line;
      EXPECT_EQ(line.compare(0, 6, "plimo_") == 0 || line.compare(0, 8, "process_") == 0, true) << line;
    }
    start = end + 1;
  }
}

using plimo::testing::SwitchableStore;

// The health check goes through the MeteredStore, so the failed check while the store is down
// shows up as one store error in /metrics. A query string is ignored when matching the path, HEAD
// is answered like GET, a public path gets 404, and POST to an admin path gets 405.
TEST(AdminEndpoints, HealthFollowsTheStoreAndOnlyTheTwoPathsAnswer) {
  SwitchableStore switched(true, "switched");
  ServerMetrics m({"/p"});
  MeteredStore store(switched, m);
  EXPECT_EQ(AnswerAdmin("GET", "/healthz", store, m).status, 200);
  switched.up = false;
  EXPECT_EQ(AnswerAdmin("GET", "/healthz", store, m).status, 503);
  EXPECT_TRUE(HasLine(AnswerAdmin("GET", "/metrics", store, m).body, "plimo_store_errors_total 1"));
  switched.up = true;
  EXPECT_EQ(AnswerAdmin("HEAD", "/healthz?probe=1", store, m).status, 200);
  const AdminReply metrics = AnswerAdmin("GET", "/metrics", store, m);
  EXPECT_EQ(metrics.status, 200);
  EXPECT_NE(metrics.contentType.find("version=0.0.4"), std::string::npos);
  EXPECT_EQ(AnswerAdmin("GET", "/ktw/plimo/", store, m).status, 404);
  EXPECT_EQ(AnswerAdmin("POST", "/metrics", store, m).status, 405);
}

// The stored Add counts one stored score. The unavailable Add and the failed Best each count one
// store error, giving 2. Describe passes the wrapped store's text through.
TEST(MeteredStore, CountsWhatTheStoreDid) {
  SwitchableStore switched(true, "switched");
  ServerMetrics m({"/p"});
  MeteredStore store(switched, m);
  EXPECT_EQ(store.Add({}), AddResult::kStored);
  switched.up = false;
  EXPECT_EQ(store.Add({}), AddResult::kUnavailable);
  EXPECT_FALSE(store.Best(10).has_value());
  const std::string text = m.Render();
  EXPECT_TRUE(HasLine(text, "plimo_scores_stored_total 1")) << text;
  EXPECT_TRUE(HasLine(text, "plimo_store_errors_total 2"));
  EXPECT_EQ(store.Describe(), "switched");
}

}  // namespace
}  // namespace plimo::server
