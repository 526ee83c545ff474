// The server's numbers for a monitoring system, rendered in the Prometheus text format. Every
// observation is a few relaxed atomic additions: no lock on the path of a request.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plimo::server {

// The limits a request or a connection can be refused by.
enum class Limit {
  kSubmissionRate,         // too many submissions from one address
  kRequestTime,            // the request took longer than allowed
  kHeaderSize,             // header too large or too many lines
  kUrlLength,              // URL too long
  kBodySize,               // body too large
  kConnections,            // too many open connections in all
  kConnectionsPerAddress,  // too many open connections from one address
};
inline constexpr size_t kLimitCount = 7;
std::string_view LimitName(Limit limit);

class ServerMetrics {
 public:
  // Requests are counted by these paths; any other path counts as "other", so the number of
  // series stays bounded whatever strangers ask for.
  explicit ServerMetrics(std::vector<std::string> knownPaths);
  ~ServerMetrics();
  ServerMetrics(const ServerMetrics&) = delete;
  ServerMetrics& operator=(const ServerMetrics&) = delete;

  void ObserveRequest(std::string_view path, int status, std::chrono::steady_clock::duration elapsed);
  void ConnectionOpened() { openConnections_.fetch_add(1, std::memory_order_relaxed); }
  void ConnectionClosed() { openConnections_.fetch_sub(1, std::memory_order_relaxed); }
  void CountRefusal(Limit limit);
  void CountStoreError() { storeErrors_.fetch_add(1, std::memory_order_relaxed); }
  void CountStored() { stored_.fetch_add(1, std::memory_order_relaxed); }
  void CountRepeat() { repeats_.fetch_add(1, std::memory_order_relaxed); }

  std::string Render() const;

  // Upper bounds of the latency buckets, in seconds.
  static const std::vector<double>& LatencyBuckets();

 private:
  struct PathSeries;
  size_t PathIndex(std::string_view path) const;

  std::vector<std::string> paths_;  // the known ones, then "other"
  std::unique_ptr<PathSeries[]> series_;
  std::atomic<int64_t> openConnections_{0};
  std::atomic<uint64_t> refusals_[kLimitCount] = {};
  std::atomic<uint64_t> storeErrors_{0}, stored_{0}, repeats_{0};
  double startTime_;
};

}  // namespace plimo::server
