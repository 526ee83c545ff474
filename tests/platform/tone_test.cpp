/*
 * Tests SineTone's 16-bit samples: the sample count follows rate × ms / 1000, the rising zero
 * crossings count the periods, and the wave starts at zero, ends near zero, and peaks loud but
 * below full scale.
 */
#include "plimo/platform/tone.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace plimo::platform {
namespace {

// Sign changes from negative to positive, one per period.
size_t RisingCrossings(const std::vector<int16_t>& s) {
  size_t n = 0;
  // A crossing counts when the previous sample is negative and this one is zero or more.
  for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0 && s[i] >= 0) ? 1 : 0;
  return n;
}

TEST(SineTone, HasTheLengthAndFrequencyAskedFor) {
  struct Case {
    unsigned hz, ms, rate;
  };
  for (const Case c : {Case{800, 250, 44100}, Case{800, 250, 48000}, Case{440, 1000, 8000}}) {
    const auto tone = SineTone(c.hz, c.ms, c.rate);
    // For example 44100 × 250 / 1000 = 11025 samples.
    EXPECT_EQ(tone.size(), static_cast<size_t>(c.rate) * c.ms / 1000) << c.hz << " " << c.rate;
    const double periods = static_cast<double>(c.hz) * c.ms / 1000.0;
    // 800 Hz over 0.25 s is 200 periods; the tolerance of one allows a period cut at either end.
    EXPECT_NEAR(static_cast<double>(RisingCrossings(tone)), periods, 1.0) << c.hz << " " << c.rate;
  }
}

TEST(SineTone, FadesInAndOutWithoutClipping) {
  const auto tone = SineTone(800, 250);
  ASSERT_FALSE(tone.empty());
  EXPECT_EQ(tone.front(), 0);
  EXPECT_LE(std::abs(tone.back()), 200);
  int peak = 0;
  for (const int16_t v : tone) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_GT(peak, 12000);
  // Below 32767, so no sample reaches the largest 16-bit value.
  EXPECT_LT(peak, 32767);
}

TEST(SineTone, NothingForNoTime) { EXPECT_TRUE(SineTone(800, 0).empty()); }

}  // namespace
}  // namespace plimo::platform
