/*
 * Collects request counts, latencies, limit refusals and store counters in relaxed atomics and
 * renders them as text in the Prometheus exposition format. Each known path given to the
 * constructor, plus a trailing "other" entry for unmatched paths, gets a PathSeries: a counter per
 * status from 100 to 599 with one overflow slot, a non-cumulative latency histogram, a count and a
 * sum in microseconds. Recording only adds; Render loads each counter separately, so a scrape
 * during traffic is not one consistent snapshot. Bucket counts are summed into cumulative form
 * only when rendered.
 */
#include "plimo/server/server_metrics.h"

#include <array>
#include <charconv>
#include <ctime>

#include "plimo/server/server_version.h"

namespace plimo::server {
namespace {

constexpr int kLowestStatus = 100, kHighestStatus = 599;
// 500 slots for statuses 100 to 599, indexed by status minus 100, plus slot 500 for anything
// outside.
constexpr size_t kStatusSlots = kHighestStatus - kLowestStatus + 2;  // the last one for anything else

// From about one store round-trip to the request time limit.
constexpr std::array<double, 14> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                             0.1,    0.25,  0.5,    1,     2.5,  5,     10};

// Escapes backslash, double quote and newline, the three characters a label value cannot hold raw.
std::string LabelValue(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// The shortest text that reads back as the same number.
std::string Number(double value) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc{} ? std::string(buf, end) : "NaN";
}

void Header(std::string& out, const char* name, const char* type, const char* help) {
  out += "# HELP ";
  out += name;
  out += ' ';
  out += help;
  out += "\n# TYPE ";
  out += name;
  out += ' ';
  out += type;
  out += '\n';
}

// Relaxed order suffices because each counter is read on its own, with no ordering against others.
uint64_t Load(const std::atomic<uint64_t>& value) { return value.load(std::memory_order_relaxed); }

}  // namespace

struct ServerMetrics::PathSeries {
  std::atomic<uint64_t> byStatus[kStatusSlots] = {};
  // Holds each request in its first fitting bucket only.
  std::atomic<uint64_t> buckets[kBuckets.size()] = {};  // +Inf is the count
  std::atomic<uint64_t> count{0};
  std::atomic<uint64_t> sumMicros{0};
};

std::string_view LimitName(Limit limit) {
  switch (limit) {
    case Limit::kSubmissionRate: return "submission_rate";
    case Limit::kRequestTime: return "request_time";
    case Limit::kHeaderSize: return "header_size";
    case Limit::kUrlLength: return "url_length";
    case Limit::kBodySize: return "body_size";
    case Limit::kConnections: return "connections";
    case Limit::kConnectionsPerAddress: return "connections_per_address";
  }
  return "unknown";
}

// Built once from kBuckets; the returned reference stays valid for the rest of the program.
const std::vector<double>& ServerMetrics::LatencyBuckets() {
  static const std::vector<double> bounds(kBuckets.begin(), kBuckets.end());
  return bounds;
}

ServerMetrics::ServerMetrics(std::vector<std::string> knownPaths)
    : paths_(std::move(knownPaths)), startTime_(static_cast<double>(std::time(nullptr))) {
  // "other" must stay last: PathIndex and the slot fallback rely on it.
  paths_.emplace_back("other");
  series_ = std::make_unique<PathSeries[]>(paths_.size());
}

ServerMetrics::~ServerMetrics() = default;

size_t ServerMetrics::PathIndex(std::string_view path) const {
  // The loop stops before the last entry, so any path not listed, including the text "other"
  // itself, maps to the trailing slot.
  for (size_t i = 0; i + 1 < paths_.size(); ++i) {
    if (paths_[i] == path) return i;
  }
  return paths_.size() - 1;
}

void ServerMetrics::ObserveRequest(std::string_view path, int status, std::chrono::steady_clock::duration elapsed) {
  PathSeries& s = series_[PathIndex(path)];
  // 404 lands in slot 304; 42 or 600 land in slot 500.
  const size_t slot = status >= kLowestStatus && status <= kHighestStatus ? static_cast<size_t>(status - kLowestStatus)
                                                                          : kStatusSlots - 1;
  s.byStatus[slot].fetch_add(1, std::memory_order_relaxed);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
  const double seconds = static_cast<double>(micros) / 1e6;
  // Picks the first bucket whose bound is at least the duration: 0.003 s goes to the 0.005 bucket.
  // Beyond 10 s no bucket is incremented, and the request shows only in +Inf through count.
  for (size_t b = 0; b < kBuckets.size(); ++b) {
    if (seconds <= kBuckets[b]) {
      s.buckets[b].fetch_add(1, std::memory_order_relaxed);
      break;  // cumulated when rendered
    }
  }
  s.count.fetch_add(1, std::memory_order_relaxed);
  // A negative duration is clamped to zero so the unsigned sum cannot wrap.
  s.sumMicros.fetch_add(static_cast<uint64_t>(micros < 0 ? 0 : micros), std::memory_order_relaxed);
}

void ServerMetrics::CountRefusal(Limit limit) {
  // The enum value indexes refusals_ directly.
  refusals_[static_cast<size_t>(limit)].fetch_add(1, std::memory_order_relaxed);
}

std::string ServerMetrics::Render() const {
  std::string out;
  out.reserve(4096);
  Header(out, "plimo_http_requests_total", "counter", "HTTP requests answered, by path and status.");
  for (size_t p = 0; p < paths_.size(); ++p) {
    for (size_t slot = 0; slot < kStatusSlots; ++slot) {
      const uint64_t n = Load(series_[p].byStatus[slot]);
      // Zero counters are skipped, so a status line first appears with its first request.
      if (n == 0) continue;
      const std::string status = slot + 1 == kStatusSlots ? "other" : std::to_string(kLowestStatus + static_cast<int>(slot));
      out += "plimo_http_requests_total{path=\"" + LabelValue(paths_[p]) + "\",status=\"" + status + "\"} " +
             std::to_string(n) + "\n";
    }
  }
  Header(out, "plimo_http_request_duration_seconds", "histogram",
         "Time from a complete request to its answer, by path.");
  for (size_t p = 0; p < paths_.size(); ++p) {
    const PathSeries& s = series_[p];
    const uint64_t count = Load(s.count);
    // Paths that saw no request print no histogram at all.
    if (count == 0) continue;
    const std::string label = "path=\"" + LabelValue(paths_[p]) + "\"";
    uint64_t cumulated = 0;
    for (size_t b = 0; b < kBuckets.size(); ++b) {
      // Running total turns bucket counts 2, 0, 3 into 2, 2, 5.
      cumulated += Load(s.buckets[b]);
      out += "plimo_http_request_duration_seconds_bucket{" + label + ",le=\"" + Number(kBuckets[b]) + "\"} " +
             std::to_string(cumulated) + "\n";
    }
    // +Inf equals count, which also covers requests slower than the last bound.
    out += "plimo_http_request_duration_seconds_bucket{" + label + ",le=\"+Inf\"} " + std::to_string(count) + "\n";
    out += "plimo_http_request_duration_seconds_sum{" + label + "} " +
           Number(static_cast<double>(Load(s.sumMicros)) / 1e6) + "\n";
    out += "plimo_http_request_duration_seconds_count{" + label + "} " + std::to_string(count) + "\n";
  }
  Header(out, "plimo_http_open_connections", "gauge", "Client connections open now.");
  out += "plimo_http_open_connections " + std::to_string(openConnections_.load(std::memory_order_relaxed)) + "\n";
  Header(out, "plimo_limit_refusals_total", "counter", "Requests or connections refused by a limit, by limit.");
  // Every limit is printed, zeros included, so each series exists from the first scrape.
  for (size_t i = 0; i < kLimitCount; ++i) {
    out += "plimo_limit_refusals_total{limit=\"" + std::string(LimitName(static_cast<Limit>(i))) + "\"} " +
           std::to_string(Load(refusals_[i])) + "\n";
  }
  Header(out, "plimo_store_errors_total", "counter", "Reads and writes the score database did not answer.");
  out += "plimo_store_errors_total " + std::to_string(Load(storeErrors_)) + "\n";
  Header(out, "plimo_scores_stored_total", "counter", "New scores stored.");
  out += "plimo_scores_stored_total " + std::to_string(Load(stored_)) + "\n";
  Header(out, "plimo_score_repeats_total", "counter", "Scores sent again that were stored before.");
  out += "plimo_score_repeats_total " + std::to_string(Load(repeats_)) + "\n";
  Header(out, "plimo_build_info", "gauge", "The server's version.");
  // A constant 1 whose only information is the version label.
  out += "plimo_build_info{version=\"" + LabelValue(ServerVersion()) + "\"} 1\n";
  Header(out, "process_start_time_seconds", "gauge", "Start time of the process since the Unix epoch, in seconds.");
  out += "process_start_time_seconds " + Number(startTime_) + "\n";
  return out;
}

}  // namespace plimo::server
