// The storages the server suite runs against. Each test gets a database of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ranking/scratch_dir.h"
#include "pg_cluster.h"

namespace plimo::testing {

inline std::vector<std::string> StorageBackends() { return {"sqlite", "postgresql"}; }

// A fresh, empty database for `backend`: an SQLite file in `dir`, or a new database in the
// PostgreSQL test cluster. When the cluster cannot run, the test fails with the reason.
inline std::string NewDatabase(const std::string& backend, const ScratchDir& dir) {
  if (backend == "sqlite") return dir.Path("ranking.sqlite3");
  std::string error;
  PgCluster* cluster = PgCluster::Shared(error);
  std::string uri = cluster ? cluster->NewDatabase(error) : "";
  if (uri.empty()) ADD_FAILURE() << error;
  return uri;
}

inline std::string BackendName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace plimo::testing
