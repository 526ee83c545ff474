// One ranking entry and the ranking order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plimo::ranking {

inline constexpr size_t kRankRecordBytes = 72;
inline constexpr uint32_t kEmptyRecordTimeMs = 5'999'990;  // shown as 99'59.99
inline constexpr const char* kRankVersionText = "V2.12";

// Local date and time of completion, in the field order of the stored record.
struct RankDateTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;  // 0 = Sunday
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
  friend constexpr bool operator==(const RankDateTime&, const RankDateTime&) = default;
};

// The text fields keep their raw bytes so that a record survives a read and write unchanged.
struct RankRecord {
  uint32_t timeMs = 0;
  RankDateTime when{};
  std::array<char, 8> version{};   // zero-terminated, at most 7 characters
  std::array<char, 34> name{};     // zero-terminated, at most 33 characters
  std::array<uint8_t, 10> reserved{};

  std::string_view Name() const;
  std::string_view Version() const;
  // Clear the field and copy at most its capacity less the terminating zero.
  void SetName(std::string_view text);
  void SetVersion(std::string_view text);

  friend bool operator==(const RankRecord&, const RankRecord&) = default;
};

using RankRecordBytes = std::array<uint8_t, kRankRecordBytes>;

// Little-endian, 72 bytes: time, the eight date-time words, version, name, reserved.
RankRecordBytes EncodeRecord(const RankRecord& record);
RankRecord DecodeRecord(std::span<const uint8_t, kRankRecordBytes> bytes);

// Time 5999990, 1998-01-01 00:00:00.000, no version, no name.
RankRecord EmptyRecord();

// Case-sensitive name order: letters compare case-blind first, then lower case before upper case.
// Only identical names compare equal.
int CompareNames(std::string_view a, std::string_view b);

// Negative when slot ranks before incoming: unsigned time, then date-time, then name.
// Date-times compare field by field (year down to milliseconds), which is the calendar order for
// real dates and a fixed order for impossible ones (month 0, day 45, ...).
int RankCompare(const RankRecord& slot, const RankRecord& incoming);

}  // namespace plimo::ranking
