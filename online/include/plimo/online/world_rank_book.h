// The online ranking's bookkeeping in the settings record and the store: which finished times
// qualify, the waiting score, the player id, and what an accepted reply clears.
//   GameInfo4: best qualifying time (scrambled in the store)   GameInfo5: -1 while a score waits
//   GameInfo1..3: the waiting score's code                      GameInfo0: the player id
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "plimo/engine/random.h"
#include "plimo/online/score_code.h"
#include "plimo/settings/reg_backend.h"
#include "plimo/settings/settings.h"

namespace plimo::online {

inline constexpr uint32_t kQualifyingTimeMs = 105000;  // a time must be below it (and below the best)

enum class Qualified {
  No,        // nothing changes
  BestOnly,  // a time below 30 s: the best time is lowered and stored, nothing is offered
  Send,      // the waiting score is to be made and offered
};

// Decides on a finished, unmarked time and updates the record: a qualifying time becomes the best
// and marks a score as waiting; a time below 30 s stores only the best time.
Qualified QualifyTime(settings::Settings& s, settings::RegBackend& store, uint32_t timeMs);

// Six characters of A-Z and 0-9. Each is drawn again and again while the tick count stands still,
// the last draw counting; a tick source that never moves ends a character after maxDrawsPerChar.
std::string MakePlayerId(engine::Random& random, const std::function<uint32_t()>& ticks,
                         uint32_t maxDrawsPerChar = 1u << 20);

// Makes the id when the record has none of exactly six characters.
void EnsurePlayerId(settings::Settings& s, engine::Random& random, const std::function<uint32_t()>& ticks);

// Records a freshly made code as the waiting score and stores GameInfo5, 1, 2, 3, 0, 4.
void StoreWaitingScore(settings::Settings& s, settings::RegBackend& store, const StoredScoreCode& code);

// The waiting score's code; nullopt when the stored groups are damaged.
std::optional<std::string> WaitingScoreCode(const settings::Settings& s);

// An accepted reply: nothing waits any more (GameInfo5, 1, 2, 3 written as 0 in an existing key).
void AcceptWaitingScore(settings::Settings& s, settings::RegBackend& store);

}  // namespace plimo::online
