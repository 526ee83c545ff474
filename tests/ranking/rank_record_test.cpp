// Record layout, the ranking order, name normalisation and the per-player limit.
#include <gtest/gtest.h>

#include <string>

#include "plimo/ranking/rank_names.h"
#include "plimo/ranking/rank_record.h"

namespace plimo::ranking {
namespace {

// Leaves the version at its default; the order cases vary only time, date and name.
RankRecord Make(uint32_t time, RankDateTime when, const char* name) {
  RankRecord r;
  r.timeMs = time;
  r.when = when;
  r.SetName(name);
  return r;
}

TEST(RankRecordLayout, FieldsSitAtTheirOffsetsLittleEndian) {
  RankRecord r;
  // Every field gets consecutive byte values, so b[i] == i + 1 over offsets 0 to 19 proves both
  // the field order and the little-endian byte order: 0x04030201 lands as 01 02 03 04.
  r.timeMs = 0x04030201;
  r.when = {0x0605, 0x0807, 0x0A09, 0x0C0B, 0x0E0D, 0x100F, 0x1211, 0x1413};
  r.SetVersion("V2.12");
  r.SetName("Name");
  // reserved[9] lands at offset 71, the record's last byte, so the reserved bytes run from 62 to
  // 71, after the 34-byte name field at 28.
  r.reserved[9] = 0x77;
  const RankRecordBytes b = EncodeRecord(r);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(b[i], i + 1) << "offset " << i;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[20])), "V2.12");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[28])), "Name");
  EXPECT_EQ(b[71], 0x77);
  // Decoding the encoded bytes must give back the same record, reserved byte included.
  EXPECT_EQ(DecodeRecord(b), r);
}

TEST(RankRecordLayout, EmptyRecordAndFieldLimits) {
  const RankRecordBytes b = EncodeRecord(EmptyRecord());
  RankRecordBytes expected{};
  expected[0] = 0x76;  // 5999990 = 0x5B8D76
  expected[1] = 0x8D;
  expected[2] = 0x5B;
  expected[4] = 0xCE;  // 1998
  expected[5] = 0x07;
  expected[6] = 1;
  expected[10] = 1;
  EXPECT_EQ(b, expected);

  // Setting cuts the name to 33 bytes and the version to 7, one byte short of their 34- and 8-byte
  // fields, which leaves room for the terminating zero.
  RankRecord r;
  r.SetName(std::string(40, 'n'));
  r.SetVersion("V12.345.6789");
  EXPECT_EQ(r.Name().size(), 33u);
  EXPECT_EQ(r.Version(), "V12.345");
  RankRecordBytes unterminated{};
  unterminated.fill('x');
  // All-'x' bytes give no zero in the name field, so the decoded name takes all 34 bytes from
  // offset 28 to 61 and does not run into the reserved bytes.
  EXPECT_EQ(DecodeRecord(unterminated).Name().size(), 34u) << "a name without its zero stays inside its field";
}

TEST(RankOrder, TimeThenDateTimeThenName) {
  const RankDateTime early{2001, 5, 0, 6, 7, 8, 9, 10};
  const RankDateTime later{2001, 5, 0, 6, 7, 8, 9, 11};
  const RankDateTime nextYear{2002, 1, 0, 1, 0, 0, 0, 0};
  const RankDateTime otherWeekday{2001, 5, 3, 6, 7, 8, 9, 10};
  const RankDateTime impossibleA{2001, 0, 0, 45, 0, 0, 0, 0};
  const RankDateTime impossibleB{2001, 13, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    RankRecord slot, incoming;
    int expected;
  };
  // RankCompare(slot, incoming) is negative when slot ranks first. Time compares as unsigned. The
  // date words then compare as plain numbers from year down to milliseconds, skipping the day of
  // week, so month 0 with day 45 ranks before month 13. The name decides last.
  const Case cases[] = {
      {"smaller time first", Make(1000, later, "b"), Make(2000, early, "a"), -1},
      {"time is unsigned", Make(0x7FFFFFFF, early, "a"), Make(0x80000000u, early, "a"), -1},
      {"equal time: earlier completion first", Make(1000, later, "a"), Make(1000, early, "a"), 1},
      {"milliseconds count", Make(1000, early, "a"), Make(1000, later, "a"), -1},
      {"year outranks month", Make(1000, nextYear, "a"), Make(1000, later, "a"), 1},
      {"day of week is ignored", Make(1000, early, "a"), Make(1000, otherWeekday, "a"), 0},
      {"name decides last", Make(1000, early, "Bob"), Make(1000, early, "alice"), 1},
      {"lower case before upper case", Make(1000, early, "bob"), Make(1000, early, "Bob"), -1},
      {"identical record", Make(1000, early, "Bob"), Make(1000, early, "Bob"), 0},
      {"impossible dates keep a fixed order", Make(1000, impossibleA, "a"), Make(1000, impossibleB, "a"), -1},
      {"impossible after real in the same year", Make(1000, early, "a"), Make(1000, impossibleB, "a"), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RankCompare(c.slot, c.incoming), c.expected);
    EXPECT_EQ(RankCompare(c.incoming, c.slot), -c.expected) << "the order is antisymmetric";
  }
}

TEST(RankOrder, NameComparison) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // CompareNames orders names ignoring case first, so "abc" precedes "ABD" and "Zed" follows
  // "apple". Names equal apart from case are decided by case, lower case first: "Ab" follows "aB"
  // because 'A' meets 'a' at the first position.
  const Case cases[] = {
      {"", "", 0},       {"", "a", -1},      {"abc", "abd", -1}, {"abc", "ABD", -1},
      {"a", "A", -1},    {"Ab", "aB", 1},    {"ab", "abc", -1},  {"Zed", "apple", 1},
  };
  for (const auto& c : cases) {
    const int r = CompareNames(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(RankNames, NormalizeName) {
  struct Case {
    const char* what;
    std::string in, out;
  };
  // Blanks and tabs are trimmed, and inner runs become one blank. 0x81 0x40 counts as a blank only
  // where it starts a character: after the lead byte 0x82, the 0x81 is a trail byte and the bytes
  // are kept. A lone lead byte at the end is kept too.
  const Case cases[] = {
      {"plain", "Taro", "Taro"},
      {"trim", "  Taro \t", "Taro"},
      {"runs of blanks", "Ta   ro  Yamada", "Ta ro Yamada"},
      {"full-width blank", "Taro\x81\x40Yamada", "Taro Yamada"},
      {"full-width blanks around", "\x81\x40\x81\x40Taro\x81\x40", "Taro"},
      {"full-width next to a blank", "Taro \x81\x40 Yamada", "Taro Yamada"},
      {"only blanks", " \x81\x40  ", ""},
      {"0x81 0x40 as trail and next byte is kept", "\x82\x81\x40", "\x82\x81\x40"},
      {"double-byte character at the end", "Taro \x82\xA0", "Taro \x82\xA0"},
      {"lone lead byte at the end", "Taro\x81", "Taro\x81"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeName(c.in), c.out) << c.what;
}

TEST(RankNames, MaxRecordsPerPlayer) {
  struct Case {
    const char* path;
    int limit;
  };
  // The limit is read from the character just before the last '.' in the path, even when that dot
  // is in a folder name, as in "/dir2.x/rank". A digit 1 to 9 gives that limit; 0, a non-digit,
  // nothing before the dot, or no dot at all gives 10.
  const Case cases[] = {
      {"Plimo2.prk", 2},          {"/data/Plimo2.prk", 2},   {"/data/rank9.rnk", 9},  {"rank1.log", 1},
      {"/data/rank0.prk", 10},    {"/data/Plimo.prk", 10},   {"/data/Plimo2", 10},    {".prk", 10},
      {"/dir2.x/rank", 2},        {"/data/rank3.prk.", 10},  {"", 10},
  };
  for (const auto& c : cases) EXPECT_EQ(MaxRecordsPerPlayer(c.path), c.limit) << c.path;
}

}  // namespace
}  // namespace plimo::ranking
