// Score codes: the worked example, round trips through the decoder, what the decoder refuses, and
// the three stored groups.
#include <gtest/gtest.h>

#include <string>

#include "plimo/online/score_code.h"

namespace plimo::online {
namespace {

// Fields in the order year, month, day, hour, minute, second, as the range cases below show;
// kMarch7thCode is this moment formatted with 75432 ms and random digit 4.
constexpr ScoreDateTime kMarch7th{2009, 3, 7, 14, 5, 9};
constexpr char kMarch7thCode[] = "434715827272666218520248";  // 75432 ms, r = 4, not upside down

// Value of a digit character; only '0'..'9' give 0..9, and those are the only characters the
// helpers below pass it.
int D(char c) { return c - '0'; }

// A code whose check digits are right around raw field digits (positions 1..19 unshifted), so the
// decoder's range checks can be reached with values the encoder would never write.
std::string Seal(const std::string& raw20, int r, char flag = '0') {
  // Position 20 takes the flag and positions 21..23 are placeholders overwritten below, so the
  // result has 24 characters when raw20 has 20.
  std::string c = raw20 + flag + "000";
  // Shift each field digit down by r, modulo 10; for r = 4 a raw 0 becomes 6 and a raw 7 becomes
  // 3.
  for (size_t i = 1; i <= 19; ++i) c[i] = static_cast<char>('0' + (D(c[i]) - r + 10) % 10);
  // The three sums cover positions 0..19 after the shift and before the key: all of them, the even
  // positions and the odd ones. The flag at 20 is left out, which is why changing it alone keeps a
  // code valid.
  int all = 0, even = 0, odd = 0;
  for (size_t i = 0; i < 20; ++i) {
    all += D(c[i]);
    (i % 2 ? odd : even) += D(c[i]);
  }
  // Each check digit is the last decimal digit of its sum; with the worked example's sums 102, 54
  // and 48 they are 2, 4 and 8.
  c[21] = static_cast<char>('0' + all % 10);
  c[22] = static_cast<char>('0' + even % 10);
  c[23] = static_cast<char>('0' + odd % 10);
  // The key goes on last and only over positions 1..19, so position 0 and the check digits stay as
  // computed.
  for (size_t i = 1; i <= 19; ++i) c[i] = static_cast<char>('0' + (D(c[i]) - kScoreKey[i - 1] + 10) % 10);
  return c;
}

TEST(ScoreCode, WorkedExample) {
  // The digit passed last is r, and it appears as position 0 of the code, the leading 4 here.
  const std::string code = FormatScoreCode(75432, kMarch7th, false, 4);
  EXPECT_EQ(code, kMarch7thCode);
  // Undoing the key gives the digits before it, whose sums are 102, 54 and 48.
  std::string unkeyed = code;
  // Adding kScoreKey back, modulo 10, reverses the last step of Seal and leaves the shifted digits
  // that the check sums are taken over.
  for (size_t i = 1; i <= 19; ++i) unkeyed[i] = static_cast<char>('0' + (D(code[i]) + kScoreKey[i - 1]) % 10);
  EXPECT_EQ(unkeyed, "46376656109869716570" "0248");
}

// One formatted input; name becomes the instance's test name through the lambda passed to
// INSTANTIATE_TEST_SUITE_P.
struct RoundTripCase {
  const char* name;
  uint32_t timeMs;
  ScoreDateTime when;
  bool upsideDown;
  int digit;
};

class ScoreCodeRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ScoreCodeRoundTrip, DecodesToWhatWasFormatted) {
  const auto& p = GetParam();
  const std::string code = FormatScoreCode(p.timeMs, p.when, p.upsideDown, p.digit);
  // ASSERT rather than EXPECT because code[20] is read next.
  ASSERT_EQ(code.size(), kScoreCodeDigits);
  // Position 20 holds the upside-down flag as a plain '1' or '0', outside the keyed positions
  // 1..19.
  EXPECT_EQ(code[20], p.upsideDown ? '1' : '0');
  const auto decoded = DecodeScoreCode(code);
  ASSERT_TRUE(decoded) << code;
  // Equality covers all four fields, so the random digit must come back too, not just the time and
  // date.
  EXPECT_EQ(*decoded, (DecodedScore{p.timeMs, p.when, p.upsideDown, p.digit}));
}

// Cases sit at the edges: time 0 and 599999 (600000 is refused below), years 2000 and 2999 (1999
// and 3000 are refused), a leap day, and digits 0 and 9.
INSTANTIATE_TEST_SUITE_P(
    Values, ScoreCodeRoundTrip,
    ::testing::Values(RoundTripCase{"WorkedExample", 75432, kMarch7th, false, 4},
                      RoundTripCase{"Smallest", 0, {2000, 1, 1, 0, 0, 0}, false, 0},
                      RoundTripCase{"LastMomentOfTheCentury", 104999, {2999, 12, 31, 23, 59, 59}, true, 9},
                      RoundTripCase{"LeapDay", 30000, {2024, 2, 29, 12, 30, 0}, true, 5},
                      RoundTripCase{"LongestTime", 599999, {2026, 12, 12, 21, 8, 35}, false, 1},
                      RoundTripCase{"WholeMinute", 60000, {2010, 10, 10, 10, 10, 10}, false, 7}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(ScoreCode, EveryFormattedCodeKeepsTheSumRules) {
  engine::Random random(12345);
  for (int n = 0; n < 2000; ++n) {
    // Times fall in 0..104999 because of the modulo; MakeScoreCode draws the digit itself, so only
    // the time and date are compared after decoding.
    const auto t = static_cast<uint32_t>(random.Next() * 3 % 105000);
    // Days stop at 28 so every month is valid without a calendar check; years span 2000..2999.
    const ScoreDateTime when{2000 + random.Next() % 1000, 1 + random.Next() % 12, 1 + random.Next() % 28,
                             random.Next() % 24, random.Next() % 60, random.Next() % 60};
    // Odd n sets the upside-down flag, so both flag values are tried.
    const MadeScoreCode made = MakeScoreCode(t, when, n % 2 == 1, random);
    ASSERT_EQ(made.code.size(), kScoreCodeDigits);
    std::string c = made.code;
    for (size_t i = 1; i <= 19; ++i) c[i] = static_cast<char>('0' + (D(c[i]) + kScoreKey[i - 1]) % 10);
    int all = 0, even = 0, odd = 0;
    for (size_t i = 0; i < 20; ++i) {
      all += D(c[i]);
      (i % 2 ? odd : even) += D(c[i]);
    }
    // Checked on the unkeyed copy, repeating Seal's sum rule without relying on the decoder.
    ASSERT_EQ(D(c[21]), all % 10) << made.code;
    ASSERT_EQ(D(c[22]), even % 10) << made.code;
    ASSERT_EQ(D(c[23]), odd % 10) << made.code;
    const auto decoded = DecodeScoreCode(made.code);
    ASSERT_TRUE(decoded) << made.code;
    ASSERT_EQ(decoded->timeMs, t);
    ASSERT_EQ(decoded->completion, when);
  }
}

TEST(ScoreCode, MakeDrawsTheDigitFromTheGamesGenerator) {
  // Two generators with one seed: copy predicts the draw MakeScoreCode should make, and comparing
  // the states afterwards shows it made exactly one.
  engine::Random random(777), copy(777);
  const int expected = copy.Next() % 10;
  const MadeScoreCode made = MakeScoreCode(75432, kMarch7th, false, random);
  EXPECT_EQ(made.code, FormatScoreCode(75432, kMarch7th, false, expected));
  EXPECT_EQ(random.State(), copy.State()) << "one draw only";
  // made.stored is the three-group form of the same code, and loading it must give the 24 digits
  // back.
  EXPECT_EQ(LoadScoreCode(made.stored), made.code);
}

TEST(ScoreCode, FormatRefusesValuesThatDoNotFitTheirDigits) {
  struct Case {
    const char* what;
    uint32_t timeMs;
    ScoreDateTime when;
    int digit;
  };
  const Case cases[] = {
      {"ten minutes", 600000, kMarch7th, 4},
      {"year before 2000", 1000, {1999, 12, 31, 23, 59, 59}, 4},
      {"year 3000", 1000, {3000, 1, 1, 0, 0, 0}, 4},
      {"29 February of a common year", 1000, {2023, 2, 29, 0, 0, 0}, 4},
      {"31 April", 1000, {2023, 4, 31, 0, 0, 0}, 4},
      {"month 13", 1000, {2023, 13, 1, 0, 0, 0}, 4},
      {"day 0", 1000, {2023, 1, 0, 0, 0, 0}, 4},
      {"hour 24", 1000, {2023, 1, 1, 24, 0, 0}, 4},
      {"minute 60", 1000, {2023, 1, 1, 0, 60, 0}, 4},
      {"second -1", 1000, {2023, 1, 1, 0, 0, -1}, 4},
      {"digit 10", 1000, kMarch7th, 10},
      {"digit -1", 1000, kMarch7th, -1},
  };
  // An empty string is the refusal; each case is valid except for the field named in what.
  for (const auto& c : cases) EXPECT_EQ(FormatScoreCode(c.timeMs, c.when, false, c.digit), "") << c.what;
}

TEST(ScoreCode, DecoderRefusesEveryChangedCheckedDigit) {
  const std::string good = kMarch7thCode;
  for (size_t i = 0; i < kScoreCodeDigits; ++i) {
    if (i == 20) continue;  // the flag is outside the sums
    for (int delta = 1; delta <= 9; ++delta) {
      std::string bad = good;
      bad[i] = static_cast<char>('0' + (D(bad[i]) + delta) % 10);
      EXPECT_FALSE(DecodeScoreCode(bad)) << "position " << i << " changed by " << delta;
    }
  }
}

TEST(ScoreCode, DecoderRefusesMalformedCodes) {
  const std::string good = kMarch7thCode;
  std::string flag2 = good;
  // Only the flag is wrong here; the sums do not see position 20, so this case reaches the
  // decoder's flag rule.
  flag2[20] = '2';
  // In order: empty, 23 digits, 25 digits, a non-digit, a leading space, flag 2, then sealed codes
  // that pass the sums and fail one range check each.
  const std::string cases[] = {
      "",
      good.substr(0, 23),
      good + "0",
      good.substr(0, 23) + "x",
      " " + good.substr(1),
      flag2,
      // Right check digits around fields out of range: day, month, time of day, elapsed seconds.
      Seal("4" "00" "1009" "05" "432" "03" "15" "09" "14", 4),  // day 0
      Seal("4" "30" "1009" "05" "432" "02" "15" "09" "14", 4),  // 30 February
      Seal("4" "07" "1009" "05" "432" "13" "15" "09" "14", 4),  // month 13
      Seal("4" "07" "1009" "60" "432" "03" "15" "09" "14", 4),  // minute 60
      Seal("4" "07" "1009" "05" "432" "03" "60" "09" "14", 4),  // elapsed second 60
      Seal("4" "07" "1009" "05" "432" "03" "15" "60" "14", 4),  // second 60
      Seal("4" "07" "1009" "05" "432" "03" "15" "09" "24", 4),  // hour 24
  };
  for (const auto& code : cases) EXPECT_FALSE(DecodeScoreCode(code)) << '"' << code << '"';
  // The sealing helper itself makes codes the decoder takes.
  EXPECT_EQ(Seal("4" "07" "1009" "05" "432" "03" "15" "09" "14", 4), good);
}

TEST(ScoreCode, DecodesTheUpsideDownFlag) {
  std::string flipped = kMarch7thCode;
  // The flag is outside the sums, so setting it needs no new check digits.
  flipped[20] = '1';
  const auto decoded = DecodeScoreCode(flipped);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(decoded->upsideDown);
  EXPECT_EQ(decoded->timeMs, 75432u);
}

TEST(StoredScoreCode, GroupsLoseLeadingZerosAndGetThemBack) {
  const std::string code = FormatScoreCode(5000, {2001, 1, 2, 3, 4, 5}, false, 0);
  // Digit 0 puts a leading zero at position 0, which the stored first group loses.
  ASSERT_EQ(code[0], '0');
  const auto stored = StoreScoreCode(code);
  ASSERT_TRUE(stored);
  // The first group is below 10^7, so its leading zero is gone, and Load must pad it back to 8
  // digits.
  EXPECT_LT(stored->GameInfo3, 10'000'000u);
  EXPECT_EQ(LoadScoreCode(*stored), code);

  // Each group is written as 8 digits padded with zeros, first group first.
  EXPECT_EQ(LoadScoreCode({4071009, 12, 0}), "04071009" "00000012" "00000000");
  EXPECT_EQ(StoreScoreCode(kMarch7thCode), (StoredScoreCode{43471582, 72726662, 18520248}));
}

TEST(StoredScoreCode, DamagedGroupsAndCodesAreRefused) {
  // Groups of 9 or 10 digits cannot come from an 8-digit slice, so Load refuses them.
  EXPECT_FALSE(LoadScoreCode({100'000'000, 0, 0}));
  EXPECT_FALSE(LoadScoreCode({0, 0, 0xFFFFFFFFu}));
  // Store wants exactly 24 digits: a shorter code or a non-digit is refused.
  EXPECT_FALSE(StoreScoreCode("12345"));
  EXPECT_FALSE(StoreScoreCode("43471582727266621852024x"));
}

}  // namespace
}  // namespace plimo::online
