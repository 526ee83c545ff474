// The 24-digit score code sent with a fast time, its stored form, and its decoder.
//
// Layout before shifting: r, day(2), minutes*1000+year-2000 (4), minute(2), elapsed ms(3),
// month(2), elapsed s(2), second(2), hour(2), then four digits: the upside-down flag and three
// check digits. Positions 1..19 are shifted down by r, the check digits summed, and then positions
// 1..19 shifted down again by the fixed key.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plimo/engine/random.h"

namespace plimo::online {

inline constexpr size_t kScoreCodeDigits = 24;
inline constexpr std::array<int, 19> kScoreKey = {3, 9, 0, 5, 1, 7, 4, 4, 8, 2, 6, 0, 3, 1, 9, 5, 7, 2, 8};

struct ScoreDateTime {
  int year, month, day, hour, minute, second;
  friend bool operator==(const ScoreDateTime&, const ScoreDateTime&) = default;
};

// The 24 digits. Empty when a value does not fit its digits: timeMs of 10 minutes or more, a year
// outside 2000..2999, another field outside its calendar range, or randomDigit outside 0..9.
std::string FormatScoreCode(uint32_t timeMs, const ScoreDateTime& completion, bool upsideDown, int randomDigit);

struct DecodedScore {
  uint32_t timeMs;
  ScoreDateTime completion;
  bool upsideDown;
  int randomDigit;
  friend bool operator==(const DecodedScore&, const DecodedScore&) = default;
};

// nullopt: not 24 digits, a check digit wrong, or a field out of range (elapsed seconds or
// milliseconds, a date that is not in the calendar, a time of day past 23:59:59, a flag above 1).
std::optional<DecodedScore> DecodeScoreCode(std::string_view code);

// A code as three decimal numbers of eight digits each: GameInfo3, GameInfo1, GameInfo2.
struct StoredScoreCode {
  uint32_t GameInfo3 = 0;  // digits 0..7
  uint32_t GameInfo1 = 0;  // digits 8..15
  uint32_t GameInfo2 = 0;  // digits 16..23
  friend bool operator==(const StoredScoreCode&, const StoredScoreCode&) = default;
};

// The groups of a code of 24 digits (leading zeros are lost); nullopt for anything else.
std::optional<StoredScoreCode> StoreScoreCode(std::string_view code);

// The code rebuilt from its stored groups, each written with eight digits. nullopt when a group
// has more than eight digits (a damaged store), since that could never have been made.
std::optional<std::string> LoadScoreCode(const StoredScoreCode& stored);

// A fresh code: draws the random digit from the game's generator, then formats.
struct MadeScoreCode {
  std::string code;  // empty when FormatScoreCode refused the values
  StoredScoreCode stored;
};
MadeScoreCode MakeScoreCode(uint32_t timeMs, const ScoreDateTime& completion, bool upsideDown, engine::Random& random);

}  // namespace plimo::online
