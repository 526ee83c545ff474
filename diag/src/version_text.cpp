/*
 * Turns the version record's date, a count of 100 ns ticks since 1601-01-01, into a calendar date
 * by whole-day arithmetic on the proleptic Gregorian calendar. FormatDatePicture turns that date
 * into text. FormatVersion joins the version numbers, an optional debug suffix and that text. Any
 * failure on the way makes FormatVersion return "E<error>" with Result 0 instead.
 */
#include "plimo/diag/version_text.h"

#include <cstdio>

namespace plimo::diag {
namespace {

// 86400 seconds times 10,000,000 ticks per second.
constexpr uint64_t kTicksPerDay = 864'000'000'000ull;
// So the date text may be at most 255 characters.
constexpr size_t kDateBufferChars = 256;  // terminator included

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Counts years from March, so a leap day falls at the end of its year; January and February
  // belong to the year before.
  y -= m <= 2 ? 1 : 0;
  // Floor division, so negative years fall into the right 400-year era.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year, e.g. January (m 1) gives (153*10+2)/5 = 306, so January 1 is day
  // 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The constant makes 1970-01-01 give 0: there y 1969, era 4, yoe 369, doy 306, doe 135080, and
  // 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Days from 1601-01-01 to 1970-01-01: 369 years of 365 days plus 89 leap days, 134774.
const int64_t kDays1601To1970 = -DaysFromCivil(1601, 1, 1);

std::string Number(int value, bool twoDigits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, twoDigits ? "%02d" : "%d", value);
  return buf;
}

}  // namespace

bool FileTimeToDate(uint64_t fileTime, CalendarDate& date) {
  // Such values are rejected with date left untouched; FormatVersion turns this into error 87.
  if (fileTime >> 63 != 0) return false;
  // Truncating division drops the time of day.
  const int64_t days = static_cast<int64_t>(fileTime / kTicksPerDay);
  CivilFromDays(days - kDays1601To1970, date.year, date.month, date.day);
  // Example: 1970-01-01 is day 134774, and (134774 + 1) % 7 = 4, a Thursday.
  date.dayOfWeek = static_cast<int>((days + 1) % 7);  // 1601-01-01 was a Monday
  return true;
}

uint64_t DateToFileTime(int year, int month, int day) {
  // Gives midnight of the date, the inverse of FileTimeToDate for dates from 1601 on.
  return static_cast<uint64_t>(DaysFromCivil(year, month, day) + kDays1601To1970) * kTicksPerDay;
}

std::string FormatDatePicture(const CalendarDate& date, std::string_view picture, const DateNames& names) {
  std::string out;
  size_t i = 0;
  while (i < picture.size()) {
    const char c = picture[i];
    if (c == '\'') {
      // Quoted text; two quotes inside stand for one.
      ++i;
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    switch (c) {
      case 'd':
        // Example: day 5 gives "5" for d and "05" for dd.
        if (run == 1) out += Number(date.day, false);
        else if (run == 2) out += Number(date.day, true);
        else if (run == 3) out += names.dayShort[static_cast<size_t>(date.dayOfWeek) % 7];
        else out += names.dayLong[static_cast<size_t>(date.dayOfWeek) % 7];
        break;
      case 'M':
        if (run == 1) out += Number(date.month, false);
        else if (run == 2) out += Number(date.month, true);
        else if (run == 3) out += names.monthShort[static_cast<size_t>(date.month - 1) % 12];
        else out += names.monthLong[static_cast<size_t>(date.month - 1) % 12];
        break;
      case 'y':
        // Example: year 1970 gives "70" for y and yy, and "1970" for three or more.
        if (run == 1) out += Number(date.year % 100, false);
        else if (run == 2) out += Number(date.year % 100, true);
        else out += Number(date.year, false);
        break;
      case 'g':
        // g, gg or any longer run writes the era once.
        out += names.era;
        break;
      default:
        // Any other character, letters included, is copied as often as it repeats.
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

VersionText FormatVersion(const VersionInfo& info, std::string_view datePattern, const DateNames& names) {
  VersionText result;
  // The error is shown as signed, e.g. 122 gives "E122" and 0xFFFFFFFF gives "E-1".
  const auto fail = [&result](uint32_t error) {
    result.Result = 0;
    result.LastError = error;
    // Built by appending and moved in: g++ 12 at -O3 misreads a literal assigned to a member string.
    std::string text(1, 'E');
    text += std::to_string(static_cast<int32_t>(error));
    result.Text = std::move(text);
    return result;
  };
  if (!info.Loaded) return fail(info.Error);

  // The high 32 bits come from fileDateMS.
  const uint64_t fileTime = (uint64_t{info.Fixed.fileDateMS} << 32) | info.Fixed.fileDateLS;
  CalendarDate date;
  if (!FileTimeToDate(fileTime, date)) return fail(kErrorInvalidParameterCode);
  const std::string dateText = FormatDatePicture(date, datePattern, names);
  // Example: 255 characters of date text pass, and 256 fail with kErrorInsufficientBuffer.
  if (dateText.size() + 1 > kDateBufferChars) return fail(kErrorInsufficientBuffer);

  std::string suffix;
  // The debug suffix needs the flag both set and valid in the mask.
  if ((info.Fixed.fileFlags & info.Fixed.fileFlagsMask & kFileFlagDebug) != 0) {
    suffix.push_back('.');
    suffix += std::to_string(static_cast<int32_t>(info.Fixed.fileVersionLS));
    suffix.push_back('D');
  }
  char head[64];
  // The high half is the major number and the low half the minor, padded to two digits, e.g.
  // 0x0001000A gives "Ver1.10" and 0x00020005 gives "Ver2.05".
  std::snprintf(head, sizeof head, "Ver%d.%02d", static_cast<int>(info.Fixed.fileVersionMS >> 16),
                static_cast<int>(info.Fixed.fileVersionMS & 0xFFFFu));
  result.Result = 1;
  // Example: major 1, minor 10, debug, fileVersionLS 3 give "Ver1.10.3D  " followed by the date
  // text.
  result.Text = std::string(head) + suffix + "  " + dateText;
  return result;
}

}  // namespace plimo::diag
