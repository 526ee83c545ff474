#include "plimo/server/postgres_store.h"
#include "plimo/server/score_store.h"
#include "plimo/server/sqlite_store.h"

namespace plimo::server {

std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& where, std::string& error) {
  if (IsPostgresUri(where)) return OpenPostgresStore(where, error);
  return OpenSqliteStore(where, error);
}

}  // namespace plimo::server
