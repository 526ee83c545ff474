// The game's one random sequence: a 32-bit linear congruential generator.
#pragma once

#include <cstdint>

namespace plimo::engine {

class Random {
 public:
  explicit Random(uint32_t seed = 1) : state_(seed) {}
  void Seed(uint32_t seed) { state_ = seed; }
  // Next number in 0..0x7FFF.
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }
  uint32_t State() const { return state_; }

 private:
  uint32_t state_;
};

}  // namespace plimo::engine
