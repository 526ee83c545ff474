/*
 * Packs a run's elapsed time, its completion date and time, an upside-down flag and a random digit
 * into a 24-digit score code, and turns such a code back into those values. FormatScoreCode lays
 * out the fields and masks positions 1..19 with the random digit. It then adds three check digits
 * and masks the same positions again with kScoreKey. DecodeScoreCode undoes these steps in reverse
 * order and refuses any code whose checks or fields fail. StoreScoreCode and LoadScoreCode convert
 * between a code and three eight-digit numbers, and MakeScoreCode draws the random digit, formats
 * the code and stores it.
 */
#include "plimo/online/score_code.h"

#include <cstdio>

namespace plimo::online {
namespace {

constexpr uint32_t kMaxElapsedMs = 10 * 60000 - 1;  // one digit of whole minutes
constexpr uint32_t kMaxGroup = 99'999'999;          // eight digits

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The year range matches the three digits the code keeps for year - 2000. The day is checked
// against the real month length, so 29 February passes only in leap years.
bool IsCodableMoment(const ScoreDateTime& t) {
  if (t.year < 2000 || t.year > 2999 || t.month < 1 || t.month > 12) return false;
  if (t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return false;
  return t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

int Digit(char c) { return c - '0'; }
char DigitChar(int d) { return static_cast<char>('0' + d); }
// Keeps the result in 0..9 when v is negative, as the masking subtractions make it: Mod10(3 - 7)
// is 6, not -4.
int Mod10(int v) { return ((v % 10) + 10) % 10; }

// The three check digits of positions 0..19: all, even and odd positions.
std::array<int, 3> CheckDigits(const std::string& c) {
  int all = 0, even = 0, odd = 0;
  // Positions 20..23 are left out, because 20 holds the flag and 21..23 receive these digits.
  for (size_t i = 0; i < 20; ++i) {
    const int d = Digit(c[i]);
    all += d;
    (i % 2 == 0 ? even : odd) += d;
  }
  return {all % 10, even % 10, odd % 10};
}

// Reads width characters from pos as a decimal number without checking them; every caller has
// already required each character to be 0..9.
int Number(const std::string& c, size_t pos, size_t width) {
  int v = 0;
  for (size_t i = pos; i < pos + width; ++i) v = v * 10 + Digit(c[i]);
  return v;
}

}  // namespace

std::string FormatScoreCode(uint32_t timeMs, const ScoreDateTime& completion, bool upsideDown, int randomDigit) {
  // Any value out of range gives an empty string, which StoreScoreCode then refuses for its
  // length.
  if (timeMs > kMaxElapsedMs || randomDigit < 0 || randomDigit > 9 || !IsCodableMoment(completion)) return {};
  char buf[kScoreCodeDigits + 1];
  const auto& t = completion;
  // By position: 0 random digit, 1-2 day, 3 elapsed minutes, 4-6 year - 2000, 7-8 minute, 9-11
  // elapsed milliseconds, 12-13 month, 14-15 elapsed seconds, 16-17 second, 18-19 hour, 20-23
  // zeros held for the flag and check digits. For 83,456 ms in 2023, the %04d field is 1 * 1000 +
  // 23, which prints as "1023".
  std::snprintf(buf, sizeof buf, "%01d%02d%04d%02d%03d%02d%02d%02d%02d%01d%01d%01d%01d", randomDigit, t.day,
                static_cast<int>(timeMs / 60000) * 1000 + (t.year - 2000), t.minute, static_cast<int>(timeMs % 1000),
                t.month, static_cast<int>(timeMs / 1000 % 60), t.second, t.hour, 0, 0, 0, 0);
  std::string c(buf, kScoreCodeDigits);
  // Position 0 stays plain, so the decoder can read the random digit before it undoes anything
  // else.
  for (size_t i = 1; i <= 19; ++i) c[i] = DigitChar(Mod10(Digit(c[i]) - randomDigit));
  c[20] = upsideDown ? '1' : '0';
  // The check digits cover the code after the random mask but before the key mask. This is the
  // state DecodeScoreCode reaches after it adds the key back.
  const auto check = CheckDigits(c);
  for (size_t k = 0; k < 3; ++k) c[21 + k] = DigitChar(check[k]);
  for (size_t i = 1; i <= 19; ++i) c[i] = DigitChar(Mod10(Digit(c[i]) - kScoreKey[i - 1]));
  return c;
}

std::optional<DecodedScore> DecodeScoreCode(std::string_view code) {
  if (code.size() != kScoreCodeDigits) return std::nullopt;
  for (char ch : code)
    if (ch < '0' || ch > '9') return std::nullopt;
  std::string c(code);
  // Adding kScoreKey undoes the last masking step of FormatScoreCode, and the check digits can be
  // tested only in that state.
  for (size_t i = 1; i <= 19; ++i) c[i] = DigitChar(Mod10(Digit(c[i]) + kScoreKey[i - 1]));
  const auto check = CheckDigits(c);
  for (size_t k = 0; k < 3; ++k)
    if (Digit(c[21 + k]) != check[k]) return std::nullopt;
  if (c[20] > '1') return std::nullopt;

  const int r = Digit(c[0]);
  // Adding the random digit undoes the first mask and leaves the fields as FormatScoreCode printed
  // them.
  for (size_t i = 1; i <= 19; ++i) c[i] = DigitChar(Mod10(Digit(c[i]) + r));
  DecodedScore s{};
  s.randomDigit = r;
  s.upsideDown = c[20] == '1';
  s.completion.day = Number(c, 1, 2);
  s.completion.year = 2000 + Number(c, 4, 3);
  s.completion.minute = Number(c, 7, 2);
  s.completion.month = Number(c, 12, 2);
  s.completion.second = Number(c, 16, 2);
  s.completion.hour = Number(c, 18, 2);
  const int minutes = Number(c, 3, 1);
  const int millis = Number(c, 9, 3);
  const int seconds = Number(c, 14, 2);
  // One digit of minutes and three of milliseconds cannot leave their ranges, so only the elapsed
  // seconds need a bound.
  if (seconds > 59 || !IsCodableMoment(s.completion)) return std::nullopt;
  s.timeMs = static_cast<uint32_t>(minutes * 60000 + seconds * 1000 + millis);
  return s;
}

std::optional<StoredScoreCode> StoreScoreCode(std::string_view code) {
  if (code.size() != kScoreCodeDigits) return std::nullopt;
  for (char ch : code)
    if (ch < '0' || ch > '9') return std::nullopt;
  const std::string c(code);
  // Eight digits never exceed 99,999,999, so each group fits in a uint32_t.
  auto group = [&](size_t pos) { return static_cast<uint32_t>(Number(c, pos, 8)); };
  return StoredScoreCode{group(0), group(8), group(16)};
}

std::optional<std::string> LoadScoreCode(const StoredScoreCode& stored) {
  if (stored.GameInfo3 > kMaxGroup || stored.GameInfo1 > kMaxGroup || stored.GameInfo2 > kMaxGroup) return std::nullopt;
  char buf[kScoreCodeDigits + 1];
  // %08u keeps leading zeros, so a group of 1234 comes back as 00001234 and the code keeps its
  // length.
  std::snprintf(buf, sizeof buf, "%08u%08u%08u", stored.GameInfo3, stored.GameInfo1, stored.GameInfo2);
  return std::string(buf, kScoreCodeDigits);
}

MadeScoreCode MakeScoreCode(uint32_t timeMs, const ScoreDateTime& completion, bool upsideDown, engine::Random& random) {
  const int r = random.Next() % 10;
  MadeScoreCode made;
  made.code = FormatScoreCode(timeMs, completion, upsideDown, r);
  // When FormatScoreCode refused its input, code is empty and stored keeps its default value.
  if (const auto stored = StoreScoreCode(made.code)) made.stored = *stored;
  return made;
}

}  // namespace plimo::online
