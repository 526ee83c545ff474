// Rank files, both versions, as the rank commands and the merge read them.
// An accepted file is written again as a version-2 file, which must read back the same records;
// the same records merged into an empty ranking must give a ranking that reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "plimo/ranking/rank_file.h"
#include "plimo/ranking/rank_format.h"

using namespace plimo::ranking;

namespace {

void CheckRewrite(const RankedSlots& slots) {
  const RankImage image = BuildRankImage(slots);
  RankedSlots again{};
  FUZZ_CHECK(DecodeRankImage(image, again) == 0);
  FUZZ_CHECK(again == slots);
}

void CheckMerge(const RankedSlots& incoming, int limit) {
  RankFile file;
  file.Reset();
  for (const RankRecord& r : incoming) file.Insert(r, limit);
  CheckRewrite(file.Ranked());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  RankedSlots slots{};
  if (DecodeRankImage(input, slots) == 0) {
    CheckRewrite(slots);
    CheckMerge(slots, size > 40 ? 1 + data[40] % 10 : 10);
  }
  RankedSlots v1{};
  if (DecodeRankV1Image(input, v1) == 0) {
    CheckRewrite(v1);
    CheckMerge(v1, 10);
  }
  return 0;
}
