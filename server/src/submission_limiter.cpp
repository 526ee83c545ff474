#include "plimo/server/submission_limiter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "plimo/server/client_address.h"

namespace plimo::server {
namespace {

// The key an address is counted under: an IPv6 address by its /64 network.
std::string LimitKey(std::string_view address) {
  std::optional<IpAddress> ip = IpAddress::Parse(address);
  if (!ip) return std::string(address);
  if (!ip->v4) {
    for (size_t i = 8; i < 16; ++i) ip->bytes[i] = 0;
  }
  return ip->Text();
}

}  // namespace

SubmissionLimiter::SubmissionLimiter(SubmissionLimits limits)
    : limits_(limits), perSecond_(std::max(limits.perMinute, 0) / 60.0) {
  const double seconds = perSecond_ > 0 ? limits_.burst / perSecond_ : 0;
  fullAfter_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

SubmissionLimiter::Shard& SubmissionLimiter::ShardOf(const std::string& key) {
  return shards_[std::hash<std::string>{}(key) % kShards];
}

void SubmissionLimiter::Refill(Bucket& bucket, Clock::time_point now) const {
  if (now <= bucket.updated) return;
  const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
  bucket.tokens = std::min<double>(limits_.burst, bucket.tokens + elapsed * perSecond_);
  bucket.updated = now;
}

// Drops the buckets that are full again; when the shard is still at its bound (many addresses at
// once), the half idle longest goes too: they start again with a full bucket, which errs towards
// letting a player in.
void SubmissionLimiter::Forget(Shard& shard, Clock::time_point now) {
  std::erase_if(shard.buckets, [&](const auto& item) { return now - item.second.updated >= fullAfter_; });
  const size_t bound = std::max<size_t>(1, limits_.maxAddresses / kShards);
  if (shard.buckets.size() < bound) return;
  std::vector<Clock::time_point> times;
  times.reserve(shard.buckets.size());
  for (const auto& item : shard.buckets) times.push_back(item.second.updated);
  auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
  std::nth_element(times.begin(), middle, times.end());
  const Clock::time_point cut = *middle;
  std::erase_if(shard.buckets, [&](const auto& item) { return item.second.updated <= cut; });
}

bool SubmissionLimiter::Allow(std::string_view address, Clock::time_point now) {
  if (!Enabled()) return true;
  const std::string key = LimitKey(address);
  Shard& shard = ShardOf(key);
  std::lock_guard lock(shard.mutex);
  // Once per refill time of a whole burst, and whenever the shard is full, the addresses gone
  // quiet are let go: the table shrinks again after a crowd has passed.
  if (now - shard.lastSweep >= fullAfter_) {
    shard.lastSweep = now;
    Forget(shard, now);
  }
  auto it = shard.buckets.find(key);
  if (it == shard.buckets.end()) {
    if (shard.buckets.size() >= std::max<size_t>(1, limits_.maxAddresses / kShards)) Forget(shard, now);
    it = shard.buckets.emplace(key, Bucket{static_cast<double>(limits_.burst), now}).first;
  }
  Bucket& bucket = it->second;
  Refill(bucket, now);
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

int SubmissionLimiter::SecondsUntilNext(std::string_view address, Clock::time_point now) {
  if (!Enabled()) return 1;
  const std::string key = LimitKey(address);
  Shard& shard = ShardOf(key);
  std::lock_guard lock(shard.mutex);
  const auto it = shard.buckets.find(key);
  if (it == shard.buckets.end()) return 1;
  Refill(it->second, now);
  const double missing = 1.0 - it->second.tokens;
  return std::max(1, static_cast<int>(std::ceil(missing / perSecond_)));
}

size_t SubmissionLimiter::Tracked() {
  size_t n = 0;
  for (Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    n += shard.buckets.size();
  }
  return n;
}

}  // namespace plimo::server
