// Scores in an SQLite file, in write-ahead-log mode so pages are read while scores are written.
#pragma once

#include <memory>
#include <string>

#include "plimo/server/score_store.h"

namespace plimo::server {

// Opens or creates the database file and its schema. nullptr and `error` on failure
// (unwritable folder, not a database, a schema version newer than this program).
std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path, std::string& error);

}  // namespace plimo::server
