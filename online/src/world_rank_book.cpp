/*
 * Keeps the player's best time, the player id and a score waiting to be sent in
 * settings::Settings, and writes them through a settings::RegBackend. QualifyTime decides what
 * happens to a finished run. StoreWaitingScore and WaitingScoreCode hold its code between
 * attempts, and AcceptWaitingScore clears it once it is accepted.
 */
#include "plimo/online/world_rank_book.h"

#include "plimo/online/entry_rules.h"

namespace plimo::online {

Qualified QualifyTime(settings::Settings& s, settings::RegBackend& store, uint32_t timeMs) {
  // A time must be below both the stored best and kQualifyingTimeMs; an equal time does not
  // qualify.
  if (timeMs >= s.GameInfo4 || timeMs >= kQualifyingTimeMs) return Qualified::No;
  s.GameInfo5 = -1;
  s.GameInfo4 = timeMs;
  // A time under kPlausibleTimeMs is written as the best time here but is not offered for sending.
  if (timeMs < static_cast<uint32_t>(kPlausibleTimeMs)) {
    settings::WriteBestTime(s, store);
    return Qualified::BestOnly;
  }
  return Qualified::Send;
}

std::string MakePlayerId(engine::Random& random, const std::function<uint32_t()>& ticks, uint32_t maxDrawsPerChar) {
  std::string id;
  for (int k = 0; k < 6; ++k) {
    const uint32_t t0 = ticks();
    int v = 0;
    uint32_t draws = 0;
    do {
      v = random.Next() % 36;
    } while (ticks() == t0 && ++draws < maxDrawsPerChar);
    // Values 0..25 give A..Z and 26..35 give 0..9; for example, v = 27 gives '1'.
    id += static_cast<char>(v < 26 ? 'A' + v : '0' + (v - 26));
  }
  return id;
}

void EnsurePlayerId(settings::Settings& s, engine::Random& random, const std::function<uint32_t()>& ticks) {
  // Any stored id that is not exactly six characters, including an empty one, is replaced.
  if (s.GameInfo0.size() != 6) s.GameInfo0 = MakePlayerId(random, ticks);
}

void StoreWaitingScore(settings::Settings& s, settings::RegBackend& store, const StoredScoreCode& code) {
  s.GameInfo3 = code.GameInfo3;
  s.GameInfo1 = code.GameInfo1;
  s.GameInfo2 = code.GameInfo2;
  s.GameInfo5 = -1;
  settings::WritePendingScore(s, store);
}

std::optional<std::string> WaitingScoreCode(const settings::Settings& s) {
  // Gives nothing when any stored group exceeds eight digits.
  return LoadScoreCode({s.GameInfo3, s.GameInfo1, s.GameInfo2});
}

void AcceptWaitingScore(settings::Settings& s, settings::RegBackend& store) {
  s.GameInfo5 = 0;
  settings::ClearPendingScore(store);
}

}  // namespace plimo::online
