#include "plimo/server/score_store.h"
#include "plimo/server/sqlite_store.h"

namespace plimo::server {

std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& where, std::string& error) {
  return OpenSqliteStore(where, error);
}

}  // namespace plimo::server
