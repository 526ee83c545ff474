// The per-address submission limit, on a clock the test moves.
#include "plimo/server/submission_limiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace plimo::server {
namespace {

using Clock = SubmissionLimiter::Clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

const Clock::time_point kStart = Clock::time_point{} + std::chrono::hours(1000);

int Allowed(SubmissionLimiter& limiter, const std::string& address, int tries, Clock::time_point now) {
  int n = 0;
  for (int i = 0; i < tries; ++i) n += limiter.Allow(address, now) ? 1 : 0;
  return n;
}

TEST(SubmissionLimiter, TheBurstThenOneEveryTwoSeconds) {
  SubmissionLimiter limiter({30, 10});
  EXPECT_EQ(Allowed(limiter, "203.0.113.9", 10, kStart), 10);
  EXPECT_FALSE(limiter.Allow("203.0.113.9", kStart));
  EXPECT_EQ(limiter.SecondsUntilNext("203.0.113.9", kStart), 2);
  EXPECT_FALSE(limiter.Allow("203.0.113.9", kStart + milliseconds(1900)));
  EXPECT_TRUE(limiter.Allow("203.0.113.9", kStart + milliseconds(2000)));
  EXPECT_FALSE(limiter.Allow("203.0.113.9", kStart + milliseconds(2100)));
  // A long pause fills the bucket again, never above the burst.
  EXPECT_EQ(Allowed(limiter, "203.0.113.9", 15, kStart + std::chrono::hours(2)), 10);
}

TEST(SubmissionLimiter, AddressesCountApart) {
  SubmissionLimiter limiter({30, 10});
  EXPECT_EQ(Allowed(limiter, "203.0.113.9", 11, kStart), 10);
  EXPECT_EQ(Allowed(limiter, "203.0.113.10", 11, kStart), 10);
  // One IPv6 host holds a whole /64: its addresses share a bucket; another /64 does not.
  EXPECT_EQ(Allowed(limiter, "2001:db8:1:2::1", 6, kStart), 6);
  EXPECT_EQ(Allowed(limiter, "2001:db8:1:2:ffff::9", 6, kStart), 4);
  EXPECT_EQ(Allowed(limiter, "2001:db8:1:3::1", 6, kStart), 6);
}

TEST(SubmissionLimiter, ZeroTurnsItOff) {
  for (const SubmissionLimits off : {SubmissionLimits{0, 10}, SubmissionLimits{30, 0}}) {
    SubmissionLimiter limiter(off);
    EXPECT_FALSE(limiter.Enabled());
    EXPECT_EQ(Allowed(limiter, "203.0.113.9", 1000, kStart), 1000);
    EXPECT_EQ(limiter.Tracked(), 0u);
  }
}

TEST(SubmissionLimiter, MemoryStaysBoundedAndQuietAddressesAreForgotten) {
  SubmissionLimiter limiter({30, 10, 1600});
  auto address = [](int i) { return "10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256); };
  for (int i = 0; i < 20000; ++i) limiter.Allow(address(i), kStart + milliseconds(i));
  EXPECT_LE(limiter.Tracked(), 1600u);
  EXPECT_GE(limiter.Tracked(), 100u);
  // Once a whole burst has had time to refill (20 s), an address has nothing left to remember.
  const Clock::time_point later = kStart + seconds(60);
  for (int i = 0; i < 256; ++i) limiter.Allow("198.51.100." + std::to_string(i % 256), later);
  EXPECT_LE(limiter.Tracked(), 256u);
}

TEST(SubmissionLimiter, ManyThreadsTakeExactlyTheBurst) {
  SubmissionLimiter limiter({30, 10});
  std::atomic<int> allowed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) allowed += limiter.Allow("203.0.113.9", kStart) ? 1 : 0;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(allowed.load(), 10);
}

}  // namespace
}  // namespace plimo::server
