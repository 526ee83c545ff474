// Scores in PostgreSQL, shared by any number of server processes.
#pragma once

#include <memory>
#include <string>

#include "plimo/server/score_store.h"

namespace plimo::server {

// True for a connection URI ("postgresql://..." or "postgres://...").
bool IsPostgresUri(const std::string& where);

// Connects, creates the schema when missing (under a lock, so servers starting together do not
// race) and checks its version. nullptr and `error` when the database cannot be reached or has
// a newer schema. Later outages are survived: calls answer kUnavailable/nullopt meanwhile and
// the connections are made again once the database is back.
std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& uri, std::string& error, int connections = 8);

}  // namespace plimo::server
