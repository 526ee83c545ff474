/*
 * Converts a typed name into the code page stored in records, and writes records into the current
 * rank file with a retry prompt supplied by the caller. MergeOk joins ReadMergeSource to that
 * retry loop.
 */
#include "plimo/ranking/rank_store.h"

#include <algorithm>

#include "plimo/platform/code_page.h"
#include "plimo/ranking/rank_merge.h"
#include "plimo/ranking/rank_names.h"

namespace plimo::ranking {
namespace {

size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string FitTypedName(std::string_view utf8, uint32_t codePage) {
  size_t end = 0;
  size_t bytes = 0;
  while (end < utf8.size()) {
    // Each character is converted on its own and its code-page bytes are added to the total. The
    // first character that would take the total past kTypedNameBytes ends the prefix. The min
    // keeps a truncated last sequence inside the string.
    const size_t width = std::min(Utf8Length(static_cast<unsigned char>(utf8[end])), utf8.size() - end);
    bytes += platform::Utf8ToCodePage(utf8.substr(end, width), codePage).size();
    if (bytes > kTypedNameBytes) break;
    end += width;
  }
  return std::string(utf8.substr(0, end));
}

TypedName TakeTypedName(std::string_view typedUtf8, uint32_t codePage) {
  const std::string normalized = NormalizeName(platform::Utf8ToCodePage(typedUtf8, codePage), codePage);
  TypedName name;
  name.stored = std::string(CutName(normalized, kTypedNameBytes, codePage));
  // shown is converted back from the cut bytes, so it matches what is stored.
  name.shown = platform::CodePageToUtf8(name.stored, codePage);
  return name;
}

bool StoreRecords(RankFile& current, const std::string& currentPath, std::span<const RankRecord> records,
                  const AskRetry& askRetry) {
  // Retries for as long as askRetry returns true.
  for (;;) {
    const int result = current.Update(currentPath, records);
    if (result == kRankOk) return true;
    if (!askRetry(result, current.Detail)) return false;
  }
}

MergeOkResult MergeOk(RankFile& current, const std::string& currentPath, const std::string& mergePath,
                      const ShowRankMessage& showError, const AskRetry& askRetry) {
  RankFile source;
  if (const int result = ReadMergeSource(mergePath, source); result != kRankOk) {
    showError(result, source.Detail);
    return MergeOkResult::KeepOpen;
  }
  const RankedSlots incoming = source.Ranked();
  return StoreRecords(current, currentPath, incoming, askRetry) ? MergeOkResult::Merged : MergeOkResult::Cancelled;
}

}  // namespace plimo::ranking
