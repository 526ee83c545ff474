/*
 * Tests the version text: turning a 64-bit file time into a calendar date with a weekday, laying a
 * date out by a picture string, and FormatVersion, which joins the version number and the file
 * date into one line, or gives result 0 and an E code. Version builds a loaded VersionInfo and
 * splits the file time into its high and low 32 bits.
 */
#include "plimo/diag/version_text.h"

#include <gtest/gtest.h>

namespace plimo::diag {
namespace {

VersionInfo Version(uint32_t ms, uint32_t ls, uint32_t flags, uint32_t mask, uint64_t fileTime) {
  VersionInfo v;
  v.Loaded = true;
  v.Fixed.fileVersionMS = ms;
  v.Fixed.fileVersionLS = ls;
  v.Fixed.fileFlags = flags;
  v.Fixed.fileFlagsMask = mask;
  v.Fixed.fileDateMS = static_cast<uint32_t>(fileTime >> 32);
  v.Fixed.fileDateLS = static_cast<uint32_t>(fileTime);
  return v;
}

TEST(FileTimeTest, KnownDatesAndWeekdays) {
  struct Case {
    uint64_t fileTime;
    int year, month, day, dayOfWeek;
  };
  // Weekday 0 is Sunday: 1601-01-01 was a Monday and 1970-01-01 a Thursday. 863999999999 is one
  // tick short of a day of 100-nanosecond ticks.
  const Case cases[] = {
      {0, 1601, 1, 1, 1},
      {116444736000000000ull, 1970, 1, 1, 4},
      {128948544000000000ull, 2009, 8, 16, 0},
      {128948544000000000ull + 863999999999ull, 2009, 8, 16, 0},  // last tick of the day
      {DateToFileTime(2000, 2, 29), 2000, 2, 29, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileTime);
    CalendarDate d;
    ASSERT_TRUE(FileTimeToDate(c.fileTime, d));
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    EXPECT_EQ(d.dayOfWeek, c.dayOfWeek);
  }
  CalendarDate d;
  // A file time with the top bit set is out of range and gives no date.
  EXPECT_FALSE(FileTimeToDate(0x8000000000000000ull, d));
}

TEST(DatePictureTest, PictureElements) {
  const CalendarDate date{2009, 8, 6, 4};
  struct Case {
    const char* picture;
    const char* text;
  };
  // Quoted text is copied as it stands, '' gives one quote, a single y gives the year without its
  // century or padding, and g gives the era.
  const Case cases[] = {
      {"MMM dd, yyyy", "Aug 06, 2009"},
      {"d/M/yy", "6/8/09"},
      {"dddd, MMMM d y", "Thursday, August 6 9"},
      {"ddd MM", "Thu 08"},
      {"'day' d 'o''clock' g", "day 6 o'clock A.D."},
      {"yyyy-MM-dd", "2009-08-06"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDatePicture(date, c.picture, DateNames{}), c.text) << c.picture;
  }
}

TEST(FormatVersionTest, VersionLines) {
  const uint64_t aug16 = DateToFileTime(2009, 8, 16);
  EXPECT_EQ(aug16, 128948544000000000ull);
  struct Case {
    const char* name;
    VersionInfo info;
    int result;
    const char* text;
  };
  VersionInfo missing;
  missing.Error = kErrorResourceTypeNotFound;
  // 0x0002000D reads as 2.13 and 0x94 as build 148. The build and the D show only when flag 1 is
  // set and is also in the mask, and the minor number is padded to two digits.
  const Case cases[] = {
      {"release", Version(0x0002000D, 0x00000094, 0, 0x3F, aug16), 1, "Ver2.13  Aug 16, 2009"},
      {"debug", Version(0x0002000D, 0x00000094, 1, 0x3F, aug16), 1, "Ver2.13.148D  Aug 16, 2009"},
      {"debug flag masked out", Version(0x0002000D, 0x00000094, 1, 0x3E, aug16), 1, "Ver2.13  Aug 16, 2009"},
      {"one-digit minor", Version(0x00010002, 0, 0, 0, 0), 1, "Ver1.02  Jan 01, 1601"},
      {"no version record", missing, 0, "E1813"},
      {"date out of range", Version(0x0002000D, 0, 0, 0, 0x8000000000000000ull), 0, "E87"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VersionText v = FormatVersion(c.info, "MMM dd, yyyy");
    EXPECT_EQ(v.Result, c.result);
    EXPECT_EQ(v.Text, c.text);
  }
}

TEST(FormatVersionTest, OverlongDateIsAnError) {
  // A 300-character picture overflows the date text, giving result 0, E122 and the
  // insufficient-buffer error.
  const VersionText v = FormatVersion(Version(0x0002000D, 0, 0, 0, 0), std::string(300, 'x'));
  EXPECT_EQ(v.Result, 0);
  EXPECT_EQ(v.Text, "E122");
  EXPECT_EQ(v.LastError, kErrorInsufficientBuffer);
}

}  // namespace
}  // namespace plimo::diag
