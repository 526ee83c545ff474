// A score store that answers or not, as a test switches it: for what the server does while its
// database cannot be used, and once it can again.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plimo/server/score_store.h"

namespace plimo::testing {

class SwitchableStore final : public server::ScoreStore {
 public:
  explicit SwitchableStore(bool upAtFirst = false, std::string name = "switchable")
      : up(upAtFirst), name_(std::move(name)) {}

  std::atomic<bool> up;

  server::AddResult Add(const server::ScoreEntry&) override {
    return up ? server::AddResult::kStored : server::AddResult::kUnavailable;
  }
  std::optional<std::vector<server::ScoreEntry>> Best(int) override {
    if (!up) return std::nullopt;
    return std::vector<server::ScoreEntry>{};
  }
  std::optional<int64_t> Count() override {
    if (!up) return std::nullopt;
    return 0;
  }
  std::string Describe() const override { return name_; }

 private:
  std::string name_;
};

}  // namespace plimo::testing
