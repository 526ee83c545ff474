// The bytes of rank files: the version-2 image (read and written) and the version-1 image (read).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "plimo/ranking/rank_record.h"

namespace plimo::ranking {

inline constexpr int kRankedSlots = 10;
inline constexpr size_t kRankFileBytes = 2255;
inline constexpr size_t kRankFileShortBytes = 2254;  // accepted without the final 0x1A
inline constexpr size_t kRankHeaderOffset = 2;
inline constexpr size_t kRankChecksumOffset = 30;
inline constexpr size_t kRankLinesOffset = 34;
inline constexpr size_t kRankLineBytes = 74;
inline constexpr size_t kRankBlockOffset = 774;
inline constexpr size_t kRankBlockRecordBytes = kRankedSlots * kRankRecordBytes;  // 720
inline constexpr size_t kRankBlockBytesPerLine = 36;                              // 72 letters
inline constexpr const char* kRankHeaderLine = " V2.00 Plimo Ranking File     \r\n";
inline constexpr size_t kRankV1Bytes = 1344;
inline constexpr size_t kRankV1LongBytes = 1345;
inline constexpr size_t kRankV1RecordBytes = 64;

// Reason codes of an illegal rank file (shown with message 2005).
enum RankReason : int32_t {
  kReasonReadFailed = -1,
  kReasonSize = 1,
  kReasonMagic = 2,
  kReasonChecksum = 3,
  kReasonV1Size = 11,
  kReasonV1Digit = 12,
};

using RankedSlots = std::array<RankRecord, kRankedSlots>;
using RankImage = std::array<uint8_t, kRankFileBytes>;

// The key stream XORed over the stored block; restarted for every read and write.
class ScrambleSequence {
 public:
  ScrambleSequence();
  uint8_t Next();

 private:
  void Step();
  int32_t a_;
  int32_t b_;
};

// 8-bit sum of the 720 unscrambled record bytes.
uint8_t RankChecksum(const RankedSlots& slots);

// The people-readable line of one slot, cut or kept at exactly 74 bytes ending in CR LF.
std::string FormatReadableLine(const RankRecord& record);

RankImage BuildRankImage(const RankedSlots& slots);

// Checks a version-2 image (size, magic, block, checksum). Returns 0 and fills slots, or a reason
// code and leaves slots alone. Never reads outside the image.
int32_t DecodeRankImage(std::span<const uint8_t> image, RankedSlots& slots);

// Checks a version-1 image (size, digit positions). Returns 0 and fills slots, or 11 or 12.
int32_t DecodeRankV1Image(std::span<const uint8_t> image, RankedSlots& slots);

}  // namespace plimo::ranking
