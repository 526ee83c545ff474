#include "plimo/server/postgres_store.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <pqxx/pqxx>
#include <vector>

#include "store_sql.h"

namespace plimo::server {
namespace {

using Clock = std::chrono::steady_clock;

// Any constant: the lock under which a starting server creates or checks the schema.
constexpr long long kSchemaLockKey = 0x504C494D4F;

constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS plimo_schema (version integer NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores ("
    "  id bigserial PRIMARY KEY,"
    "  player_id text NOT NULL, code text NOT NULL, time_ms integer NOT NULL,"
    "  completed timestamp NOT NULL, upside_down boolean NOT NULL, sex text NOT NULL,"
    "  version text NOT NULL, user_name text NOT NULL, name text NOT NULL, comment text NOT NULL,"
    "  mail text NOT NULL, home_page text NOT NULL, received timestamp NOT NULL,"
    "  UNIQUE (player_id, code));"
    "CREATE INDEX IF NOT EXISTS scores_by_time ON scores (time_ms, completed, id);"
    // count(*) reads the whole table; the page's count comes from counters kept by every insert
    // instead, spread over a few rows so that concurrent inserts seldom wait for each other.
    "CREATE TABLE IF NOT EXISTS score_counts (shard integer PRIMARY KEY, n bigint NOT NULL);"
    "INSERT INTO score_counts (shard, n) SELECT s, 0 FROM generate_series(0, 15) AS s ON CONFLICT DO NOTHING;";

constexpr int kCountShards = 16;

// Yields 1 when the score is new (and counted), 0 for a repeat.
constexpr const char* kInsert =
    "WITH added AS (INSERT INTO scores (" PLIMO_SCORE_COLUMNS
    ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)"
    " ON CONFLICT DO NOTHING RETURNING 1),"
    " counted AS (UPDATE score_counts SET n = n + 1 WHERE shard = $14 AND EXISTS (SELECT 1 FROM added) RETURNING 1)"
    " SELECT count(*) FROM added";

constexpr const char* kCount = "SELECT sum(n)::bigint FROM score_counts";

constexpr const char* kBest =
    "SELECT player_id, code, time_ms, to_char(completed, 'YYYY-MM-DD HH24:MI:SS'), upside_down, sex, version,"
    " user_name, name, comment, mail, home_page, to_char(received, 'YYYY-MM-DD HH24:MI:SS')"
    " FROM scores ORDER BY time_ms, completed, id LIMIT $1";

// The URI without its password, for log lines.
std::string Redacted(const std::string& uri) {
  const size_t scheme = uri.find("://");
  const size_t at = uri.find('@');
  if (scheme == std::string::npos || at == std::string::npos) return uri;
  const size_t colon = uri.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return uri;
  return uri.substr(0, colon) + ":***" + uri.substr(at);
}

class PostgresStore final : public ScoreStore {
 public:
  PostgresStore(std::string uri, int connections) : uri_(std::move(uri)), size_(connections) {}

  bool Open(std::string& error) {
    try {
      auto conn = std::make_unique<pqxx::connection>(uri_);
      pqxx::work w(*conn);
      w.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLockKey) + ")");
      w.exec0(kCreateSchema);
      const pqxx::result v = w.exec("SELECT version FROM plimo_schema");
      const int version = v.empty() ? 0 : v[0][0].as<int>();
      if (version > kSchemaVersion) {
        error = "database " + Redacted(uri_) + " has schema version " + std::to_string(version) +
                ", newer than this server's " + std::to_string(kSchemaVersion);
        return false;
      }
      if (version == 0) w.exec0("INSERT INTO plimo_schema (version) VALUES (1)");
      if (version < 2) w.exec0(sql::kPostgresMigrateTo2);
      w.commit();
      Prepare(*conn);
      idle_.push_back(std::move(conn));
    } catch (const std::exception& e) {
      error = "cannot open PostgreSQL database " + Redacted(uri_) + ": " + e.what();
      return false;
    }
    for (int i = 1; i < size_; ++i) idle_.emplace_back();  // connected when first needed
    return true;
  }

  AddResult Add(const ScoreEntry& e) override {
    std::optional<AddResult> result = Run<AddResult>([&](pqxx::connection& c) {
      pqxx::work w(c);
      const int shard = static_cast<int>(std::hash<std::string>{}(e.playerId + e.code) % kCountShards);
      const pqxx::row r =
          w.exec_prepared1("insert", e.playerId, e.code, static_cast<long long>(e.timeMs),
                           sql::FormatCompletion(e.completion), e.upsideDown, std::string(1, e.sex), e.version,
                           e.userName, e.name, e.comment, e.mail, e.homePage, e.receivedUtc, shard);
      w.commit();
      return r[0].as<int>() == 1 ? AddResult::kStored : AddResult::kRepeat;
    });
    return result.value_or(AddResult::kUnavailable);
  }

  std::optional<std::vector<ScoreEntry>> Best(int limit) override {
    return Run<std::vector<ScoreEntry>>([&](pqxx::connection& c) {
      pqxx::read_transaction t(c);
      const pqxx::result r = t.exec_prepared("best", limit);
      std::vector<ScoreEntry> rows;
      rows.reserve(r.size());
      for (const auto& row : r) {
        ScoreEntry e;
        e.playerId = row[0].as<std::string>();
        e.code = row[1].as<std::string>();
        e.timeMs = static_cast<uint32_t>(row[2].as<long long>());
        sql::ParseCompletion(row[3].as<std::string>(), e.completion);
        e.upsideDown = row[4].as<bool>();
        const std::string sex = row[5].as<std::string>();
        e.sex = sex.empty() ? 'O' : sex[0];
        e.version = row[6].as<std::string>();
        e.userName = row[7].as<std::string>();
        e.name = row[8].as<std::string>();
        e.comment = row[9].as<std::string>();
        e.mail = row[10].as<std::string>();
        e.homePage = row[11].as<std::string>();
        e.receivedUtc = row[12].as<std::string>();
        rows.push_back(std::move(e));
      }
      return rows;
    });
  }

  std::optional<int64_t> Count() override {
    return Run<int64_t>([](pqxx::connection& c) {
      pqxx::read_transaction t(c);
      return t.exec_prepared1("count")[0].as<int64_t>();
    });
  }

  std::string Describe() const override { return "PostgreSQL " + Redacted(uri_); }

 private:
  static void Prepare(pqxx::connection& c) {
    c.prepare("insert", kInsert);
    c.prepare("best", kBest);
    c.prepare("count", kCount);
  }

  // Runs `work` on a pooled connection. A connection found broken (the database restarted) is
  // dropped and the work tried once more on a fresh one; every step here is safe to repeat, the
  // insert because of its unique constraint. nullopt when the database cannot be used now.
  template <typename T, typename Work>
  std::optional<T> Run(Work work) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      std::unique_ptr<pqxx::connection> conn = Acquire();
      if (!conn) conn = Connect();
      if (!conn) {
        Release(nullptr);
        return std::nullopt;
      }
      try {
        T result = work(*conn);
        Release(std::move(conn));
        MarkUp();
        return result;
      } catch (const pqxx::broken_connection& e) {
        MarkDown(std::string("connection lost: ") + e.what());
      } catch (const pqxx::in_doubt_error& e) {
        MarkDown(std::string("commit in doubt: ") + e.what());
      } catch (const pqxx::sql_error& e) {
        // A statement failed on a live connection (a disk full, a lock time-out): refuse this
        // call, keep the connection unless the server closed it.
        std::fprintf(stderr, "storage: PostgreSQL statement failed: %s\n", e.what());
        Release(conn->is_open() ? std::move(conn) : nullptr);
        return std::nullopt;
      } catch (const std::exception& e) {
        MarkDown(e.what());
      }
      Release(nullptr);
    }
    return std::nullopt;
  }

  // A pooled connection, or nullptr for a slot that has none yet; waits while all are in use.
  std::unique_ptr<pqxx::connection> Acquire() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !idle_.empty(); });
    auto conn = std::move(idle_.back());
    idle_.pop_back();
    return conn;
  }

  void Release(std::unique_ptr<pqxx::connection> conn) {
    {
      std::lock_guard lock(mutex_);
      idle_.push_back(std::move(conn));
    }
    ready_.notify_one();
  }

  // A new connection; while the database is down, tried at most once per second, so that
  // requests are refused at once instead of each waiting for a connection time-out.
  std::unique_ptr<pqxx::connection> Connect() {
    {
      std::lock_guard lock(mutex_);
      if (down_ && Clock::now() - lastAttempt_ < std::chrono::seconds(1)) return nullptr;
      lastAttempt_ = Clock::now();
    }
    try {
      auto conn = std::make_unique<pqxx::connection>(uri_);
      Prepare(*conn);
      return conn;
    } catch (const std::exception& e) {
      MarkDown(std::string("cannot connect: ") + e.what());
      return nullptr;
    }
  }

  void MarkDown(std::string why) {
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    std::lock_guard lock(mutex_);
    if (!down_) std::fprintf(stderr, "storage: PostgreSQL unavailable (%s); refusing until it is back\n", why.c_str());
    down_ = true;
  }

  void MarkUp() {
    std::lock_guard lock(mutex_);
    if (down_) std::fprintf(stderr, "storage: PostgreSQL reachable again\n");
    down_ = false;
  }

  std::string uri_;
  int size_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::unique_ptr<pqxx::connection>> idle_;
  bool down_ = false;
  Clock::time_point lastAttempt_{};
};

}  // namespace

bool IsPostgresUri(const std::string& where) {
  return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& uri, std::string& error, int connections) {
  // Bound the wait for a database that does not answer, unless the caller chose a bound.
  ::setenv("PGCONNECT_TIMEOUT", "3", 0);
  auto store = std::make_unique<PostgresStore>(uri, connections);
  if (!store->Open(error)) return nullptr;
  return store;
}

}  // namespace plimo::server
