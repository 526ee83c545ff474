#include "plimo/server/sqlite_store.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "store_sql.h"

namespace plimo::server {
namespace {

// One connection with its prepared statements. SQLite connections are not shared between
// threads at the same time: writes go through one connection under a lock (SQLite allows one
// writer anyway); reads take a connection of their own from a small pool.
class Connection {
 public:
  ~Connection() {
    for (sqlite3_stmt* s : {insert_, best_, count_}) sqlite3_finalize(s);
    if (db_ != nullptr) sqlite3_close(db_);
  }

  bool Open(const std::string& path, bool create, std::string& error) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      error = "cannot open SQLite database '" + path + "': " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
      return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    // WAL: readers never wait for the writer. synchronous=NORMAL: a commit is in the log, in the
    // operating system's hands, before it is answered, so a crash of the server loses nothing;
    // the log reaches the disk at each checkpoint, so a power cut may lose the commits since the
    // last one, but never corrupts the file.
    return Exec("PRAGMA journal_mode=WAL", error) && Exec("PRAGMA synchronous=NORMAL", error) &&
           Exec("PRAGMA foreign_keys=ON", error);
  }

  sqlite3* Handle() { return db_; }

  bool Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = std::string("SQLite: ") + (message ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    return false;
  }

  bool Prepare(std::string& error) {
    return Prepare(sql::kSqliteInsert, insert_, error) && Prepare(sql::kSelectBest, best_, error) &&
           Prepare(sql::kSelectCount, count_, error);
  }

  // Returns the stored schema version, 0 when the database is empty, -1 on error.
  int SchemaVersion(std::string& error) {
    sqlite3_stmt* s = nullptr;
    if (!Prepare(sql::kSqliteHasVersionTable, s, error)) return -1;
    const bool hasTable = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    if (!hasTable) return 0;
    if (!Prepare(sql::kSelectVersion, s, error)) return -1;
    const int version = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    return version;
  }

  AddResult Add(const ScoreEntry& e) {
    sqlite3_stmt* s = insert_;
    sqlite3_reset(s);
    int i = 0;
    BindText(s, ++i, e.playerId);
    BindText(s, ++i, e.code);
    sqlite3_bind_int64(s, ++i, e.timeMs);
    BindText(s, ++i, sql::FormatCompletion(e.completion));
    sqlite3_bind_int(s, ++i, e.upsideDown ? 1 : 0);
    BindText(s, ++i, std::string(1, e.sex));
    BindText(s, ++i, e.version);
    BindText(s, ++i, e.userName);
    BindText(s, ++i, e.name);
    BindText(s, ++i, e.comment);
    BindText(s, ++i, e.mail);
    BindText(s, ++i, e.homePage);
    BindText(s, ++i, e.receivedUtc);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
      std::fprintf(stderr, "storage: SQLite insert failed: %s\n", sqlite3_errmsg(db_));
      return AddResult::kUnavailable;
    }
    return sqlite3_changes(db_) == 1 ? AddResult::kStored : AddResult::kRepeat;
  }

  std::optional<std::vector<ScoreEntry>> Best(int limit) {
    sqlite3_stmt* s = best_;
    sqlite3_reset(s);
    sqlite3_bind_int(s, 1, limit);
    std::vector<ScoreEntry> rows;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      ScoreEntry e;
      int c = 0;
      e.playerId = Text(s, c++);
      e.code = Text(s, c++);
      e.timeMs = static_cast<uint32_t>(sqlite3_column_int64(s, c++));
      sql::ParseCompletion(Text(s, c++), e.completion);
      e.upsideDown = sqlite3_column_int(s, c++) != 0;
      const std::string sex = Text(s, c++);
      e.sex = sex.empty() ? 'O' : sex[0];
      e.version = Text(s, c++);
      e.userName = Text(s, c++);
      e.name = Text(s, c++);
      e.comment = Text(s, c++);
      e.mail = Text(s, c++);
      e.homePage = Text(s, c++);
      e.receivedUtc = Text(s, c++);
      rows.push_back(std::move(e));
    }
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
      std::fprintf(stderr, "storage: SQLite read failed: %s\n", sqlite3_errmsg(db_));
      return std::nullopt;
    }
    return rows;
  }

  std::optional<int64_t> Count() {
    sqlite3_reset(count_);
    const int rc = sqlite3_step(count_);
    std::optional<int64_t> n;
    if (rc == SQLITE_ROW) n = sqlite3_column_int64(count_, 0);
    sqlite3_reset(count_);
    return n;
  }

 private:
  bool Prepare(const char* text, sqlite3_stmt*& s, std::string& error) {
    if (sqlite3_prepare_v2(db_, text, -1, &s, nullptr) == SQLITE_OK) return true;
    error = std::string("SQLite: ") + sqlite3_errmsg(db_);
    return false;
  }
  static void BindText(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  static std::string Text(sqlite3_stmt* s, int c) {
    const auto* p = sqlite3_column_text(s, c);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, c)))
             : std::string();
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* best_ = nullptr;
  sqlite3_stmt* count_ = nullptr;
};

class SqliteStore final : public ScoreStore {
 public:
  explicit SqliteStore(std::string path) : path_(std::move(path)) {}

  bool Open(std::string& error) {
    writer_ = std::make_unique<Connection>();
    if (!writer_->Open(path_, true, error)) return false;
    const int version = writer_->SchemaVersion(error);
    if (version < 0) return false;
    if (version > kSchemaVersion) {
      error = "database '" + path_ + "' has schema version " + std::to_string(version) +
              ", newer than this server's " + std::to_string(kSchemaVersion);
      return false;
    }
    if (version == 0 && !writer_->Exec(sql::kSqliteCreateSchema, error)) return false;
    if (version < 2 && !writer_->Exec(sql::kSqliteMigrateTo2, error)) return false;
    if (!writer_->Prepare(error)) return false;
    // The log is copied into the database by a thread of its own, not by the write that happens
    // to fill it: that copy syncs the file and would stall one submission in many. The hook
    // (which replaces SQLite's own automatic checkpoints) counts the frames in the log.
    if (!writer_->Exec("PRAGMA wal_autocheckpoint=0", error)) return false;
    sqlite3_wal_hook(writer_->Handle(), &SqliteStore::OnCommit, this);
    checkpointer_ = std::make_unique<Connection>();
    if (!checkpointer_->Open(path_, false, error)) return false;
    checkpointThread_ = std::thread([this] { CheckpointLoop(); });
    for (int i = 0; i < kReaders; ++i) {
      auto reader = std::make_unique<Connection>();
      if (!reader->Open(path_, false, error) || !reader->Prepare(error)) return false;
      idle_.push_back(std::move(reader));
    }
    return true;
  }

  AddResult Add(const ScoreEntry& entry) override {
    std::lock_guard lock(writeMutex_);
    const AddResult result = writer_->Add(entry);
    // The checkpoint thread keeps the log well below this; should it fall behind, the writer
    // empties the log itself rather than let it grow.
    if (logFrames_ >= kMostFrames) Truncate(*writer_);
    return result;
  }

  std::optional<std::vector<ScoreEntry>> Best(int limit) override {
    Lease reader(*this);
    return reader->Best(limit);
  }

  std::optional<int64_t> Count() override {
    Lease reader(*this);
    return reader->Count();
  }

  std::string Describe() const override { return "SQLite " + path_; }

  ~SqliteStore() override {
    {
      std::lock_guard lock(checkpointMutex_);
      stopping_ = true;
    }
    checkpointWake_.notify_one();
    if (checkpointThread_.joinable()) checkpointThread_.join();
    if (writer_) {
      std::string ignored;
      writer_->Exec("PRAGMA wal_checkpoint(TRUNCATE)", ignored);
    }
  }

 private:
  static constexpr int kReaders = 4;
  // Frames of the write-ahead log (a page of 4 KiB each, and a little): above kBusyFrames the
  // checkpoint thread has the log start over; kMostFrames is its hard bound, under 64 MiB. The
  // write lock is held only to copy a tail of at most about kLockedTailFrames.
  static constexpr int kBusyFrames = 4096;
  static constexpr int kMostFrames = 12288;
  static constexpr int kLockedTailFrames = 256;
  static constexpr auto kCheckpointTick = std::chrono::milliseconds(100);
  static constexpr int kIdleTicks = 10;

  // A reader connection borrowed from the pool for one call.
  class Lease {
   public:
    explicit Lease(SqliteStore& store) : store_(store) {
      std::unique_lock lock(store_.poolMutex_);
      store_.poolReady_.wait(lock, [&] { return !store_.idle_.empty(); });
      conn_ = std::move(store_.idle_.back());
      store_.idle_.pop_back();
    }
    ~Lease() {
      {
        std::lock_guard lock(store_.poolMutex_);
        store_.idle_.push_back(std::move(conn_));
      }
      store_.poolReady_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection* operator->() { return conn_.get(); }

   private:
    SqliteStore& store_;
    std::unique_ptr<Connection> conn_;
  };

  static int OnCommit(void* self, sqlite3*, const char*, int frames) {
    auto* store = static_cast<SqliteStore*>(self);
    store->logFrames_ = frames;
    store->logFileUsed_ = true;
    ++store->commits_;
    if (frames >= kBusyFrames) store->checkpointWake_.notify_one();
    return SQLITE_OK;
  }

  // Copies what it can of the log into the database; returns the frames left, or -1.
  static int Checkpoint(Connection& connection, int mode) {
    int frames = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(connection.Handle(), nullptr, mode, &frames, &copied);
    if (rc != SQLITE_OK) {
      if (rc != SQLITE_BUSY) std::fprintf(stderr, "storage: SQLite checkpoint failed: %s\n", sqlite3_errmsg(connection.Handle()));
      return -1;
    }
    return frames - copied;
  }

  // Copies the rest of the log into the database and empties the file. Under the write lock, so
  // that no commit comes between; the readers are waited for (briefly: a page read is short).
  bool Truncate(Connection& connection) {
    if (Checkpoint(connection, SQLITE_CHECKPOINT_TRUNCATE) != 0) return false;
    logFrames_ = 0;
    logFileUsed_ = false;
    return true;
  }

  // While scores come in, the log is copied into the database without stopping them (PASSIVE).
  // Once it passes kBusyFrames it is copied again without the lock until little is left, then
  // the rest under the write lock: with every frame copied, the next commit starts the log over
  // from its beginning (the file keeps its size, reused). That stalls submissions for a
  // moment; emptying the file as well (TRUNCATE) would stall them for tens of milliseconds, so
  // it waits until no score came for a second.
  void CheckpointLoop() {
    int idleTicks = 0;
    bool backOff = false;  // the last try left frames behind (a reader held them): wait a tick
    uint64_t seenCommits = commits_;
    std::unique_lock lock(checkpointMutex_);
    for (;;) {
      checkpointWake_.wait_for(lock, kCheckpointTick,
                               [&] { return stopping_ || (!backOff && logFrames_ >= kBusyFrames); });
      backOff = false;
      if (stopping_) break;
      const uint64_t commits = commits_;
      idleTicks = commits == seenCommits ? idleTicks + 1 : 0;
      seenCommits = commits;
      if (!logFileUsed_) continue;
      int left = Checkpoint(*checkpointer_, SQLITE_CHECKPOINT_PASSIVE);
      if (logFrames_ < kBusyFrames && idleTicks < kIdleTicks) continue;
      for (int pass = 0; pass < 3 && left > kLockedTailFrames; ++pass) {
        left = Checkpoint(*checkpointer_, SQLITE_CHECKPOINT_PASSIVE);
      }
      std::lock_guard write(writeMutex_);
      if (idleTicks >= kIdleTicks) {
        backOff = !Truncate(*checkpointer_);
      } else if (Checkpoint(*checkpointer_, SQLITE_CHECKPOINT_PASSIVE) == 0) {
        logFrames_ = 0;  // until the next commit tells
      } else {
        backOff = true;
      }
    }
  }

  std::string path_;
  std::unique_ptr<Connection> checkpointer_;
  std::thread checkpointThread_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool stopping_ = false;
  std::atomic<int> logFrames_{0};       // in the log, as of the last commit
  std::atomic<bool> logFileUsed_{true};  // false once the file is emptied, until the next commit
  std::atomic<uint64_t> commits_{0};
  std::mutex writeMutex_;
  std::unique_ptr<Connection> writer_;
  std::mutex poolMutex_;
  std::condition_variable poolReady_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path, std::string& error) {
  auto store = std::make_unique<SqliteStore>(path);
  if (!store->Open(error)) return nullptr;
  return store;
}

}  // namespace plimo::server
