// The ranking dialog's cell texts: record times, and dates by picture with the time of day.
#include <gtest/gtest.h>

#include "plimo/ranking/rank_record.h"
#include "plimo/ranking/rank_texts.h"

namespace plimo::ranking {
namespace {

// Minutes are not capped at two digits, and hundredths are truncated, not rounded. 83456 ms is 83
// s, shown as 01'23, and its 456 ms give .45. 59999 stays 00'59.99. The uint32 maximum, 4294967295
// ms, is 4294967 s, which is 71582 minutes and 47 s.
TEST(RankTexts, RecordTime) {
  struct Case {
    uint32_t ms;
    const char* text;
  };
  const Case cases[] = {
      {0, "00'00.00"},       {83456, "01'23.45"},        {59'999, "00'59.99"},  {60'000, "01'00.00"},
      {5'999'990, "99'59.99"}, {6'000'000, "100'00.00"},  // an hour and a half: three minute digits
      {4'294'967'295u, "71582'47.29"},
  };
  // Streaming c.ms names the failing case, since every case runs inside one test.
  for (const auto& c : cases) EXPECT_EQ(RecordTimeText(c.ms), c.text) << c.ms;
}

// When the first two language numbers are equal, the first picture is returned; otherwise the
// second one is.
TEST(RankTexts, DatePictureFollowsTheStringTablesLanguage) {
  EXPECT_EQ(ChooseDatePicture(0x0409, 0x0409, "MMM dd, yyyy", "d/M/yyyy"), "MMM dd, yyyy");
  EXPECT_EQ(ChooseDatePicture(0x0411, 0x0409, "MMM dd, yyyy", "yyyy/MM/dd"), "yyyy/MM/dd");
  EXPECT_EQ(ChooseDatePicture(0x0407, 0x0411, "yyyy'年'M'月'd'日'", "dd.MM.yy"), "dd.MM.yy");
}

TEST(RankTexts, DateAndTimeOfDay) {
  diag::DateNames german;
  // monthShort is indexed from zero, so index 2 is month 3, the only name the third case needs.
  german.monthShort[2] = "Mär";
  struct Case {
    const char* what;
    RankDateTime when;
    const char* picture;
    const diag::DateNames names;
    const char* text;
  };
  // The fields run year, month, a field left at zero, day, hour, minute, second and milliseconds.
  // Milliseconds never appear. An impossible month or day leaves an empty date before the space
  // and time. An impossible time leaves the date without a trailing space.
  const Case cases[] = {
      {"empty record", EmptyRecord().when, "MMM dd, yyyy", {}, "Jan 01, 1998 00:00:00"},
      {"afternoon in 24-hour form", {2009, 8, 0, 16, 21, 5, 9, 120}, "MMM dd, yyyy", {}, "Aug 16, 2009 21:05:09"},
      {"a locale's short form and month names", {2024, 3, 5, 1, 7, 8, 9, 0}, "d. MMM yy", german,
       "1. Mär 24 07:08:09"},
      {"a merged record with no real month keeps its time", {2087, 0, 0, 45, 12, 0, 0, 0}, "MMM dd, yyyy", {},
       " 12:00:00"},
      {"a day that is not in the month", {2023, 2, 0, 29, 1, 2, 3, 0}, "yyyy/MM/dd", {}, " 01:02:03"},
      {"a time of day that does not exist keeps the date", {1999, 12, 0, 31, 25, 61, 0, 0}, "yyyy/MM/dd", {},
       "1999/12/31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RecordDateTimeText(c.when, c.picture, c.names), c.text);
  }
}

}  // namespace
}  // namespace plimo::ranking
