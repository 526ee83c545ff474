#include "plimo/ranking/rank_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "plimo/platform/file_io.h"
#include "plimo/platform/win_error.h"
#include "plimo/ranking/rank_names.h"

namespace plimo::ranking {
namespace {

namespace fs = std::filesystem;
using namespace plimo::platform;

// Reads at most limit bytes; a longer file is reported as oversized rather than as an error.
// A file that opens but cannot be read is told apart from one that does not open.
struct FileBytes {
  uint32_t error = kErrorSuccess;
  bool opened = false;
  bool oversized = false;
  std::vector<uint8_t> bytes;
  bool ReadFailed() const { return error != kErrorSuccess && opened; }
};

FileBytes ReadLimited(const std::string& path, size_t limit) {
  FileBytes out;
  ReadFailure failedAt = ReadFailure::kNone;
  const uint32_t err = ReadWholeFile(path, out.bytes, limit, &failedAt);
  out.opened = failedAt != ReadFailure::kOpen;
  if (err == kErrorNotEnoughMemory && out.opened) {
    out.oversized = true;
  } else {
    out.error = err;
  }
  return out;
}

bool IsMissing(uint32_t err) { return err == kErrorFileNotFound || err == kErrorPathNotFound; }

std::string FolderOf(const std::string& path) {
  return fs::path(path).parent_path().string();
}

// The rank file keeps its own protection: a file without write permission is not replaced.
bool WriteProtected(const std::string& path) {
  std::error_code ec;
  const fs::perms p = fs::status(path, ec).permissions();
  return !ec && (p & fs::perms::owner_write) == fs::perms::none;
}

// A decoded image goes into the ten ranked slots; a refused one only sets Detail to the reason.
int TakeDecoded(RankFile& file, int32_t reason, const RankedSlots& decoded) {
  if (reason != 0) {
    file.Detail = reason;
    return kRankIllegalFile;
  }
  std::copy(decoded.begin(), decoded.end(), file.Slots.begin());
  return kRankOk;
}

}  // namespace

RankedSlots RankFile::Ranked() const {
  RankedSlots out{};
  std::copy_n(Slots.begin(), kRankedSlots, out.begin());
  return out;
}

void RankFile::Reset() {
  for (int k = 0; k < kRankedSlots; ++k) Slots[k] = EmptyRecord();
}

int RankFile::Read(const std::string& path) {
  const FileBytes file = ReadLimited(path, kRankFileBytes);
  if (IsMissing(file.error) && !file.opened) {
    Detail = static_cast<int32_t>(file.error);
    Reset();
    return kRankMissing;
  }
  if (file.ReadFailed()) {
    Detail = kReasonReadFailed;
    return kRankIllegalFile;
  }
  if (file.error != kErrorSuccess) {
    Detail = static_cast<int32_t>(file.error);
    return kRankAccessError;
  }
  RankedSlots decoded{};
  const int32_t reason = file.oversized ? int32_t{kReasonSize} : DecodeRankImage(file.bytes, decoded);
  const int result = TakeDecoded(*this, reason, decoded);
  if (result == kRankOk) Detail = 0;
  return result;
}

int RankFile::ReadV1(const std::string& path) {
  Slots.fill(RankRecord{});
  Detail = 0;
  const FileBytes file = ReadLimited(path, kRankV1LongBytes);
  if (file.error != kErrorSuccess) {
    // A version-1 read failure keeps the platform's number, under the contents message.
    Detail = static_cast<int32_t>(file.error);
    return file.opened ? kRankIllegalFile : kRankAccessError;
  }
  RankedSlots decoded{};
  const int32_t reason = file.oversized ? int32_t{kReasonV1Size} : DecodeRankV1Image(file.bytes, decoded);
  return TakeDecoded(*this, reason, decoded);
}

void RankFile::Insert(const RankRecord& incoming, int maxRecordsPerPlayer) {
  int index = 0;
  for (int k = kRankedSlots - 1; k >= 0; --k) {
    const int order = RankCompare(Slots[k], incoming);
    if (order == 0) return;  // already ranked
    if (order < 0) {
      index = k + 1;
      break;
    }
  }
  if (index >= kRankedSlots) return;
  for (int k = kRankedSlots; k > index; --k) Slots[k] = Slots[k - 1];
  Slots[index] = incoming;

  int count = 0;
  for (int k = 0; k < kRankedSlots; ++k) {
    if (CompareNames(Slots[k].Name(), incoming.Name()) != 0) continue;
    if (++count > maxRecordsPerPlayer) {
      // The player's lowest record beyond the limit goes; the spare comes back as tenth.
      for (int j = k; j < kRankedSlots; ++j) Slots[j] = Slots[j + 1];
      return;
    }
  }
}

int RankFile::Update(const std::string& path, std::span<const RankRecord> records) {
  const std::string folder = FolderOf(path);
  if (!folder.empty() && !IsDirectory(folder)) MakeDirectories(folder);  // the open below reports a failure

  // Another process in the middle of an update: refuse instead of interleaving.
  FileLock lock;
  if (const uint32_t err = lock.Acquire(path, false); err != kErrorSuccess) {
    Detail = static_cast<int32_t>(err);
    return kRankAccessError;
  }

  const FileBytes file = ReadLimited(path, kRankFileBytes);
  if (file.error == kErrorFileNotFound && !file.opened) {
    Reset();
  } else if (file.ReadFailed()) {
    Detail = kReasonReadFailed;
    return kRankIllegalFile;
  } else if (file.error != kErrorSuccess) {
    Detail = static_cast<int32_t>(file.error);
    return kRankAccessError;
  } else {
    if (WriteProtected(path)) {
      Detail = static_cast<int32_t>(kErrorAccessDenied);
      return kRankAccessError;
    }
    RankedSlots decoded{};
    const int32_t reason = file.oversized ? int32_t{kReasonSize} : DecodeRankImage(file.bytes, decoded);
    if (reason != 0) {
      Detail = reason;
      return kRankIllegalFile;
    }
    std::copy(decoded.begin(), decoded.end(), Slots.begin());
  }

  const int limit = MaxRecordsPerPlayer(path);
  for (const RankRecord& r : records) Insert(r, limit);

  const RankImage image = BuildRankImage(Ranked());
  if (const uint32_t err = ReplaceFileAtomically(path, image); err != kErrorSuccess) {
    Detail = static_cast<int32_t>(err);
    return kRankAccessError;
  }
  Detail = 0;
  return kRankOk;
}

std::string RankMessageText(int result, int32_t detail) {
  char buf[96];
  switch (result) {
    case kRankAccessError: std::snprintf(buf, sizeof buf, "Rank fille access error (%d)", detail); break;
    case kRankIllegalFile: std::snprintf(buf, sizeof buf, "Illegal contents of rank file. (%d)", detail); break;
    default: return {};
  }
  return buf;
}

}  // namespace plimo::ranking
