// What the ranking dialog's and the merge dialog's OK do with the rank file, without a window:
// the typed name, storing with the player's Retry/Cancel after an error, and the merge.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "plimo/ranking/rank_file.h"

namespace plimo::ranking {

// The name box takes at most this many bytes of the code page (a double-byte character counts two).
inline constexpr size_t kTypedNameBytes = 32;

// The longest start of the typed UTF-8 text, in whole characters, whose code-page form fits the name box.
std::string FitTypedName(std::string_view utf8, uint32_t codePage);

struct TypedName {
  std::string stored;  // code-page bytes, normalized, as the record keeps them
  std::string shown;   // the same in UTF-8: the remembered UserName
};

// Converts the typed text to the code page (a character the page cannot hold becomes '?'), then
// normalizes it; an over-long result is cut at a character boundary.
TypedName TakeTypedName(std::string_view typedUtf8, uint32_t codePage);

// Shows message result with detail and Retry/Cancel; true for Retry.
using AskRetry = std::function<bool(int result, int32_t detail)>;
// Shows message result with detail and OK.
using ShowRankMessage = std::function<void(int result, int32_t detail)>;

// RankFile::Update until it succeeds (true) or the player gives up after an error (false). Each
// try re-reads the file, so one repaired or replaced meanwhile is used.
bool StoreRecords(RankFile& current, const std::string& currentPath, std::span<const RankRecord> records,
                  const AskRetry& askRetry);

enum class MergeOkResult {
  KeepOpen,   // the file to merge could not be read; the message was shown
  Merged,
  Cancelled,  // the current rank file could not be written and the player gave up
};

// The merge dialog's OK: reads mergePath (version 2, or version 1 when the size says so), then
// stores its ten records in the current rank file.
MergeOkResult MergeOk(RankFile& current, const std::string& currentPath, const std::string& mergePath,
                      const ShowRankMessage& showError, const AskRetry& askRetry);

}  // namespace plimo::ranking
