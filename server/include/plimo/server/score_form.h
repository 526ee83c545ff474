// The posted score form: from the body the game sends to a score to store, or a refusal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plimo/server/score_store.h"

namespace plimo::server {

// First two characters of every reply. The game takes a second character '0' as accepted,
// so no refusal may have '0' there.
namespace reply {
inline constexpr std::string_view kAccepted = "00";
inline constexpr std::string_view kBadCode = "11";
inline constexpr std::string_view kMalformed = "12";
inline constexpr std::string_view kMissingField = "13";
inline constexpr std::string_view kBadField = "14";
inline constexpr std::string_view kTooLong = "15";
inline constexpr std::string_view kFutureDate = "16";
inline constexpr std::string_view kNotQualifying = "17";
inline constexpr std::string_view kTooLarge = "18";
inline constexpr std::string_view kUnavailable = "19";
// "20" would read as accepted: the game would drop a score that was never stored.
inline constexpr std::string_view kTooMany = "21";
}  // namespace reply

// Largest body read; a larger one is refused before it is read.
inline constexpr size_t kMaxFormBytes = 16 * 1024;

// Times from this on never qualify for the world ranking.
inline constexpr uint32_t kQualifyingLimitMs = 105000;

// Times below this are taken only with the sex choice Other, as the game sends them.
inline constexpr uint32_t kOtherOnlyBelowMs = 30000;

// Character limits of the texts, as the game's dialog limits them.
inline constexpr size_t kMaxUserName = 30, kMaxName = 30, kMaxComment = 80, kMaxMail = 64, kMaxHomePage = 64;

struct FormCheck {
  bool ok = false;
  ScoreEntry entry;      // when ok (receivedUtc left empty)
  std::string status;    // when not ok: two digits
  std::string reason;    // when not ok: for the player
};

// Checks a body against the form the game sends. `nowUtc` (seconds since 1970) bounds the
// completion date: the player's local time may run ahead of UTC, but not by more than a day.
FormCheck CheckScoreForm(std::string_view body, int64_t nowUtc);

// "%02d'%02d.%02d": minutes, seconds, hundredths.
std::string FormatScoreTime(uint32_t timeMs);

}  // namespace plimo::server
