/*
 * Reads a rank file to merge and passes its ranked slots to the current file's Update. If the
 * current format rejects the file by size, the older V1 format is tried. A missing current file is
 * accepted, and sourceFailed tells which file any detail belongs to.
 */
#include "plimo/ranking/rank_merge.h"

namespace plimo::ranking {

int ReadMergeSource(const std::string& path, RankFile& source) {
  const int result = source.Read(path);
  // Only a size rejection leads to the V1 reader. Other illegal-file reasons are returned as they
  // are.
  if (result == kRankIllegalFile && source.Detail == kReasonSize) return source.ReadV1(path);
  // A missing file to merge is an error here, unlike a missing current rank file.
  if (result == kRankMissing) return kRankAccessError;
  return result;
}

int MergeInto(const std::string& currentPath, const RankFile& source, RankFile& current) {
  const RankedSlots incoming = source.Ranked();
  return current.Update(currentPath, incoming);
}

MergeOutcome MergeRankFiles(const std::string& currentPath, const std::string& otherPath) {
  MergeOutcome out;
  RankFile current;
  if (const int r = current.Read(currentPath); r != kRankOk && r != kRankMissing) {
    out.result = r;
    out.detail = current.Detail;
    return out;
  }
  RankFile source;
  if (const int r = ReadMergeSource(otherPath, source); r != kRankOk) {
    out.result = r;
    out.detail = source.Detail;
    out.sourceFailed = true;
    return out;
  }
  out.result = MergeInto(currentPath, source, current);
  out.detail = current.Detail;
  return out;
}

}  // namespace plimo::ranking
