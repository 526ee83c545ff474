// The version line of the About box, built from the fields of the program's version record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "plimo/platform/resource_module.h"
#include "plimo/platform/win_error.h"

namespace plimo::diag {

using platform::kErrorInsufficientBuffer;
using platform::kErrorResourceTypeNotFound;
inline constexpr uint32_t kErrorInvalidParameterCode = platform::kErrorInvalidParameter;
using platform::kFileFlagDebug;

// The fixed part of the program's version record, as the resource module yields it.
using platform::FixedFileInfo;

struct VersionInfo {
  bool Loaded = false;
  uint32_t Error = 0;  // why it is not loaded
  FixedFileInfo Fixed;
};

struct CalendarDate {
  int year = 1601, month = 1, day = 1;
  int dayOfWeek = 1;  // 0 Sunday .. 6 Saturday
};

// Names used by a date picture; English unless the resources say otherwise.
struct DateNames {
  std::array<std::string, 12> monthShort{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> monthLong{"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  std::array<std::string, 7> dayShort{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> dayLong{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  std::string era = "A.D.";
};

// 100-ns intervals since 1601-01-01 to a date; false (error 87) for values of 2^63 and above.
bool FileTimeToDate(uint64_t fileTime, CalendarDate& date);
uint64_t DateToFileTime(int year, int month, int day);

// Formats a date with a picture of d dd ddd dddd, M MM MMM MMMM, y yy yyyy, g gg and 'quoted text'.
std::string FormatDatePicture(const CalendarDate& date, std::string_view picture, const DateNames& names);

struct VersionText {
  int Result = 0;          // 1 on success, 0 when Text is "E<error>"
  std::string Text;
  uint32_t LastError = 0;  // the error shown when Result is 0
};

// "Ver<major>.<minor 2 digits>[.<low half>D]  <date>", or "E<error>".
VersionText FormatVersion(const VersionInfo& info, std::string_view datePattern,
                          const DateNames& names = DateNames{});

}  // namespace plimo::diag
