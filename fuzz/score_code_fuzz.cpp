// Score codes as the ranking server receives them and as the settings store gives them back.
// A code that decodes must be the code its own fields make again; stored groups that load must
// store again as the same groups.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "plimo/online/score_code.h"

using namespace plimo::online;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto decoded = DecodeScoreCode(text)) {
    FUZZ_CHECK(FormatScoreCode(decoded->timeMs, decoded->completion, decoded->upsideDown, decoded->randomDigit) == text);
    const auto stored = StoreScoreCode(text);
    FUZZ_CHECK(stored.has_value());
    const auto loaded = LoadScoreCode(*stored);
    FUZZ_CHECK(loaded.has_value() && *loaded == text);
  }
  if (size >= 12) {
    // Three stored numbers, as a damaged or hand-edited store may hold them.
    StoredScoreCode stored{};
    const auto word = [data](size_t at) {
      return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
             static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
    };
    stored.GameInfo3 = word(0);
    stored.GameInfo1 = word(4);
    stored.GameInfo2 = word(8);
    if (const auto code = LoadScoreCode(stored)) {
      FUZZ_CHECK(code->size() == 24);
      const auto again = StoreScoreCode(*code);
      FUZZ_CHECK(again.has_value() && again->GameInfo1 == stored.GameInfo1 && again->GameInfo2 == stored.GameInfo2 &&
                 again->GameInfo3 == stored.GameInfo3);
    }
  }
  return 0;
}
