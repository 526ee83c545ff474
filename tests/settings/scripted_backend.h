// An in-memory backend whose calls can be made to fail, and which counts calls and pauses.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "plimo/settings/reg_backend.h"
#include "plimo/settings/store_file.h"

namespace plimo::settings::testing {

// One entry for each overridden call; each is a key both for the failure queues and for the call
// counts.
enum class Op { Create, Open, Close, Set, Query };

class ScriptedBackend : public RegBackend {
 public:
  // The next calls of op return these codes, one each, before the call works again.
  void FailNext(Op op, std::vector<uint32_t> codes) {
    for (uint32_t c : codes) failures_[op].push_back(c);
  }
  void Put(StoreValue v) { SetValueIn(values_, std::move(v)); }
  const StoreValue* Get(const std::string& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
  }

  // Each call is counted, failed ones included, because Step counts before it looks at the queue.
  std::map<Op, int> calls;
  std::vector<uint32_t> pauses;
  // While false, OpenKey answers 2 and CreateKey sets it back to true.
  bool keyExists = true;

  uint32_t CreateKey(RegRoot, std::string_view, uint32_t, RegHandle& key) override {
    if (uint32_t rc = Step(Op::Create)) return rc;
    keyExists = true;
    // The other methods ignore the handle, so any fixed value serves.
    key = 7;
    return 0;
  }
  uint32_t OpenKey(RegRoot, std::string_view, RegHandle& key) override {
    if (uint32_t rc = Step(Op::Open)) return rc;
    if (!keyExists) return 2;
    key = 7;
    return 0;
  }
  uint32_t CloseKey(RegHandle) override { return Step(Op::Close); }
  uint32_t SetValue(RegHandle, std::string_view name, uint32_t type, std::span<const uint8_t> data) override {
    if (uint32_t rc = Step(Op::Set)) return rc;
    Put(StoreValue{std::string(name), type, {data.begin(), data.end()}});
    return 0;
  }
  uint32_t QueryValue(RegHandle, std::string_view name, uint32_t& type, uint8_t* data, uint32_t& size) override {
    if (uint32_t rc = Step(Op::Query)) return rc;
    const StoreValue* v = Get(std::string(name));
    if (v == nullptr) return 2;
    type = v->type;
    const auto needed = static_cast<uint32_t>(v->data.size());
    // With a 4-byte value and size 2, size becomes 4 and the call returns kErrorMoreData. When
    // data is null the call only reports the size.
    if (data != nullptr && size < needed) {
      size = needed;
      return kErrorMoreData;
    }
    if (data != nullptr) std::copy(v->data.begin(), v->data.end(), data);
    size = needed;
    return 0;
  }
  // Records the wait instead of sleeping, so tests can check the delays without spending them.
  void Pause(uint32_t ms) override { pauses.push_back(ms); }

 private:
  static void SetValueIn(std::map<std::string, StoreValue>& m, StoreValue v) {
    const std::string name = v.name;
    // A value with the same name replaces the earlier one.
    m[name] = std::move(v);
  }
  // A queued code of 0 lets that call succeed while still using up its turn, so codes can be
  // interleaved with successes.
  uint32_t Step(Op op) {
    ++calls[op];
    auto& queue = failures_[op];
    if (queue.empty()) return 0;
    const uint32_t rc = queue.front();
    queue.pop_front();
    return rc;
  }

  std::map<Op, std::deque<uint32_t>> failures_;
  std::map<std::string, StoreValue> values_;
};

}  // namespace plimo::settings::testing
