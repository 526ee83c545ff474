// A score store that counts what it does for the metrics: new scores, repeats, and every read or
// write the database did not answer.
#pragma once

#include "plimo/server/score_store.h"
#include "plimo/server/server_metrics.h"

namespace plimo::server {

class MeteredStore final : public ScoreStore {
 public:
  MeteredStore(ScoreStore& store, ServerMetrics& metrics) : store_(store), metrics_(metrics) {}

  AddResult Add(const ScoreEntry& entry) override {
    const AddResult result = store_.Add(entry);
    switch (result) {
      case AddResult::kStored: metrics_.CountStored(); break;
      case AddResult::kRepeat: metrics_.CountRepeat(); break;
      case AddResult::kUnavailable: metrics_.CountStoreError(); break;
    }
    return result;
  }
  std::optional<std::vector<ScoreEntry>> Best(int limit) override {
    auto best = store_.Best(limit);
    if (!best) metrics_.CountStoreError();
    return best;
  }
  std::optional<int64_t> Count() override {
    const auto count = store_.Count();
    if (!count) metrics_.CountStoreError();
    return count;
  }
  std::string Describe() const override { return store_.Describe(); }

 private:
  ScoreStore& store_;
  ServerMetrics& metrics_;
};

}  // namespace plimo::server
