// The version-1 reader: digit positions, conversions and rejections.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plimo/ranking/rank_format.h"

namespace plimo::ranking {
namespace {

// One 64-byte record: name(28) sep version(5) sep hh:mm:ss sep yy/mm/dd sep hh:mm:ss and 3 spare.
std::string V1Record(const char* name, const char* version, const char* played, const char* date,
                     const char* clock) {
  // The widths add up to 64 bytes: 28 for the name, a bar, 5 for the version, a bar, then three
  // 8-byte fields split by bars, then CR, LF and a space. The played time therefore starts at
  // offset 35.
  char buf[80];
  std::snprintf(buf, sizeof buf, "%-28s|%-5s|%s|%s|%s\r\n ", name, version, played, date, clock);
  std::string rec(buf);
  // %-28s and %-5s pad but do not cut, so a longer name or version lengthens the record and fails
  // here instead of silently shifting every later field.
  EXPECT_EQ(rec.size(), 64u);
  return rec;
}

// Tops the given records up to ten with filler records, then pads with '#' or truncates to size,
// so only the length varies between size checks.
std::vector<uint8_t> V1File(const std::vector<std::string>& records, size_t size = kRankV1Bytes) {
  std::string text;
  for (const auto& r : records) text += r;
  while (text.size() < 640) text += V1Record("", "", "99:59:59", "98/01/01", "00:00:00");
  text.resize(size, '#');
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Two-digit years 88 to 99 become 19xx and 00 to 87 become 20xx. Played hh:mm:ss becomes ms,
// capped at 5999999: 01:39:59 is 5999 s, while 01:40:00 and 99:99:99 hit the cap. Date and clock
// digits are stored without range checks.
TEST(RankV1, ConversionOfTimesDatesAndNames) {
  struct Case {
    const char* what;
    std::string record;
    uint32_t timeMs;
    RankDateTime when;
    const char* name;
    const char* version;
  };
  const Case cases[] = {
      {"ordinary", V1Record("Taro Yamada", "V1.10", "00:01:05", "97/06/15", "21:04:33"), 65000,
       {1997, 6, 0, 15, 21, 4, 33, 0}, "Taro Yamada", "V1.10"},
      {"year 88 is 1988", V1Record("a", "V1.00", "00:00:01", "88/01/02", "00:00:00"), 1000,
       {1988, 1, 0, 2, 0, 0, 0, 0}, "a", "V1.00"},
      {"year 87 is 2087", V1Record("a", "V1.00", "00:00:01", "87/12/31", "23:59:59"), 1000,
       {2087, 12, 0, 31, 23, 59, 59, 0}, "a", "V1.00"},
      {"year 00 is 2000", V1Record("a", "V1.00", "00:00:01", "00/02/29", "00:00:00"), 1000,
       {2000, 2, 0, 29, 0, 0, 0, 0}, "a", "V1.00"},
      {"01:39:59 stays", V1Record("a", "V1.00", "01:39:59", "99/01/01", "00:00:00"), 5999000,
       {1999, 1, 0, 1, 0, 0, 0, 0}, "a", "V1.00"},
      {"01:40:00 is capped", V1Record("a", "V1.00", "01:40:00", "99/01/01", "00:00:00"), 5999999,
       {1999, 1, 0, 1, 0, 0, 0, 0}, "a", "V1.00"},
      {"99:99:99 is capped", V1Record("a", "V1.00", "99:99:99", "99/01/01", "00:00:00"), 5999999,
       {1999, 1, 0, 1, 0, 0, 0, 0}, "a", "V1.00"},
      {"impossible date passes the digit check", V1Record("a", "V1.00", "00:00:02", "95/00/45", "99:99:99"), 2000,
       {1995, 0, 0, 45, 99, 99, 99, 0}, "a", "V1.00"},
      {"name blanks normalised", V1Record("  Ta   ro \x81\x40", " V1  ", "00:00:03", "95/01/01", "00:00:00"), 3000,
       {1995, 1, 0, 1, 0, 0, 0, 0}, "Ta ro", "V1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RankedSlots slots{};
    // A return of 0 means the image was accepted, and the one real record lands in slot 0.
    ASSERT_EQ(DecodeRankV1Image(V1File({c.record}), slots), 0);
    EXPECT_EQ(slots[0].timeMs, c.timeMs);
    EXPECT_EQ(slots[0].when, c.when);
    // Leading and trailing blanks and the trailing escaped byte pair are dropped, and inner runs
    // of blanks shrink to one.
    EXPECT_EQ(slots[0].Name(), c.name);
    EXPECT_EQ(slots[0].Version(), c.version);
    EXPECT_EQ(slots[0].reserved, (std::array<uint8_t, 10>{}));
  }
}

TEST(RankV1, SizeAndDigitChecks) {
  const std::vector<uint8_t> good = V1File({});
  RankedSlots slots{};
  EXPECT_EQ(DecodeRankV1Image(good, slots), 0);
  EXPECT_EQ(DecodeRankV1Image(V1File({}, kRankV1LongBytes), slots), 0);
  for (size_t size : {size_t{0}, size_t{640}, size_t{1343}, size_t{1346}, kRankFileBytes}) {
    EXPECT_EQ(DecodeRankV1Image(V1File({}, size), slots), kReasonV1Size) << size;
  }
  // Each of the 180 digit positions, and none of the others, is checked.
  for (size_t at = 0; at < 640; ++at) {
    auto file = good;
    file[at] = 'x';
    const size_t inRecord = at % 64;
    // Digits sit at record offsets 35 to 60, except every third one (37, 40, 43, and so on), which
    // holds a colon, bar or slash. That leaves 26 minus 8, or 18 digits per record, and 180 over
    // ten records.
    const bool digit = inRecord >= 35 && inRecord <= 60 && (inRecord - 35) % 3 != 2;
    EXPECT_EQ(DecodeRankV1Image(file, slots), digit ? int32_t{kReasonV1Digit} : 0) << "byte " << at;
  }
}

}  // namespace
}  // namespace plimo::ranking
