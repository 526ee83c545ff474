/*
 * Builds and reads the rank file image. Each slot is packed into a fixed-size binary record, and
 * the records form one block that is scrambled with a keystream and written as letter pairs. A
 * readable line per slot and an 8-bit checksum letter pair sit at fixed offsets. BuildRankImage
 * and DecodeRankImage each start a fresh ScrambleSequence and take one key byte per block byte in
 * the same order, so a second XOR undoes the first. Decoding never parses the readable lines.
 * DecodeRankV1Image converts the older fixed-width text records instead.
 */
#include "plimo/ranking/rank_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "plimo/ranking/rank_names.h"

namespace plimo::ranking {
namespace {

constexpr int32_t kScrambleStart = 271828183;
constexpr int32_t kScramblePrevious = 0x2D2D2D2D;

// Each nibble 0–15 becomes a letter 'A'–'P': byte 0x3C gives 'D' then 'M', and
// FromLetters('D','M') gives (3 << 4) + 12 = 0x3C again.
char HighLetter(uint8_t b) { return static_cast<char>('A' + (b >> 4)); }
char LowLetter(uint8_t b) { return static_cast<char>('A' + (b & 0x0F)); }
bool IsCodeLetter(uint8_t c) { return c >= 'A' && c <= 'P'; }
uint8_t FromLetters(uint8_t high, uint8_t low) {
  return static_cast<uint8_t>(((high - 'A') << 4) + (low - 'A'));
}

// Slot k's encoded record starts at k * kRankRecordBytes. The same block feeds both the checksum
// and the scrambled letters.
std::array<uint8_t, kRankBlockRecordBytes> PlainBlock(const RankedSlots& slots) {
  std::array<uint8_t, kRankBlockRecordBytes> block{};
  for (size_t k = 0; k < slots.size(); ++k) {
    const RankRecordBytes bytes = EncodeRecord(slots[k]);
    std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(k * kRankRecordBytes));
  }
  return block;
}

}  // namespace

// The constructor already steps once, so the first Next() uses the value after the second step.
ScrambleSequence::ScrambleSequence() : a_(kScrambleStart), b_(kScramblePrevious) { Step(); }

void ScrambleSequence::Step() {
  // Both values stay below 2^30 after the first step, so the sum never overflows.
  const int64_t t = static_cast<int64_t>(a_) + b_;
  b_ = a_;
  int64_t a = t;
  // Each step sums the last two values and folds the sum back below the bound: 150000000 becomes
  // 150000000 % 100000001 = 49999999.
  if (a >= 100000000) a %= 100000001;
  a_ = static_cast<int32_t>(a);
}

uint8_t ScrambleSequence::Next() {
  Step();
  return static_cast<uint8_t>((a_ >> 8) & 0xFF);
}

uint8_t RankChecksum(const RankedSlots& slots) {
  uint8_t sum = 0;
  // The sum wraps modulo 256: bytes 200 and 100 give 44.
  for (uint8_t b : PlainBlock(slots)) sum = static_cast<uint8_t>(sum + b);
  return sum;
}

std::string FormatReadableLine(const RankRecord& r) {
  const std::string name(r.Name());
  const std::string version(r.Version());
  char buf[256];
  // 83456 ms prints as 01'23.45: 83456 / 60000 = 1 minute, 83 % 60 = 23 seconds and 456 / 10 = 45
  // hundredths.
  const int n = std::snprintf(buf, sizeof buf, "%-32s %02u'%02u.%02u %04u/%02u/%02u %02u:%02u:%02u %-7s   \r\n",
                              name.c_str(), r.timeMs / 60000u, (r.timeMs / 1000u) % 60u, (r.timeMs % 1000u) / 10u,
                              unsigned{r.when.year}, unsigned{r.when.month}, unsigned{r.when.day},
                              unsigned{r.when.hour}, unsigned{r.when.minute}, unsigned{r.when.second},
                              version.c_str());
  std::string line(buf, static_cast<size_t>(std::max(n, 0)));
  if (line.size() > kRankLineBytes) {
    // Over-long names or huge values: the line still ends at its fixed place with CR LF.
    line.resize(kRankLineBytes - 2);
    line += "\r\n";
  }
  return line;
}

RankImage BuildRankImage(const RankedSlots& slots) {
  RankImage image{};
  image[0] = 'P';
  image[1] = 'Q';
  std::memcpy(&image[kRankHeaderOffset], kRankHeaderLine, std::strlen(kRankHeaderLine));
  for (size_t k = 0; k < slots.size(); ++k) {
    const std::string line = FormatReadableLine(slots[k]);
    std::memcpy(&image[kRankLinesOffset + kRankLineBytes * k], line.data(), line.size());
  }
  // The checksum covers the plain record bytes, so DecodeRankImage can compare it only after
  // unscrambling.
  const uint8_t sum = RankChecksum(slots);
  image[kRankChecksumOffset] = static_cast<uint8_t>(HighLetter(sum));
  image[kRankChecksumOffset + 1] = static_cast<uint8_t>(LowLetter(sum));

  const auto plain = PlainBlock(slots);
  ScrambleSequence seq;
  size_t pos = kRankBlockOffset;
  for (size_t i = 0; i < plain.size(); ++i) {
    // CR LF follows every kRankBlockBytesPerLine plain bytes, which is twice as many letters. None
    // comes before the first pair.
    if (i > 0 && i % kRankBlockBytesPerLine == 0) {
      image[pos++] = '\r';
      image[pos++] = '\n';
    }
    const auto b = static_cast<uint8_t>(plain[i] ^ seq.Next());
    image[pos++] = static_cast<uint8_t>(HighLetter(b));
    image[pos++] = static_cast<uint8_t>(LowLetter(b));
  }
  image[pos++] = '\r';
  image[pos++] = '\n';
  image[pos] = 0x1A;
  return image;
}

int32_t DecodeRankImage(std::span<const uint8_t> image, RankedSlots& slots) {
  if (image.size() != kRankFileBytes && image.size() != kRankFileShortBytes) return kReasonSize;
  if (image[0] != 'P' || image[1] != 'Q') return kReasonMagic;

  std::array<uint8_t, kRankBlockRecordBytes> plain{};
  ScrambleSequence seq;
  size_t pos = kRankBlockOffset;
  // Bytes outside 'A'–'P', such as the CR LF breaks written above, are skipped before each pair is
  // read.
  for (size_t i = 0; i < plain.size(); ++i) {
    while (pos < image.size() && !IsCodeLetter(image[pos])) ++pos;
    // Too few letters in the image: the records cannot be what was summed.
    if (pos + 1 >= image.size()) return kReasonChecksum;
    plain[i] = static_cast<uint8_t>(FromLetters(image[pos], image[pos + 1]) ^ seq.Next());
    pos += 2;
  }
  // Records are decoded into a local copy, and slots is assigned only after the checksum matches.
  // On every failure return, slots is left unchanged.
  RankedSlots decoded{};
  uint8_t sum = 0;
  for (size_t k = 0; k < decoded.size(); ++k) {
    decoded[k] = DecodeRecord(std::span<const uint8_t, kRankRecordBytes>(&plain[k * kRankRecordBytes], kRankRecordBytes));
  }
  for (uint8_t b : plain) sum = static_cast<uint8_t>(sum + b);
  if (FromLetters(image[kRankChecksumOffset], image[kRankChecksumOffset + 1]) != sum) return kReasonChecksum;
  slots = decoded;
  return 0;
}

namespace {

constexpr size_t kV1DigitPairs[] = {35, 38, 41, 44, 47, 50, 53, 56, 59};
constexpr size_t kV1NameBytes = 28;
constexpr size_t kV1VersionOffset = 29;
constexpr size_t kV1VersionBytes = 5;
constexpr uint32_t kV1TimeCapMs = 5'999'999;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
uint16_t TwoDigits(const uint8_t* p) { return static_cast<uint16_t>((p[0] - '0') * 10 + (p[1] - '0')); }

std::string TextUpToZero(const uint8_t* p, size_t n) {
  const uint8_t* end = std::find(p, p + n, uint8_t{0});
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p));
}

RankRecord ConvertV1Record(const uint8_t* rec) {
  RankRecord r;
  // "01", "02" and "03" give 3723 s, or 3,723,000 ms.
  const uint32_t seconds = TwoDigits(rec + 35) * 3600u + TwoDigits(rec + 38) * 60u + TwoDigits(rec + 41);
  // 5,999,999 ms is the largest time the mm'ss.cc form shows: 99'59.99.
  r.timeMs = std::min(seconds * 1000u, kV1TimeCapMs);
  const uint16_t yy = TwoDigits(rec + 44);
  // "05" becomes 2005 and "97" becomes 1997.
  r.when.year = static_cast<uint16_t>(yy < 88 ? 2000 + yy : 1900 + yy);
  r.when.month = TwoDigits(rec + 47);
  r.when.day = TwoDigits(rec + 50);
  r.when.hour = TwoDigits(rec + 53);
  r.when.minute = TwoDigits(rec + 56);
  r.when.second = TwoDigits(rec + 59);
  r.SetName(NormalizeName(TextUpToZero(rec, kV1NameBytes)));
  r.SetVersion(NormalizeName(TextUpToZero(rec + kV1VersionOffset, kV1VersionBytes)));
  return r;
}

}  // namespace

int32_t DecodeRankV1Image(std::span<const uint8_t> image, RankedSlots& slots) {
  if (image.size() != kRankV1Bytes && image.size() != kRankV1LongBytes) return kReasonV1Size;
  // Every digit pair of every slot is checked before any slot is converted, so a bad record leaves
  // slots unchanged.
  for (size_t k = 0; k < kRankedSlots; ++k) {
    const uint8_t* rec = image.data() + k * kRankV1RecordBytes;
    for (size_t at : kV1DigitPairs) {
      if (!IsDigit(rec[at]) || !IsDigit(rec[at + 1])) return kReasonV1Digit;
    }
  }
  for (size_t k = 0; k < kRankedSlots; ++k) slots[k] = ConvertV1Record(image.data() + k * kRankV1RecordBytes);
  return 0;
}

}  // namespace plimo::ranking
