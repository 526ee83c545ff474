// A throwaway PostgreSQL cluster for tests (pg_cluster.sh does the work), and fresh databases in it.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <pqxx/pqxx>
#include <string>

namespace plimo::testing {

class PgCluster {
 public:
  // A cluster in `dir`; with `owned`, removed again when this object goes.
  PgCluster(std::string dir, bool owned) : dir_(std::move(dir)), owned_(owned) {}
  ~PgCluster() {
    if (owned_) Script("remove");
  }
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // A new private cluster in a temporary folder; nullptr and `error` when it cannot start.
  static std::unique_ptr<PgCluster> StartPrivate(std::string& error) {
    char tmpl[] = "/tmp/plimo-pg-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) {
      error = "mkdtemp failed";
      return nullptr;
    }
    auto cluster = std::make_unique<PgCluster>(tmpl, true);
    if (!cluster->Start(error)) return nullptr;
    return cluster;
  }

  // The cluster of the whole test run: the one CTest starts before the tests (its folder in
  // PLIMO_TEST_PG_DIR), or else one private to this process. nullptr and `error` when none runs.
  static PgCluster* Shared(std::string& error) {
    static std::unique_ptr<PgCluster> shared;
    static std::string sharedError;
    static bool tried = false;
    if (!tried) {
      tried = true;
      if (const char* dir = std::getenv("PLIMO_TEST_PG_DIR"); dir != nullptr && *dir != '\0') {
        shared = std::make_unique<PgCluster>(dir, false);
        if (!shared->Start(sharedError)) shared.reset();  // starts it when the fixture did not
      } else {
        shared = StartPrivate(sharedError);
      }
    }
    error = sharedError;
    return shared.get();
  }

  bool Start(std::string& error) { return Script("start", &error); }
  bool Stop() { return Script("stop"); }

  std::string Uri(const std::string& database) const {
    return "postgresql://postgres@/" + database + "?host=" + dir_ + "&port=5432";
  }

  // An empty database of its own; "" and `error` on failure.
  std::string NewDatabase(std::string& error) {
    static std::atomic<int> counter{0};
    const std::string name = "t_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    try {
      pqxx::connection c(Uri("postgres"));
      pqxx::nontransaction t(c);
      t.exec0("CREATE DATABASE " + name);
    } catch (const std::exception& e) {
      error = std::string("cannot create a test database: ") + e.what();
      return "";
    }
    return Uri(name);
  }

 private:
  bool Script(const char* command, std::string* error = nullptr) {
    const std::string log = dir_ + ".log";
    const std::string line = std::string("bash '") + PLIMO_PG_CLUSTER_SCRIPT + "' " + command + " '" + dir_ +
                             "' >'" + log + "' 2>&1";
    const bool ok = std::system(line.c_str()) == 0;
    if (!ok && error != nullptr) {
      *error = std::string("the PostgreSQL test cluster did not ") + command + " (" + dir_ + "):\n";
      if (FILE* f = std::fopen(log.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) error->append(buf, n);
        std::fclose(f);
      }
    }
    std::remove(log.c_str());
    return ok;
  }

  std::string dir_;
  bool owned_;
};

}  // namespace plimo::testing
