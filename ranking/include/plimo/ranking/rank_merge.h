// Merging another rank file (version 2, or version 1 by size) into the current one.
#pragma once

#include <string>

#include "plimo/ranking/rank_file.h"

namespace plimo::ranking {

// Reads the file to merge: version 2 first, version 1 when the size is not a version-2 size.
// Returns 0, or 2004/2005 with source.Detail as the message argument (a missing file is 2004
// with the platform error number).
int ReadMergeSource(const std::string& path, RankFile& source);

// Inserts slots 0-9 of source into the rank file at currentPath (RankFile::Update, count 10).
int MergeInto(const std::string& currentPath, const RankFile& source, RankFile& current);

struct MergeOutcome {
  int result = kRankOk;
  int32_t detail = 0;
  bool sourceFailed = false;  // the error came from reading the file to merge
};

// Both steps: read otherPath, then merge it into currentPath.
MergeOutcome MergeRankFiles(const std::string& currentPath, const std::string& otherPath);

}  // namespace plimo::ranking
