// The version-2 image: a file assembled here byte by byte from the format rules must be read, our
// writer must produce the same bytes, and damaged images must give their reason codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plimo/ranking/rank_format.h"
#include "plimo/ranking/rank_record.h"

namespace plimo::ranking {
namespace {

// Plain values for one record, in the order RecordBytes lays them into the 72-byte image: a 32-bit
// time in milliseconds, eight 16-bit date and time words, then the version and name texts.
struct PlainRecord {
  uint32_t time;
  uint16_t year, month, dayOfWeek, day, hour, minute, second, ms;
  const char* version;
  const char* name;
};

// Slots 0 and 1 differ only in the millisecond word. Slot 4 fills the name with 32 characters and
// leaves the version empty. Slots 5 to 9 hold identical values whose bytes equal EmptyRecord(),
// which the read test checks on slot 5.
const PlainRecord kGoldenRecords[10] = {
    {61230, 2003, 4, 5, 12, 13, 14, 15, 678, "V2.12", "Akiko"},
    {61230, 2003, 4, 5, 12, 13, 14, 15, 679, "V2.12", "Akiko"},
    {72000, 1999, 12, 5, 31, 23, 59, 59, 999, "V2.00", "bob"},
    {95999, 2000, 2, 2, 29, 0, 0, 1, 0, "V1.50", "Carla Mendes"},
    {123456, 2087, 7, 0, 1, 8, 9, 10, 11, "", "12345678901234567890123456789012"},
    {5999990, 1998, 1, 0, 1, 0, 0, 0, 0, "", ""},
    {5999990, 1998, 1, 0, 1, 0, 0, 0, 0, "", ""},
    {5999990, 1998, 1, 0, 1, 0, 0, 0, 0, "", ""},
    {5999990, 1998, 1, 0, 1, 0, 0, 0, 0, "", ""},
    {5999990, 1998, 1, 0, 1, 0, 0, 0, 0, "", ""},
};

// Starting from 72 zero bytes means the texts need no terminator of their own, and every byte past
// them stays zero.
std::vector<uint8_t> RecordBytes(const PlainRecord& r) {
  std::vector<uint8_t> b(72, 0);
  // The time is stored little-endian at offsets 0 to 3: 61230 = 0xEF2E gives 2E EF 00 00.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(r.time >> (8 * i));
  const uint16_t words[8] = {r.year, r.month, r.dayOfWeek, r.day, r.hour, r.minute, r.second, r.ms};
  for (int i = 0; i < 8; ++i) {
    // The eight words follow at offsets 4 to 19, each with its low byte first.
    b[4 + 2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
    b[5 + 2 * i] = static_cast<uint8_t>(words[i] >> 8);
  }
  // The version goes at offset 20 and the name at offset 28; a 32-character name ends at offset
  // 59, inside the record.
  std::memcpy(&b[20], r.version, std::strlen(r.version));
  std::memcpy(&b[28], r.name, std::strlen(r.name));
  return b;
}

// The whole file written out from the format rules alone, independent of the library's writer.
std::vector<uint8_t> HandBuiltFile(const PlainRecord (&records)[10]) {
  std::vector<uint8_t> plain;
  for (const auto& r : records) {
    const auto b = RecordBytes(r);
    plain.insert(plain.end(), b.begin(), b.end());
  }
  unsigned sum = 0;
  for (uint8_t b : plain) sum += b;
  // The checksum is the sum of all 720 plain record bytes, kept modulo 256.
  sum &= 0xFF;

  // The header is 34 bytes including its CRLF; offsets 30 and 31 are blanks that the checksum
  // letters replace.
  std::string text = "PQ V2.00 Plimo Ranking File     \r\n";
  // Each nibble becomes a letter from 'A' to 'P', high nibble first, so a sum of 0x3C would give
  // "DM".
  text[30] = static_cast<char>('A' + (sum >> 4));
  text[31] = static_cast<char>('A' + (sum & 15));
  for (const auto& r : records) {
    char line[128];
    // One readable line per record: the name padded to 32, the time as minutes'seconds.hundredths,
    // the date, the time of day, the version padded to 7, three blanks and CRLF. For 61230 ms the
    // time reads 01'01.23: 61230 / 60000 = 1, 61 % 60 = 1, 230 / 10 = 23.
    std::snprintf(line, sizeof line, "%-32s %02d'%02d.%02d %04d/%02d/%02d %02d:%02d:%02d %-7s   \r\n", r.name,
                  static_cast<int>(r.time / 60000), static_cast<int>((r.time / 1000) % 60),
                  static_cast<int>((r.time % 1000) / 10), r.year, r.month, r.day, r.hour, r.minute, r.second,
                  r.version);
    // A longer line would shift every later offset in the file, so each record's line length is
    // checked.
    EXPECT_EQ(std::strlen(line), 74u);
    text += line;
  }
  // Each step of the scramble generator adds the previous value to the current one. Results at or
  // above 100000000 are reduced modulo 100000001, and bits 8 to 15 of the new value are emitted.
  long long a = 271828183, prev = 0x2D2D2D2D;
  auto step = [&] {
    const long long t = a + prev;
    prev = a;
    a = t;
    if (a >= 100000000) a %= 100000001;
    return static_cast<uint8_t>((a >> 8) & 0xFF);
  };
  // The first generated byte is discarded before any record byte is scrambled.
  step();
  // Each record byte is XORed with the next generated byte and written as two letters, high nibble
  // first. A CRLF follows every 36th byte (72 letters), giving 20 block lines.
  for (size_t i = 0; i < plain.size(); ++i) {
    const uint8_t s = static_cast<uint8_t>(plain[i] ^ step());
    text += static_cast<char>('A' + (s >> 4));
    text += static_cast<char>('A' + (s & 15));
    if (i % 36 == 35) text += "\r\n";
  }
  // The 0x1A end mark completes 34 + 740 + 1480 + 1 = 2255 bytes, with the block letters starting
  // at offset 774.
  text += '\x1A';
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The expected slots come from running DecodeRecord on each plain record directly, without going
// through the image.
RankedSlots GoldenSlots() {
  RankedSlots slots{};
  for (int k = 0; k < 10; ++k) {
    const auto b = RecordBytes(kGoldenRecords[k]);
    slots[k] = DecodeRecord(std::span<const uint8_t, 72>(b.data(), 72));
  }
  return slots;
}

// Pins the first five bytes of the library's scramble sequence.
TEST(RankImage, ScrambleSequenceStartsWithKnownBytes) {
  ScrambleSequence seq;
  const uint8_t expected[] = {0x49, 0x71, 0xBB, 0x2D, 0xE8};
  for (uint8_t e : expected) EXPECT_EQ(seq.Next(), e);
}

TEST(RankImage, HandBuiltFileIsReadAndWrittenByteForByte) {
  const auto golden = HandBuiltFile(kGoldenRecords);
  ASSERT_EQ(golden.size(), kRankFileBytes);

  RankedSlots slots{};
  // Zero is the success result of DecodeRankImage.
  ASSERT_EQ(DecodeRankImage(golden, slots), 0);
  EXPECT_EQ(slots, GoldenSlots());
  EXPECT_EQ(slots[0].Name(), "Akiko");
  EXPECT_EQ(slots[4].Name(), "12345678901234567890123456789012");
  EXPECT_EQ(slots[5], EmptyRecord());

  // The writer must reproduce the hand-built file byte for byte, including the checksum letters,
  // the readable lines and the line ends.
  const RankImage written = BuildRankImage(GoldenSlots());
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), golden);
}

TEST(RankImage, RoundTripKeepsEveryByteOfTheRecords) {
  RankedSlots slots{};
  for (int k = 0; k < 10; ++k) {
    RankRecordBytes raw{};
    // The pattern fills every byte position, including reserved bytes and bytes after the texts'
    // zeros, with values that differ between slots; for k = 1 and i = 2 it gives 72 + 14 + 3 = 89.
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(k * 72 + i * 7 + 3);
    slots[k] = DecodeRecord(raw);
  }
  RankedSlots back{};
  const RankImage image = BuildRankImage(slots);
  ASSERT_EQ(DecodeRankImage(image, back), 0);
  EXPECT_EQ(back, slots);
  // Re-encoding each decoded slot must give exactly the bytes it was decoded from.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(EncodeRecord(back[k]), EncodeRecord(slots[k]));
}

TEST(RankImage, ReadableLinesOfEmptyAndOverlongRecords) {
  // The empty record's 5999990 ms prints as 99'59.99: 5999990 / 60000 = 99, 5999 % 60 = 59, 990 /
  // 10 = 99. The eleven trailing blanks are the separator, the 7-wide empty version and the three
  // closing blanks.
  EXPECT_EQ(FormatReadableLine(EmptyRecord()),
            std::string(32, ' ') + " 99'59.99 1998/01/01 00:00:00" + std::string(11, ' ') + "\r\n");
  RankRecord longName = EmptyRecord();
  // A 33-byte name is longer than the 32-character column, yet the line keeps kRankLineBytes and
  // still ends in CRLF.
  longName.SetName(std::string(33, 'x'));
  const std::string line = FormatReadableLine(longName);
  EXPECT_EQ(line.size(), kRankLineBytes);
  EXPECT_EQ(line.substr(72), "\r\n");
}

// Describes one damaged variant of the golden file: a label for the trace, the change applied to a
// copy, and the result DecodeRankImage must return.
struct DamageCase {
  const char* what;
  void (*damage)(std::vector<uint8_t>&);
  int32_t reason;
};

TEST(RankImage, DamageGivesItsReason) {
  // The table shows which bytes are checked. The size must be 2255, or 2254 without the end mark.
  // The magic "PQ" at offsets 0 and 1 is checked before the checksum. The checksum letters sit at
  // 30 and 31, and the block letters start at 774, with the first block line end at 846 and 847.
  // Readable lines, other header text and block line ends are not checked. A block with no
  // letters, or with a single letter left, fails on the checksum.
  const DamageCase cases[] = {
      {"intact", [](std::vector<uint8_t>&) {}, 0},
      {"without the final 0x1A", [](std::vector<uint8_t>& f) { f.pop_back(); }, 0},
      {"one byte short of 2254", [](std::vector<uint8_t>& f) { f.resize(2253); }, kReasonSize},
      {"one byte too many", [](std::vector<uint8_t>& f) { f.push_back(0x1A); }, kReasonSize},
      {"empty", [](std::vector<uint8_t>& f) { f.clear(); }, kReasonSize},
      {"magic PR", [](std::vector<uint8_t>& f) { f[1] = 'R'; }, kReasonMagic},
      {"magic checked before checksum", [](std::vector<uint8_t>& f) { f[0] = 'p'; f[800] = 'A'; }, kReasonMagic},
      {"block letter changed to another letter", [](std::vector<uint8_t>& f) { f[774] = f[774] == 'P' ? 'A' : 'P'; },
       kReasonChecksum},
      {"last block letter changed", [](std::vector<uint8_t>& f) { f[2251] = f[2251] == 'A' ? 'B' : 'A'; },
       kReasonChecksum},
      {"checksum letter changed", [](std::vector<uint8_t>& f) { f[31] = f[31] == 'A' ? 'B' : 'A'; }, kReasonChecksum},
      {"digit of a readable line changed", [](std::vector<uint8_t>& f) { f[34 + 33] = '7'; }, 0},
      {"readable line replaced by blanks", [](std::vector<uint8_t>& f) { std::fill_n(f.begin() + 34 + 74 * 3, 74, ' '); },
       0},
      {"header text changed", [](std::vector<uint8_t>& f) { f[10] = 'X'; }, 0},
      {"block line ends replaced by blanks", [](std::vector<uint8_t>& f) { f[846] = ' '; f[847] = ' '; }, 0},
      {"block without letters", [](std::vector<uint8_t>& f) { std::fill(f.begin() + 774, f.end(), '\n'); },
       kReasonChecksum},
      {"half a letter pair at the very end", [](std::vector<uint8_t>& f) { std::fill(f.begin() + 775, f.end(), ' '); },
       kReasonChecksum},
  };
  const auto golden = HandBuiltFile(kGoldenRecords);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = golden;
    c.damage(file);
    RankedSlots slots{};
    // Slot 0 gets a marker value so the test can show that a failed decode left the slots
    // untouched.
    slots[0].timeMs = 42;
    EXPECT_EQ(DecodeRankImage(file, slots), c.reason);
    if (c.reason == 0) {
      EXPECT_EQ(slots, GoldenSlots());
    } else {
      EXPECT_EQ(slots[0].timeMs, 42u) << "a failed decode leaves the slots alone";
    }
  }
}

TEST(RankImage, EverySingleByteChangeHasADefinedResult) {
  const auto golden = HandBuiltFile(kGoldenRecords);
  for (size_t at = 0; at < golden.size(); ++at) {
    // XOR with 0xFF always produces a non-letter. XOR with 0x01 turns some letters into other
    // letters, such as 'B' into 'C', and turns 'A' into '@' and 'P' into 'Q'.
    for (uint8_t mask : {uint8_t{0x01}, uint8_t{0xFF}}) {
      auto file = golden;
      file[at] = static_cast<uint8_t>(file[at] ^ mask);
      RankedSlots slots{};
      const int32_t reason = DecodeRankImage(file, slots);
      auto isLetter = [](uint8_t c) { return c >= 'A' && c <= 'P'; };
      int32_t expected = 0;
      // Flipping either magic byte must give kReasonMagic, and flipping a checksum letter or any
      // block letter must give kReasonChecksum. Every other byte, including readable lines, header
      // text, block line ends and the end mark, must still decode to the golden slots.
      if (at < 2) expected = kReasonMagic;
      else if (at == 30 || at == 31) expected = kReasonChecksum;
      else if (at >= kRankBlockOffset && isLetter(golden[at])) expected = kReasonChecksum;
      if (expected == kReasonChecksum && at >= kRankBlockOffset && !isLetter(file[at]) && reason == 0) {
        // A letter lost from the block shifts the pairs after it; the sum is then all that is
        // left, and one shift in 256 passes it. Such a read must still be a complete decode.
        continue;
      }
      ASSERT_EQ(reason, expected) << "byte " << at << " mask " << int{mask};
      if (reason == 0) {
        ASSERT_EQ(slots, GoldenSlots()) << "byte " << at;
      }
    }
  }
}

// Every prefix of the golden file, from empty to whole, must fail with kReasonSize, except the
// whole file and the file missing only its final 0x1A.
TEST(RankImage, EveryTruncationIsRejectedExceptTheMissingEndMark) {
  const auto golden = HandBuiltFile(kGoldenRecords);
  for (size_t len = 0; len <= golden.size(); ++len) {
    const std::vector<uint8_t> file(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(len));
    RankedSlots slots{};
    const int32_t expected = (len == kRankFileBytes || len == kRankFileShortBytes) ? 0 : int32_t{kReasonSize};
    ASSERT_EQ(DecodeRankImage(file, slots), expected) << "length " << len;
  }
}

}  // namespace
}  // namespace plimo::ranking
