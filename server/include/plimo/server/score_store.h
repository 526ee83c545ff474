// Where the ranking server keeps its scores. One interface, several databases behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plimo::server {

// Local date and time at which the player finished the game, as the score code carries it.
struct CompletionTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  friend bool operator==(const CompletionTime&, const CompletionTime&) = default;
};

// One accepted score. Texts are UTF-8, already decoded from the form.
struct ScoreEntry {
  std::string code;       // the 24 digits as sent
  std::string playerId;   // six characters of A-Z and 0-9
  char sex = 'O';         // 'M', 'F' or 'O'
  uint32_t timeMs = 0;
  CompletionTime completion;
  bool upsideDown = false;
  std::string version;
  std::string userName, name, comment, mail, homePage;
  std::string receivedUtc;  // "YYYY-MM-DD HH:MM:SS", set by the server
  friend bool operator==(const ScoreEntry&, const ScoreEntry&) = default;
};

enum class AddResult {
  kStored,       // a new score
  kRepeat,       // this player sent this score before; nothing changed
  kUnavailable,  // the database could not be reached or refused the write
};

// Thread-safe: the server calls it from all its worker threads at once.
class ScoreStore {
 public:
  virtual ~ScoreStore() = default;

  // Stores the score once per player, time and completion: a code that differs only in its
  // upside-down digit is the same score. A repeat is no error.
  virtual AddResult Add(const ScoreEntry& entry) = 0;

  // The best `limit` scores: fastest first, then earlier completion, then earlier arrival.
  // nullopt when the database cannot be read now.
  virtual std::optional<std::vector<ScoreEntry>> Best(int limit) = 0;

  // Number of stored scores; nullopt when the database cannot be read now.
  virtual std::optional<int64_t> Count() = 0;

  // Short description for the log ("SQLite /path", "PostgreSQL host/db").
  virtual std::string Describe() const = 0;
};

// A plain path opens (creating it) an SQLite database; "postgresql://" or "postgres://"
// opens PostgreSQL. Returns nullptr and sets `error` on failure.
std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& where, std::string& error);

// The schema version this program writes; stored in the database so a later one can migrate.
// 2: one score per (player, time, completion), whatever the upside-down digit of its code.
inline constexpr int kSchemaVersion = 2;

}  // namespace plimo::server
