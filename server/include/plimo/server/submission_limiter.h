// How many scores one address may send: a token bucket per address. Thread-safe and cheap: the
// addresses are spread over shards, each behind its own lock.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace plimo::server {

struct SubmissionLimits {
  int perMinute = 30;  // refill rate; 0 turns the limit off
  int burst = 10;      // submissions an address may send at once
  size_t maxAddresses = 100000;  // memory bound: addresses remembered at once
};

class SubmissionLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SubmissionLimiter(SubmissionLimits limits);

  bool Enabled() const { return limits_.perMinute > 0 && limits_.burst > 0; }

  // Takes one submission from `address`'s bucket; false when it is empty (refuse the submission).
  // IPv6 addresses count by their /64 network: one host usually holds a whole /64.
  bool Allow(std::string_view address, Clock::time_point now);
  bool Allow(std::string_view address) { return Allow(address, Clock::now()); }

  // Seconds until `address` may send again (at least 1); for Retry-After.
  int SecondsUntilNext(std::string_view address, Clock::time_point now);

  // Addresses remembered now.
  size_t Tracked();

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point updated;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
    Clock::time_point lastSweep;
  };
  static constexpr size_t kShards = 16;

  Shard& ShardOf(const std::string& key);
  void Refill(Bucket& bucket, Clock::time_point now) const;
  void Forget(Shard& shard, Clock::time_point now);

  SubmissionLimits limits_;
  double perSecond_;
  Clock::duration fullAfter_;  // an address idle this long has a full bucket again: nothing to keep
  std::array<Shard, kShards> shards_;
};

}  // namespace plimo::server
