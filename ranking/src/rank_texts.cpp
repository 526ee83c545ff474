/*
 * Formats a record's time and date for display. Each part is left out when its fields are out of
 * range.
 */
#include "plimo/ranking/rank_texts.h"

#include <chrono>
#include <cstdio>

namespace plimo::ranking {

std::string RecordTimeText(uint32_t timeMs) {
  char buf[32];
  // 83456 ms gives "01'23.45". Minutes are not capped, so 6,000,000 ms gives "100'00.00".
  std::snprintf(buf, sizeof buf, "%02u'%02u.%02u", timeMs / 60000u, (timeMs / 1000u) % 60u, (timeMs % 1000u) / 10u);
  return buf;
}

std::string_view ChooseDatePicture(uint16_t userLanguage, uint16_t resourceLanguage, std::string_view tablePicture,
                                   std::string_view localeShortPicture) {
  return userLanguage == resourceLanguage ? tablePicture : localeShortPicture;
}

std::string RecordDateTimeText(const RankDateTime& when, std::string_view datePicture, const diag::DateNames& names) {
  using namespace std::chrono;
  std::string text;
  const year_month_day ymd{year{when.year}, month{when.month}, day{when.day}};
  // The platform's date range starts in 1601.
  if (ymd.ok() && when.year >= 1601) {
    diag::CalendarDate date;
    date.year = when.year;
    date.month = when.month;
    date.day = when.day;
    // The weekday comes from the date, with 0 for Sunday, not from the stored dayOfWeek.
    date.dayOfWeek = static_cast<int>(weekday{sys_days{ymd}}.c_encoding());
    text = diag::FormatDatePicture(date, datePicture, names);
  }
  // The time part is tested separately from the date, so February 30 still gets its time. When
  // both fail, the result is empty.
  if (when.hour < 24 && when.minute < 60 && when.second < 60 && when.milliseconds < 1000) {
    char buf[16];
    std::snprintf(buf, sizeof buf, " %02u:%02u:%02u", unsigned{when.hour}, unsigned{when.minute},
                  unsigned{when.second});
    text += buf;
  }
  return text;
}

}  // namespace plimo::ranking
