// The rank file object: ten ranked slots and a spare, read, checked, updated and rewritten whole.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "plimo/ranking/rank_format.h"
#include "plimo/ranking/rank_record.h"

namespace plimo::ranking {

// Results of the rank file operations.
enum RankResult : int {
  kRankOk = 0,
  kRankMissing = -1,         // no file or folder: ten empty slots, not an error
  kRankAccessError = 2004,   // Detail: the platform error number
  kRankIllegalFile = 2005,   // Detail: a RankReason, or the platform error of a failed version-1 read
};

inline constexpr int kRankSlots = kRankedSlots + 1;

struct RankFile {
  // 0-9: the ranking, best first; 10: the spare an insertion pushes out and a removal pulls back.
  std::array<RankRecord, kRankSlots> Slots{};
  int32_t Detail = 0;

  // Reads and checks a version-2 file into slots 0-9 (slot 10 untouched). 0, -1, 2004 or 2005.
  int Read(const std::string& path);
  // Reads a version-1 file: all eleven slots cleared, then 0-9 filled. 0, 2004 or 2005.
  int ReadV1(const std::string& path);
  // Re-reads the rank file at path (creating it and its folder when missing), inserts the records
  // with the per-player limit of path, and replaces the file whole. A file that fails its check is
  // left alone. While another process updates the same file the result is 2004 with Detail 32.
  int Update(const std::string& path, std::span<const RankRecord> records);
  // Slots 0-9 become EmptyRecord.
  void Reset();
  // The insertion step of Update on the slots in memory.
  void Insert(const RankRecord& incoming, int maxRecordsPerPlayer);

  RankedSlots Ranked() const;
};

// "Rank fille access error (%d)" for 2004, "Illegal contents of rank file. (%d)" for 2005.
std::string RankMessageText(int result, int32_t detail);

}  // namespace plimo::ranking
