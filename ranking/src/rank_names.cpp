/*
 * Name helpers: blank normalization, byte-limited cuts that keep double-byte characters whole, and
 * the per-player limit read from the file name.
 */
#include "plimo/ranking/rank_names.h"

#include "plimo/platform/code_page.h"

namespace plimo::ranking {

std::string NormalizeName(std::string_view name, uint32_t codePage) { return platform::NormalizeBlanks(name, codePage); }

std::string_view CutName(std::string_view name, size_t maxBytes, uint32_t codePage) {
  if (name.size() <= maxBytes) return name;
  size_t end = 0;
  // A lead byte counts with its trail byte as 2, and a pair that would pass maxBytes is dropped
  // whole. With maxBytes 5, "ab" followed by two pairs is cut to 4 bytes.
  while (end < maxBytes) {
    const bool pair = platform::IsLeadByte(static_cast<unsigned char>(name[end]), codePage);
    const size_t width = pair ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return name.substr(0, end);
}

int MaxRecordsPerPlayer(std::string_view rankFilePath) {
  const size_t dot = rankFilePath.rfind('.');
  // The digit before the last dot of the path, even a dot in a directory name, sets the limit.
  // "rank3.dat" gives 3, while "rank0.dat", "rank" and ".dat" give 10.
  if (dot == std::string_view::npos || dot == 0) return 10;
  const char before = rankFilePath[dot - 1];
  if (before >= '1' && before <= '9') return before - '0';
  return 10;
}

}  // namespace plimo::ranking
