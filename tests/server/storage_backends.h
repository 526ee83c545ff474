// The storages the server suite runs against. Each test gets a database of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ranking/scratch_dir.h"

namespace plimo::testing {

inline std::vector<std::string> StorageBackends() { return {"sqlite"}; }

// Where a fresh, empty database for `backend` lives: an SQLite file in `dir`.
inline std::string NewDatabase(const std::string& backend, const ScratchDir& dir) {
  (void)backend;
  return dir.Path("ranking.sqlite3");
}

inline std::string BackendName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace plimo::testing
