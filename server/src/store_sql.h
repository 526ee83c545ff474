// SQL text and column formats shared by the SQLite and PostgreSQL stores.
#pragma once

#include <cstdio>
#include <string>

#include "plimo/server/score_store.h"

namespace plimo::server::sql {

// Columns in the order of the insert parameters and of the select list.
#define PLIMO_SCORE_COLUMNS                                                                         \
  "player_id, code, time_ms, completed, upside_down, sex, version, user_name, name, comment, mail, " \
  "home_page, received"

inline constexpr const char* kSqliteHasVersionTable =
    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'plimo_schema'";
inline constexpr const char* kSelectVersion = "SELECT version FROM plimo_schema";

// Version 1, brought to version 2 by kSqliteMigrateTo2. The unique constraints make a repeat
// idempotent without a read before the write.
inline constexpr const char* kSqliteCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS scores ("
    "  id INTEGER PRIMARY KEY,"
    "  player_id TEXT NOT NULL, code TEXT NOT NULL, time_ms INTEGER NOT NULL,"
    "  completed TEXT NOT NULL, upside_down INTEGER NOT NULL, sex TEXT NOT NULL,"
    "  version TEXT NOT NULL, user_name TEXT NOT NULL, name TEXT NOT NULL, comment TEXT NOT NULL,"
    "  mail TEXT NOT NULL, home_page TEXT NOT NULL, received TEXT NOT NULL,"
    "  UNIQUE (player_id, code));"
    "CREATE INDEX IF NOT EXISTS scores_by_time ON scores (time_ms, completed, id);"
    "CREATE TABLE IF NOT EXISTS plimo_schema (version INTEGER NOT NULL);"
    "INSERT INTO plimo_schema (version) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM plimo_schema);"
    "COMMIT;";

// The upside-down digit of a code lies outside its check digits: the same score may come with
// either. One row per player, time and completion; the first one sent stays.
#define PLIMO_KEEP_FIRST_OF_EACH_SCORE \
  "DELETE FROM scores WHERE id NOT IN (SELECT min(id) FROM scores GROUP BY player_id, time_ms, completed);"
#define PLIMO_ONE_ROW_PER_SCORE "CREATE UNIQUE INDEX IF NOT EXISTS scores_once ON scores (player_id, time_ms, completed);"

inline constexpr const char* kSqliteMigrateTo2 =
    "BEGIN IMMEDIATE;" PLIMO_KEEP_FIRST_OF_EACH_SCORE PLIMO_ONE_ROW_PER_SCORE
    "UPDATE plimo_schema SET version = 2;"
    "COMMIT;";

inline constexpr const char* kPostgresMigrateTo2 =
    PLIMO_KEEP_FIRST_OF_EACH_SCORE PLIMO_ONE_ROW_PER_SCORE
    "UPDATE score_counts SET n = CASE WHEN shard = 0 THEN (SELECT count(*) FROM scores) ELSE 0 END;"
    "UPDATE plimo_schema SET version = 2;";

inline constexpr const char* kSqliteInsert =
    "INSERT INTO scores (" PLIMO_SCORE_COLUMNS ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT DO NOTHING";

inline constexpr const char* kSelectBest =
    "SELECT " PLIMO_SCORE_COLUMNS " FROM scores ORDER BY time_ms, completed, id LIMIT ?";
inline constexpr const char* kSelectCount = "SELECT count(*) FROM scores";

// Completion as sortable text "YYYY-MM-DD HH:MM:SS".
inline std::string FormatCompletion(const CompletionTime& c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                c.second);
  return buf;
}

inline bool ParseCompletion(const std::string& text, CompletionTime& c) {
  return std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &c.year, &c.month, &c.day, &c.hour, &c.minute,
                     &c.second) == 6;
}

}  // namespace plimo::server::sql
